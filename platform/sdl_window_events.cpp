// SDL events to window messages: virtual keys, Alt-alone system command,
// characters in code page 1252, mouse and size messages.
#include <cstring>

#include "platform/sdl_window_local.h"

namespace {

// Unicode code points of the 0x80..0x9F block of code page 1252 (0 = unused).
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

int cp1252_of(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // The zeros marking unused bytes cannot match here, since code point 0 has already returned
    // above.
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == cp) return 0x80 + i;
    }
    return -1;
}

}  // namespace

// Appends to out without clearing it; text must be a terminated string. The lead byte tells how
// many continuation bytes follow, and each of those adds six bits: E2 82 AC gives 0x02, then 0x82,
// then 0x20AC, which cp1252_of turns into 0x80.
void utf8_to_cp1252(const char* text, std::vector<uint8_t>& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t cp = 0;
        int extra = 0;
        if (*p < 0x80) {
            cp = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            ++p;  // stray continuation byte
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The terminating zero fails this test as well, so a sequence cut off at the end of
            // the text is not read past it.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        // p still points at the byte that broke the sequence, and that byte is read afresh as a
        // lead: C3 41 loses the C3 but keeps the "A".
        if (!ok) continue;
        const int c = cp1252_of(cp);
        if (c >= 0) out.push_back(static_cast<uint8_t>(c));
    }
}

// Letters go by the symbol the layout gives, the other keys by their place on the keyboard. On a
// French layout the key left of Z's usual row neighbour still reports the letter printed on it,
// while the top-row digits give vk_1 and so on even where they type accented letters unshifted.
uint32_t sdl_key_to_vk(const SDL_Keysym& key, bool& extended) {
    extended = false;
    const SDL_Keycode k = key.sym;
    // AltGr selects characters on many layouts; it is neither Alt nor a command key.
    if (k == SDLK_MODE) return 0;
    if (k >= SDLK_a && k <= SDLK_z) return vk_a + static_cast<uint32_t>(k - SDLK_a);
    // Taken from the modifiers stored in the event, so the keypad follows the lock state at the
    // time of the key press.
    const bool numlock = (key.mod & KMOD_NUM) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_1: case SDL_SCANCODE_2: case SDL_SCANCODE_3: case SDL_SCANCODE_4:
    case SDL_SCANCODE_5: case SDL_SCANCODE_6: case SDL_SCANCODE_7: case SDL_SCANCODE_8:
    case SDL_SCANCODE_9:
        // SDL numbers the scan codes 1 to 9 in a row with 0 after 9, whereas vk_0 comes before
        // vk_1; that is why 0 has a case of its own.
        return vk_1 + static_cast<uint32_t>(key.scancode - SDL_SCANCODE_1);
    case SDL_SCANCODE_0: return vk_0;
    case SDL_SCANCODE_RETURN: return vk_return;
    case SDL_SCANCODE_ESCAPE: return vk_escape;
    case SDL_SCANCODE_BACKSPACE: return vk_back;
    case SDL_SCANCODE_TAB: return vk_tab;
    case SDL_SCANCODE_SPACE: return vk_space;
    case SDL_SCANCODE_MINUS: return vk_oem_minus;
    case SDL_SCANCODE_EQUALS: return vk_oem_plus;
    case SDL_SCANCODE_LEFTBRACKET: return vk_oem_4;
    case SDL_SCANCODE_RIGHTBRACKET: return vk_oem_6;
    case SDL_SCANCODE_BACKSLASH: return vk_oem_5;
    case SDL_SCANCODE_SEMICOLON: return vk_oem_1;
    case SDL_SCANCODE_APOSTROPHE: return vk_oem_7;
    case SDL_SCANCODE_GRAVE: return vk_oem_3;
    case SDL_SCANCODE_COMMA: return vk_oem_comma;
    case SDL_SCANCODE_PERIOD: return vk_oem_period;
    case SDL_SCANCODE_SLASH: return vk_oem_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return vk_oem_102;
    case SDL_SCANCODE_CAPSLOCK: return vk_capital;
    case SDL_SCANCODE_F1: case SDL_SCANCODE_F2: case SDL_SCANCODE_F3: case SDL_SCANCODE_F4:
    case SDL_SCANCODE_F5: case SDL_SCANCODE_F6: case SDL_SCANCODE_F7: case SDL_SCANCODE_F8:
    case SDL_SCANCODE_F9: case SDL_SCANCODE_F10: case SDL_SCANCODE_F11: case SDL_SCANCODE_F12:
        return vk_f1 + static_cast<uint32_t>(key.scancode - SDL_SCANCODE_F1);
    case SDL_SCANCODE_PRINTSCREEN: extended = true; return vk_snapshot;
    case SDL_SCANCODE_SCROLLLOCK: return vk_scroll;
    case SDL_SCANCODE_PAUSE: return vk_pause;
    // The extended bit is what tells this block from the keypad, which yields the same virtual
    // keys without Num Lock.
    case SDL_SCANCODE_INSERT: extended = true; return vk_insert;
    case SDL_SCANCODE_HOME: extended = true; return vk_home;
    case SDL_SCANCODE_PAGEUP: extended = true; return vk_prior;
    case SDL_SCANCODE_DELETE: extended = true; return vk_delete;
    case SDL_SCANCODE_END: extended = true; return vk_end;
    case SDL_SCANCODE_PAGEDOWN: extended = true; return vk_next;
    case SDL_SCANCODE_RIGHT: extended = true; return vk_right;
    case SDL_SCANCODE_LEFT: extended = true; return vk_left;
    case SDL_SCANCODE_DOWN: extended = true; return vk_down;
    case SDL_SCANCODE_UP: extended = true; return vk_up;
    case SDL_SCANCODE_NUMLOCKCLEAR: extended = true; return vk_numlock;
    case SDL_SCANCODE_KP_DIVIDE: extended = true; return vk_divide;
    case SDL_SCANCODE_KP_MULTIPLY: return vk_multiply;
    case SDL_SCANCODE_KP_MINUS: return vk_subtract;
    case SDL_SCANCODE_KP_PLUS: return vk_add;
    case SDL_SCANCODE_KP_ENTER: extended = true; return vk_return;
    // Without Num Lock the keypad digits are the navigation keys (not extended).
    case SDL_SCANCODE_KP_1: return numlock ? vk_numpad1 : vk_end;
    case SDL_SCANCODE_KP_2: return numlock ? vk_numpad2 : vk_down;
    case SDL_SCANCODE_KP_3: return numlock ? vk_numpad3 : vk_next;
    case SDL_SCANCODE_KP_4: return numlock ? vk_numpad4 : vk_left;
    case SDL_SCANCODE_KP_5: return numlock ? vk_numpad5 : 0x0C;  // "clear"
    case SDL_SCANCODE_KP_6: return numlock ? vk_numpad6 : vk_right;
    case SDL_SCANCODE_KP_7: return numlock ? vk_numpad7 : vk_home;
    case SDL_SCANCODE_KP_8: return numlock ? vk_numpad8 : vk_up;
    case SDL_SCANCODE_KP_9: return numlock ? vk_numpad9 : vk_prior;
    case SDL_SCANCODE_KP_0: return numlock ? vk_numpad0 : vk_insert;
    case SDL_SCANCODE_KP_PERIOD: return numlock ? vk_decimal : vk_delete;
    case SDL_SCANCODE_APPLICATION: extended = true; return vk_apps;
    // Left and right modifiers share one virtual key. For Ctrl and Alt the extended bit separates
    // them; for Shift, key() does it with the scan code.
    case SDL_SCANCODE_LCTRL: return vk_control;
    case SDL_SCANCODE_LSHIFT: return vk_shift;
    case SDL_SCANCODE_LALT: return vk_menu;
    case SDL_SCANCODE_LGUI: extended = true; return vk_lwin;
    case SDL_SCANCODE_RCTRL: extended = true; return vk_control;
    case SDL_SCANCODE_RSHIFT: return vk_shift;
    case SDL_SCANCODE_RALT: extended = true; return vk_menu;
    case SDL_SCANCODE_RGUI: extended = true; return vk_rwin;
    default: return 0;
    }
}

// Joins the buttons held, tracked from button events, with Shift and Ctrl as the last key event
// left them.
uint64_t SdlEventTranslator::mouse_flags() const {
    uint64_t f = buttons_;
    if (mods_ & KMOD_SHIFT) f |= mk_shift;
    if (mods_ & KMOD_CTRL) f |= mk_control;
    return f;
}

// Sends each key down one of four paths: Alt itself, a key pressed while Alt is held, F10, or an
// ordinary key. The first three give system key messages. The order matters, because F10 with Alt
// held has to count as an Alt combination.
void SdlEventTranslator::key(const SDL_KeyboardEvent& k, std::vector<WindowMessage>& out) {
    // Stored before the early return, so keys without a virtual key still keep the modifiers for
    // mouse_flags up to date.
    mods_ = k.keysym.mod;
    bool extended = false;
    const uint32_t vk = sdl_key_to_vk(k.keysym, extended);
    if (vk == 0) return;
    const bool down = k.state == SDL_PRESSED;
    const bool repeat = k.repeat != 0;
    // Scan codes only matter for telling the two Shift keys apart.
    const int64_t scan = k.keysym.scancode == SDL_SCANCODE_RSHIFT ? 0x36 : (vk == vk_shift ? 0x2A : 0);
    // The low bits hold a repeat count of 1 and the scan code starts at bit 16: a first press of
    // the right Shift gives 0x360001, of the left one 0x2A0001.
    int64_t lparam = 1 | (scan << 16) | (extended ? key_lparam_extended : 0);
    if (!down) lparam |= key_lparam_repeat | key_lparam_release;
    else if (repeat) lparam |= key_lparam_repeat;

    if (vk == vk_menu) {
        // Kept apart from alt_down_, because the text input case in translate drops characters for
        // the left Alt alone.
        if (k.keysym.scancode == SDL_SCANCODE_LALT) left_alt_down_ = down;
        if (down) {
            // Repeats must not set alt_alone_ again, or holding Alt on after Alt+X would open the
            // menu at its release.
            if (!repeat) {
                alt_down_ = true;
                alt_alone_ = true;
            }
            out.push_back({msg_syskeydown, vk, lparam | key_lparam_alt});
        } else {
            alt_down_ = false;
            out.push_back({msg_syskeyup, vk, lparam});
            // The menu command follows the key release, and comes if no other translated key or
            // mouse button was seen while Alt was down.
            if (alt_alone_) out.push_back({msg_syscommand, sc_keymenu, 0});
            alt_alone_ = false;
        }
        return;
    }
    if (alt_down_) {
        alt_alone_ = false;
        out.push_back({down ? msg_syskeydown : msg_syskeyup, vk, lparam | key_lparam_alt});
        return;
    }
    if (vk == vk_f10) {
        // F10 is the other menu key: alone it opens the system menu like Alt.
        if (down) {
            if (!repeat) f10_alone_ = true;
            out.push_back({msg_syskeydown, vk, lparam});
        } else {
            out.push_back({msg_syskeyup, vk, lparam});
            if (f10_alone_) out.push_back({msg_syscommand, sc_keymenu, 0});
            f10_alone_ = false;
        }
        return;
    }
    // Any ordinary key breaks the F10 press-and-release pair, just as a combination does for Alt.
    f10_alone_ = false;
    out.push_back({down ? msg_keydown : msg_keyup, vk, lparam});
    // Keys that produce control characters on their own, as the character translation does.
    if (down && !(mods_ & KMOD_CTRL)) {
        // These four virtual keys have the same values as their control characters, so vk serves
        // as the character.
        if (vk == vk_back || vk == vk_tab || vk == vk_return || vk == vk_escape) out.push_back({msg_char, vk, lparam});
    }
}

void SdlEventTranslator::translate(const SDL_Event& e, const SdlTranslateContext& ctx,
                                   std::vector<WindowMessage>& out) {
    switch (e.type) {
    case SDL_QUIT:
        out.push_back({msg_close, 0, 0});
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(e.key, out);
        break;
    case SDL_TEXTINPUT: {
        if (left_alt_down_) break;  // Alt combinations are system keys, not text
        std::vector<uint8_t> chars;
        utf8_to_cp1252(e.text.text, chars);
        for (uint8_t c : chars) {
            // Control characters already come from key(); letting them through here would deliver
            // them twice.
            if (c >= 32) out.push_back({msg_char, c, 1});
        }
        break;
    }
    case SDL_MOUSEMOTION:
        // Remembered for the wheel case, which builds its position from the last known mouse
        // place.
        mouse_x_ = e.motion.x;
        mouse_y_ = e.motion.y;
        out.push_back({msg_mousemove, mouse_flags(), make_lparam(mouse_x_, mouse_y_)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t msg = 0;
        uint32_t bit = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: msg = down ? msg_lbuttondown : msg_lbuttonup; bit = mk_lbutton; break;
        case SDL_BUTTON_RIGHT: msg = down ? msg_rbuttondown : msg_rbuttonup; bit = mk_rbutton; break;
        case SDL_BUTTON_MIDDLE: msg = down ? msg_mbuttondown : msg_mbuttonup; bit = mk_mbutton; break;
        default: return;
        }
        // A click while Alt is held means Alt was not pressed alone, so its release opens no menu.
        alt_alone_ = false;
        // Updated before mouse_flags is called: a press message carries its own button's bit, and
        // a release message no longer does.
        if (down) buttons_ |= bit;
        else buttons_ &= ~bit;
        mouse_x_ = e.button.x;
        mouse_y_ = e.button.y;
        out.push_back({msg, mouse_flags(), make_lparam(mouse_x_, mouse_y_)});
        break;
    }
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // Purely horizontal scrolling has no vertical notches and sends nothing.
        if (notches == 0) break;
        const int delta = notches * wheel_delta;
        // The flags fill the low 16 bits and the signed distance the next 16. With a wheel_delta
        // of 120, one notch towards the user is -120, stored as 0xFF88.
        const uint64_t wparam = (mouse_flags() & 0xFFFF) | ((static_cast<uint64_t>(delta) & 0xFFFF) << 16);
        // Wheel messages carry desktop coordinates, unlike the other mouse messages: a client
        // origin at x 100 and the mouse at 20 give 120.
        out.push_back({msg_mousewheel, wparam, make_lparam(ctx.window_x + mouse_x_, ctx.window_y + mouse_y_)});
        break;
    }
    case SDL_WINDOWEVENT: {
        if (ctx.window_id != 0 && e.window.windowID != ctx.window_id) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (minimized_) break;  // the restore message reports the size
            out.push_back({msg_size, ctx.maximized ? size_maximized : size_restored,
                           make_lparam(e.window.data1, e.window.data2)});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // A repeated minimise event is reported once.
            if (!minimized_) out.push_back({msg_size, size_minimized, 0});
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Without a minimise before it, this event sends nothing; the size change event
            // reports the new size then.
            if (minimized_) {
                minimized_ = false;
                const bool max = e.window.event == SDL_WINDOWEVENT_MAXIMIZED || ctx.maximized;
                // This event carries no size of its own, so the client size comes from the
                // context.
                out.push_back({msg_size, max ? size_maximized : size_restored,
                               make_lparam(ctx.client_w, ctx.client_h)});
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back({msg_close, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back({msg_activate, wa_active, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Releases that happen while another window has the focus do not arrive here.
            // Forgetting the held keys and buttons keeps Alt or a button from seeming stuck on
            // return.
            alt_down_ = left_alt_down_ = alt_alone_ = f10_alone_ = false;
            buttons_ = 0;
            out.push_back({msg_activate, wa_inactive, 0});
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
}
