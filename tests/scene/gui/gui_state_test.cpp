#include "gui_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui_state.h"

namespace {

// A window state that counts its live copies, so a leak or a double free shows.
struct CountedState {
    static inline int live = 0;
    CountedState() { ++live; }
    ~CountedState() { --live; }
    CountedState(const CountedState&) = delete;
    CountedState& operator=(const CountedState&) = delete;
    bool keep_open = false;
    int builds = 0, closes = 0, commands = 0;
};

CountedState* g_built = nullptr;  // the state the last build saw

void build(GuiWindow& w, CountedState& s) {
    w.gui_build_frame(-0.5f, -0.5f, 0.5f, 0.5f, kGuiDialog);
    ++s.builds;
    g_built = &s;
}

// Closes its own window, then still writes its state: the state must outlive the handler.
void command(GuiWindow& w, CountedState& s, int32_t message) {
    if (message == kGuiEnter) w.gui_close();
    ++s.commands;
}

bool close_request(GuiWindow&, CountedState& s) { return !s.keep_open; }
void close(GuiWindow&, CountedState& s) { ++s.closes; }

constexpr GuiWindowTable<CountedState> kTable{
    .build = build, .command = command, .close_request = close_request, .close = close};

int32_t counted_proc(GuiWindow& w, int32_t message) { return gui_dispatch(w, message, kTable); }

struct GuiStateTest : GuiFixture {
    void SetUp() override {
        GuiFixture::SetUp();
        g_built = nullptr;
    }
    void TearDown() override {
        GuiFixture::TearDown();
        EXPECT_EQ(CountedState::live, 0);
    }
    GuiWindow* open() {
        root().gui_open_window(counted_proc);
        return root().gui_find_window(counted_proc);
    }
    static CountedState* state(GuiWindow* w) { return gui_window_state<CountedState>(*w); }
};

TEST_F(GuiStateTest, StateIsMadeAtBuildAndFreedAtCloseOrWithTheWindow) {
    GuiWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(state(w), nullptr);
    EXPECT_EQ(state(w), g_built);
    EXPECT_EQ(CountedState::live, 1);
    w->gui_send(kGuiBuild);  // a rebuild starts from a fresh state
    EXPECT_EQ(CountedState::live, 1);
    EXPECT_EQ(state(w)->builds, 1);

    EXPECT_FALSE(root().gui_toggle_window(counted_proc));  // hidden with a close
    EXPECT_EQ(state(w), nullptr);
    EXPECT_EQ(CountedState::live, 0);
    w->gui_send(kGuiUpdate);  // a message without a state does nothing
    EXPECT_TRUE(root().gui_toggle_window(counted_proc));  // shown again: built again
    ASSERT_NE(state(w), nullptr);
    EXPECT_EQ(state(w)->builds, 1);

    root().gui_close_window(counted_proc);  // deleted without a close message
    EXPECT_EQ(CountedState::live, 0);

    // Another window's state is not taken for this type.
    GuiWindow other;
    other.procedure = record_proc;
    other.gui_send(kGuiBuild);
    EXPECT_EQ(state(&other), nullptr);
}

TEST_F(GuiStateTest, AHandlerThatClosesItsWindowKeepsItsStateUntilItReturns) {
    GuiWindow* w = open();
    w->gui_send(kGuiEnter);  // ASan reports the handler's write after the close if the state went early
    EXPECT_FALSE(w->open);
    EXPECT_EQ(state(w), nullptr);
    EXPECT_EQ(CountedState::live, 0);
}

TEST_F(GuiStateTest, ARefusedCloseKeepsTheWindowOnEveryWayTheUserCloses) {
    GuiWindow* w = open();
    state(w)->keep_open = true;
    click(0.47f, 0.46f);  // the close box
    gui_on_key(msg_keydown, vk_escape);
    EXPECT_TRUE(root().gui_toggle_window(counted_proc));
    EXPECT_FALSE(root().gui_close_top_window());
    root().gui_close_dialogs();
    ASSERT_EQ(root().gui_find_window(counted_proc), w);
    EXPECT_TRUE(w->open);
    ASSERT_NE(state(w), nullptr);
    EXPECT_EQ(state(w)->closes, 0);

    state(w)->keep_open = false;  // answered: the close box now closes it
    click(0.47f, 0.46f);
    EXPECT_FALSE(w->open);
    EXPECT_EQ(state(w), nullptr);
    w = open();
    state(w)->keep_open = true;
    w->gui_close();  // the window closing itself is not asked
    EXPECT_FALSE(w->open);
    EXPECT_EQ(CountedState::live, 0);
}

TEST_F(GuiStateTest, ABareProcedureIsNeverAskedAndClosesAsBefore) {
    root().gui_open_window(dialog_proc);
    gui_received().clear();
    gui_on_key(msg_keydown, vk_escape);
    EXPECT_EQ(root().child_count, 0);
    EXPECT_EQ(gui_messages(), (std::vector<int32_t>{kGuiClose}));
}

}  // namespace
