// The sprays and smoke columns of the effect nodes: the hub's one-shot
// effects, the vehicles' exhaust streams and bow splash, the scenery's fires
// and chimneys. Each node is an owned child of the frame it is made under.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "objects/objects.h"
#include "objects/objects_local.h"

namespace {

// Lets other code drive smoke and spray nodes through plain SceneFrame references. Each call first
// converts the frame to its real class, and a frame of another kind is left alone or answered with
// zero or false. Incoming values are checked for range or finiteness before they reach a node. New
// nodes get their settings first and their texture setup after that; a general spray goes through
// create_sprinkle, set_sprinkle, init_sprinkle and one of the start calls.
SmokeNode* as_smoke(SceneFrame& f) { return f.type == kFrameSmoke ? static_cast<SmokeNode*>(&f) : nullptr; }
const SmokeNode* as_smoke(const SceneFrame& f) {
    return f.type == kFrameSmoke ? static_cast<const SmokeNode*>(&f) : nullptr;
}
// Sprays keep the plain frame type, so the class tells them apart.
SprinkleNode* as_spray(SceneFrame& f) { return f.type == kFramePlain ? dynamic_cast<SprinkleNode*>(&f) : nullptr; }

// A finite value, else the fallback.
float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Particles a new spray or column may keep: a negative or oversized count is
// cut to the range with one log line.
int32_t checked_count(int32_t count, int32_t most, const char* what) {
    // A count within 0 to most passes silently. With most at 100, a count of -5 keeps 0 and 250
    // keeps 100, each with a log line.
    if (count >= 0 && count <= most) return count;
    const int32_t cut = std::clamp(count, 0, most);
    log_printf("A %s of %d particles keeps %d", what, count, cut);
    return cut;
}

// A bow splash: a hull spray of this size, its particles living this long (units of 128).
constexpr const char* kBowSplashTexture = "graphics\\bsplash.dds";

}  // namespace

// Returns null when the node cannot be created. The result of the texture setup is ignored, so the
// node is returned whether or not that succeeds.
SceneFrame* VehicleEffectNodes::effect_smoke_create(SceneFrame* parent, const EngineSmokeSettings& s,
                                                    const char* texture, const Vec3& at) {
    SmokeNode* smoke = nullptr;
    if (smoke_node_create_child(parent, smoke) != 0) return nullptr;
    smoke->heat_plume = s.shimmer ? 1 : 0;
    smoke->under_water_only = s.underwater ? 1 : 0;
    smoke->red = std::clamp(s.colour[0], 0, 255);
    smoke->green = std::clamp(s.colour[1], 0, 255);
    smoke->blue = std::clamp(s.colour[2], 0, 255);
    smoke->count = checked_count(s.count, kMaxSmokeParticles, "smoke stream");
    // finite_or has to come first, as max alone would let infinity through. A negative size
    // becomes 0, while growth and rise speed below may be negative.
    smoke->particle_size = std::max(0.0f, finite_or(s.size, 0));
    smoke->growth = finite_or(s.growth, 0);
    smoke->rise_speed = finite_or(s.rise_speed, 0);
    // The position is applied whole or not at all; one component that is not finite leaves the
    // node where creation put it.
    if (std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z))
        smoke->scene_frame_set_position(at.x, at.y, at.z);
    (void)smoke->smoke_node_setup(texture);
    return smoke;
}

void VehicleEffectNodes::effect_smoke_set_output(SceneFrame& f, int32_t count, float start) {
    SmokeNode* smoke = as_smoke(f);
    if (!smoke) return;
    // Cut to the range without a log line, unlike the count given at creation.
    smoke->count = std::clamp(count, 0, kMaxSmokeParticles);
    smoke->start_age = finite_or(start, 0);
}

float VehicleEffectNodes::effect_smoke_particle_size(const SceneFrame& f) const {
    const SmokeNode* smoke = as_smoke(f);
    // A frame that is not smoke also gives 0, so the caller cannot tell it from a column whose
    // particles have no size.
    return smoke ? smoke->particle_size : 0.0f;
}

float VehicleEffectNodes::effect_smoke_burn_out(const SceneFrame& f) const {
    const SmokeNode* smoke = as_smoke(f);
    return smoke ? smoke->burn_out : 0.0f;
}

bool VehicleEffectNodes::effect_smoke_read(const SceneFrame& f, SmokeSettings& out) const {
    const SmokeNode* smoke = as_smoke(f);
    // On false, out is left untouched.
    if (!smoke) return false;
    out.colour[0] = smoke->red, out.colour[1] = smoke->green, out.colour[2] = smoke->blue;
    out.rise_speed = smoke->rise_speed;
    out.particle_size = smoke->particle_size;
    out.growth = smoke->growth;
    out.burn_out = smoke->burn_out;
    out.interval = smoke->interval;
    out.fire = smoke->fire != 0;
    return true;
}

// Changes a running column without setting its texture up again. Values that are not finite keep
// the current setting, where setup_smoke would put 0. Fire and burn_out are not taken over,
// although effect_smoke_read reports them.
bool VehicleEffectNodes::effect_smoke_edit(SceneFrame& f, const SmokeSettings& s) {
    SmokeNode* smoke = as_smoke(f);
    if (!smoke) return false;
    smoke->red = std::clamp(s.colour[0], 0, 255);
    smoke->green = std::clamp(s.colour[1], 0, 255);
    smoke->blue = std::clamp(s.colour[2], 0, 255);
    // Negative values are cut to 0 here, while setup_smoke accepts a negative rise speed or
    // growth.
    smoke->rise_speed = std::max(0.0f, finite_or(s.rise_speed, smoke->rise_speed));
    smoke->particle_size = std::max(0.0f, finite_or(s.particle_size, smoke->particle_size));
    smoke->growth = std::max(0.0f, finite_or(s.growth, smoke->growth));
    // NaN fails the first comparison and infinity the second, so the old interval stays unless the
    // new one is positive and finite.
    if (s.interval > 0 && std::isfinite(s.interval)) smoke->interval = s.interval;
    return true;
}

SceneFrame* VehicleEffectNodes::effect_splash_create(SceneFrame* parent, float size, float width) {
    SprinkleNode* spray = nullptr;
    if (sprinkle_node_create_child(parent, spray) != 0) return nullptr;
    // Size and width are stored before sprinkle_node_init runs, the same order a caller of
    // set_sprinkle and init_sprinkle follows.
    spray->size = std::max(0.0f, finite_or(size, 0));
    spray->spray_width = finite_or(width, 0);
    if (!spray->sprinkle_node_init(kBowSplashTexture, kSprinkleHullSpray)) {
        // A spray that fails to initialise is released at once, so the parent does not keep a
        // half-made child.
        sprinkle_node_release(spray);
        return nullptr;
    }
    return spray;
}

void VehicleEffectNodes::effect_splash_set(SceneFrame& f, float strength, float width) {
    SprinkleNode* spray = as_spray(f);
    if (!spray) return;
    // The strength becomes the particles' life, held within 0 to 2. finite_or goes inside because
    // clamp would hand a NaN straight through.
    spray->spray_life = std::clamp(finite_or(strength, 0), 0.0f, 2.0f);
    // A width that is not finite keeps the present one, so a bad value does not collapse the
    // spray.
    spray->spray_width = finite_or(width, spray->spray_width);
}

void VehicleEffectNodes::effect_spray_set_emitting(SceneFrame& f, bool emitting) {
    if (SprinkleNode* spray = as_spray(f)) spray->emitting = emitting ? 1 : 0;
}

bool VehicleEffectNodes::create_sprinkle(SceneFrame* parent, SceneFrame*& node) {
    SprinkleNode* spray = nullptr;
    // Cleared before the attempt, so the caller holds null and not an old pointer when creation
    // fails.
    node = nullptr;
    if (sprinkle_node_create_child(parent, spray) != 0) return false;
    node = spray;
    return true;
}

void VehicleEffectNodes::set_sprinkle(SceneFrame& f, int32_t count, float speed, float size) {
    SprinkleNode* spray = as_spray(f);
    if (!spray) return;
    spray->count = checked_count(count, kMaxSprinkleParticles, "spray");
    // Speed may be negative, whereas size is cut at 0.
    spray->speed = finite_or(speed, 0);
    spray->size = std::max(0.0f, finite_or(size, 0));
}

bool VehicleEffectNodes::init_sprinkle(SceneFrame& f, const char* texture, int32_t kind) {
    SprinkleNode* spray = as_spray(f);
    // False means either that the frame is no spray or that its initialisation failed. The node is
    // not released here, unlike in effect_splash_create, and remains with its parent.
    return spray && spray->sprinkle_node_init(texture, kind);
}

void VehicleEffectNodes::start_sprinkle_directed(SceneFrame& f, const Vec3& direction) {
    // Of the three start calls this one passes a direction on; burst and plume leave that argument
    // at its default.
    if (SprinkleNode* spray = as_spray(f)) spray->start(SprinkleNode::Pattern::directed, direction);
}

void VehicleEffectNodes::start_sprinkle_burst(SceneFrame& f) {
    if (SprinkleNode* spray = as_spray(f)) spray->start(SprinkleNode::Pattern::burst);
}

void VehicleEffectNodes::start_sprinkle_plume(SceneFrame& f) {
    if (SprinkleNode* spray = as_spray(f)) spray->start(SprinkleNode::Pattern::plume);
}

bool VehicleEffectNodes::create_smoke(SceneFrame* parent, SceneFrame*& node) {
    SmokeNode* smoke = nullptr;
    node = nullptr;
    if (smoke_node_create_child(parent, smoke) != 0) return false;
    node = smoke;
    return true;
}

// Fills in a column made by create_smoke and then sets up its texture. The particle count is not
// part of these settings, so the node keeps the one it has; effect_smoke_set_output changes it.
void VehicleEffectNodes::setup_smoke(SceneFrame& f, const SmokeSettings& s, const char* texture) {
    SmokeNode* smoke = as_smoke(f);
    if (!smoke) return;
    smoke->fire = s.fire ? 1 : 0;
    smoke->red = std::clamp(s.colour[0], 0, 255);
    smoke->green = std::clamp(s.colour[1], 0, 255);
    smoke->blue = std::clamp(s.colour[2], 0, 255);
    smoke->rise_speed = finite_or(s.rise_speed, 0);
    smoke->particle_size = std::max(0.0f, finite_or(s.particle_size, 0));
    smoke->growth = finite_or(s.growth, 0);
    smoke->burn_out = finite_or(s.burn_out, 0);
    // An interval of zero or less, or one that is not finite, leaves the node's own interval in
    // place.
    if (s.interval > 0 && std::isfinite(s.interval)) smoke->interval = s.interval;
    (void)smoke->smoke_node_setup(texture);
}
