// The cockpit panel as the scene, the hub and the vehicles reach it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

class SceneFrame;

/// Data feed slots of a panel.
inline constexpr int kPanelFeeds = 63;
/// Radio types of the navaid tuning.
enum RadioType : int { kRadioAdf = 1, kRadioVor = 2, kRadioIls = 3 };

/// A cockpit panel with its instruments and data feeds.
class Panel {
public:
    virtual ~Panel() = default;
    /// Resets the feeds, deletes instruments and display windows, releases the panel frame.
    virtual void panel_unload() {}
    /// Loads the panel folder "panels\<folder>" at the pose below; false when it fails.
    virtual bool panel_load(const char* folder) { (void)folder; return false; }
    /// As panel_load, with the panel frame made a child of `parent` (a vehicle's
    /// body frame): the panel stands in the 3D cockpit and picks with world rays.
    virtual bool panel_load_under_frame(const char* folder, SceneFrame* parent) {
        (void)folder, (void)parent;
        return false;
    }
    /// Once a frame: clears the navaid results, updates instruments and display windows.
    virtual void panel_update() {}
    /// Points every feed at a default value the panel holds.
    virtual void panel_reset_feeds() {}
    /// Points feed slot 0..kPanelFeeds-1 at a live number.
    virtual void panel_bind_feed(int slot, const float* value) { (void)slot, (void)value; }
    /// Points feed slot 0..kPanelFeeds-1 at a live text.
    virtual void panel_bind_text_feed(int slot, const char* text) { (void)slot, (void)text; }
    /// Points feed slot 0..kPanelFeeds-1 at a live byte (0 or 1).
    virtual void panel_bind_byte_feed(int slot, const uint8_t* value) { (void)slot, (void)value; }
    /// Points feed slot 0..kPanelFeeds-1 at a live 32-bit integer.
    virtual void panel_bind_int_feed(int slot, const int32_t* value) { (void)slot, (void)value; }
    /// Picks a display window or instrument under the window pixel; true when a
    /// control was hit (its id is kept in picked_control).
    virtual bool panel_pick(int x, int y, uint32_t buttons) { (void)x, (void)y, (void)buttons; return false; }
    /// Ends a pick.
    virtual void panel_unpick() {}
    /// Turns the picked knob or drags the held display-window control.
    virtual void panel_drag(int x, int y, uint32_t buttons, float dx, float dy) {
        (void)x, (void)y, (void)buttons, (void)dx, (void)dy;
    }
    virtual bool panel_tune_navaid(int navaid, int radio) { (void)navaid, (void)radio; return false; }
    virtual bool panel_tuned_navaid(int& navaid, int radio) { (void)navaid, (void)radio; return false; }
    /// Course of the radio's navaid reading, radians.
    virtual bool panel_tuned_course(float& course, int radio) { (void)course, (void)radio; return false; }
    /// Gyro bug to 0, ADF bug to the current heading.
    virtual void panel_align_heading_bugs() {}
    /// Every instrument's course and bug 0, navaid -1.
    virtual void panel_clear_tuning() {}

    SceneFrame* frame = nullptr;  ///< the panel frame; its `enabled` flag shows the 2D panel
    int32_t picked_control = 0;   ///< id of the control of the last pick
    float scale = 1.0f;           ///< panel pose: scale, position (metres) and angles (radians)
    float x = 0, y = 0, z = 0;
    float alfa = 0, beta = 0, gama = 1.0f;
};
