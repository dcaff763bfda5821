// What every window of this folder builds with: controls and child windows
// over rectangles, pictures by number or file, and the screen's size.
#include <cstdio>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/texture_load.h"
#include "platform/image.h"
#include "platform/files.h"
#include "platform/image_prefetch.h"
#include "platform/resources.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens_local.h"

bool screens_load_picture_file(const char* path, TextureHandle& slot) {
    Overlay2D& o = overlay();
    // The slot's old texture is released before the handle is cleared, so a slot can be loaded
    // again and again without leaking. This happens before the path is checked, so a failed load
    // also loses the old picture.
    if (slot && o.device) o.device->release(slot);
    slot = {};
    if (!path || !o.device || !is_file(path)) return false;
    // Pictures keep their alpha: the buttons have round corners.
    ImageLoadOptions options;
    options.format = kImageFormatA8R8G8B8;
    return load_texture_file(o.device, path, options, slot);
}

namespace {
// Taking the array by reference keeps its size, so sizeof gives 64 and not a pointer's size. Id
// 173 gives "graphics\pictures\173.png".
void picture_path(int32_t id, char (&path)[64]) { std::snprintf(path, sizeof path, "graphics\\pictures\\%d.png", id); }
}  // namespace

bool screens_load_picture(int32_t id, TextureHandle& slot) {
    char path[64];
    picture_path(id, path);
    // A file that is there but fails to load also falls through to the resource.
    if (screens_load_picture_file(path, slot)) return true;
    return overlay().overlay_load_texture_resource(id, slot, false);
}

void screens_prefetch_picture(int32_t id) {
    char path[64];
    picture_path(id, path);
    if (is_file(path)) {
        (void)prefetch_image_file(path);
        // The resource is not queued as well, since the load tries the file first.
        return;
    }
    ResourceBytes res = find_resource("RCDATA", id);
    // BITMAP is searched only when RCDATA has no such number; with neither, nothing is queued.
    if (!res.data) res = find_resource("BITMAP", id);
    if (res.data) (void)prefetch_image_memory(res.data, res.size, nullptr);
}

void screens_click() {
    scene_proxy_play_scene_sound(kSceneSoundClick);
}

void screens_window_missing(const char* name) { log_printf("The %s window is not part of this program yet", name); }

GuiWindowProc screens_command_window(int32_t command) {
    const GuiLinks& links = gui_links();
    if (command < 0 || command > kScreenCommandCount) return nullptr;
    if (command != kScreenCommandVehicleEditor) return links.screen[command];
    // The order decides: the components flag wins over the elements flag, and the properties page
    // is left for a vehicle with neither.
    if (player_vehicle_components_flag()) return links.screen[kScreenCommandVehicleComponents];
    if (player_vehicle_elements_flag()) return links.screen[kScreenCommandVehicleElements];
    if (has_player_vehicle()) return links.screen[kScreenCommandVehicleProperties];
    return links.screen[kScreenCommandNewVehicle];
}

void screens_half_size(float& w, float& h) {
    const Overlay2D& o = overlay();
    // The scales are already half extents, so the full width is 2 * w.
    w = o.gui_scale_x;
    h = o.gui_scale_y;
}
