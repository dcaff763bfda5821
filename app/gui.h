// The in-game window toolkit as the application reaches it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

/// The in-game window toolkit as the application calls it.
class Gui {
public:
    virtual ~Gui() = default;
    /// Window updates and the pending screen command, once a frame.
    virtual void gui_update() {}
    /// Draws the window tree (its own pass, after the scene).
    virtual void gui_render() {}
    /// Restores the overlay's textures and fonts and builds the root screen.
    virtual void gui_restore_device_objects() {}
    /// Releases the overlay's device objects.
    virtual void gui_invalidate_device_objects() {}
    /// Rescales to the new viewport and rebuilds the current root screen.
    virtual void gui_resize() {}
};
