// The window service: message queue order, quit, timers and key state on the
// null backend; SDL event translation with synthetic events.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/sdl_window_local.h"
#include "platform/window.h"

namespace {

// Takes messages until none is left. Taking them is what moves the window's key state and lets due
// timers come out, so some tests call this and ignore the result.
std::vector<WindowMessage> drain(Window& w) {
    std::vector<WindowMessage> out;
    WindowMessage m;
    while (w.peek_message(m)) out.push_back(m);
    return out;
}

TEST(WindowNull, MessagesComeOutInOrderAndQuitLast) {
    Window w;
    ASSERT_TRUE(w.create(WindowBackend::null, "Quorlan", 0, 0, 800, 600));
    w.post_message(msg_keydown, vk_a, 1);
    w.post_quit_message(3);
    w.post_message(msg_char, 'a', 1);
    w.post_message(msg_music_notify, music_notify_successful, 0);
    const auto got = drain(w);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, msg_keydown);
    EXPECT_EQ(got[1].message, msg_char);
    EXPECT_EQ(got[2].message, msg_music_notify);
    EXPECT_EQ(got[3].message, msg_quit);  // after everything posted before or after it
    EXPECT_EQ(got[3].wparam, 3u);

    // The quit message was taken above and does not return, so the queue has its full capacity
    // again. One message more is refused and leaves the queued ones in place.
    for (uint32_t i = 0; i < window_max_queued_messages; ++i) ASSERT_TRUE(w.post_message(msg_user, i, 0));
    EXPECT_FALSE(w.post_message(msg_user, 0, 0));
    EXPECT_EQ(drain(w).size(), window_max_queued_messages);

    w.destroy();
    w.destroy();  // harmless
    const auto after = drain(w);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].message, msg_destroy);
}

TEST(WindowNull, RecordsRequestsAndReportsSizes) {
    Window w;
    ASSERT_TRUE(w.create(WindowBackend::null, "Quorlan", 0, 0, 1024, 740));
    // Gives the null window a 1280 by 1024 display whose maximised client area is 1272 by 958; the
    // maximised sizes below come from these numbers.
    w.null_set_display(1280, 1024, 1272, 958);
    // Creating a window does not show it; a show call must follow.
    EXPECT_FALSE(w.requests().shown);
    int cw, ch;
    w.maximized_client_size(cw, ch);
    EXPECT_EQ(cw, 1272);
    EXPECT_EQ(ch, 958);
    w.set_placement(100, 50, 640, 480);
    w.show_normal();
    EXPECT_EQ(w.requests().mode, WindowMode::normal);
    EXPECT_EQ(w.requests().x, 100);
    EXPECT_TRUE(w.requests().shown);
    w.show_maximized();
    w.client_size(cw, ch);
    EXPECT_EQ(cw, 1272);
    ASSERT_TRUE(w.show_fullscreen(800, 600));
    EXPECT_EQ(w.requests().mode, WindowMode::fullscreen);
    EXPECT_EQ(w.requests().width, 800);
    w.set_title("Other");
    EXPECT_STREQ(w.requests().title, "Other");
    w.set_cursor(CursorShape::size_we);
    EXPECT_EQ(w.requests().cursor, CursorShape::size_we);
}

TEST(WindowNull, TimersFireWhenDueAndOnlyWhenTheQueueIsEmpty) {
    Window w;
    ASSERT_TRUE(w.create(WindowBackend::null, "t", 0, 0, 10, 10));
    ASSERT_TRUE(w.set_timer(100, 500));
    EXPECT_TRUE(drain(w).empty());
    // One millisecond short of the 500 ms period. The next step brings the clock to 2499, past
    // four due times (500, 1000, 1500 and 2000), and the missed ones merge into one message.
    w.null_advance_time(499);
    EXPECT_TRUE(drain(w).empty());
    w.null_advance_time(2000);  // several periods late: one message, not four
    // Posted after the timer fell due but still taken first, because a timer message waits for an
    // empty queue.
    w.post_message(msg_keydown, vk_b, 1);
    auto got = drain(w);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, msg_keydown);
    EXPECT_EQ(got[1].message, msg_timer);
    EXPECT_EQ(got[1].wparam, 100u);
    w.kill_timer(100);
    w.null_advance_time(1000);
    EXPECT_TRUE(drain(w).empty());
    // The killed timer gave its slot back, so a full set fits. Id 99 is then refused as a new
    // timer, while id 1 exists and only has its period changed from 10 to 20.
    for (uint32_t i = 0; i < window_max_timers; ++i) EXPECT_TRUE(w.set_timer(i + 1, 10));
    EXPECT_FALSE(w.set_timer(99, 10));
    EXPECT_TRUE(w.set_timer(1, 20));  // restarting an existing timer needs no slot
}

TEST(WindowNull, KeyStateFollowsTheMessagesTaken) {
    Window w;
    ASSERT_TRUE(w.create(WindowBackend::null, "t", 0, 0, 10, 10));
    // The message names only vk_shift; the scan code in bits 16 to 23 of lparam tells the two
    // Shift keys apart, and the window sets the right-hand code from it.
    w.post_message(msg_keydown, vk_shift, 1 | (0x36ll << 16));  // right Shift
    w.post_message(msg_keydown, vk_capital, 1);
    // A press and release leaves Caps Lock up but toggled, so held and toggled are checked
    // separately below.
    w.post_message(msg_keyup, vk_capital, 1 | key_lparam_release);
    EXPECT_FALSE(w.key_down(vk_shift));  // not yet taken
    WindowMessage m;
    // Takes just the Shift message; the Caps Lock pair stays queued.
    ASSERT_TRUE(w.peek_message(m));
    EXPECT_TRUE(w.key_down(vk_shift));
    EXPECT_TRUE(w.key_down(vk_rshift));
    EXPECT_FALSE(w.key_down(vk_lshift));
    drain(w);
    EXPECT_FALSE(w.key_down(vk_capital));
    EXPECT_TRUE(w.key_toggled(vk_capital));
    w.post_message(msg_activate, wa_inactive, 0);  // losing the focus releases held keys
    drain(w);
    EXPECT_FALSE(w.key_down(vk_shift));
    // A code outside the key table reads as not held.
    EXPECT_FALSE(w.key_down(999));
}

// ---- SDL translation ----

SDL_Event key_event(bool down, SDL_Scancode sc, SDL_Keycode sym, uint16_t mod = 0, bool repeat = false) {
    // Builds a key event from zeroed memory, so fields not set here are 0. The scancode is the
    // key's position, sym is what the layout puts there, and mod holds the modifiers down at that
    // moment.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// Feeds the events in order through the caller's translator. It remembers held Alt, mouse buttons
// and position, so state carries over from one call to the next and the order of events matters.
std::vector<WindowMessage> run(SdlEventTranslator& t, const std::vector<SDL_Event>& events,
                               const SdlTranslateContext& ctx = {}) {
    std::vector<WindowMessage> out;
    for (const SDL_Event& e : events) t.translate(e, ctx, out);
    return out;
}

// The menu command comes on the release of an Alt that was held alone, after the key-up message.
// Three events therefore give four messages.
TEST(SdlTranslation, AltAloneOpensTheMenuCommandAndAltWithAKeyDoesNot) {
    SdlEventTranslator t;
    auto got = run(t, {key_event(true, SDL_SCANCODE_LALT, SDLK_LALT), key_event(true, SDL_SCANCODE_LALT, SDLK_LALT, 0, true),
                       key_event(false, SDL_SCANCODE_LALT, SDLK_LALT)});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, msg_syskeydown);
    EXPECT_EQ(got[0].wparam, vk_menu);
    EXPECT_TRUE(got[1].lparam & key_lparam_repeat);  // auto-repeat keeps it "alone"
    EXPECT_EQ(got[2].message, msg_syskeyup);
    EXPECT_EQ(got[3].message, msg_syscommand);
    EXPECT_EQ(got[3].wparam, sc_keymenu);

    // One message for each event: X under Alt is a system key and brings no character message
    // here, and the Alt release adds no menu command.
    got = run(t, {key_event(true, SDL_SCANCODE_RALT, SDLK_RALT), key_event(true, SDL_SCANCODE_X, SDLK_x, KMOD_RALT),
                  key_event(false, SDL_SCANCODE_X, SDLK_x, KMOD_RALT), key_event(false, SDL_SCANCODE_RALT, SDLK_RALT)});
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1].message, msg_syskeydown);
    EXPECT_EQ(got[1].wparam, vk_x);
    EXPECT_TRUE(got[0].lparam & key_lparam_extended);
    for (const auto& m : got) EXPECT_NE(m.message, msg_syscommand);

    // A click while Alt is held also cancels the menu command.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    got = run(t, {key_event(true, SDL_SCANCODE_LALT, SDLK_LALT), click, key_event(false, SDL_SCANCODE_LALT, SDLK_LALT)});
    for (const auto& m : got) EXPECT_NE(m.message, msg_syscommand);
}

TEST(SdlTranslation, KeysMapToVirtualKeyCodes) {
    struct Case {
        SDL_Scancode sc;
        SDL_Keycode sym;
        uint16_t mod;
        // Zero when the key has no virtual key code.
        uint32_t vk;
        // Tells apart keys that share a code: the arrow key Up is extended, while keypad 8 without
        // Num Lock gives the same vk_up unextended.
        bool extended;
    } cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 0, vk_a, false},
        {SDL_SCANCODE_Q, SDLK_a, 0, vk_a, false},  // layout decides letters
        {SDL_SCANCODE_7, SDLK_AMPERSAND, 0, vk_7, false},  // position decides digits
        {SDL_SCANCODE_F12, SDLK_F12, 0, vk_f12, false},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, vk_numpad8, false},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, 0, vk_up, false},  // Num Lock off
        {SDL_SCANCODE_UP, SDLK_UP, 0, vk_up, true},
        {SDL_SCANCODE_HOME, SDLK_HOME, 0, vk_home, true},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, vk_next, true},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, vk_return, true},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, vk_add, false},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0, vk_control, true},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, vk_oem_1, false},
        {SDL_SCANCODE_RALT, SDLK_MODE, 0, 0, false},  // AltGr is no key command
    };
    for (const Case& c : cases) {
        SDL_Keysym k{};
        k.scancode = c.sc;
        k.sym = c.sym;
        k.mod = c.mod;
        bool ext = false;
        EXPECT_EQ(sdl_key_to_vk(k, ext), c.vk) << SDL_GetScancodeName(c.sc);
        EXPECT_EQ(ext, c.extended) << SDL_GetScancodeName(c.sc);
    }
}

TEST(SdlTranslation, TextMouseAndWindowEvents) {
    SdlEventTranslator t;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "a\xC3\xA9\xE2\x82\xAC\xE4\xB8\x80");  // a é € and a CJK sign
    auto got = run(t, {text, key_event(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)});
    // Three characters, then two messages for Backspace, which sends character 8 as well as the
    // key. The CJK sign has no place in code page 1252 and is dropped.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].wparam, uint64_t('a'));
    EXPECT_EQ(got[1].wparam, 0xE9u);
    EXPECT_EQ(got[2].wparam, 0x80u);  // euro sign in code page 1252
    EXPECT_EQ(got[3].message, msg_keydown);
    EXPECT_EQ(got[4].message, msg_char);
    EXPECT_EQ(got[4].wparam, 8u);

    SdlTranslateContext ctx;
    ctx.window_x = 100;
    ctx.window_y = 50;
    ctx.client_w = 640;
    ctx.client_h = 480;
    SDL_Event move{}, wheel{}, down{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10;
    move.motion.y = 20;
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    down.button.x = 10;
    down.button.y = 20;
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    // The wheel event sets no position or buttons of its own: the translator supplies both from
    // the events before it. Client x 10 plus window x 100 gives desktop x 110.
    got = run(t, {move, down, wheel}, ctx);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(lparam_low(got[0].lparam), 10);
    EXPECT_EQ(lparam_high(got[0].lparam), 20);
    EXPECT_EQ(got[1].message, msg_rbuttondown);
    EXPECT_EQ(got[2].message, msg_mousewheel);
    EXPECT_EQ(wheel_delta_of(got[2].wparam), -wheel_delta);
    EXPECT_EQ(got[2].wparam & 0xFFFF, mk_rbutton);
    EXPECT_EQ(lparam_low(got[2].lparam), 110);  // desktop coordinates

    // Minimise, restore (size reported once), resize, close.
    auto win = [](uint8_t ev, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    };
    // Five events give four messages, as the 0 by 0 size sent while minimised is dropped. The
    // restore event carries no size, so 640 comes from the context's client size; 800 by 600 then
    // comes from the resize event itself.
    got = run(t, {win(SDL_WINDOWEVENT_MINIMIZED), win(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0), win(SDL_WINDOWEVENT_RESTORED),
                  win(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), win(SDL_WINDOWEVENT_CLOSE)},
              ctx);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].wparam, size_minimized);
    EXPECT_EQ(got[1].wparam, size_restored);
    EXPECT_EQ(lparam_low(got[1].lparam), 640);
    EXPECT_EQ(lparam_high(got[2].lparam), 600);
    EXPECT_EQ(got[3].message, msg_close);
}

}  // namespace
