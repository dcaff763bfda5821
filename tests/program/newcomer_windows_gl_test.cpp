// The windows a newcomer meets, read as he reads them, through the program's
// own start-up on llvmpipe at a laptop's and a desktop's size: the keys and
// about texts, the quit box, Free Flight with its runways on the map, a
// message box, and in flight the map, Select Vehicle with its readme, the
// crash window, the panel and the message log. Every caption and line lies
// within its control, no two names on a map lie over each other or over a
// vehicle's mark, and while the quit box asks its question the icon bar
// opens nothing. Each window is kept as a PNG in $QUORLAN_SHOTS (or
// /tmp/quorlan_newcomer), named by the size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/faces/gui.h"
#include "app/main_loop.h"
#include "app/message_queue.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/loading_threads.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/free_flight_local.h"
#include "screens/map_window_local.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/window_fixture.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"
#include "support/text_fit.h"

namespace {

struct Size {
    int width, height;
};

struct NewcomerWindows : ::testing::TestWithParam<Size> {
    std::string tag() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }

    void save(const char* name) {
        run_frames(1);
        const std::string path = shot_file("/tmp/quorlan_newcomer", tag() + "_" + name + ".png");
        EXPECT_TRUE(app().device->save_png(back_buffer_surface(), path.c_str())) << path;
    }

    // Draws the window as it stands and adds a failure for each text of it that does not read whole.
    void reads_whole(GuiWindow* w, const char* name) {
        ASSERT_NE(w, nullptr) << name << " is not open";
        w->alpha = 255, w->fade_in = 0;
        save(name);
        std::vector<std::string> cut;
        texts_not_read_whole(*w, float(GetParam().width), float(GetParam().height), name, cut);
        for (const std::string& c : cut) ADD_FAILURE() << tag() << " " << c;
    }

    // No name over another or over a mark (a vehicle's mark and its label are one).
    static void no_two_over_each_other(const MapLabelLayout& l, const char* map) {
        for (int i = 0; i < l.count; ++i)
            for (int k = i + 1; k < l.count; ++k) {
                if (!l.named[i] && !l.named[k]) continue;
                const MapBox &a = l.boxes[i], &b = l.boxes[k];
                EXPECT_FALSE(a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2)
                    << map << ": boxes " << i << " and " << k << " lie over each other";
            }
    }

    static void key(uint32_t vk) { scene_on_message({msg_keydown, vk, 0}); }
};

TEST_P(NewcomerWindows, ReadWholeAndHoldTheirPlace) {
    TempFolder world("quorlan_newcomer_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_gl_program(GetParam().width, GetParam().height));
    GuiWindow& root = gui_root();
    const float W = overlay().gui_scale_x, H = overlay().gui_scale_y;

    // On the title screen: the texts behind Help, the quit box, a box that says something.
    root.gui_open_window(keys_help_window_proc);
    reads_whole(shown_window(keys_help_window_proc), "keys");
    // Its lines need no wrapping: the keys text is written to the window's width.
    {
        GuiWindow* view = shown_window(keys_help_window_proc)->gui_find_window_of_kind(kGuiTextView);
        ASSERT_NE(view, nullptr);
        const GuiControl* area = view->gui_find_control(kGuiTextArea);
        int32_t widest = 0, height = 0;
        ASSERT_TRUE(overlay().fonts[2]->bitmap_font_text_extent(area->text, widest, height));
        EXPECT_LE(2.0f * float(widest) * view->text_scale_x / float(GetParam().width), area->x2 - area->x1 - 0.06f)
            << "a line of the keys text is wider than the window";
    }
    // Paged down with no click in it, to the keys of the vehicles.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(gui_on_key(msg_keydown, vk_next));
    save("keys_paged");
    root.gui_open_window(about_window_proc);
    reads_whole(shown_window(about_window_proc), "about");
    root.gui_open_window(quit_window_proc);
    reads_whole(shown_window(quit_window_proc), "quit_title");
    root.gui_close_dialogs();
    gui_message_box(root, nullptr, "Help",
                    "No web browser to show help\\index.htm; open it in one:\n/home/newcomer/quorlan/world/help/index.htm",
                    kMessageBoxMessage, 0, "");
    reads_whole(shown_window(gui_links().message_box), "message_box");
    root.gui_close_dialogs();

    // Free Flight with the demo scenery's Allied runways: "Brannock runway 09"
    // and "Brannock runway 36" lie close on the map.
    root.gui_open_window(free_flight_window_proc);
    GuiWindow* ff = shown_window(free_flight_window_proc);
    ASSERT_NE(ff, nullptr);
    select_item(*ff, list_at(*ff, -1.15f, 0.35f), 0);
    press(*ff, control_with_text(*ff, "Allied"));
    GuiWindow* runways = list_at(*ff, -0.65f, 0.35f);
    ASSERT_NE(runways, nullptr);
    ASSERT_GE(runways->gui_list_count(), 2);
    select_item(*ff, runways, 1);
    reads_whole(ff, "free_flight");
    const FreeFlightState* chooser = free_flight_state(*ff);
    ASSERT_NE(chooser, nullptr);
    EXPECT_GE(chooser->labels_drawn.count, 3) << "the runways' names are on the map";
    no_two_over_each_other(chooser->labels_drawn, "Free Flight's map");
    root.gui_close_dialogs();

    // In flight, at the ridge's launch in the hang glider.
    ASSERT_TRUE(start_free_flight_in_window("hang glider", "Tessaly Ridge launch", "demo"));
    Scene& s = scene();
    run_frames(3);
    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::map));
    run_frames(2);
    GuiWindow* map = shown_window(map_window_proc);
    reads_whole(map, "map");
    const MapLabelLayout& names = map_view_state().labels;
    EXPECT_GE(names.count, 4) << "the vehicle's mark and label, and the names about it";
    no_two_over_each_other(names, "the map window");
    ASSERT_FALSE(s.gui->gui_toggle_window(KeyWindow::map));

    // Select Vehicle's readme; the names of its lists are another change's.
    key(vk_v);
    run_frames(2);
    GuiWindow* select = shown_window(select_vehicle_window_proc);
    ASSERT_NE(select, nullptr);
    std::vector<GuiWindow*> lists;
    for (int32_t i = 1; i <= select->child_count; ++i)
        if (GuiWindow* c = select->gui_child_at(i); c->open && c->kind == kGuiListBox) lists.push_back(c), c->open = 0;
    reads_whole(select, "select_vehicle");
    for (GuiWindow* l : lists) l->open = 1;
    save("select_vehicle");
    key(vk_escape);
    key(vk_k);
    reads_whole(shown_window(keys_help_window_proc), "keys_in_flight");
    key(vk_escape);

    // The quit box holds the screen: the icon bar's Replay, Telescope and Settings open nothing.
    key(vk_escape);
    GuiWindow* quit = shown_window(quit_window_proc);
    ASSERT_NE(quit, nullptr) << "Escape with no window open asks to quit";
    const float item = W / 4, bar_y = H - 0.08f - item / 2;
    for (int icon : {4, 5, 6}) {
        const Vec2 px = overlay_to_pixels(-W + (icon + 0.5f) * item, bar_y, float(GetParam().width),
                                          float(GetParam().height));
        gui_mouse_move(int(px.x), int(px.y), 0);
        EXPECT_TRUE(gui_mouse_down(int(px.x), int(px.y))) << "icon " << icon << ": the click reached the flight";
        gui_mouse_up();
        run_frames(1);
    }
    for (GuiWindowProc p : {gui_links().screen[kScreenCommandInstantReplay], gui_links().screen[kScreenCommandWaterSettings],
                            gui_links().key_window(KeyWindow::telescope)})
        EXPECT_EQ(shown_window(p), nullptr) << "a window opened under the quit box";
    EXPECT_EQ(root.gui_top_window(), quit);
    reads_whole(quit, "quit_in_flight");
    press(*quit, control_with_text(*quit, "No"));

    // The crash window, then the message log with more lines than it shows.
    overlay().pending_screen_command = kScreenCommandCrash;
    run_frames(1);
    reads_whole(shown_window(crash_window_proc), "crash");
    press(*shown_window(crash_window_proc), control_with_text(*shown_window(crash_window_proc), "Ok"));
    scene_proxy_toggle_default_panel();
    key(vk_f9);
    for (int i = 0; i < 30; ++i) {
        post_messagef("Message %d of the flight", i);
        run_frames(1);
    }
    save("panel_and_message_log");
    EXPECT_EQ(message_log_lines(H), std::min(int(15 * H - 2), 24));
    key(vk_f9);
    scene_proxy_leave_world(s);
    run_frames(1);
    s.scene_shutdown();
}

INSTANTIATE_TEST_SUITE_P(Sizes, NewcomerWindows, ::testing::Values(Size{1280, 800}, Size{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
