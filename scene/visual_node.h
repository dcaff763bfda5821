// VisualNode: a scene object whose geometry its owner builds (road and runway
// strips, patches, editor objects, or a layer that draws itself through a
// callback): one vertex buffer, one material, one texture and an optional
// list of centre points, drawn as one primitive batch. It can be draped onto
// the terrain, answers ray tests and enters the height texture.
#pragma once

#include <cstdint>
#include <vector>

#include "app/scene_frame.h"
#include "platform/render_device.h"

/// Default name of a new visual node.
inline constexpr const char* kVisualNodeName = "visual";
/// Values of a visual's strip parameters.
inline constexpr int kStripParamCount = 5;

/// One vertex of a visual (and of a loaded mesh): 32 bytes, format position | normal | tex1.
struct NodeVertex {
    Vec3 position;  ///< metres, the node's own coordinates
    Vec3 normal;    ///< unit normal
    float u = 0, v = 0;  ///< texture coordinates
};
static_assert(sizeof(NodeVertex) == 32, "node vertices are 32 bytes");
/// Vertex format of NodeVertex.
inline constexpr uint32_t kNodeVertexFvf = fvf_xyz | fvf_normal | fvf_tex1;

class VisualNode : public SceneFrame {
public:
    /// An empty node: type kFrameVisual, name "visual", white material, triangle list.
    VisualNode();
    ~VisualNode() override;

    /// See: SceneFrame. Frees the buffer, the texture, the points and the callback.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Draws the batch (or calls the callback).
    void scene_frame_render() override;
    /// See: SceneFrame. Every enabled visual writes its absolute heights.
    void scene_frame_render_height() override;
    /// See: SceneFrame. Box and radius of the vertices; the box always holds the origin.
    void scene_frame_compute_bounds() override;
    /// See: SceneFrame. The first triangle of a triangle list, in vertex order, in front
    /// of the origin (distance = minus metres).
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;

    /// Replaces the geometry: count vertices drawn as primitive type (prim_*). False (logged)
    /// when the buffer cannot be made; the node then has no geometry.
    [[nodiscard]] bool visual_node_set_vertices(uint32_t primitive, int32_t count, const NodeVertex* vertices);
    /// Keeps total / stride points: entry i = points[offset + stride * i]. False, with
    /// no points kept, for a stride below 1, a negative offset or total, or an entry
    /// that would lie past the total given.
    [[nodiscard]] bool visual_node_set_points(int32_t total, int32_t stride, int32_t offset, const Vec3* points);
    /// Takes the texture file through the cache (at night its night variant when it exists).
    /// 0 when loaded or already the node's texture, kFailure when it does not load.
    int32_t visual_node_set_texture(const char* file, int32_t kind);
    /// Clears the material and sets diffuse and ambient to (r, g, b, a), 0..1 each.
    void visual_node_set_material_colour(float r, float g, float b, float a);
    /// Lays the vertices onto the terrain and recomputes the bounds.
    void visual_node_drape();
    /// The land's footprint pass: a plain draw without frustum test or callback.
    void visual_node_render_plain();
    /// The land's main pass near the camera: layered fog, object shadows, detail texture.
    void visual_node_render_shaded();
    /// True when the node's draw in the land's main pass paints every pixel it passes with
    /// its own colour alone: a decal drawn by the shaded programs whose texture is opaque at
    /// every texel (alpha 255, or a format without alpha). Checked once per texture.
    [[nodiscard]] bool visual_node_covers_opaquely();
    /// Draws the batch through the shaded pass's vertex program and transforms with
    /// `pixel_program`, for the device's current colour, depth and stencil states: the
    /// same pixels the shaded draw passes.
    void visual_node_render_cover(uint32_t pixel_program);

    uint8_t road = 0;                  ///< a road, runway or patch strip of the land
    uint8_t depth_write = 0;           ///< drawn with depth writes; clear: a decal on the ground
    uint8_t night_texture = 0;         ///< the texture is a night variant (decals then draw unlit)
    float strip_params[kStripParamCount] = {10, 0, 0, 0, 100};  ///< the land's strip values
    int32_t vertex_count = 0;          ///< vertices in the buffer
    int32_t primitive_count = 0;       ///< primitives drawn
    int32_t point_count = 0;           ///< entries of `points`
    uint32_t primitive_type = prim_triangle_list;  ///< prim_*
    Material material;                 ///< the batch's material
    VertexBufferHandle vertex_buffer;  ///< vertex_count NodeVertex entries, managed pool
    TextureHandle texture;             ///< from the texture cache
    std::vector<Vec3> points;          ///< centre points chosen by visual_node_set_points
    void* user_data = nullptr;         ///< argument of render_callback
    void (*render_callback)(void* user_data) = nullptr;  ///< with user_data: the node's draw
    /// Two triangles that draw the batch when it is one flat parallelogram with its
    /// texture mapped linearly (see visual_node_update_flat); none otherwise.
    VertexBufferHandle flat_buffer;
    uint32_t opaque_checked_texture = 0;  ///< texture id visual_node_covers_opaquely last read
    bool texture_opaque = false;          ///< its answer for that texture

private:
    void visual_node_update_flat();
    void visual_node_set_shaded_constants(RenderDevice& d);
    void visual_node_draw_batch();
    void visual_node_draw_fixed();
    void visual_node_draw_selection();
    void visual_node_draw_two_sided();
};

/// A new node without parent (`owned` set). 0, or kFailure with `out` null.
[[nodiscard]] int32_t visual_node_create(VisualNode*& out);
/// A new owned node added to parent's children when parent is not null. 0 or kFailure.
[[nodiscard]] int32_t visual_node_create_child(SceneFrame* parent, VisualNode*& out);
/// Detaches, releases and deletes the node and nulls the pointer; nothing for null. 0.
int32_t visual_node_release(VisualNode*& node);
