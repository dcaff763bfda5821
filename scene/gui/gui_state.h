// A window's own state and its handlers. A window declares the struct of what
// it keeps between messages and a table of handlers; its procedure is one line
// that hands every message to gui_dispatch:
//
//   struct LoadSituationState { GuiWindow* situations = nullptr; ... };
//   constexpr GuiWindowTable<LoadSituationState> kTable{.build = build, .command = command};
//   int32_t load_situation_window_proc(GuiWindow& w, int32_t m) { return gui_dispatch(w, m, kTable); }
//
// The toolkit makes a fresh state when the window is built (or opened again
// after its close) and frees it when the window closes or is deleted, so two
// windows never share one and nothing outlives its window. The procedure stays
// the window's name for the links and for gui_find_window.
#pragma once

#include <cstdint>

#include "scene/gui/gui.h"

/// Held while a window's handler runs: a state or window freed meanwhile (the
/// handler closed or rebuilt its own window) is freed only when the handler returns.
class GuiHandlerScope {
public:
    GuiHandlerScope();
    ~GuiHandlerScope();
    GuiHandlerScope(const GuiHandlerScope&) = delete;
    GuiHandlerScope& operator=(const GuiHandlerScope&) = delete;
};

/// The handlers of a window whose state is a `State`; each may be null.
template <class State>
struct GuiWindowTable {
    /// kGuiBuild, on a fresh state; also kGuiReactivated when the state went at a close.
    void (*build)(GuiWindow&, State&) = nullptr;
    /// kGuiUpdate, each frame while the window is open with its update flag.
    void (*update)(GuiWindow&, State&) = nullptr;
    /// kGuiDrawHook, after the controls are drawn.
    void (*draw)(GuiWindow&, State&) = nullptr;
    /// Every other message: presses, releases, Enter, answers, child selections, reactivation.
    void (*command)(GuiWindow&, State&, int32_t message) = nullptr;
    /// kGuiCloseRequest: false keeps the window open (it closes itself once it may).
    bool (*close_request)(GuiWindow&, State&) = nullptr;
    /// kGuiClose, before the state is freed.
    void (*close)(GuiWindow&, State&) = nullptr;
};

/// One address per state type, telling the types of window states apart.
template <class State>
const void* gui_state_tag() {
    static const char tag = 0;
    return &tag;
}

/// The window's state when it is a `State`, else null.
template <class State>
State* gui_window_state(const GuiWindow& window) {
    return window.state_type == gui_state_tag<State>() ? static_cast<State*>(window.state) : nullptr;
}

/// Replaces the window's state with a fresh `State`, value-initialised.
template <class State>
State& gui_make_state(GuiWindow& window) {
    window.gui_release_state();
    State* state = new State{};
    window.state = state;
    window.state_delete = [](void* p) { delete static_cast<State*>(p); };
    window.state_type = gui_state_tag<State>();
    return *state;
}

/// Hands a message to the table's handler with the window's state; returns
/// kGuiKeepOpen for a refused close request, else 0. Messages that reach a
/// window without its state (before its build, after its close) do nothing.
template <class State>
int32_t gui_dispatch(GuiWindow& window, int32_t message, const GuiWindowTable<State>& table) {
    const GuiHandlerScope scope;
    State* state = gui_window_state<State>(window);
    if (message == kGuiBuild || (message == kGuiReactivated && !state)) {
        State& fresh = gui_make_state<State>(window);
        if (table.build) table.build(window, fresh);
        return 0;
    }
    if (!state) return 0;
    switch (message) {
    case kGuiUpdate:
        if (table.update) table.update(window, *state);
        return 0;
    case kGuiDrawHook:
        if (table.draw) table.draw(window, *state);
        return 0;
    case kGuiCloseRequest:
        return table.close_request && !table.close_request(window, *state) ? kGuiKeepOpen : 0;
    case kGuiClose:
        if (table.close) table.close(window, *state);
        window.gui_release_state();
        return 0;
    default:
        if (table.command) table.command(window, *state, message);
        return 0;
    }
}
