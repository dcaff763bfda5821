// What the scenery editor's windows share: their controls added by
// rectangle, their place at the top right of the screen, design mode turned
// on and off, the line written when the current object changes, and the
// preview of a model, texture or sound.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/faces/scenery_nodes.h"
#include "app/texture_cache.h"
#include "platform/files.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

void editor_build_window_frame(GuiWindow& w, const char* title) {
    w.gui_clear_window();
    // Wide enough for the longest title beside the close and zoom buttons.
    w.gui_build_frame(-kEditorHalfWidth, -1.76f, kEditorHalfWidth, 1.25f, kGuiDialog);
    w.gui_set_title(title);
    const Overlay2D& o = overlay();
    // Shrunk on screens lower than 780 pixels, its top right in the screen's.
    const float c = std::min(1.0f, kVirtualScreenHeight * o.gui_scale_y / 780.0f);
    w.gui_set_window_position(o.gui_scale_x - kEditorHalfWidth * c, o.gui_scale_y - 1.25f * c);
    w.gui_set_window_scale(c, c);
    w.open = 1;
}

void editor_write_message(const std::string& text) { post_message(text.c_str()); }

void editor_say_saved(bool ok, const std::string& saved, const char* file) {
    if (ok) {
        editor_write_message(saved);
        return;
    }
    const std::string failed =
        std::string("Failed to save ") + file + ": " + (errno != 0 ? std::strerror(errno) : "see the log");
    log_printf("%s", failed.c_str());
    editor_write_message(failed);
}

void editor_enter_design_mode() {
    post_message("Design mode enabled");
    scene_proxy().message_area_on = 1;
}

void editor_leave_design_mode() {
    editor_clear_selection_now();
    scene_proxy().editor_mode = 0;
    scene_proxy().message_area_on = 0;
}

const char* editor_current_object_changed(GuiControl* name) {
    const SceneFrame* current = scene_proxy().editor_picked;
    if (!current) return nullptr;
    const char* cut = std::strrchr(current->name, '\\');
    const char* short_name = cut ? cut + 1 : current->name;
    if (name) name->gui_set_text(short_name);
    char count[32];
    std::snprintf(count, sizeof count, "%d", scene_proxy().editor_selection_count);
    editor_write_message(std::string(count) + " objects selected - " + short_name);
    return current->name;
}

void editor_preview(GuiControl* picture, const char* name) {
    if (!picture) return;
    RenderDevice* device = app().device.get();
    if (picture->picture && device) device->release(picture->picture);
    picture->picture = TextureHandle{};
    (void)scene_proxy_play_sound_file(nullptr);  // the preview sound stops
    if (!name || !*name) return;
    if (std::strstr(name, ".x")) {
        (void)render_model_thumbnail(name, picture->picture);
        return;
    }
    if (!std::strstr(name, ".dds")) {
        // A beacon shows the model its file names (none when it names none);
        // a sound plays as its preview.
        if (std::strstr(name, ".def")) {
            char model[300];
            if (neighbours().scenery_nodes->scenery_beacon_model(name, model, sizeof model))
                (void)render_model_thumbnail(model, picture->picture);
            return;
        }
        if (std::strstr(name, ".wav")) {
            (void)scene_proxy_play_sound_file(name);
            return;
        }
    }
    // A tag in brackets is no file: the picture stays empty.
    if (!is_file(name)) return;
    (void)app().texture_cache.load_cached_texture(device, TextureLoadFlags{}, name, picture->picture, 0, false);
}
