// The plug-in instrument window: a frameless picture on a cockpit panel that
// one plug-in paints at most every 30 ms and that passes the pointer on to it.
// Each window keeps its own deadline, so that every plug-in of a panel is
// repainted, not only the one its panel updates first.
#include <cstdint>

#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"

namespace {

// Milliseconds between two repaints of one window.
constexpr uint32_t kRepaintMs = 30;
// The picture's corners, window units.
constexpr float kLow = -0.5f, kHigh = 0.5f;

// The window's user slots: the host it owns, the picture control, its next
// repaint time (ms) and its own copy of what the host loads.
enum Slot : int { kHost, kPicture, kNextRepaint, kSource };
static_assert(kSource < kInstrumentSourceSlot && kInstrumentSourceSlot < kGuiUserSlots);

InstrumentPlugin* host_of(GuiWindow& w) { return static_cast<InstrumentPlugin*>(w.user[kHost].ptr); }

// What the host loads: the panel hands it at the first build, and the window keeps a copy.
const InstrumentPluginSource& keep_source(GuiWindow& w) {
    const auto* handed = static_cast<const InstrumentPluginSource*>(w.user[kInstrumentSourceSlot].ptr);
    auto* kept = new InstrumentPluginSource(handed ? *handed : InstrumentPluginSource{});
    w.user[kSource].ptr = kept;
    return *kept;
}

// The pointer's place on the picture, 0..1 from its lower-left corner; false
// when the press or drag is not the picture's.
bool pointer_on_picture(GuiWindow& w, float& x, float& y) {
    auto* pad = static_cast<GuiControl*>(w.user[kPicture].ptr);
    if (!pad || w.gui_active_control() != pad) return false;
    const float width = pad->x2 - pad->x1, height = pad->y2 - pad->y1;
    x = width > 0 ? pad->offset_x / width : 0.0f;
    y = height > 0 ? pad->offset_y / height : 0.0f;
    return true;
}

}  // namespace

int32_t instrument_window_proc(GuiWindow& w, int32_t message) {
    InstrumentPlugin* host = host_of(w);
    float x = 0, y = 0;
    switch (message) {
        case kGuiBuild: {
            // The host outlives a rebuild: the picture control is made anew.
            void* kept = w.user[kHost].ptr;
            w.gui_clear_window();
            w.user[kHost].ptr = kept;
            w.open = 1;
            w.gui_add_control();
            GuiControl* pad = w.gui_last_control()->gui_set_control(kLow, kLow, kHigh, kHigh, kGuiPad);
            pad->gui_control_set_text_colour(0, 0, 0, 0);  // no cross lines over the picture
            w.user[kPicture].ptr = pad;
            if (!host) {
                const InstrumentPluginSource& source = keep_source(w);
                host = neighbour_factories().instrument_plugin_construct();
                // A plug-in that does not load keeps its window and an unpainted picture.
                if (host) (void)host->instrument_plugin_load(source);
                w.user[kHost].ptr = host;
                w.user[kNextRepaint].i = 0;
            }
            w.update = 1;
            w.draw_hook = 1;
            break;
        }
        case kGuiPress:
            if (host && pointer_on_picture(w, x, y)) host->instrument_plugin_pick(x, y);
            break;
        case kGuiDrag:
            if (host && pointer_on_picture(w, x, y)) host->instrument_plugin_move(x, y);
            break;
        case kGuiActivate:
            if (host && pointer_on_picture(w, x, y)) host->instrument_plugin_unpick();
            break;
        case kGuiUpdate: {
            const uint32_t tick = scene_proxy().tick;
            if (host && tick > static_cast<uint32_t>(w.user[kNextRepaint].i)) {
                host->instrument_plugin_update();
                w.user[kNextRepaint].i = static_cast<int32_t>(tick + kRepaintMs);
            }
            break;
        }
        case kGuiDrawHook:
            if (host) {
                const TextureHandle picture = host->instrument_plugin_texture();
                if (static_cast<bool>(picture)) overlay().overlay_draw_picture(kLow, kLow, kHigh, kHigh, 0xFFFFFFFF, picture);
            }
            break;
        case kGuiClose:
            delete host;
            w.user[kHost].ptr = nullptr;
            delete static_cast<InstrumentPluginSource*>(w.user[kSource].ptr);
            w.user[kSource].ptr = nullptr;
            break;
        default:
            break;
    }
    return 0;
}
