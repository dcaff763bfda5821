// The editors' windows read whole: every caption, measured with the font its
// control draws with, fits the room its control gives it, at the two window
// sizes people play at. A glyph whose centre falls outside its control is
// dropped, so a caption wider than its control loses letters at its ends
// ("oad generated object"). The windows at 1280 x 800 are kept as
// /tmp/quorlan_captions_gl_<window>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "scene/gui/bitmap_font.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "tests/support/gl_device_fixture.h"

namespace {

struct EditorWindow {
    const char* name;  // of the kept picture
    GuiWindowProc proc;
};
constexpr EditorWindow kWindows[] = {
    {"objects_design", objects_design_window_proc},
    {"objects_management", objects_management_window_proc},
    {"scenery_files", scenery_files_window_proc},
    {"texture_design", texture_design_window_proc},
    {"vegetation_design", vegetation_design_window_proc},
    {"vehicle_properties", vehicle_properties_window_proc},
    {"vehicle_elements", vehicle_elements_window_proc},
    {"vehicle_components", vehicle_components_window_proc},
    {"new_vehicle", new_vehicle_window_proc},
};

// Lines the vehicle properties page lists for a vehicle of its own (the
// longest keys of the preferences block with a value as the page shows it):
// with no vehicle flying here the page lists nothing, so they are put in.
constexpr const char* kPropertyLines[] = {"[wing_dihedral] = 0.10", "[auto_pilot_gain] = 0.50", "[mass] = 25000.00"};

BitmapFont* font_of(const GuiControl& c) {
    const Overlay2D& o = overlay();
    const int32_t n = c.gui_font();
    return n == 6 ? o.game_font : n >= 0 && n < kOverlayFontCount ? o.fonts[n] : nullptr;
}

struct Size {
    uint32_t width, height;
};

struct EditorCaptions : GlDeviceTest {
    void open(const Size& s) {
        ASSERT_NO_FATAL_FAILURE(make_device(s.width, s.height, "captions"));
        overlay().overlay_restore(*dev);
        gui_resize();
        set_default_blend_states();
        gui_root_init();
        gui_root().kind = kGuiMenuBar;  // the flight screen the editors open over
    }
    void close() {
        gui_root_destroy();
        gui_invalidate_device_objects();
        overlay().device = nullptr;
        dev.reset();
    }
    void TearDown() override {
        if (dev) close();
        GlDeviceTest::TearDown();
    }

    // Every caption of the window and its children that is cut, with what it
    // needs and what it has, in units of the window it lies in.
    void cut_captions(const GuiWindow& w, const std::string& where, std::vector<std::string>& out) {
        const float W = float(dev->viewport().width);
        // A title's close and zoom buttons cover its right end.
        float title_right = 1e9f;
        for (int32_t i = 1; i <= w.control_count; ++i) {
            const GuiControl* c = w.gui_control_at(i);
            if (c->visible && (c->kind == kGuiCloseButton || c->kind == kGuiZoomButton))
                title_right = std::min(title_right, c->x1);
        }
        for (int32_t i = 1; i <= w.control_count; ++i) {
            const GuiControl& c = *w.gui_control_at(i);
            // Entries and wrapped text break their lines; they are not captions.
            if (!c.visible || !c.text || !c.text[0] || c.editable || c.multi_line || c.kind == kGuiTextEntry)
                continue;
            const BitmapFont* font = font_of(c);
            int32_t tw = 0, th = 0;
            if (!font || !font->bitmap_font_text_extent(c.text, tw, th)) continue;
            const float text = 2.0f * float(tw) * w.text_scale_x / W;
            float x1, y1, x2, y2;
            c.gui_shifted_rect(x1, y1, x2, y2);
            // A check box's box, and a list item's check mark, take the right end.
            const float right =
                c.kind == kGuiTitleBar ? std::min(x2, title_right)
                : c.kind == kGuiCheckBox || c.kind == kGuiListItem ? x2 - 0.07f : x2;
            float from, to;
            if (c.left) {
                from = x1 + 0.02f, to = from + text;
            } else if (c.centred) {
                from = (x1 + x2) / 2 - text / 2, to = from + text;
            } else {
                from = x1 + c.offset_x + 0.02f, to = from + text;
            }
            if (from < x1 - 1e-4f || to > right + 1e-4f) {
                char line[256];
                std::snprintf(line, sizeof line, "%s: \"%s\" spans %.3f..%.3f, room %.3f..%.3f", where.c_str(),
                              c.text, double(from), double(to), double(x1), double(right));
                out.push_back(line);
            }
        }
        for (int32_t i = 1; i <= w.child_count; ++i) {
            const GuiWindow* child = w.gui_child_at(i);
            if (child->open && child->kind != kGuiTextView) cut_captions(*child, where + " child", out);
        }
    }

    // A laptop's screen and a desktop's; each test opens its own window.
    void check_every_window(const Size& s) {
        ASSERT_NO_FATAL_FAILURE(open(s));
        scene_proxy().frame_time = 0.0f;
        for (const EditorWindow& e : kWindows) {
            GuiWindow& root = gui_root();
            root.gui_open_window(e.proc);
            GuiWindow* w = root.gui_find_window(e.proc);
            ASSERT_NE(w, nullptr) << e.name;
            w->alpha = 255, w->fade_in = 0;
            if (e.proc == vehicle_properties_window_proc)
                if (GuiWindow* list = w->gui_find_window_of_kind(kGuiListBox))
                    for (const char* line : kPropertyLines) list->gui_add_list_item(line);
            ASSERT_TRUE(dev->begin_scene());
            dev->clear(clear_target | clear_zbuffer, 0xFF203040, 1.0f, 0);
            ASSERT_TRUE(dev->end_scene());
            gui_render();  // places the window and works out its text scale
            if (s.width == 1280) {
                const std::string png = std::string("/tmp/quorlan_captions_gl_") + e.name + ".png";
                EXPECT_TRUE(dev->save_png(back_buffer_surface(), png.c_str()));
            }
            std::vector<std::string> cut;
            cut_captions(*w, e.name, cut);
            for (const std::string& c : cut) ADD_FAILURE() << s.width << "x" << s.height << " " << c;
            root.gui_close_window(e.proc);
            }
        close();
    }
};

TEST_F(EditorCaptions, EveryCaptionFitsItsControlAt1280x800) { check_every_window({1280, 800}); }
TEST_F(EditorCaptions, EveryCaptionFitsItsControlAt1920x1080) { check_every_window({1920, 1080}); }

}  // namespace
