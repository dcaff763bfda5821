// "Navigation Settings" on the program's scene with a panel double: what each
// "<< Select" tunes by navaid type and the panel's instruments, the fields it
// shows, the DME read-outs, Reset and Calibrate, and the list's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/faces/panel.h"
#include "app/scene.h"
#include "app/vehicle_index.h"
#include "scene/gui/gui.h"
#include "screens/nav_settings_local.h"
#include "screens/screens.h"
#include "support/fresh_scene.h"
#include "support/null_neighbours.h"
#include "window_fixture.h"

namespace {

// A panel with a chosen set of instruments that takes a navaid as the cockpit
// does: an ADF on radio 1, a VOR on 2 (NAV 1) or 3 (NAV 2), an ILS on 2.
struct RadioPanel : Panel {
    // Only the ILS instrument is absent by default, so a test that wants navaid 2 accepted has to
    // set `ils` itself.
    bool adf = true, nav1 = true, nav2 = true, ils = false;
    // Indexed by radio number 1 to 3, with slot 0 never tuned. The value is an index into the
    // navaid table, and -1 means nothing is tuned, because 0 is a real navaid.
    int tuned[4] = {-1, -1, -1, -1};
    // Metres for each radio, handed out only while that radio is tuned.
    float distance[4] = {0, 0, 0, 0};
    std::vector<std::string> calls;
    // `i` indexes the program's navaid table without a range check. A refusal leaves the radio on
    // whatever it had before, so a test can tell "not taken" from "cleared".
    bool panel_tune_navaid(int i, int radio) override {
        const int type = navaids()[i].type;
        const bool takes = (type == kNavaidAdf && radio == 1 && adf) || (type == kNavaidVor && radio == 2 && nav1) ||
                           (type == kNavaidVor && radio == 3 && nav2) || (type == kNavaidIls && radio == 2 && ils);
        if (takes) tuned[radio] = i;
        return takes;
    }
    // On false `out` is left untouched, so the caller has to look at the result before using it.
    bool panel_tuned_navaid(int& out, int radio) override {
        if (radio < 1 || radio > 3 || tuned[radio] < 0) return false;
        out = tuned[radio];
        return true;
    }
    bool panel_tuned_course(float& metres, int radio) override {
        if (radio < 1 || radio > 3 || tuned[radio] < 0) return false;
        metres = distance[radio];
        return true;
    }
    void panel_align_heading_bugs() override { calls.push_back("align"); }
    // Logs the call as well as emptying the radios, so a test can check both the effect and its
    // order against "align".
    void panel_clear_tuning() override {
        calls.push_back("clear");
        for (int& t : tuned) t = -1;
    }
};

// snprintf cuts a name that is too long and still terminates it, so the record's fixed array
// cannot overflow.
NavaidRecord navaid(int32_t type, const char* name, float frequency) {
    NavaidRecord n;
    n.type = type;
    std::snprintf(n.name, sizeof n.name, "%s", name);
    n.frequency = frequency;
    return n;
}

class NavSettings : public testing::Test {
protected:
    void SetUp() override {
        // The order matters: the tests name navaids by their index here, 0 for BRN up to 4 for
        // BAD. The last one has a NaN frequency to reach the path for a frequency that cannot be
        // shown or tuned.
        const NavaidRecord table[] = {navaid(kNavaidAdf, "BRN", 344), navaid(kNavaidVor, "PAV", 112.3f),
                                      navaid(kNavaidIls, "IBR", 109.9f), navaid(kNavaidOther, "XX", 75),
                                      navaid(kNavaidVor, "BAD", NAN)};
        navaid_count() = 0;
        // The table belongs to the program and outlives the fixture, so the count is zeroed first
        // and grows with each record stored.
        for (const NavaidRecord& n : table) navaids()[navaid_count()++] = n;
        Scene& s = scene();
        saved_panel_ = s.panel;
        saved_shown_ = s.panel_shown;
        s.panel = &panel_;
        s.panel_shown = 1;
    }
    // The scene outlives the fixture, so its panel pointer has to go back before `panel_` is
    // destroyed.
    void TearDown() override {
        scene().panel = saved_panel_;
        scene().panel_shown = saved_shown_;
        navaid_count() = 0;
    }
    // Opens the window under the root and finds its list by position, so moving the list in the
    // layout means changing the coordinates here. It may be called again after a close, and then
    // replaces both pointers.
    void open() {
        root_.kind = kGuiPlainPanel;
        root_.gui_open_window(nav_settings_window_proc);
        window_ = root_.gui_find_window(nav_settings_window_proc);
        ASSERT_NE(window_, nullptr);
        list_ = list_at(*window_, 0.17f, 0.35f);
        ASSERT_NE(list_, nullptr);
    }
    // The "<< Select" button of a row (0 ADF, 1 NAV 1, 2 NAV 2) released with navaid `i` selected.
    void select(int i, int row) {
        select_item(*window_, list_, i);
        int n = 0;
        // Controls are numbered from 1, so the loop runs up to and including the count.
        for (int32_t k = 1; k <= window_->control_count; ++k) {
            GuiControl* c = window_->gui_control_at(k);
            // `n` goes up only when the text matches, because && stops before `n++` otherwise.
            // With row 2 the first two matches are passed over and the third is pressed.
            if (c->text && std::string(c->text) == "<< Select" && n++ == row) return press(*window_, c);
        }
        FAIL() << "no button of row " << row;
    }
    // The field right of a row's label (fields in the order ADF, NAV 1, NAV 2, DME 1, DME 2).
    std::string field(int k) {
        int n = 0;
        for (int32_t i = 1; i <= window_->control_count; ++i) {
            const GuiControl* c = window_->gui_control_at(i);
            // Counts combo fields in control order and turns a null text into an empty string,
            // while "?" below stands for a field that does not exist.
            if (c->kind == kGuiComboField && n++ == k) return c->text ? c->text : "";
        }
        return "?";
    }
    // Members are destroyed in reverse order, so `root_` goes before the panel, the neighbours and
    // the scene declared above it.
    FreshProgramScene fresh_scene_;
    NeighboursScope scope_;
    RadioPanel panel_;
    Panel* saved_panel_ = nullptr;
    uint8_t saved_shown_ = 0;
    GuiWindow root_;
    GuiWindow* window_ = nullptr;
    GuiWindow* list_ = nullptr;
};

TEST_F(NavSettings, ListsEveryNavaidSoThatItemsAreTableIndexes) {
    open();
    ASSERT_EQ(list_->gui_list_count(), 5);
    EXPECT_EQ(item(*list_, 0), "ADF  BRN  344.00");
    EXPECT_EQ(item(*list_, 1), "VOR  PAV  112.30");
    EXPECT_EQ(item(*list_, 2), "ILS  IBR  109.90");
    EXPECT_EQ(item(*list_, 3), "---  XX  075.00") << "another type keeps its place";
    EXPECT_EQ(item(*list_, 4), "VOR  BAD  000.00") << "a frequency that is not a number shows none";
    // No radio is tuned in a new panel, so the three frequency fields show zeros rather than
    // blanks.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(field(k), "000.00");
    EXPECT_EQ(field(3), "0.0 nm");
    EXPECT_EQ(field(4), "0.0 nm");
}

TEST_F(NavSettings, SelectTunesWhatThePanelTakesAndShowsItsFrequency) {
    struct Case {
        // Row r stands for radio r + 1: a VOR selected on row 2 is expected on radio 3, the one
        // behind NAV 2.
        int navaid, row;
        bool ils;        // the panel has an ILS instrument
        bool nav2;       // ... a NAV 2 instrument
        int want_radio;  // the radio tuned, 0 none
        const char* want_field;
    };
    const Case cases[] = {
        {0, 0, false, true, 1, "344.00"},  {0, 1, false, true, 0, "000.00"},  // an ADF only on the ADF
        {1, 1, false, true, 2, "112.30"},  {1, 2, false, true, 3, "112.30"},  {1, 0, false, true, 0, "000.00"},
        {1, 2, false, false, 0, "000.00"},                                     // no NAV 2 instrument
        {2, 1, true, true, 2, "109.90"},   {2, 1, false, true, 0, "000.00"},  {2, 2, true, true, 0, "000.00"},
        {3, 0, false, true, 0, "000.00"},  {3, 1, false, true, 0, "000.00"},  // another type nowhere
        {4, 1, false, true, 0, "000.00"},                                     // no frequency: not tuned
    };
    for (const Case& c : cases) {
        // Assigning over `panel_` sets each radio back to -1 and keeps the object's address, so
        // the scene's pointer still holds.
        panel_ = RadioPanel{};
        panel_.ils = c.ils, panel_.nav2 = c.nav2;
        open();
        select(c.navaid, c.row);
        // All three radios are checked, so a navaid that lands on a wrong radio as well as the
        // right one fails the case.
        for (int radio = 1; radio <= 3; ++radio)
            EXPECT_EQ(panel_.tuned[radio], radio == c.want_radio ? c.navaid : -1) << c.navaid << " row " << c.row;
        EXPECT_EQ(field(c.row), c.want_field) << c.navaid << " row " << c.row;
        // Closed on each pass so that the next open() builds a window from the new panel instead
        // of keeping this case's fields.
        root_.gui_close_window(nav_settings_window_proc);
    }
}

TEST_F(NavSettings, DmeFollowsNav1AndNav2AndResetClearsTheFields) {
    panel_.tuned[1] = 0, panel_.tuned[2] = 1, panel_.tuned[3] = 1;
    // A nautical mile is 1852 metres, so 18520 reads as 10.0 nm and 926 as 0.5 nm.
    panel_.distance[2] = 18520, panel_.distance[3] = 926;
    open();
    EXPECT_EQ(field(0), "344.00") << "a radio tuned before shows at once";
    EXPECT_EQ(field(1), "112.30");
    // The distances are read after a draw hook, and the same is done after Reset before DME 1 is
    // expected back at zero.
    window_->gui_send(kGuiDrawHook);
    EXPECT_EQ(field(3), "10.0 nm");
    EXPECT_EQ(field(4), "0.5 nm");
    press(*window_, control_with_text(*window_, "Reset"));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(field(k), "000.00");
    window_->gui_send(kGuiDrawHook);
    EXPECT_EQ(field(3), "0.0 nm");
    press(*window_, control_with_text(*window_, "Calibrate Gyro/ADF"));
    EXPECT_EQ(panel_.calls, (std::vector<std::string>{"clear", "align"}));
}

TEST_F(NavSettings, WithoutAPanelOrASelectionNothingIsTuned) {
    // The panel pointer stays set here, so it is the shown flag alone that has to stop the tuning.
    scene().panel_shown = 0;
    open();
    select(1, 1);
    EXPECT_EQ(field(1), "000.00");
    EXPECT_EQ(panel_.tuned[2], -1);
    // With the panel shown again, the missing selection is the only reason left for the press to
    // tune nothing.
    scene().panel_shown = 1;
    root_.gui_close_window(nav_settings_window_proc);
    open();  // a fresh list has no selection
    press(*window_, control_with_text(*window_, "<< Select"));
    EXPECT_EQ(panel_.tuned[1], -1);
    char text[32];
    // The first argument is true here, so it is the infinite distance itself that has to come out
    // as zero instead of "inf".
    nav_settings_dme_text(true, INFINITY, text, sizeof text);
    EXPECT_STREQ(text, "0.0 nm");
}

}  // namespace
