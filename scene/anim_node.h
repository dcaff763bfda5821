// AnimNode: a keyframe-animated model read from a .x file: a tree of frames,
// each with its own meshes, and animations whose keys drive the local
// matrices of named frames. The node's own clock can play the animation, or
// its owner sets the time every frame from its own phase (landing gear,
// wheels, crew figures, animals). Drawn with the pass rules of the meshes
// and picked as two crossed panels through the middle of its box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_frame.h"
#include "platform/mesh.h"

class XFileObject;

/// Default name of a new animated node.
inline constexpr const char* kAnimNodeName = "anim";
/// Size of the node's folder buffer, with the terminator.
inline constexpr int kAnimFolderSize = 128;
/// Result of a bad argument or a malformed animation (the system's E_INVALIDARG value).
inline constexpr int32_t kResultInvalidArg = static_cast<int32_t>(0x80070057u);
/// Result of an allocation failure (the system's E_OUTOFMEMORY value).
inline constexpr int32_t kResultOutOfMemory = static_cast<int32_t>(0x8007000Eu);
/// Key types of an animation key block.
inline constexpr uint32_t kKeyRotation = 0, kKeyScale = 1, kKeyPosition = 2, kKeyMatrix = 4;

/// Keys: a time in ticks (signed) and a value.
struct RotationKey {
    int32_t time = 0;
    Quat value;  ///< as the file stores it (the inverse rotation)
};
struct ScaleKey {
    int32_t time = 0;
    Vec3 value;
};
struct PositionKey {
    int32_t time = 0;
    Vec3 value;  ///< metres
};
struct MatrixKey {
    int32_t time = 0;
    Matrix value;
};

/// One mesh of a frame with its materials and cached textures.
struct AnimMeshContainer {
    std::unique_ptr<Mesh> loaded_mesh;            ///< the mesh, optimised at load
    std::vector<Material> subset_materials;     ///< one a subset
    std::vector<TextureHandle> subset_textures; ///< one a subset (cache references); empty = none
    uint32_t material_count = 0;                ///< subsets (1 when the file gives no material)
    std::string name;                           ///< the mesh object's name
    Vec3 mesh_box_min, mesh_box_max;            ///< bounds of the vertices, own coordinates
    AnimMeshContainer* next_mesh = nullptr;     ///< next mesh of the same frame
};

/// A frame, an animation set or an animation of a loaded model.
struct AnimFrame {
    AnimMeshContainer* mesh_list = nullptr;     ///< the frame's meshes, newest first
    Matrix transform;                           ///< local transform, rewritten by animations
    Matrix file_transform;                      ///< the transform the file gives
    Matrix combined;                            ///< transform x parent's combined
    std::vector<PositionKey> position_keys;
    std::vector<RotationKey> rotation_keys;
    std::vector<ScaleKey> scale_keys;
    std::vector<MatrixKey> matrix_keys;
    bool has_position = false, has_rotation = false, has_scale = false, has_matrix = false;  ///< blocks read
    AnimFrame* next_animation = nullptr;        ///< next animation of the model
    AnimFrame* target_frame = nullptr;          ///< frame an animation drives
    AnimFrame* sibling = nullptr;               ///< next child of the same parent
    AnimFrame* first_child = nullptr;
    uint8_t is_animation = 0;                   ///< an animation set or animation record
    std::string name;                           ///< name in the file (empty for none)
};

/// One loaded file.
struct AnimModel {
    AnimFrame root_frame;                       ///< unnamed root; the file's objects hang below
    std::string file_name;                      ///< the path it was read from
    AnimFrame* animations = nullptr;            ///< every animation, newest first
    AnimModel* next_model = nullptr;
};

class AnimNode : public SceneFrame {
public:
    /// An empty node: type kFrameAnim, name "anim", speed 30 ticks per second.
    AnimNode();
    /// Frees the models with their meshes and textures.
    ~AnimNode() override;

    /// See: SceneFrame. Base only: the model stays loaded.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Draws the frame tree while farther than `hide_distance`.
    void scene_frame_render() override;
    /// See: SceneFrame. While visible, also the frames' combined matrices.
    void scene_frame_update_transform() override;
    /// See: SceneFrame. Runs the node's own clock while visible, then the base.
    void scene_frame_frame_move() override;
    /// See: SceneFrame. Two crossed panels through the middle of the box.
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;

    /// Loads a .x file (or its ".xx" form) as the new model. 0, kFailure (file missing),
    /// kResultInvalidArg (null path) or kResultOutOfMemory; the old model stays on failure.
    [[nodiscard]] int32_t anim_node_load(const char* path);
    /// Poses every animated frame for time t (ticks); nothing for a change of
    /// `time_threshold` or less.
    void anim_node_set_time(float t);
    /// Recomputes the box and radii from the frames' combined matrices.
    void anim_node_compute_bounds();
    /// Recomputes every frame's combined matrix from the node's world matrix.
    void anim_node_update_frames();
    /// Puts every frame back to the transform of its file.
    void anim_node_restore_file_pose();

    char folder[kAnimFolderSize] = {};  ///< folder of the loaded file, for the textures
    uint8_t playing = 0;                ///< the node's own clock runs
    float time = 0;                     ///< ticks of the node's own clock
    float speed = 30.0f;                ///< ticks per second of the node's own clock
    float trigger_distance = 0;         ///< metres; 0 loops, otherwise the clock runs back to 0
    float hide_distance = 0;            ///< metres; drawn only while farther than this
    float applied_time = 0;             ///< ticks last posed
    float length = 0;                   ///< largest key time ever loaded, ticks
    float time_threshold = 0.01f;       ///< ticks
    AnimModel* current_model = nullptr; ///< the model of the last successful load
    AnimModel* models = nullptr;        ///< loaded models, newest first (at most one)

private:
    int32_t read_object(const XFileObject& o, AnimFrame* parent, AnimModel& model);
    int32_t read_mesh(const XFileObject& o, AnimFrame* frame);
    int32_t read_animation_set(const XFileObject& o, AnimFrame* parent, AnimModel& model);
    int32_t read_animation(const XFileObject& o, AnimFrame* parent, AnimModel& model);
    void draw_frame(const AnimFrame* frame);
    void draw_container(const AnimMeshContainer& c);
};

/// Frees a model and everything it owns (textures go back to the cache).
void anim_model_free(AnimModel* model);

/// A new node without parent (`owned` set). 0, or kFailure with `out` null.
[[nodiscard]] int32_t anim_node_create(AnimNode*& out);
/// A new owned node added to parent's children when parent is not null. 0 or kFailure.
[[nodiscard]] int32_t anim_node_create_child(SceneFrame* parent, AnimNode*& out);
/// Detaches, releases and deletes the node and nulls the pointer; nothing for null.
void anim_node_release(AnimNode*& node);
