// Radio navigation: where the tuned navaid lies from each radio instrument,
// the needles of the gyro, ADF, RMI, VOR, ILS, NSD and ADI, and the tuning of
// the three radios (1 ADF, 2 NAV1 or the ILS, 3 NAV2).
#include <cmath>

#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "cockpit/cockpit_local.h"
#include "cockpit/radio_local.h"
#include "platform/math3d.h"

namespace {

// A VOR deviation seen from behind folds back into the front half.
float fold(float d) {
    // The sign survives the fold, so the needle stays on the same side: 150° becomes 30° and -150°
    // becomes -30°. Values within ±90° pass through unchanged.
    if (d > kPi / 2) return kPi - d;
    if (d < -kPi / 2) return -kPi - d;
    return d;
}

// The range test comes before the table lookup because -1 stands for an untuned instrument. An
// untuned ILS or NSD therefore counts as not tuned to an ILS and takes the VOR branches of
// radio_update.
bool tuned_to_ils(const Instrument& in) {
    return in.navaid >= 0 && in.navaid < navaid_count() && navaids()[in.navaid].type == kNavaidIls;
}

// Range is tested first because the bearing may be left over from an earlier station. With signal,
// a selector of 90° against a bearing of 80° differs by 10° and gives TO, while a bearing of 270°
// differs by 180° and gives FROM.
float to_from(const Instrument& in) {
    if (!in.in_range) return kFlagOff;
    return std::fabs(wrap_angle(in.selector - in.bearing)) < kPi / 2 ? kFlagTo : kFlagFrom;
}

// A flag drum at a fixed value.
void drum(Needle& n, float value) { needle_pitch(n, needle_map(n, value)); }

// Deviation needle: d mapped, limited, turned the other way.
void deviation_roll(Needle& n, float d) { needle_roll(n, -needle_limit(n, needle_map(n, d))); }

Instrument* slot_instrument(CockpitPanel& p, int slot) {
    return slot >= 0 && slot < p.count ? p.instruments[slot] : nullptr;
}

// Tests only for the untuned marker -1, and accepts a null pointer so that slot_instrument results
// can be passed straight in.
bool has_navaid(const Instrument* in) { return in && in->navaid != -1; }

}  // namespace

NavaidReception& navaid_reception() { return current_run().part<NavaidReception>(); }

// Recomputes the tuned station's position relative to the instrument's own frame. On the early
// return only in_range is written; distance, bearing, elevation and course keep their old values,
// so readers have to check in_range before using them.
void navaid_geometry(Instrument& in) {
    if (in.navaid < 0 || in.navaid >= navaid_count() || !in.frame) {
        in.in_range = 0;
        return;
    }
    const NavaidRecord& n = navaids()[in.navaid];
    const SceneProxy& hub = scene_proxy();
    float x = 0, z = 0;
    neighbours().land->land_geo_to_scene(n.east, n.north, x, z);
    const Vec3 p = in.frame->scene_frame_pos();
    const float dx = x - p.x, dz = z - p.z;
    // The station's elevation is shifted by the scene origin's vertical offset so that it can be
    // compared with the frame's scene height.
    const float dy = n.elevation - hub.origin_offset[1] - p.y;
    // Horizontal distance only; the height difference enters the elevation angle but not the range
    // test.
    in.distance = std::sqrt(dx * dx + dz * dz);
    in.elevation = std::atan2(dy, in.distance);
    // With dx as the first argument the angle runs from +z towards +x: dx = 1, dz = 1 gives 45°,
    // and dx = 1, dz = 0 gives 90°.
    in.bearing = std::atan2(dx, dz);
    in.course = n.heading / kDegreesPerRadian;
    // A non-finite distance counts as no reception, and a station exactly at its range limit is
    // already out.
    bool received = std::isfinite(in.distance) && in.distance < n.range;
    // The localizer is heard only from the approach side.
    if (n.type == kNavaidIls && std::fabs(wrap_angle(in.course - in.bearing)) >= kPi / 2) received = false;
    in.in_range = received ? 1 : 0;
    if (!received) return;
    // Reached only with a signal, so losing a station does not clear its entry here; the last one
    // received of each kind stays recorded.
    NavaidReception& r = navaid_reception();
    if (n.type == kNavaidAdf) r.ndb = in.navaid;
    if (n.type == kNavaidVor) {
        r.vor = in.navaid;
        r.vor_course = in.selector;
    }
    if (n.type == kNavaidIls) r.ils = in.navaid;
}

// Refreshes the geometry first, then drives each needle by its index, whose meaning depends on the
// instrument type. Without reception the deviations are fed 0 and the flags show OFF, so stale
// angles never reach a needle.
void radio_update(Instrument& in) {
    const PanelFeeds& f = in.panel->feeds;
    auto num = [&](int slot) {
        const float v = f.number(slot);
        return std::isfinite(v) ? v : 0.0f;
    };
    if (in.type != kTypeGyro) navaid_geometry(in);
    const bool ils = tuned_to_ils(in);
    const float heading = num(kFeedHeading);
    const bool rx = in.in_range != 0;
    // Positive when the course is larger than the bearing: course 90° and bearing 85° give +5°.
    // Wrapping keeps the difference small across north.
    const float loc = rx ? wrap_angle(in.course - in.bearing) : 0;
    // The elevation is negative when the station lies below the instrument, so this is 0 when the
    // station is seen at exactly minus kGlidePathAngle.
    const float glide = rx ? in.elevation + kGlidePathAngle : 0;
    const float signal = rx ? kFlagTo : kFlagOff;

    for (int i = 0; i < in.count; ++i) {
        Needle& n = in.needles[i];
        if (!n.frame) continue;
        switch (in.type) {
            case kTypeGyro:
                if (i == 0) needle_roll(n, needle_map(n, needle_free(n, in.selector + heading)));
                break;
            case kTypeAdf: case kTypeRmi:
                if (i == 0) {
                    // The RMI card follows the heading by itself. The ADF card turns only with its
                    // selector, which panel_align_heading_bugs can set to the heading.
                    const float card = in.type == kTypeAdf ? in.selector : in.selector + heading;
                    needle_roll(n, needle_map(n, needle_free(n, card)));
                }
                // The pointer shows the bearing relative to the nose, with the sign reversed:
                // heading 30° and bearing 90° give -60°.
                if (i == 1) needle_roll(n, needle_map(n, needle_free(n, rx ? heading - in.bearing : 0)));
                break;
            case kTypeVor:
                if (i == 0) needle_roll(n, needle_map(n, needle_free(n, in.selector)));
                if (i == 1) deviation_roll(n, rx ? fold(wrap_angle(in.selector - in.bearing)) : 0);
                if (i == 2) drum(n, to_from(in));
                break;
            case kTypeIls:
                if (i == 0) needle_roll(n, needle_map(n, needle_free(n, in.selector)));
                // The tuned station, not the instrument type alone, decides how the needles
                // behave: with a VOR, or nothing tuned, the ILS works as a VOR indicator with its
                // glide needle fed 0.
                if (ils) {
                    if (i == 1) deviation_roll(n, loc);
                    if (i == 2) needle_roll(n, needle_limit(n, needle_map(n, glide)));
                    if (i == 3 || i == 4) drum(n, signal);
                } else {
                    if (i == 1) deviation_roll(n, rx ? fold(wrap_angle(in.selector - in.bearing)) : 0);
                    if (i == 2) needle_roll(n, needle_limit(n, needle_map(n, 0)));
                    if (i == 3) drum(n, kFlagOff);
                    if (i == 4) drum(n, to_from(in));
                }
                break;
            case kTypeNsd:
                if (i == 0) needle_roll(n, needle_map(n, needle_free(n, heading)));
                if (ils) {
                    if (i == 1) needle_roll(n, needle_map(n, needle_free(n, in.course)));
                    if (i == 2) needle_slide(in, n, 0, needle_limit(n, needle_map(n, loc)));
                    if (i == 3) needle_slide(in, n, 1, needle_limit(n, needle_map(n, glide)));
                    if (i == 4 || i == 5) drum(n, signal);
                } else {
                    if (i == 1) needle_roll(n, needle_map(n, needle_free(n, -in.selector)));
                    if (i == 2) {
                        // Bearing minus selector, the reverse of the VOR case, because this needle
                        // slides without the negation that deviation_roll applies.
                        const float d = rx ? fold(wrap_angle(in.bearing - in.selector)) : 0;
                        needle_slide(in, n, 0, needle_limit(n, needle_map(n, d)));
                    }
                    if (i == 3) needle_slide(in, n, 1, needle_limit(n, needle_map(n, 0)));
                    if (i == 4) drum(n, kFlagOff);
                    if (i == 5) drum(n, to_from(in));
                }
                break;
            case kTypeAdi:
                if (i == 0) needle_ball(n, num(kFeedBank), num(kFeedPitch));
                // Held to the value range before mapping, whereas the deviation needles are mapped
                // first and then held to the angle range.
                if (i == 1) needle_slide(in, n, 0, needle_map(n, needle_clamp(n, num(kFeedSideslip))));
                if (i == 2) {
                    const float d = rx ? wrap_angle(in.bearing - in.course) : 0;
                    needle_slide(in, n, 0, needle_limit(n, needle_map(n, d)));
                }
                if (i == 3) needle_slide(in, n, 1, needle_limit(n, needle_map(n, glide)));
                if (i == 4) drum(n, signal);
                break;
            default:
                break;
        }
    }
}

// The station's type decides which radio may take it, and a mismatch or an empty slot returns
// false with nothing changed. Radio 2 serves two instruments: a VOR goes to the NAV1 slot and an
// ILS to the ILS slot.
bool CockpitPanel::panel_tune_navaid(int i, int radio) {
    if (i < 0 || i >= navaid_count()) return false;
    Instrument* target = nullptr;
    switch (navaids()[i].type) {
        case kNavaidAdf:
            if (radio == 1) target = slot_instrument(*this, adf_slot);
            break;
        case kNavaidVor:
            if (radio == 2) target = slot_instrument(*this, nav1_slot);
            else if (radio == 3) target = slot_instrument(*this, nav2_slot);
            break;
        case kNavaidIls:
            if (radio == 2) target = slot_instrument(*this, ils_slot);
            break;
        default:
            break;
    }
    if (!target) return false;
    target->navaid = i;
    return true;
}

bool CockpitPanel::panel_tuned_navaid(int& out, int radio) {
    const Instrument* in = nullptr;
    if (radio == 1) in = slot_instrument(*this, adf_slot);
    if (radio == 2) {
        in = slot_instrument(*this, nav1_slot);
        // NAV1 has precedence; the ILS instrument is consulted only when the NAV1 slot is empty or
        // untuned.
        if (!has_navaid(in)) in = slot_instrument(*this, ils_slot);
    }
    if (radio == 3) in = slot_instrument(*this, nav2_slot);
    if (!has_navaid(in)) return false;
    out = in->navaid;
    return true;
}

// Delivers the horizontal distance last stored by navaid_geometry, not an angle. The output is
// written only when the result is true.
bool CockpitPanel::panel_tuned_course(float& metres, int radio) {
    const Instrument* in = nullptr;
    if (radio == 1) {
        in = slot_instrument(*this, adf_slot);
        // The ADF needs actual reception, while the NAV radios below need only a tuned station.
        // Their distance is usable out of range because navaid_geometry stores it before the range
        // test.
        if (in && !in->in_range) in = nullptr;
    }
    if (radio == 2) {
        in = slot_instrument(*this, nav1_slot);
        if (!has_navaid(in)) in = slot_instrument(*this, ils_slot);
        if (!has_navaid(in)) in = nullptr;
    }
    if (radio == 3) {
        in = slot_instrument(*this, nav2_slot);
        if (!has_navaid(in)) in = nullptr;
    }
    if (!in) return false;
    metres = in->distance;
    return true;
}

// Both cards end up at the current heading by different routes: the gyro adds the heading itself
// and so needs a selector of 0, while the ADF card has to be given the heading.
void CockpitPanel::panel_align_heading_bugs() {
    const float heading = feeds.number(kFeedHeading);
    for (int i = 0; i < count; ++i) {
        if (instruments[i]->type == kTypeGyro) instruments[i]->selector = 0;
        if (instruments[i]->type == kTypeAdf) instruments[i]->selector = std::isfinite(heading) ? heading : 0;
    }
}

// Resets every instrument on the panel, radio or not. The in_range flags are left alone and drop
// at the next radio_update.
void CockpitPanel::panel_clear_tuning() {
    for (int i = 0; i < count; ++i) {
        instruments[i]->selector = 0;
        instruments[i]->navaid = -1;
    }
}
