// Skin information of a mesh (bones: names, offset matrices, weighted vertices),
// conversion to a vertex-blended mesh split into bone-combination groups, and
// software skinning of a mesh's positions and normals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math3d.h"

class Mesh;

/// Most bones that may move one face of a blended mesh (the blend matrices of the
/// fixed-function pipeline).
inline constexpr uint32_t kMaxBlendInfluences = 4;
/// Bone id of a palette position that carries no bone.
inline constexpr uint32_t kNoBone = 0xFFFFFFFFu;

/// One bone: the frame it follows, the matrix from mesh space to the bone's space and
/// the vertices it moves with their weights (0..1).
struct SkinBone {
    std::string name;
    Matrix offset;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
};

/// One group of a blended mesh: faces of one material that together use at most
/// influence_count bones. The group is subset number (its index) of the blended mesh.
struct BoneCombination {
    uint32_t attrib_id = 0;                 ///< Material of the group's faces.
    uint32_t face_start = 0, face_count = 0;
    uint32_t vertex_start = 0, vertex_count = 0;
    std::vector<uint32_t> bone_ids;         ///< influence_count entries; kNoBone where unused.
};

/// A blended mesh made from a skinned one.
struct BlendedMesh {
    std::unique_ptr<Mesh> mesh;
    uint32_t influence_count = 0;           ///< Bones a group may use (1 .. kMaxBlendInfluences).
    std::vector<BoneCombination> combinations;
    BlendedMesh();
    ~BlendedMesh();
    BlendedMesh(BlendedMesh&&) noexcept;
    BlendedMesh& operator=(BlendedMesh&&) noexcept;
};

class SkinInfo {
public:
    /// Skin of a mesh with vertex_count vertices.
    explicit SkinInfo(uint32_t vertex_count) : vertex_count_(vertex_count) {}

    /// Vertices of the skinned mesh; bones in file order (i < bone_count()).
    uint32_t vertex_count() const { return vertex_count_; }
    uint32_t bone_count() const { return static_cast<uint32_t>(bones_.size()); }
    const SkinBone& bone(uint32_t i) const { return bones_[i]; }
    const std::string& bone_name(uint32_t i) const { return bones_[i].name; }
    const Matrix& bone_offset(uint32_t i) const { return bones_[i].offset; }

    /// Adds a bone; false when the lists differ in length or a vertex is out of range.
    [[nodiscard]] bool add_bone(std::string name, const Matrix& offset, std::vector<uint32_t> vertices,
                                std::vector<float> weights);
    /// Most bones that move one vertex.
    uint32_t max_vertex_influences() const;
    /// Renumbers vertices after the mesh was reordered or split: new vertex v was old vertex
    /// old_of_new[v]. False when an entry is out of range.
    [[nodiscard]] bool remap_vertices(const std::vector<uint32_t>& old_of_new);

    /// Makes a vertex-blended mesh: faces grouped by material and by the bones they use
    /// (at most kMaxBlendInfluences a face, the weakest dropped and the rest renormalised),
    /// vertices carrying influence_count - 1 blend weights (the last is implied) in the
    /// source's other elements. options are the new mesh's options. False when the source
    /// does not match this skin.
    [[nodiscard]] bool convert_to_blended_mesh(const Mesh& source, uint32_t options, BlendedMesh& out) const;

    /// Software skinning: each vertex of dest = the sum over its bones of weight times the
    /// source vertex through bone_transforms[bone] (offset times the bone's world matrix);
    /// normals alike. Vertices without bones are copied. dest must have the source's vertex
    /// count and a position; normals are written when both have them.
    [[nodiscard]] bool update_skinned_mesh(const Matrix* bone_transforms, uint32_t transform_count,
                                           const Mesh& source, Mesh& dest) const;

private:
    uint32_t vertex_count_;
    std::vector<SkinBone> bones_;
};

/// Blend matrices a group needs: the last palette position that carries a bone, plus one
/// (0 for a group without bones). Gaps before it count, as the matrices are positional.
uint32_t bone_combination_blend_count(const BoneCombination& c);
/// The first group needing more blend matrices than the device offers (max_blend_matrices);
/// the group count when every group fits. Groups from there on that do not fit are drawn
/// with software vertex processing.
uint32_t skin_software_group_start(const std::vector<BoneCombination>& groups, uint32_t max_blend_matrices);
