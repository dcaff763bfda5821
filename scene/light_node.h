// LightNode: a device light placed in the scene graph. It follows its frame's
// position and forward axis, and is switched on and off each frame by its
// distance in light ranges, with a shared budget that keeps the number of
// lights near the camera within what the device can light at once.
#pragma once

#include <cstdint>

#include "app/scene_frame.h"
#include "platform/render_device.h"

/// Device light indices shared by all light nodes.
inline constexpr int32_t kLightPoolSize = 1000;
/// Name of a light node (the kind tag of light objects in scenery files).
inline constexpr const char* kLightNodeName = "[Light]";
/// Bounds of the distance (in light ranges) at which lights are switched on.
inline constexpr float kLightRangeMin = 0.5f, kLightRangeMax = 5.0f;
/// Step of that distance per frame, in light ranges.
inline constexpr float kLightRangeStep = 0.5f;
/// Start value of the three budget ranges, in light ranges.
inline constexpr float kLightRangeStart = 4.0f;

/// The shared budget of the light nodes. Main thread only.
struct LightBudget {
    float on_range = kLightRangeStart;      ///< lights nearer than this many ranges are on
    float grow_range = kLightRangeStart;    ///< lights nearer than this count towards the budget
    float shrink_range = kLightRangeStart;  ///< what the on range takes when it shrinks
    int32_t near_count = 0;                 ///< counted lights of the frame being drawn
    int32_t last_frame = 0;                 ///< frame count at the last adjustment
};
/// The program's light budget.
LightBudget& light_budget();

/// The lowest free pool index, now taken; kLightPoolSize when every index is taken.
int32_t light_slot_alloc();
/// Gives an index back; indices outside the pool are ignored.
void light_slot_free(int32_t index);

class LightNode : public SceneFrame {
public:
    /// A white point light of range 1000 m with a pool index; pickable as a 5 m sphere.
    LightNode();
    ~LightNode() override;

    /// See: SceneFrame. Switches the device light off and gives its index back.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Adjusts the budget once a frame and switches the light by distance.
    void scene_frame_render() override;
    /// See: SceneFrame. The light takes the world position and forward axis.
    void scene_frame_update_transform() override;
    /// See: SceneFrame. A sphere of `radius`; distance = the metres to its centre (positive).
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;

    /// All three colours from one colour (0..1 each) times their factors, alpha 1.
    void light_node_set_colour(float r, float g, float b);
    /// One colour times its factor; its alpha is kept.
    void light_node_set_diffuse(float r, float g, float b);
    void light_node_set_specular(float r, float g, float b);
    void light_node_set_ambient(float r, float g, float b);
    /// Range in metres; attenuation 1 + (10 / range) d, so 1/11 of the light at the range.
    void light_node_set_range(float range);
    /// Whether the node holds a device light index.
    bool light_node_has_index() const { return light_index >= 0 && light_index < kLightPoolSize; }

    float ambient_factor = 0.35f;   ///< ambient colour = colour x this
    float diffuse_factor = 1.0f;    ///< diffuse colour = colour x this
    float specular_factor = 1.0f;   ///< specular colour = colour x this
    Light light_record;             ///< the device light
    int32_t light_index = -1;       ///< device light index; kLightPoolSize when the pool was full
};

/// A new node without parent (`owned` set). 0, or kFailure (out null) when memory or the pool runs out.
[[nodiscard]] int32_t light_node_create(LightNode*& out);
/// A new owned node added to parent's children when parent is not null. 0 or kFailure.
[[nodiscard]] int32_t light_node_create_child(SceneFrame* parent, LightNode*& out);
/// Detaches, releases and deletes the node and nulls the pointer; nothing for null. 0.
int32_t light_node_release(LightNode*& node);
