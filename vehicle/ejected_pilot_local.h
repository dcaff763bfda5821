// The ejected pilot: a scene object of its own that carries the pilot's skinned
// figure under a parachute and falls on a small rigid body with a drag canopy,
// hanging in the land's effects frame. The vehicle that ejected it owns it.
#pragma once

#include "app/scene_frame.h"
#include "physics/physics.h"

class SkinNode;
class VehicleObject;
class VehicleWorld;

/// Canopy area fully open, m2.
inline constexpr float kEjectCanopyArea = 35.0f;
/// Canopy area at the ejection and after the collapse, m2.
inline constexpr float kEjectCanopyClosed = 0.1f;

/// The ejected pilot's figure (kFramePilot). Descending -> landed (first ground or water
/// contact, "stop" played) -> finished (the landing set played out in one second).
class PilotNode final : public SceneFrame {
public:
    PilotNode();
    ~PilotNode() override;
    /// See: SceneFrame. Also deletes the body.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Opens or collapses the canopy, scrubs the figure's set and steps the
    /// body in the world given at the load, then the base's frame move.
    void scene_frame_frame_move() override;

    /// Starts the figure "pilots\<name>\pilot.x" (the vehicle's folder first) at the local
    /// matrix (the eye point in the scene) moving at velocity (m/s); a child of the land's
    /// effects frame when there is one. A missing model logs one line and the body still
    /// falls. The world must outlive the node. Always true.
    bool load_pilot_figure(const VehicleObject& vehicle, const char* name, const Matrix& matrix, const Vec3& velocity,
                           VehicleWorld& world);
    /// One frame of the node in its world: the frame move without the base's.
    void pilot_node_step();

    bool landed = false;                ///< the body touched the ground or the water
    bool finished = false;              ///< the landing set has played out
    float full_canopy = kEjectCanopyArea;  ///< m2
    float body_mass = 100.0f;           ///< kg; also each inertia value, kg m2
    float anim_time = 0;                ///< time in the playing set, s
    float stand_set = 0, stand_period = 0;  ///< index and period (s) of the set "stand"
    float stop_set = 0, stop_period = 0;    ///< index and period (s) of the set "stop"
    SkinNode* figure = nullptr;         ///< owned child; null without a model
    RigidBody* body = nullptr;          ///< owned falling body
    RigidBody* canopy = nullptr;        ///< its drag element "canopy"
    VehicleWorld* world = nullptr;      ///< not owned

private:
    bool find_sets();
    void free_body();
};
