// Keyframe animation: animation sets read from .x AnimationSet objects and a
// controller with two blendable tracks that writes the local matrices of the
// frames it animates (outputs registered by frame name).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math3d.h"

class XFileObject;

/// Tracks of a controller.
inline constexpr uint32_t kAnimationTracks = 2;
/// Set index of a track without a set.
inline constexpr uint32_t kNoAnimationSet = 0xFFFFFFFFu;
/// Ticks per second of a file without AnimTicksPerSecond.
inline constexpr uint32_t kDefaultTicksPerSecond = 4800;

/// A key: a time in ticks and a value.
struct Vec3Key {
    float time = 0;
    Vec3 value;
};
struct QuatKey {
    float time = 0;
    Quat value;
};

/// The keys that drive one frame. An empty kind keeps the frame's own value for it.
struct AnimationChannel {
    std::string target;  ///< Frame name.
    std::vector<Vec3Key> scale;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> translation;
};

/// A named set of channels that play together; its period is its last key time.
class AnimationSet {
public:
    AnimationSet(std::string name, double ticks_per_second);
    /// The set's name in the file (may be empty) and its key time unit.
    const std::string& name() const { return name_; }
    double ticks_per_second() const { return tps_; }
    /// Length of one loop in seconds (the last key time over all channels).
    double period() const { return tps_ > 0 ? period_ticks_ / tps_ : 0; }
    /// Channels, one a driven frame (i < channel_count()).
    uint32_t channel_count() const { return static_cast<uint32_t>(channels_.size()); }
    const AnimationChannel& channel(uint32_t i) const { return channels_[i]; }
    /// Index of the channel driving a frame, or -1.
    int32_t find_channel(std::string_view target) const;
    /// Adds a channel (keys sorted by time here).
    void add_channel(AnimationChannel c);

    /// The channel's pose at a set position in seconds (looped into the period). Kinds
    /// without keys are left as passed in. Keys interpolate linearly (rotations by slerp);
    /// before the first key the first holds, after the last the last.
    void sample(uint32_t channel, double position, Vec3& scale, Quat& rotation, Vec3& translation) const;

private:
    std::string name_;
    double tps_;
    double period_ticks_ = 0;
    std::vector<AnimationChannel> channels_;
};

/// Builds a set from an AnimationSet object. Rotation keys are stored in the file as
/// w, x, y, z of the inverse rotation and are conjugated here; matrix keys are split into
/// scale, rotation and translation. False (one log line) for a malformed key block.
[[nodiscard]] bool animation_set_from_x(const XFileObject& set, uint32_t ticks_per_second,
                                        std::unique_ptr<AnimationSet>& out);

/// What a track plays and how.
struct TrackDesc {
    uint32_t set = kNoAnimationSet;
    float speed = 1;     ///< Set seconds per controller second.
    float weight = 1;    ///< Share in the blend (relative to the other enabled track).
    double position = 0; ///< Seconds into the set.
    bool enable = false;
};

class AnimationController {
public:
    /// Registers a matrix the controller writes for the frame of this name (the matrix's
    /// current value is the frame's rest pose; it must outlive the controller). False for
    /// an empty or repeated name.
    [[nodiscard]] bool register_output(std::string_view name, Matrix* matrix);
    /// Registered outputs.
    uint32_t output_count() const { return static_cast<uint32_t>(outputs_.size()); }

    /// Adds a set; returns its index.
    uint32_t add_animation_set(std::unique_ptr<AnimationSet> set);
    /// Sets in the order they were added (file order for a loaded model).
    uint32_t animation_set_count() const { return static_cast<uint32_t>(sets_.size()); }
    /// Set i, or null.
    const AnimationSet* animation_set(uint32_t i) const;

    /// Track settings; false for a track >= kAnimationTracks or a set index past the sets.
    bool set_track_animation_set(uint32_t track, uint32_t set);
    bool set_track_speed(uint32_t track, float speed);
    bool set_track_weight(uint32_t track, float weight);
    bool set_track_enable(uint32_t track, bool enable);
    bool set_track_position(uint32_t track, double seconds);
    [[nodiscard]] bool track_desc(uint32_t track, TrackDesc& out) const;
    /// Controller time in seconds (the sum of all advances).
    double time() const { return time_; }

    /// Moves time and every enabled track on by seconds times the track's speed, then
    /// writes every output that an enabled track with weight above 0 animates: scale and
    /// translation averaged by weight, rotations slerped by the second track's share.
    void advance_time(double seconds);

private:
    struct Output {
        std::string name;
        Matrix* matrix;
        Vec3 scale, translation;
        Quat rotation;
    };
    void bind();
    std::vector<Output> outputs_;
    std::vector<std::unique_ptr<AnimationSet>> sets_;
    std::vector<std::vector<int32_t>> bindings_;  // per set, per output: channel or -1
    bool bound_ = false;
    TrackDesc tracks_[kAnimationTracks];
    double time_ = 0;
};

/// Splits a scale-rotation-translation matrix into its parts (a mirrored matrix gets a
/// negative x scale).
void matrix_decompose(const Matrix& m, Vec3& scale, Quat& rotation, Vec3& translation);
/// Scaling, then rotation, then translation.
Matrix matrix_from_srt(const Vec3& scale, const Quat& rotation, const Vec3& translation);
