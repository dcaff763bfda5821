// The echo sounder's insides: its window's state, the echoes it collects
// under the own position, one scroll of the echogram and the depth scale,
// each callable without the window so that tests can drive them.
#pragma once

#include <cstdint>

#include "platform/math3d.h"
#include "platform/render_device.h"

class Animal;
class GuiControl;
class GuiWindow;
class SceneFrame;
class Vehicle;

/// Texels of the echogram's side (128 x 128, A8R8G8B8).
inline constexpr int kEchogramSize = 128;
/// Echoes one scroll keeps; more are dropped.
inline constexpr int kMaxEchoes = 50;
/// Milliseconds that must pass between two scrolls.
inline constexpr uint32_t kEchoScrollMs = 20;
/// Texel of the bottom line and of the echo marks (palette entry 0).
inline constexpr uint32_t kEchoMarkColour = 0xFF3F3F3F;

/// The depth scale of a picture y1..y2 high at right edge x2, window units.
struct EchoDepthScale {
    float step = 1;         ///< metres between two ticks
    int line_vertices = 0;  ///< ends of the ticks and the vertical line, a line list
    Vec2 lines[256];
    int label_count = 0;
    struct Label {
        float x = 0, y = 0;
        char text[16] = {};
    } labels[127];
};
/// The echo sounder window's state, made when the window is built and freed
/// when it closes.
struct EchoSounderState {
    float scale = 0.01f;          ///< 1 / range, 1/m; the range is the depth the picture's height shows
    float floor_height = 0;       ///< sea bottom under the own position at the last query, scene metres
    TextureHandle echogram;       ///< made at the first scroll, released when the window closes
    RenderDevice* device = nullptr;  ///< the device the echogram belongs to
    bool pending = false;         ///< drawn with LOCK off since the last scroll
    uint32_t last_scroll = 0;     ///< tick of the last scroll, ms
    GuiControl* picture = nullptr;   ///< where the echogram is drawn
    GuiControl* zoom = nullptr;
    GuiControl* lock = nullptr;
    GuiWindow* slider = nullptr;     ///< the range slider, half the range
    EchoDepthScale depth_scale;      ///< laid out at each draw; too large for a draw hook's stack
};

/// What the echoes come from: the own position and the scene's flocks, scenery and vehicles.
struct EchoSources {
    Vec3 own;                              ///< scene metres
    const Vehicle* current = nullptr;      ///< the own vehicle, skipped among the others
    int32_t vehicle_count = 0;
    Vehicle* const* vehicles = nullptr;
    int32_t animal_count = 0;
    Animal* const* animals = nullptr;
    SceneFrame* objects = nullptr;         ///< the land's scenery objects
};
/// The sources of the running scene.
EchoSources echo_sources_from_scene();
/// Heights (scene metres) of the flocks within 5 m across, the scenery and the
/// other vehicles straight below the own position; returns how many (at most kMaxEchoes).
int echo_sounder_collect_echoes(const EchoSources& sources, float* heights);

/// Range 1.25 x the water under the own position (at least 1 m): the bottom at 80% down.
void echo_sounder_auto_range(EchoSounderState& echo, float own_y);
/// One scroll when more than 20 ms passed since the last one and a draw asked
/// for it: the floor queried again, one column added on the right.
void echo_sounder_update(EchoSounderState& echo, RenderDevice* device, uint32_t now, const EchoSources& sources);
/// Writes the new right-hand column into a locked echogram (rows `pitch` bytes apart)
/// after moving every row one texel left.
void echo_sounder_scroll(const EchoSounderState& echo, uint8_t* bits, int32_t pitch, float own_y, const float* echoes,
                         int count);

/// Lays out the depth scale for the state's range.
void echo_depth_scale(float scale, float x2, float y1, float y2, EchoDepthScale& out);
