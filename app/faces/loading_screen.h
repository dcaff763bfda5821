// The loading screen as the start-up, the loading threads and a flight's
// start reach it. Every operation does nothing by default: this class as it
// stands is the absent screen, and the overlay derives from it.
#pragma once

/// The full-screen loading picture with its status text and progress bar.
class LoadingScreen {
public:
    virtual ~LoadingScreen() = default;
    /// Shows the loading screen.
    virtual void loading_begin() {}
    /// Draws one status text on it, as it stands (never as a format).
    virtual void loading_text(const char* text) { (void)text; }
    /// Draws the visible objects' progress bar.
    virtual void loading_progress() {}
    /// Hides it.
    virtual void loading_end() {}
    /// Puts an image file (a content path) behind the screen from now on;
    /// null puts the program's own picture back.
    virtual void loading_picture(const char* file) { (void)file; }
};
