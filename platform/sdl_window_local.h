// SDL event translation into window messages (internal; tests feed synthetic events).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/window.h"

// What the translator needs to know about the window at the time of the event.
struct SdlTranslateContext {
    uint32_t window_id = 0;         // 0 accepts window events of any window
    int window_x = 0, window_y = 0; // client origin on the desktop, pixels
    int client_w = 0, client_h = 0;
    bool maximized = false;
};

// Turns SDL events into the message records the program reads, keeping the
// little state the desktop conventions need (Alt pressed alone, minimised, buttons).
class SdlEventTranslator {
public:
    void translate(const SDL_Event& e, const SdlTranslateContext& ctx, std::vector<WindowMessage>& out);

private:
    void key(const SDL_KeyboardEvent& k, std::vector<WindowMessage>& out);
    uint64_t mouse_flags() const;

    bool alt_down_ = false;
    bool left_alt_down_ = false;  // right Alt may be AltGr, which still types characters
    bool alt_alone_ = false;  // Alt went down and nothing else happened since
    bool f10_alone_ = false;
    bool minimized_ = false;
    uint32_t buttons_ = 0;    // mk_lbutton | mk_rbutton | mk_mbutton
    uint16_t mods_ = 0;       // SDL KMOD_* of the last key event
    int mouse_x_ = 0, mouse_y_ = 0;
};

// Virtual-key code of an SDL key (0 when it has none); extended is set for the
// keys that carry the extended-key bit (right Ctrl/Alt, arrows and block keys, keypad Enter and /).
uint32_t sdl_key_to_vk(const SDL_Keysym& key, bool& extended);

// Decodes UTF-8 text into code page 1252 characters; characters outside it are dropped.
void utf8_to_cp1252(const char* text, std::vector<uint8_t>& out);
