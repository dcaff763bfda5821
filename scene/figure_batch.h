// The fixed-function meshes of the vehicles' lit pass that move by their own matrices (the
// crews' blended figures, the animated parts) gathered by look into one draw each. A
// software driver spends on each draw several times what a few hundred vertices cost, and
// every figure of a fleet takes a draw a bone group: here each group is placed in the world
// as the device's vertex blending places it, and all the groups of one material and texture
// are drawn at the end in one draw through the identity world, lit as they were.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math3d.h"
#include "platform/mesh.h"
#include "platform/render_device.h"

/// Placed vertices gathered between begin and end. Main thread only.
class FigureBatch {
public:
    /// Blend matrices a run may name at most, as the device's vertex blending.
    static constexpr uint32_t kMaxMatrices = 4;
    /// Starts gathering.
    void begin();
    bool active() const { return active_; }
    /// Whether a run of the mesh under `count` matrices can be gathered: position and normal
    /// floats, no vertex colours, no indexed blending, and as many weights as the matrices
    /// need (count - 1, the last matrix taking what they leave).
    [[nodiscard]] bool takes(const Mesh& mesh, uint32_t count) const;
    /// Adds the run's faces, its vertices placed by the matrices as the device places them
    /// (positions and normals blended by the weights; normals by the inverse transpose of a
    /// lone matrix), to be drawn at end with the material and texture under the lights the
    /// device has now. False, with nothing added, when takes refuses.
    [[nodiscard]] bool add(const Mesh& mesh, const AttributeRange& run, const Matrix* matrices, uint32_t count,
                           const Material& material, TextureHandle texture);
    /// Draws what was gathered, a draw a material and texture, with normals normalised and
    /// the specular switch each had, under the lights each had, and stops gathering. The
    /// world transform, the lights and the states set are as before after.
    void end(RenderDevice& device);

private:
    // The lights the fixed function lights a draw with: the lowest enabled indices.
    struct Lights {
        uint32_t count = 0;
        uint32_t index[render_max_active_lights] = {};
        Light light[render_max_active_lights];
    };
    struct Look {
        uint32_t lights = 0;  // the index of its lights in lights_
        Material material;
        TextureHandle texture;
        uint32_t specular = 0;  // the device's specular switch at the add
        std::vector<float> vertices;  // position, normal, uv
        std::vector<uint32_t> indices;
    };
    // The lights the device lights a draw with now.
    static void lights(const RenderDevice& device, Lights& out);
    static bool same(const Lights& a, const Lights& b);
    // The device's lights set to these: the others in the pool off.
    static void apply(RenderDevice& device, const Lights& lights);
    bool active_ = false;
    std::vector<Lights> lights_;  // those of the gathered looks
    std::vector<Look> looks_;
};

/// The program's one batch.
FigureBatch& figure_batch();
