// The scenery editor as the hub and the scene's frames reach it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

class SceneFrame;

/// The scenery editor's picking and selection (window pixels).
class SceneryEditor {
public:
    virtual ~SceneryEditor() = default;
    /// Picks the object under the pixel.
    virtual void editor_pick_at(int x, int y) { (void)x, (void)y; }
    /// Drags the selection from the previous to the current pixel.
    virtual void editor_drag_selection(int x, int y, int previous_x, int previous_y) {
        (void)x, (void)y, (void)previous_x, (void)previous_y;
    }
    /// Runs the pending rubber-band (window) pick.
    virtual void editor_window_pick() {}
    /// The leaf test of a window pick: adds frame to the selection when it
    /// projects inside the pick rectangle.
    virtual void editor_window_pick_node(SceneFrame* frame) { (void)frame; }
    /// Clears the selection (a new object list was read).
    virtual void editor_clear_selection() {}

    // ---- Importers the land calls ----
    /// Offers to convert the scenery folder "scenery\<folder>" (old_configuration:
    /// it holds an older configuration file); true when it now holds an elevation pair.
    virtual bool editor_ask_import_scenery(const char* folder, int old_configuration) {
        (void)folder, (void)old_configuration;
        return false;
    }
    /// Writes "navaids.txt" of the current scenery from the navaid database rows
    /// inside the bounds, degrees.
    virtual void editor_import_navaids(float west, float east, float north, float south) {
        (void)west, (void)east, (void)north, (void)south;
    }

    // ---- Importer the vehicle index calls ----
    /// Converts the vehicle folder "vehicles\<name>" (folder gives the whole
    /// content path), which has no "vehicle.cfg", from its older per-type file;
    /// true when an old file was found.
    virtual bool editor_convert_old_vehicle_config(const char* folder) {
        (void)folder;
        return false;
    }
};
