// The main window's first placement, before it is shown.
#pragma once

class App;

/// Places the hidden main window as the configured mode and size will show it
/// (see App::apply_initial_window_size), so that the device made before it
/// is shown already has the size it will draw at. A maximised or full-screen
/// configuration leaves the window as create_main_window made it.
void place_main_window_as_configured(App& a);
