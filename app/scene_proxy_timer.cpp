#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"

namespace {
// Smoothing weight of a new frame time in the running averages.
constexpr float kNewWeight = 0.1f;
// Raw frame times outside this range (ms) count as its limits for the step.
constexpr uint32_t kMinFrameMs = 1, kMaxFrameMs = 100;
}  // namespace

void SceneProxy::scene_proxy_frame_timer() { advance_timer(tick_count(), true, app().paused != 0); }

void SceneProxy::scene_proxy_front_end_timer() { advance_timer(tick_count(), false, false); }

void SceneProxy::advance_timer(uint32_t now, bool in_world, bool paused) {
    tick = now;
    uint32_t raw_ms = tick - last_tick;
    last_tick = tick;

    // fps follows the unclamped times, so a stall shows on the status line.
    float& smooth_ms = in_world ? world_frame_ms_ : front_end_frame_ms_;
    smooth_ms = (1.0f - kNewWeight) * smooth_ms + kNewWeight * float(raw_ms);
    fps = smooth_ms > 0 ? int32_t(1000.0f / smooth_ms) : 0;

    uint32_t clamped = raw_ms < kMinFrameMs ? kMinFrameMs : raw_ms > kMaxFrameMs ? kMaxFrameMs : raw_ms;
    frame_time = (1.0f - kNewWeight) * frame_time + kNewWeight * (float(clamped) * 0.001f);
    sim_step = sim_rate * frame_time;
    if (!in_world) return;

    ++frame_count;
    if (paused) return;
    advance_time_of_day();
    if (night != night_applied_) {
        load_reflection_map(night != 0);
        night_applied_ = night;
    }
}

void SceneProxy::advance_time_of_day() {
    time_of_day += sim_step / 3600.0f;
    wrap_time_of_day();
}

void SceneProxy::wrap_time_of_day() {
    if (!std::isfinite(time_of_day)) time_of_day = 12;
    if (time_of_day >= 0.0f && time_of_day <= 24.0f) return;
    // By remainder, not by repeated subtraction: past about 4e8 hours taking
    // 24 away no longer changes a float, and a loop of it never ends.
    const double hours = time_of_day;
    const double days = std::floor(hours / 24.0);
    float wrapped = static_cast<float>(hours - days * 24.0);
    if (!(wrapped >= 0.0f && wrapped < 24.0f)) wrapped = 0.0f;  // rounded onto the day's end
    time_of_day = wrapped;
    day_counter += static_cast<float>(days) * kDayCounterPerDay;
    if (!std::isfinite(day_counter)) day_counter = 0;
}
