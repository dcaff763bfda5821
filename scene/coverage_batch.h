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

/// The programs of a textured cover: the position through vertex registers 0..3 and the
/// first uv set; the texture on stage 0 with its alpha times pixel register 7's alpha, so
/// that the device's alpha test cuts what it cuts in the fixed function's modulated stage.
inline constexpr uint32_t kCoverTexturedVertexProgram = 1317, kCoverTexturedPixelProgram = 1318;

/// The programs of a plain cover: the position through vertex registers 0..3 and nothing
/// else for the pixels to read, drawn where only the stencil counts.
inline constexpr uint32_t kCoverVertexProgram = 1315, kCoverPixelProgram = 1316;

/// Positions and triangles gathered between begin and end. Main thread only.
class CoverageBatch {
public:
    /// Starts gathering: the meshes of the coverage pass add to the batch from now on, to be
    /// drawn through these programs.
    void begin(uint32_t vertex_program, uint32_t pixel_program);
    /// Whether a batch is gathering.
    bool active() const { return active_; }
    /// Whether nothing waits to be drawn.
    bool empty() const {
        for (const Textured& t : textured_)
            if (!t.indices.empty()) return false;
        return indices_.empty();
    }
    /// Adds the faces of the runs (their vertices moved by world) when world keeps the
    /// homogeneous coordinate positive and constant, as a world with a directional light's
    /// shadow flattening does; false, with nothing added, otherwise (draw the mesh itself).
    /// With an owner (the node that adds the same mesh every frame), what it added is kept
    /// and laid again as it was while the mesh, the runs and world stay the same.
    [[nodiscard]] bool add(const Mesh& mesh, const AttributeRange* runs, size_t run_count, const Matrix& world,
                           const void* owner = nullptr);
    /// Adds the faces of one run of a mesh whose vertices blend between `count` matrices
    /// (count - 1 weights a vertex, the last matrix taking what the weights leave), as the
    /// device's vertex blending places them. False, with nothing added, for a count of 0,
    /// matrices whose homogeneous coordinates differ or are not positive, or a mesh
    /// without the weights.
    /// An owner keeps what it added as add's does, while the mesh, the run and the
    /// matrices stay the same.
    [[nodiscard]] bool add_blended(const Mesh& mesh, const AttributeRange& run, const Matrix* matrices,
                                   uint32_t count, const void* owner = nullptr);
    /// Whether add_textured takes the run under a world that add takes: the mesh has a uv
    /// set, the run is not too large and the device has the textured cover programs.
    [[nodiscard]] bool takes_textured(const Mesh& mesh, const AttributeRange& run) const;
    /// Adds the faces of one run whose subset is textured, its vertices moved by world as
    /// add takes it, with their first uv set: drawn at end with the texture through the
    /// textured cover programs, the texture's alpha times `alpha` (the alpha the fixed
    /// function's lit vertices carry) meeting the device's alpha test. False, with nothing
    /// added, under a world add refuses, for a mesh without a uv set or without the programs.
    [[nodiscard]] bool add_textured(const Mesh& mesh, const AttributeRange& run, const Matrix& world,
                                    TextureHandle texture, float alpha, const void* owner = nullptr);
    /// The gathered positions and triangles (16-bit indices into the positions) not yet drawn.
    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<uint16_t>& indices() const { return indices_; }
    /// Draws what was gathered, with the device's view and projection, and stops gathering.
    /// The fixed function and the world transform are as before after.
    void end(RenderDevice& device);

private:
    void draw(RenderDevice& device);
    // The untextured batch and every textured group.
    void draw_all(RenderDevice& device);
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
    static constexpr uint32_t kKeptMatrices = 4;
    // What one owner's add left in the batch (indices from 0) and what it was made from: a
    // vehicle standing still adds the same every frame.
    struct Kept {
        uint64_t revision = 0;
        std::vector<float> uvs;  // two a position, for a textured add
        std::vector<AttributeRange> runs;
        Matrix matrices[kKeptMatrices];
        uint32_t count = 0;
        std::vector<Vec3> positions;
        std::vector<uint16_t> indices;
        // A flattened add: all its positions lie in one plane, its first `front` indices are
        // the triangles that wind one way in that plane and the rest the other way; `ref` is
        // its largest triangle wound as the first ones.
        bool planar = false;
        uint32_t front = 0;
        Vec3 ref[3];
    };
    // Sorts a plain add's triangles by their winding in the plane every position lies in
    // (the plane of `world`'s flattening) and marks it planar; leaves it as it is otherwise.
    static void sort_by_winding(Kept& k, const Matrix& world);
    // A planar add laid: indices [at, at + front) wind as ref, the next `back` the other way.
    // The device culls one of the two wholly, so the draw hands it only the other.
    struct Sided {
        size_t at = 0;
        uint32_t front = 0, back = 0;
        Vec3 ref[3];
    };
    // Drops from the gathered indices the triangles of planar adds that the device's cull
    // mode would cull under its view and projection.
    void drop_culled(const RenderDevice& device);
    std::vector<Sided> sided_;
    // The owner's kept add when it was made from these; null otherwise.
    Kept* kept(const void* owner, const Mesh& mesh, const AttributeRange* runs, size_t run_count,
               const Matrix* matrices, uint32_t count);
    // The slot an add fills, emptied: kept for the owner from now on and marked with its
    // sources, or a scratch one without an owner or with too many matrices.
    Kept& keep(const void* owner, const Mesh& mesh, const AttributeRange* runs, size_t run_count,
               const Matrix* matrices, uint32_t count);
    // Lays a kept add after what is gathered (room was made).
    void lay(const Kept& k);
    // The textured runs gathered for one texture and alpha.
    struct Textured {
        TextureHandle texture;
        float alpha = 1;
        std::vector<float> vertices;  // x, y, z, u, v
        std::vector<uint16_t> indices;
    };
    void draw_textured(RenderDevice& device, Textured& t);
    bool active_ = false;
    std::vector<Textured> textured_;
    uint32_t vertex_program_ = 0, pixel_program_ = 0;
    std::vector<Vec3> positions_;
    std::vector<uint16_t> indices_;
    std::unordered_map<const Mesh*, Welds> welds_;
    std::unordered_map<const void*, Kept> kept_;
    Kept scratch_;  // an add without an owner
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
