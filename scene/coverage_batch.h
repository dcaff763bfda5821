// The meshes of a coverage pass (the stencil shadows) gathered into one draw. A software
// driver spends on each draw several times what a few hundred vertices cost; a model of
// many small parts draws its cover as one list of positions, each part already moved by
// its own world, drawn once through the depth programs when the model is done.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math3d.h"
#include "platform/mesh.h"
#include "platform/render_device.h"

/// Positions and triangles gathered between begin and end. Main thread only.
class CoverageBatch {
public:
    /// Starts gathering: the meshes of the coverage pass add to the batch from now on, to be
    /// drawn through these programs.
    void begin(uint32_t vertex_program, uint32_t pixel_program);
    /// Whether a batch is gathering.
    bool active() const { return active_; }
    /// Whether nothing waits to be drawn.
    bool empty() const { return indices_.empty(); }
    /// Adds the faces of the runs (their vertices moved by world) when world keeps the
    /// homogeneous coordinate positive and constant, as a world with a directional light's
    /// shadow flattening does; false, with nothing added, otherwise (draw the mesh itself).
    [[nodiscard]] bool add(const Mesh& mesh, const AttributeRange* runs, size_t run_count, const Matrix& world);
    /// Adds the faces of one run of a mesh whose vertices blend between `count` matrices
    /// (count - 1 weights a vertex, the last matrix taking what the weights leave), as the
    /// device's vertex blending places them. False, with nothing added, for a count of 0,
    /// matrices whose homogeneous coordinates differ or are not positive, or a mesh
    /// without the weights.
    [[nodiscard]] bool add_blended(const Mesh& mesh, const AttributeRange& run, const Matrix* matrices,
                                   uint32_t count);
    /// Draws what was gathered, with the device's view and projection, and stops gathering.
    /// The fixed function and the world transform are as before after.
    void end(RenderDevice& device);

private:
    void draw(RenderDevice& device);
    // Makes room for `vertices` more (drawing what is gathered when full); false when even
    // an empty batch cannot hold them.
    bool room(uint32_t vertices);
    // For each vertex of the mesh the first vertex at the same position (the cover needs
    // one vertex a position where the shading split them), kept while the mesh's revision stays.
    const std::vector<uint32_t>& welds(const Mesh& mesh);
    struct Welds {
        uint64_t revision = 0;
        std::vector<uint32_t> rep;
    };
    bool active_ = false;
    uint32_t vertex_program_ = 0, pixel_program_ = 0;
    std::vector<Vec3> positions_;
    std::vector<uint16_t> indices_;
    std::unordered_map<const Mesh*, Welds> welds_;
    std::vector<uint32_t> slots_;  // batch vertex of each mesh vertex during an add
};

/// The program's one batch.
CoverageBatch& coverage_batch();

/// The device states a stencil shadow's cover is drawn with while this lives: no depth test,
/// no colour writes, the stencil counting up wherever the cover is drawn. After, the depth
/// test is on, the stencil off and the colour writes as they were.
class StencilCoverStates {
public:
    explicit StencilCoverStates(RenderDevice& device);
    ~StencilCoverStates();
    StencilCoverStates(const StencilCoverStates&) = delete;
    StencilCoverStates& operator=(const StencilCoverStates&) = delete;

private:
    RenderDevice& device_;
    uint32_t colour_writes_;
};
