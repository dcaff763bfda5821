// The editors' windows read whole: every caption, measured with the font its
// control draws with, fits the room its control gives it, and every wrapped
// label's lines its height, at the two window sizes people play at. A glyph whose centre falls outside its control is
// dropped, so a caption wider than its control loses letters at its ends
// ("oad generated object"). The windows at 1280 x 800 are kept as
// /tmp/quorlan_captions_gl_<window>.png.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "tests/support/gl_device_fixture.h"
#include "tests/support/text_fit.h"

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
            texts_not_read_whole(*w, float(s.width), float(s.height), e.name, cut);
            for (const std::string& c : cut) ADD_FAILURE() << s.width << "x" << s.height << " " << c;
            root.gui_close_window(e.proc);
            }
        close();
    }
};

TEST_F(EditorCaptions, EveryCaptionFitsItsControlAt1280x800) { check_every_window({1280, 800}); }
TEST_F(EditorCaptions, EveryCaptionFitsItsControlAt1920x1080) { check_every_window({1920, 1080}); }

}  // namespace
