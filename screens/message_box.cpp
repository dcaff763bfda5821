// The message box every window asks through gui_message_box: a notice, a
// yes/no question, a text entry, a file choice or a question with a check
// box. Its answer goes back to the asking window as message 9.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// The controls of the question now shown that its answer depends on. build sets just the ones its
// type has and leaves the others null, so readers test entry, check and files before use.
struct MessageBoxState {
    GuiControl* yes = nullptr;     // "Yes", "Accept" or "OK"
    GuiControl* no = nullptr;      // "No" or "Cancel"
    GuiControl* entry = nullptr;   // type 2
    GuiControl* check = nullptr;   // type 5
    GuiWindow* files = nullptr;    // types 3 and 4
};

// Widening of the box for its longest line of text, units.
float text_widening(const char* text) {
    int longest = 0, run = 0;
    // Stops at the buffer size as well as at the terminator, and counts bytes, so a multi-byte
    // character counts more than once.
    for (int i = 0; i < kMessageBoxTextSize && text[i]; ++i) {
        run = text[i] == '\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    // Up to 35 characters fit without widening. A longest line of 50 gives 0.5 - 0.35 = 0.15,
    // which build adds on each side, so the box grows by 0.30 in all.
    return std::max(0.0f, 0.01f * static_cast<float>(longest) - 0.35f);
}

GuiControl* picture(GuiWindow& w, float x1, float y1, float x2, float y2, int32_t id) {
    GuiControl* c = gui_add_control_at(w, x1, y1, x2, y2, kGuiPicture);
    c->outlined = 0;
    (void)screens_load_picture(id, c->picture);
    return c;
}

// Lays out the question held in the overlay. The old controls are cleared first, so pointers kept
// from an earlier build must not be used after this.
void build(GuiWindow& w, MessageBoxState& box) {
    Overlay2D& o = overlay();
    const int32_t type = o.message_box_type;
    const float e = text_widening(o.message_box_text);
    w.gui_clear_window();
    w.open = 1;
    auto frame = [&](float x1, float y1, float x2, float y2) {
        w.gui_build_frame(x1, y1, x2, y2, kGuiDialog);
        w.gui_set_title(o.message_box_title);
        // Runs straight after the frame is built, before the message and buttons are added, so the
        // first control is still one of the frame's own.
        if (GuiControl* body = w.gui_first_control()) body->face[3] = 255;
    };
    auto message = [&](float x1, float y1, float x2, float y2) {
        GuiControl* c = gui_add_control_at(w, x1, y1, x2, y2, kGuiLabel, o.message_box_text);
        c->multi_line = 1;
    };
    auto button = [&](float x1, float y1, float x2, float y2, const char* text) {
        return gui_add_control_at(w, x1, y1, x2, y2, kGuiPushButton, text);
    };
    switch (type) {
    case kMessageBoxQuestion:
        // With e = 0.15 the frame spans -0.87 to 0.87. Both edges of each button shift by e, so
        // the buttons keep their width of 0.62 and only the gap between them grows.
        frame(-(e + 0.72f), -0.23f, e + 0.72f, 0.31f);
        message(-(e + 0.69f), -0.04f, e + 0.69f, 0.18f);
        box.no = button(e + 0.07f, -0.18f, e + 0.69f, -0.08f, "No");
        box.yes = button(-(e + 0.69f), -0.18f, -(e + 0.07f), -0.08f, "Yes");
        picture(w, e + 0.3f, -0.04f, e + 0.69f, 0.18f, kPictureQuestion);
        break;
    case kMessageBoxMessage:
        frame(-(e + 0.62f), -0.23f, e + 0.62f, 0.31f);
        message(-(e + 0.59f), -0.04f, e + 0.59f, 0.18f);
        box.yes = button(-0.2f, -0.18f, 0.2f, -0.08f, "OK");
        picture(w, e + 0.3f, -0.04f, e + 0.59f, 0.18f, kPictureInformation);
        break;
    case kMessageBoxTextEntry:
        frame(-0.62f, -0.25f, 0.62f, 0.31f);
        message(-0.59f, -0.04f, 0.59f, 0.18f);
        box.no = button(0.07f, -0.2f, 0.59f, -0.08f, "Cancel");
        box.yes = button(-0.59f, -0.2f, -0.07f, -0.08f, "Accept");
        // The default text is the entry's starting content here, and accept writes the edited text
        // back into the same buffer.
        box.entry = gui_add_control_at(w, -0.59f, -0.03f, 0.59f, 0.07f, kGuiTextEntry, o.message_box_default_text);
        box.entry->multi_line = 1;
        break;
    case kMessageBoxFileList:
    case kMessageBoxFileListBare:
        frame(-0.62f, -0.75f, 0.62f, 0.83f);
        message(-0.59f, 0.6f, 0.59f, 0.7f);
        box.no = button(0.07f, -0.7f, 0.59f, -0.58f, "Cancel");
        box.yes = button(-0.59f, -0.7f, -0.07f, -0.58f, "Accept");
        box.files = gui_add_child_at(w, -0.59f, -0.52f, 0.59f, 0.55f, kGuiListBox);
        // Here the default text tells the list what to fill itself from. Accepting overwrites it
        // with the chosen item, so it has to be set again before the next file question.
        box.files->gui_fill_list_from_files(o.message_box_default_text, type == kMessageBoxFileList);
        box.files->gui_sort_list();
        break;
    case kMessageBoxCheck:
        frame(-(e + 0.62f), -0.3f, e + 0.62f, 0.31f);
        message(-(e + 0.59f), -0.04f, e + 0.59f, 0.18f);
        box.no = button(e + 0.07f, -0.25f, e + 0.59f, -0.15f, "No");
        box.yes = button(-(e + 0.59f), -0.25f, -(e + 0.07f), -0.15f, "Yes");
        // For this type the default text is the check box's caption.
        box.check = gui_add_control_at(w, -0.59f, -0.06f, -0.1f, 0.04f, kGuiCheckBox, o.message_box_default_text);
        box.check->centred = 0;
        box.check->left = 1;
        box.check->toggles = 1;
        box.check->on = o.message_box_check != 0;
        picture(w, e + 0.3f, -0.04f, e + 0.59f, 0.18f, kPictureQuestion);
        break;
    default:
        // A type without a case of its own gets no buttons, so Enter is its one way to an answer,
        // and accept gives 1.
        frame(-(e + 0.62f), -0.23f, e + 0.62f, 0.31f);
        message(-(e + 0.59f), -0.2f, e + 0.59f, 0.1f);
        picture(w, e + 0.3f, -0.04f, e + 0.59f, 0.18f, kPictureInformation);
        break;
    }
    w.gui_use_game_font();
    w.modal = 1;
}

// The affirmative answer of the box's type; false for a file choice without a selection.
int32_t accept(const MessageBoxState& box) {
    Overlay2D& o = overlay();
    switch (o.message_box_type) {
    case kMessageBoxTextEntry:
        if (box.entry && box.entry->text)
            std::snprintf(o.message_box_default_text, sizeof o.message_box_default_text, "%s", box.entry->text);
        return 1;
    case kMessageBoxFileList:
    case kMessageBoxFileListBare: {
        const int32_t i = box.files ? box.files->gui_selected_list_index() : -1;
        // The 0 is the same value the No and Cancel buttons send, so the asking window sees a
        // cancelled choice.
        if (i < 0) return 0;
        int32_t n = 0;
        for (int32_t k = 1; k <= box.files->control_count; ++k) {
            const GuiControl* c = box.files->gui_control_at(k);
            // The selected index counts list items from 0, while controls count from 1 and may be
            // of other kinds. The kind test comes first so that n advances on items alone: with i
            // = 1 and controls other, item, item, the match is k = 3.
            if (c->kind != kGuiListItem || n++ != i) continue;
            std::snprintf(o.message_box_default_text, sizeof o.message_box_default_text, "%s", c->text ? c->text : "");
            return 1;
        }
        return 0;
    }
    case kMessageBoxCheck:
        // Written back on the affirmative answer only; after No the overlay keeps the state the
        // question was asked with.
        o.message_box_check = box.check && box.check->on ? 1 : 0;
        return 1;
    default: return 1;
    }
}

void answer(GuiWindow& w, int32_t value) {
    // A box nobody asked through ignores its buttons.
    if (!overlay().message_box_parent) return;
    gui_message_box_answer(w, value);
}

void command(GuiWindow& w, MessageBoxState& box, int32_t message) {
    switch (message) {
    // A box shown again asks a new question: its controls are made anew.
    case kGuiReactivated:
        // build fills only the pointers of the new type, so without this reset a pointer to a
        // cleared control could remain from the last question.
        box = MessageBoxState{};
        build(w, box);
        break;
    case kGuiActivate: {
        const GuiControl* c = w.gui_active_control();
        // The parent is tested here although answer tests it too, because accept runs before
        // answer and would already have changed the overlay's text or check state. The null test
        // matters as well: a notice has a null no, which a null active control would match.
        if (!overlay().message_box_parent || !c) break;
        if (c == box.no) answer(w, 0);
        else if (c == box.yes) answer(w, accept(box));
        break;
    }
    case kGuiEnter:
        // Enter counts as the affirmative button whichever control is active, including for types
        // that have no such button.
        if (overlay().message_box_parent) answer(w, accept(box));
        break;
    default: break;
    }
}

constexpr GuiWindowTable<MessageBoxState> kTable{.build = build, .command = command};

}  // namespace

int32_t message_box_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
