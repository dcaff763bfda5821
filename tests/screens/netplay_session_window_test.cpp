// The netplay session window on a session double: host and join with the
// entries' texts and the right port, a failed start closed again, the
// tracker's sessions listed and picked, "Publish my IP" passed on after every
// press, and the window stepping aside when the session starts or ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/neighbours.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "support/late_tracker.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace {

struct SessionDouble : LateTracker {
    // Keeps copies of the texts, since the pointers passed to the start call need not stay valid
    // until the test compares them. None of them may be null.
    struct Start {
        bool host;
        std::string name, address, port;
    };
    std::vector<Start> starts;
    int closes = 0;
    bool start_result = true;
    bool tracker_on = true;
    std::string tracker;
    // Hosting with port 0 is the default; the joiner's test changes both before it reopens the
    // window.
    bool hosting = true;
    uint16_t port = 0;
    bool net_is_host() const override { return hosting; }
    uint16_t net_port() const override { return port; }
    int net_player_count() const override { return active ? 2 : 0; }
    const char* net_player_name_at(int i) const override { return i == 0 ? "alpha" : "carol"; }
    // The local player is the second one, so a window that simply took the first name would show
    // "alpha" and fail the joiner's test.
    bool net_player_is_local(int i) const override { return i == 1; }
    // Each attempt is recorded, refused ones too, but `active` is raised only on success. That
    // lets a test see what was asked for even when no session came of it.
    bool net_start_session(bool host, const char* call_sign, const char* address, const char* port) override {
        starts.push_back({host, call_sign, address, port});
        if (start_result) active = 1;
        return start_result;
    }
    // Counts calls even when no session is active, which is how the close after a refused start
    // becomes visible.
    void net_close_session() override {
        ++closes;
        active = 0;
    }
    bool net_tracker_enabled() const override { return tracker_on; }
    void net_set_tracker_enabled(bool on) override { tracker_on = on; }
    void net_set_tracker_url(const char* url) override { tracker = url; }
};

class NetplaySession : public testing::Test {
protected:
    // The double has to be in place before open(), because the window already asks the session for
    // its state while it is being built.
    void SetUp() override {
        neighbours().net = &net_;
        root_.kind = kGuiMenuBar;
        open();
    }
    // Clears the window while `net_` still exists, as the fixture's members are destroyed only
    // after TearDown.
    void TearDown() override { root_.gui_clear_window(); }
    // Run by SetUp and again by a test that wants a window built from a changed session state;
    // `w_` then points to the new window.
    void open() {
        root_.gui_open_window(netplay_session_window_proc);
        w_ = root_.gui_find_window(netplay_session_window_proc);
        ASSERT_NE(w_, nullptr);
    }
    // Text entries are told apart by their top-left corner. The floats are compared exactly, so
    // these must be the same literals as in the window's layout; a moved entry gives null here.
    GuiControl* entry(float x1, float y1) {
        for (int32_t i = 1; i <= w_->control_count; ++i) {
            GuiControl* c = w_->gui_control_at(i);
            if (c->kind == kGuiTextEntry && c->x1 == x1 && c->y1 == y1) return c;
        }
        return nullptr;
    }
    // The remote pair is what a joiner dials and what a picked session fills in, while own_port()
    // is the port a host listens on.
    GuiControl* remote_address() { return entry(-0.17f, 0.48f); }
    GuiControl* remote_port() { return entry(0.29f, 0.48f); }
    GuiControl* own_port() { return entry(0.29f, 0.98f); }
    GuiWindow* sessions() { return list_at(*w_, -0.59f, 0.17f); }
    // A missing title bar and a null text both give an empty string, so a comparison fails cleanly
    // instead of reading through null.
    std::string title() {
        const GuiControl* t = w_->gui_find_control(kGuiTitleBar);
        return t && t->text ? t->text : "";
    }

    TempFolder folder_{"quorlan_netplay_"};
    NeighboursScope scope_;
    SessionDouble net_;
    GuiWindow root_;
    GuiWindow* w_ = nullptr;
};

TEST_F(NetplaySession, HostAndJoinTakeTheirPorts) {
    EXPECT_EQ(title(), "Start a netplay session");
    // The two ports differ on purpose: hosting must pass 2600 and joining 2700, so swapping the
    // entries would show in either half of the test.
    own_port()->gui_set_text("2600");
    remote_address()->gui_set_text("10.1.2.3");
    remote_port()->gui_set_text("2700");
    press(*w_, control_with_text(*w_, "Host a new session"));
    ASSERT_EQ(net_.starts.size(), 1u);
    EXPECT_TRUE(net_.starts[0].host);
    EXPECT_EQ(net_.starts[0].address, "10.1.2.3");
    EXPECT_EQ(net_.starts[0].port, "2600");
    EXPECT_EQ(net_.closes, 0);

    // The window steps aside with the new state's words.
    w_->gui_send(kGuiDrawHook);
    // Closed here means only that `open` is cleared: the window object stays, and its title and
    // buttons can still be read and pressed.
    EXPECT_FALSE(w_->open);
    EXPECT_EQ(title(), "Netplay session is active");
    EXPECT_NE(control_with_text(*w_, "Disconnect and close session"), nullptr);
    press(*w_, control_with_text(*w_, "Disconnect and close session"));
    EXPECT_EQ(net_.closes, 1);
    // The texts follow the session on a draw, so the title is checked after this and not straight
    // after the press.
    w_->gui_send(kGuiDrawHook);
    EXPECT_EQ(title(), "Start a netplay session");

    // From here the double refuses to start. The close count then goes from 1, left by the
    // disconnect above, to 2, and `active` stays clear.
    net_.start_result = false;
    press(*w_, control_with_text(*w_, "Join an existing session"));
    ASSERT_EQ(net_.starts.size(), 2u);
    EXPECT_FALSE(net_.starts[1].host);
    EXPECT_EQ(net_.starts[1].port, "2700");
    EXPECT_EQ(net_.closes, 2) << "a refused start is closed again";
    EXPECT_FALSE(net_.active);
}

// A joiner opening the window in its session sees the port it plays on, the name
// it joined under, and one button that closes the session: its own side's.
TEST_F(NetplaySession, AJoinerSeesItsOwnPortNameAndCloseButton) {
    net_.active = 1;
    net_.hosting = false;
    net_.port = 58594;
    // The window opened by SetUp was built with no session, so it is thrown away and built again
    // now that the joiner's state is set.
    root_.gui_clear_window();
    open();
    EXPECT_STREQ(own_port()->text, "58594");
    EXPECT_NE(control_with_text(*w_, "carol"), nullptr);
    EXPECT_NE(control_with_text(*w_, "Host a new session"), nullptr);
    const GuiControl* close = control_with_text(*w_, "Disconnect and close session");
    ASSERT_NE(close, nullptr);
    // The position tells which of the two buttons took the closing text, as the host button still
    // reads "Host a new session".
    EXPECT_EQ(close->y1, 0.3f) << "the join button";
    press(*w_, control_with_text(*w_, "Host a new session"));
    EXPECT_TRUE(net_.starts.empty() && net_.closes == 0) << "the other side's button does nothing in a session";
    press(*w_, control_with_text(*w_, "Disconnect and close session"));
    EXPECT_EQ(net_.closes, 1);
}

TEST_F(NetplaySession, FoundSessionsAreListedAndPicked) {
    // Fields are separated by tabs, and the HTML lines around them must not become rows. In the
    // first record 09 and 41 make "09:41 GMT", then come the address, the pilot, the name with %20
    // turned into a space, and port 2600.
    net_.reply = "<html><pre>\n"
                 "s\t1\t-\t09\t41\t192.0.2.7\t-\tpilot\tHarbour%20run\t2600\n"
                 "s\t2\t-\t10\t05\t192.0.2.9\t-\tother\tRidge\t2502\n"
                 "</pre>";
    press(*w_, control_with_text(*w_, "Find sessions"));
    GuiWindow* list = sessions();
    ASSERT_NE(list, nullptr);
    // The answer is polled from the draw hook: this first draw comes before the tracker has
    // replied, so the list must still be empty.
    w_->gui_send(kGuiDrawHook);
    EXPECT_EQ(list->gui_list_count(), 0) << "the window goes on while the tracker has not answered";
    net_.tracker_answered = true;
    w_->gui_send(kGuiDrawHook);
    ASSERT_EQ(list->gui_list_count(), 2);
    EXPECT_EQ(item(*list, 0), "09:41 GMT - Harbour run - pilot - 192.0.2.7 - 2600");
    select_item(*w_, list, 0);
    // Activating the list's row is what copies its address and port into the remote entries.
    w_->gui_send(kGuiChildActivated);
    EXPECT_STREQ(remote_address()->text, "192.0.2.7");
    EXPECT_STREQ(remote_port()->text, "2600");

    // An unreachable tracker leaves the list as it was.
    gui_links().message_box = message_box_window_proc;
    // Emptied first, so that a text left by an earlier box cannot satisfy the check below.
    overlay().message_box_text[0] = '\0';
    net_.fetch_result = false;
    press(*w_, control_with_text(*w_, "Find sessions"));
    w_->gui_send(kGuiDrawHook);
    EXPECT_EQ(list->gui_list_count(), 2);
    EXPECT_STREQ(overlay().message_box_text, "Could not connect to tracker");
    // The link is global, so it is taken back for the tests that follow.
    gui_links().message_box = nullptr;
}

TEST_F(NetplaySession, PublishMyIpFollowsTheBoxAfterEveryPress) {
    GuiControl* box = control_with_text(*w_, "Publish my IP");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->on) << "as the session has it";
    // Changed directly without a press of its own, so the session can learn of it only from the
    // press of the unrelated host button below.
    box->on = 0;
    press(*w_, control_with_text(*w_, "Host a new session"));
    EXPECT_FALSE(net_.tracker_on);
}

}  // namespace
