// Digital read-outs printed on their instruments, and the panel's display
// windows drawn in place on the panel surface.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/vector_helpers.h"
#include "cockpit/cockpit_local.h"
#include "platform/math3d.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

namespace {

// Truncation toward zero with NaN and out-of-range values held to the int range.
int whole(float v) {
    // NaN is the only value that differs from itself. It has to be caught here, because both
    // comparisons below are false for it and the cast would be undefined.
    if (!(v == v)) return 0;
    // This is the largest float below 2^31, so whatever passes both limits fits an int.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Whole degrees, 360 added below 0.
int compass_degrees(float radians) {
    // Truncation comes before the correction: -10.5° becomes -10 and then 350, while -0.5° becomes
    // 0 and stays there. Only one turn is added and nothing is taken off at 360 or above, so
    // callers pass angles within about one turn.
    int d = whole(radians * kDegreesPerRadian);
    if (d < 0) d += 360;
    return d;
}

float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// Returns false and leaves the buffer untouched for types that have no text. Non-finite feeds
// print as 0.
bool readout_text(const Instrument& in, char* out, size_t size) {
    const PanelFeeds& f = in.panel->feeds;
    auto num = [&](int slot) { return finite(f.number(slot)); };
    switch (in.type) {
        case kTypeDgComp: std::snprintf(out, size, "%03d ~", compass_degrees(num(kFeedHeading))); return true;
        case kTypeDgSpeed: std::snprintf(out, size, "%3.1f", num(kFeedAirspeed) * kKnotsPerMetrePerSecond); return true;
        case kTypeDgRpm1: std::snprintf(out, size, "%d", whole(num(kFeedEngine1Rpm))); return true;
        case kTypeDgRpm2: std::snprintf(out, size, "%d", whole(num(kFeedEngine2Rpm))); return true;
        case kTypeDgRpm: std::snprintf(out, size, "%d", whole(num(kFeedEngineRpm))); return true;
        // Truncated rather than rounded: a fraction of 0.756 prints 75.
        case kTypeDgFuel: std::snprintf(out, size, "%d", whole(num(kFeedFuelFraction) * 100)); return true;
        case kTypeDgDepth: std::snprintf(out, size, "%d", whole(num(kFeedHeightAboveGround))); return true;
        case kTypeDgClock: {
            // Whole seconds first, so the fields never disagree through rounding.
            const float t = std::fabs(finite(scene_proxy().time_of_day));
            // The time is in hours: 13.5 becomes 48600 seconds and prints 13:30:00. An oversized
            // time is held to the int range by whole.
            const int seconds = whole(std::fmin(t, 1.0e6f) * 3600);
            std::snprintf(out, size, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
            return true;
        }
        case kTypeDgSink: std::snprintf(out, size, "%3.1f", num(kFeedVerticalSpeed)); return true;
        case kTypeDgHoriz:
            // The sign is dropped, so equal banks to either side read the same.
            std::snprintf(out, size, "%d ~", std::abs(whole(num(kFeedBank) * kDegreesPerRadian)));
            return true;
        case kTypeDgWind:
            // The wind direction is shown relative to the nose: wind from 10° on a heading of
            // 30.5° gives -20.5°, printed as 340.
            std::snprintf(out, size, "%d kt\n%d~", whole(num(kFeedWindSpeed) * kKnotsPerMetrePerSecond),
                          compass_degrees(wrap_angle(num(kFeedWindDirection) - num(kFeedHeading))));
            return true;
        case kTypeDgBallast: std::snprintf(out, size, "%3.1f%%", num(kFeedBallast) * 100); return true;
        case kTypeDgFlow: std::snprintf(out, size, "%3.1f", num(kFeedBallastFlow)); return true;
        default:
            return false;
    }
}

// The data pointer must be a CockpitPanel. The world transform on entry is taken as the panel's
// placement and is put back after each read-out and after the windows; the overlay scale is saved
// and restored too, since other overlay drawing shares it.
void draw_panel_readouts(void* data) {
    CockpitPanel& p = *static_cast<CockpitPanel*>(data);
    Overlay2D& o = overlay();
    RenderDevice* d = o.device;
    if (!d) return;
    const Viewport vp = d->viewport();
    // A viewport reporting zero size falls back to 640 by 480, which keeps the scales from
    // becoming 0.
    const float w = vp.width ? float(vp.width) : 640.0f, h = vp.height ? float(vp.height) : 480.0f;
    const float saved_x = o.gui_scale_x, saved_y = o.gui_scale_y;
    o.gui_scale_x = w / 640.0f;
    o.gui_scale_y = h / 640.0f;
    o.overlay_update_scale();
    d->set_render_state(rs_lighting, 0);

    const Matrix node = d->transform(transform_world);
    if (p.readout_count > 0) {
        for (int i = 0; i < p.count; ++i) {
            const Instrument& in = *p.instruments[i];
            // Types above 100 are the digital read-outs; hidden or disabled frames print nothing.
            if (in.type <= 100 || !in.frame || !in.frame->visible || !in.frame->enabled) continue;
            // Just in front of the dial, on the panel's side.
            Matrix m = in.frame->world;
            // Row 3 of the panel's matrix is its z axis and row 4 of m is the position, so the
            // text moves 0.01 along the panel's depth whatever way the dial is turned.
            m._41 -= 0.01f * node._31;
            m._42 -= 0.01f * node._32;
            m._43 -= 0.01f * node._33;
            d->set_transform(transform_world, m);
            o.overlay_update_scale();
            // The heading tape is drawn from the feed directly, as readout_text has no string for
            // it.
            if (in.type == kTypeDgStrip) {
                o.overlay_draw_heading_tape(in.text_x, in.text_y, in.colour, in.text_size, in.bold,
                                            finite(p.feeds.number(kFeedHeading)));
            } else {
                char text[64];
                if (readout_text(in, text, sizeof text)) {
                    // The wind text has two lines, so its box keeps the height of 0.1 but sits
                    // 0.01 lower.
                    const float top = in.type == kTypeDgWind ? 0.04f : 0.05f;
                    const float bottom = in.type == kTypeDgWind ? 0.06f : 0.05f;
                    o.overlay_draw_text_scaled(in.text_x - 0.1f, in.text_y - bottom, in.text_x + 0.1f, in.text_y + top,
                                               text, in.colour, in.text_size, in.bold, 1);
                }
            }
            d->set_transform(transform_world, node);
        }
    }
    if (p.display_count > 0) {
        d->set_render_state(rs_cullmode, cull_none);
        // Windows are still depth-tested against the cockpit but leave no depth behind, so layers
        // drawn in the same plane do not block one another.
        d->set_render_state(rs_zwriteenable, 0);
        for (int k = 0; k < p.display_count; ++k) {
            const int i = p.display_instrument[k];
            GuiWindow* window = p.display_windows[k];
            if (!window || i < 0 || i >= p.count) continue;
            const Instrument& in = *p.instruments[i];
            if (!in.frame || !in.frame->visible || !in.frame->enabled) continue;
            // Matrices apply from left to right: the window is turned first, moved to its place on
            // the panel, then carried along by the panel.
            Matrix m = matrix_rotation_yaw_pitch_roll(in.beta, in.alfa, in.gama) *
                       matrix_translation(in.xpos, in.ypos, in.zpos) * node;
            // The scaling goes in front so that it acts in the window's own axes. Its 0.75 in
            // height offsets the 480 used for the vertical scale below, matching the 640 used for
            // the read-outs.
            m = matrix_scaling(in.scale, 0.75f * in.scale, 1) * m;
            // Windows whose origin is out of view are skipped only when the panel's frame has a
            // parent; a panel without one draws them regardless.
            if (!point_in_view(m._41, m._42, m._43) && p.frame && p.frame->parent) continue;
            window->placement = m;
            window->dirty = 1;
            o.gui_scale_x = w / 640.0f * in.scale;
            o.gui_scale_y = h / 480.0f * in.scale;
            window->gui_draw_window();
        }
        // Culling returns to the application's setting, while depth writing and, further down,
        // lighting are simply switched on, whatever they were on entry.
        d->set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
        d->set_render_state(rs_zwriteenable, 1);
        d->set_transform(transform_world, node);
    }
    d->set_render_state(rs_lighting, 1);
    o.gui_scale_x = saved_x;
    o.gui_scale_y = saved_y;
    o.overlay_update_scale();
}
