// Animation sets, their sampling and the two-track controller.
#include "platform/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/platform_log.h"
#include "platform/xfile.h"

// Turns keyframes into blended local matrices. An x file object becomes an AnimationSet with
// channels of sorted keys, and the controller matches channels to registered outputs by name.
// advance_time moves the tracks, samples the matching channels and writes the mix through each
// output's matrix pointer. The rest pose split off at registration fills in for kinds of key a
// channel lacks. Registering an output or adding a set clears bound_, so the next advance_time
// rebuilds the lookup table before sampling.
void matrix_decompose(const Matrix& m, Vec3& scale, Quat& rotation, Vec3& translation) {
    const Vec3 r1{m._11, m._12, m._13}, r2{m._21, m._22, m._23}, r3{m._31, m._32, m._33};
    scale = {vec3_length(r1), vec3_length(r2), vec3_length(r3)};
    // A rotation cannot hold a mirror, which shows as a negative triple product, so the sign moves
    // into scale.x. Rows (-1,0,0), (0,1,0), (0,0,1) give -1, hence scale.x = -1, and the division
    // below turns the first row back into (1,0,0).
    if (vec3_dot(vec3_cross(r1, r2), r3) < 0) scale.x = -scale.x;
    translation = {m._41, m._42, m._43};
    Matrix r;
    // A row of zero length takes its unit axis instead, which avoids dividing by zero. Only
    // scale.x can be negative here, hence the fabs.
    const Vec3 a = std::fabs(scale.x) > 0 ? r1 / scale.x : Vec3{1, 0, 0};
    const Vec3 b = scale.y > 0 ? r2 / scale.y : Vec3{0, 1, 0};
    const Vec3 c = scale.z > 0 ? r3 / scale.z : Vec3{0, 0, 1};
    r._11 = a.x, r._12 = a.y, r._13 = a.z;
    r._21 = b.x, r._22 = b.y, r._23 = b.z;
    r._31 = c.x, r._32 = c.y, r._33 = c.z;
    rotation = quat_normalize(quat_rotation_matrix(r));
}

Matrix matrix_from_srt(const Vec3& s, const Quat& q, const Vec3& t) {
    Matrix m = matrix_scaling(s.x, s.y, s.z) * matrix_rotation_quaternion(q);
    // Written straight into the fourth row, so the translation is neither scaled nor rotated.
    m._41 = t.x;
    m._42 = t.y;
    m._43 = t.z;
    return m;
}

// ---- AnimationSet ----

AnimationSet::AnimationSet(std::string name, double ticks_per_second)
    : name_(std::move(name)), tps_(ticks_per_second > 0 ? ticks_per_second : kDefaultTicksPerSecond) {}

int32_t AnimationSet::find_channel(std::string_view target) const {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].target == target) return static_cast<int32_t>(i);
    return -1;
}

// Sorting matters because bracket searches the keys by time. The sort is stable, so keys with
// equal times keep the order they were added in.
void AnimationSet::add_channel(AnimationChannel c) {
    auto by_time = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(c.scale.begin(), c.scale.end(), by_time);
    std::stable_sort(c.rotation.begin(), c.rotation.end(), by_time);
    std::stable_sort(c.translation.begin(), c.translation.end(), by_time);
    // The period only grows: the latest key of any channel sets the loop length for the whole set,
    // and shorter channels hold their last key until the loop restarts.
    if (!c.scale.empty()) period_ticks_ = std::max(period_ticks_, static_cast<double>(c.scale.back().time));
    if (!c.rotation.empty()) period_ticks_ = std::max(period_ticks_, static_cast<double>(c.rotation.back().time));
    if (!c.translation.empty())
        period_ticks_ = std::max(period_ticks_, static_cast<double>(c.translation.back().time));
    channels_.push_back(std::move(c));
}

namespace {

// Keys i and i + 1 around t and the fraction between them (i + 1 == i at the ends).
template <typename Key>
void bracket(const std::vector<Key>& keys, float t, size_t& i, size_t& j, float& f) {
    // The keys must not be empty, since front() and back() are read at once; sample checks this
    // before each call.
    f = 0;
    if (t <= keys.front().time) {
        i = j = 0;
        return;
    }
    if (t >= keys.back().time) {
        i = j = keys.size() - 1;
        return;
    }
    // Finds the first key later than t. The two end checks above guarantee a key on either side,
    // so j - 1 is valid. With keys at 0, 10 and 30 and t = 15, j is 2, i is 1 and f is 5 / 20 =
    // 0.25.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    j = static_cast<size_t>(it - keys.begin());
    i = j - 1;
    const float span = keys[j].time - keys[i].time;
    f = span > 0 ? (t - keys[i].time) / span : 0;
}

Vec3 sample_vec3(const std::vector<Vec3Key>& keys, float t) {
    size_t i, j;
    float f;
    bracket(keys, t, i, j, f);
    return vec3_lerp(keys[i].value, keys[j].value, f);
}

}  // namespace

// An unknown channel leaves all three outputs as the caller set them.
void AnimationSet::sample(uint32_t channel, double position, Vec3& scale, Quat& rotation, Vec3& translation) const {
    if (channel >= channels_.size()) return;
    double t = position * tps_;
    if (period_ticks_ > 0) {
        // fmod keeps the sign of t, so a negative position is lifted by one period and plays back
        // from the end: with a period of 100 ticks, -30 becomes 70. A position of exactly one
        // period wraps to 0.
        t = std::fmod(t, period_ticks_);
        if (t < 0) t += period_ticks_;
    } else {
        // Without a key time above 0 there is nothing to loop over, and fmod by 0 would give NaN.
        t = 0;
    }
    const float ft = static_cast<float>(t);
    const AnimationChannel& c = channels_[channel];
    if (!c.scale.empty()) scale = sample_vec3(c.scale, ft);
    if (!c.translation.empty()) translation = sample_vec3(c.translation, ft);
    if (!c.rotation.empty()) {
        size_t i, j;
        float f;
        bracket(c.rotation, ft, i, j, f);
        rotation = quat_slerp(c.rotation[i].value, c.rotation[j].value, f);
    }
}

// out is assigned only on success; a failure leaves it as it was.
bool animation_set_from_x(const XFileObject& set, uint32_t ticks_per_second, std::unique_ptr<AnimationSet>& out) {
    auto s = std::make_unique<AnimationSet>(set.name(), ticks_per_second);
    for (uint32_t i = 0; i < set.child_count(); ++i) {
        const XFileObject* anim = set.child(i);
        if (!anim || anim->type() != XTemplate::animation) continue;
        AnimationChannel c;
        // One flag for each key type, so a second block of the same type is refused rather than
        // merged into the first one's keys.
        bool have[5] = {};
        for (uint32_t k = 0; k < anim->child_count(); ++k) {
            bool ref = false;
            const XFileObject* o = anim->child(k, &ref);
            if (ref) {
                // The target frame, by name (it need not be in this file's hierarchy yet).
                if (c.target.empty()) c.target = anim->child_reference_name(k);
                continue;
            }
            if (!o) continue;
            if (o->type() == XTemplate::frame) {
                // The first non-empty name wins, whether it comes from a reference or an inline
                // frame.
                if (c.target.empty()) c.target = o->name();
                continue;
            }
            if (o->type() != XTemplate::animation_key) continue;
            XAnimationKey key;
            if (!xfile_read_animation_key(*o, key) || have[key.key_type]) {
                platform_log("xfile: animation set \"%s\": bad key block for \"%s\"", set.name().c_str(),
                             c.target.c_str());
                return false;
            }
            have[key.key_type] = true;
            for (size_t n = 0; n < key.times.size(); ++n) {
                // Read as signed, so a stored 0xFFFFFFFF counts as -1 tick and does not stretch
                // the period.
                const float t = static_cast<float>(static_cast<int32_t>(key.times[n]));
                const float* v = key.values.data() + n * key.values_per_key;
                switch (key.key_type) {
                // The file puts w first while Quat takes it last: (0.707, 0, 0, 0.707) becomes x
                // 0, y 0, z -0.707, w 0.707.
                case 0: c.rotation.push_back({t, Quat{-v[1], -v[2], -v[3], v[0]}}); break;
                case 1: c.scale.push_back({t, Vec3{v[0], v[1], v[2]}}); break;
                case 2: c.translation.push_back({t, Vec3{v[0], v[1], v[2]}}); break;
                case 4: {
                    Matrix m;
                    // Values come row by row: element 13 lands in m[3][1], the y of the
                    // translation.
                    for (int e = 0; e < 16; ++e) m.m[e / 4][e % 4] = v[e];
                    Vec3 sc, tr;
                    Quat q;
                    matrix_decompose(m, sc, q, tr);
                    // One matrix key feeds all three lists at the same time.
                    c.scale.push_back({t, sc});
                    c.rotation.push_back({t, q});
                    c.translation.push_back({t, tr});
                    break;
                }
                default: break;
                }
            }
        }
        // Tested after all the blocks are read, as they may come in any order. Mixing would put
        // keys from two sources into one list.
        if (have[4] && (have[0] || have[1] || have[2])) {
            platform_log("xfile: animation set \"%s\": matrix keys mixed with other keys for \"%s\"",
                         set.name().c_str(), c.target.c_str());
            return false;
        }
        // A channel without a target can drive no frame, so it is dropped without failing the set,
        // and its keys do not count towards the period.
        if (!c.target.empty()) s->add_channel(std::move(c));
    }
    out = std::move(s);
    return true;
}

// ---- AnimationController ----

bool AnimationController::register_output(std::string_view name, Matrix* matrix) {
    if (name.empty() || !matrix) return false;
    for (const Output& o : outputs_)
        if (o.name == name) return false;
    Output o{std::string(name), matrix, {}, {}, {}};
    // The rest pose is taken now because advance_time later overwrites the matrix.
    matrix_decompose(*matrix, o.scale, o.rotation, o.translation);
    outputs_.push_back(std::move(o));
    bound_ = false;
    return true;
}

// The set must not be null, since bind calls into every set. The controller owns it from here on.
uint32_t AnimationController::add_animation_set(std::unique_ptr<AnimationSet> set) {
    sets_.push_back(std::move(set));
    bound_ = false;
    return static_cast<uint32_t>(sets_.size() - 1);
}

const AnimationSet* AnimationController::animation_set(uint32_t i) const {
    return i < sets_.size() ? sets_[i].get() : nullptr;
}

// No rebinding is needed, as the table covers every set. The track keeps its position, speed and
// weight.
bool AnimationController::set_track_animation_set(uint32_t track, uint32_t set) {
    if (track >= kAnimationTracks || set >= sets_.size()) return false;
    tracks_[track].set = set;
    return true;
}

bool AnimationController::set_track_speed(uint32_t track, float speed) {
    if (track >= kAnimationTracks) return false;
    tracks_[track].speed = speed;
    return true;
}

bool AnimationController::set_track_weight(uint32_t track, float weight) {
    if (track >= kAnimationTracks) return false;
    tracks_[track].weight = weight;
    return true;
}

bool AnimationController::set_track_enable(uint32_t track, bool enable) {
    if (track >= kAnimationTracks) return false;
    tracks_[track].enable = enable;
    return true;
}

// advance_time adds its step before sampling, so a pose at exactly this position needs an advance
// of 0 seconds.
bool AnimationController::set_track_position(uint32_t track, double seconds) {
    if (track >= kAnimationTracks) return false;
    tracks_[track].position = seconds;
    return true;
}

bool AnimationController::track_desc(uint32_t track, TrackDesc& out) const {
    if (track >= kAnimationTracks) return false;
    out = tracks_[track];
    return true;
}

// Looks names up once for each pair of set and output, so advance_time needs no string
// comparisons.
void AnimationController::bind() {
    bindings_.assign(sets_.size(), {});
    for (size_t s = 0; s < sets_.size(); ++s) {
        bindings_[s].resize(outputs_.size());
        for (size_t o = 0; o < outputs_.size(); ++o) bindings_[s][o] = sets_[s]->find_channel(outputs_[o].name);
    }
    bound_ = true;
}

void AnimationController::advance_time(double seconds) {
    if (!bound_) bind();
    time_ += seconds;
    // A disabled track keeps its position, while an enabled one with weight 0 still moves.
    // Positions are not wrapped here; sample does that.
    for (TrackDesc& t : tracks_)
        if (t.enable) t.position += seconds * t.speed;
    for (size_t o = 0; o < outputs_.size(); ++o) {
        Output& out = outputs_[o];
        float total = 0;
        Vec3 scale{0, 0, 0}, trans{0, 0, 0};
        Quat rot;
        bool any = false;
        for (const TrackDesc& t : tracks_) {
            // Skipping weights of 0 or less also keeps total above 0 for the division below.
            if (!t.enable || t.weight <= 0 || t.set >= sets_.size()) continue;
            const int32_t ch = bindings_[t.set][o];
            if (ch < 0) continue;
            Vec3 s = out.scale, tr = out.translation;
            Quat q = out.rotation;
            sets_[t.set]->sample(static_cast<uint32_t>(ch), t.position, s, q, tr);
            total += t.weight;
            scale += s * t.weight;
            trans += tr * t.weight;
            // Slerping by the share of the running total matches the weighted averages. With
            // weights 1 and 3 the first track sets rot, then the second pulls it by 3 / 4 = 0.75.
            rot = any ? quat_slerp(rot, q, t.weight / total) : q;
            any = true;
        }
        // An output that no active track drives keeps its last matrix; it does not return to the
        // rest pose.
        if (!any) continue;
        *out.matrix = matrix_from_srt(scale / total, rot, trans / total);
    }
}
