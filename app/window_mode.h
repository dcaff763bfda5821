// The main window's first placement, before it is shown.
#pragma once

class D3DApp;

/// Places the hidden main window as the configured mode and size will show it
/// (see D3DApp::apply_initial_window_size), so that the device made before it
/// is shown already has the size it will draw at. A maximised or full-screen
/// configuration leaves the window as create_main_window made it.
void place_main_window_as_configured(D3DApp& a);
