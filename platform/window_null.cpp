// The null window system: no window, sizes as the tests set them.
#include "platform/window_local.h"

// Stands in for a real window by keeping plain numbers that the queries read back unchanged.
// Creation goes through the placement path, so a new window reports the requested position and
// size at once, and neither it nor fullscreen can fail here.
bool NullWindowSystem::create(const char*, int x, int y, int width, int height) {
    set_placement(x, y, width, height);
    return true;
}

void NullWindowSystem::set_placement(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    client_w = width;
    client_h = height;
}

void NullWindowSystem::show_normal() {}

// Takes the work area, 1024 by 740 by default, not the 1024 by 768 desktop. The earlier placement
// is not saved, and show_normal does not bring it back.
void NullWindowSystem::show_maximized() {
    x_ = y_ = 0;
    client_w = work_w;
    client_h = work_h;
}

bool NullWindowSystem::show_fullscreen(int width, int height) {
    x_ = y_ = 0;
    client_w = width;
    client_h = height;
    return true;
}

void NullWindowSystem::maximized_client_size(int& width, int& height) const {
    width = work_w;
    height = work_h;
}

void NullWindowSystem::desktop_size(int& width, int& height) const {
    width = desktop_w;
    height = desktop_h;
}

void NullWindowSystem::client_size(int& width, int& height) const {
    width = client_w;
    height = client_h;
}

void NullWindowSystem::position(int& x, int& y) const {
    x = x_;
    y = y_;
}

void NullWindowSystem::cursor_position(int& x, int& y) const {
    x = cursor_x;
    y = cursor_y;
}
