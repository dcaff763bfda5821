// The vehicles' moving fixed-function meshes placed in the world and drawn a look at a time.
#include "scene/figure_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene/light_node.h"
#include "scene/mesh_node_local.h"

namespace {

// The format fixes the order of a gathered vertex: three position floats, three normal floats and
// one uv pair, 3 + 3 + 2 = 8. The array filled in add, kFloatsPerVertex and the stride given to
// the draw in end all depend on it and must change together.
constexpr uint32_t kFigureFvf = fvf_xyz | fvf_normal | fvf_tex1;
constexpr uint32_t kFloatsPerVertex = 8;

// The indices a light can have: the pool's, or the lowest ones outside it.
uint32_t light_indices() {
    // Capture, switching and restoring all walk this one range; a light outside it is neither
    // recorded nor turned off.
    return std::min<uint32_t>(std::max<uint32_t>(static_cast<uint32_t>(light_slot_end()), render_max_active_lights),
                              render_max_lights);
}

// The weights before an index slot that the mesh stores a vertex.
uint32_t stored_weights(const VertexLayout& l) {
    // A layout without weights answers 0, so takes then admits only a lone matrix.
    if (l.blend_weights == 0 || l.weights < 0) return 0;
    return l.indexed_blend ? l.blend_weights - 1 : l.blend_weights;
}

// A row vector times the matrix, with the translation in the fourth row. The fourth column is not
// read and nothing is divided by w, so the matrix has to be affine.
Vec3 transform_point(const Vec3& p, const Matrix& m) {
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// The fourth row is left out, as a translation must not turn a normal. The length is not corrected
// here; the device normalises when end draws.
Vec3 transform_normal(const Vec3& n, const Matrix& m) {
    return {n.x * m._11 + n.y * m._21 + n.z * m._31, n.x * m._12 + n.y * m._22 + n.z * m._32,
            n.x * m._13 + n.y * m._23 + n.z * m._33};
}

}  // namespace

void FigureBatch::begin() {
    active_ = true;
    lights_.clear();
    // An empty index list marks a look as free. Clearing keeps the looks and their buffers'
    // capacity, so later batches can fill them with fewer allocations.
    for (Look& l : looks_) l.vertices.clear(), l.indices.clear();
}

void FigureBatch::lights(const RenderDevice& device, Lights& out) {
    out.count = 0;
    const uint32_t end = light_indices();
    for (uint32_t i = 0; i < end && out.count < render_max_active_lights; ++i) {
        // A light is read into the next free slot but counted only if the read succeeds, so the
        // entries stay dense and ascending: lights 2 and 5 give index {2, 5} and count 2.
        if (!device.light_enabled(i) || !device.get_light(i, out.light[out.count])) continue;
        out.index[out.count++] = i;
    }
}

bool FigureBatch::same(const Lights& a, const Lights& b) {
    if (a.count != b.count) return false;
    // The comparison is by bytes: 0 against -0 already makes another set, which costs a draw but
    // never merges different lighting.
    for (uint32_t k = 0; k < a.count; ++k)
        if (a.index[k] != b.index[k] || std::memcmp(&a.light[k], &b.light[k], sizeof(Light)) != 0) return false;
    return true;
}

void FigureBatch::apply(RenderDevice& device, const Lights& lights) {
    const uint32_t end = light_indices();
    // All go off first, or a light of the set drawn before would still shine on this one.
    for (uint32_t i = 0; i < end; ++i)
        if (device.light_enabled(i)) device.light_enable(i, false);
    for (uint32_t k = 0; k < lights.count; ++k) {
        device.set_light(lights.index[k], lights.light[k]);
        device.light_enable(lights.index[k], true);
    }
}

bool FigureBatch::takes(const Mesh& mesh, uint32_t count) const {
    // Zero must be refused before count - 1 is formed below, where the unsigned difference would
    // wrap. The upper bound keeps add within its weights array.
    if (!active_ || count == 0 || count > kMaxMatrices) return false;
    const VertexLayout& l = mesh.layout();
    // A gathered vertex has no room for colours or a point size, so a mesh carrying them would
    // lose them.
    if (l.pretransformed || l.normal < 0 || l.diffuse >= 0 || l.specular >= 0 || l.indexed_blend || l.psize >= 0)
        return false;
    // Three matrices need two stored weights; a mesh storing more passes too, and add reads just
    // the first two.
    if (stored_weights(l) < count - 1) return false;
    if (l.tex_count > 0 && (l.tex[0] < 0 || l.tex_size[0] < 2)) return false;
    return true;
}

bool FigureBatch::add(const Mesh& mesh, const AttributeRange& run, const Matrix* matrices, uint32_t count,
                      const Material& material, TextureHandle texture) {
    if (!takes(mesh, count)) return false;
    RenderDevice* device = node_device();
    if (!device) return false;
    // An empty run counts as taken, without making a light set or a look.
    if (run.face_count == 0) return true;
    // The lights the figure would be drawn under now: a figure near a vehicle's lamp is lit
    // by it.
    Lights now;
    lights(*device, now);
    // The index of an equal light set, or lights_.size() when there is none, which is then the
    // index of the set appended.
    uint32_t set = 0;
    while (set < lights_.size() && !same(lights_[set], now)) ++set;
    if (set == lights_.size()) lights_.push_back(now);
    const uint32_t specular = device->render_state(rs_specularenable);
    Look* look = nullptr;
    // Free looks are skipped because they still hold the material, texture and set index of their
    // last use.
    for (Look& l : looks_)
        if (!l.indices.empty() && l.lights == set && l.texture == texture && l.specular == specular &&
            std::memcmp(&l.material, &material, sizeof material) == 0)
            look = &l;
    if (!look) {
        // Looks emptied at begin are taken again by the next ones.
        for (Look& l : looks_)
            if (l.indices.empty()) look = &l;
        if (!look) look = &looks_.emplace_back();
        look->lights = set;
        look->material = material;
        look->texture = texture;
        look->specular = specular;
    }

    // A lone matrix moves normals by its inverse transpose, as the device's normal matrix.
    Matrix normal_matrix = matrices[0];
    // With x scaled by 2, a normal (1, 1, 0) becomes (0.5, 1, 0) and stays perpendicular to its
    // surface. A matrix without an inverse is refused here, before any vertex or index is
    // appended.
    if (count == 1) {
        Matrix inverse;
        if (!matrix_inverse(inverse, matrices[0])) return false;
        normal_matrix = matrix_transpose(inverse);
    }
    const VertexLayout& l = mesh.layout();
    const uint32_t used = count - 1;
    const uint8_t* data = mesh.vertex_data();
    // Taken before the resize, as the number of this run's first vertex: 24 floats already held
    // give 3. The output pointer is taken after it, since growing may move the storage.
    const uint32_t base = static_cast<uint32_t>(look->vertices.size() / kFloatsPerVertex);
    look->vertices.resize(look->vertices.size() + static_cast<size_t>(run.vertex_count) * kFloatsPerVertex);
    float* out = look->vertices.data() + static_cast<size_t>(base) * kFloatsPerVertex;
    for (uint32_t v = 0; v < run.vertex_count; ++v, out += kFloatsPerVertex) {
        const uint8_t* in = data + static_cast<size_t>(run.vertex_start + v) * l.stride;
        Vec3 p, n;
        std::memcpy(&p, in, sizeof p);
        std::memcpy(&n, in + l.normal, sizeof n);
        Vec3 at, normal;
        if (count == 1) {
            at = transform_point(p, matrices[0]);
            normal = transform_normal(n, normal_matrix);
        } else {
            float weights[kMaxMatrices] = {};
            std::memcpy(weights, in + l.weights, used * sizeof(float));
            float sum = 0;
            at = normal = Vec3{0, 0, 0};
            for (uint32_t j = 0; j < used; ++j) {
                sum += weights[j];
                at += weights[j] * transform_point(p, matrices[j]);
                // Blended normals go through the matrices themselves, not through inverse
                // transposes as with a lone matrix.
                normal += weights[j] * transform_normal(n, matrices[j]);
            }
            // The last matrix takes the remainder: weights 0.5 and 0.3 leave 0.2 for matrices[2].
            at += (1 - sum) * transform_point(p, matrices[used]);
            normal += (1 - sum) * transform_normal(n, matrices[used]);
        }
        float uv[2] = {0, 0};
        if (l.tex_count > 0) std::memcpy(uv, in + l.tex[0], sizeof uv);
        const float vertex[kFloatsPerVertex] = {at.x, at.y, at.z, normal.x, normal.y, normal.z, uv[0], uv[1]};
        std::memcpy(out, vertex, sizeof vertex);
    }
    // Mesh indices count from the mesh's first vertex and are moved to the run's place in the
    // look: index 104 with vertex_start 100 and base 30 becomes 34. The run's indices must lie
    // within its own vertex range.
    for (uint32_t i = run.face_start * 3; i < (run.face_start + run.face_count) * 3; ++i)
        look->indices.push_back(base + mesh.index(i) - run.vertex_start);
    return true;
}

void FigureBatch::end(RenderDevice& device) {
    active_ = false;
    bool any = false;
    for (const Look& l : looks_) any = any || !l.indices.empty();
    // With nothing gathered the device is left untouched.
    if (!any) return;
    const Matrix world = device.transform(transform_world);
    const uint32_t blend = device.render_state(rs_vertexblend), normalize = device.render_state(rs_normalizenormals),
                   specular = device.render_state(rs_specularenable);
    const uint32_t vertex_program = device.vertex_shader(), pixel_program = device.pixel_shader();
    const TextureHandle texture = device.texture(0);
    device.set_vertex_shader(0);
    device.set_pixel_shader(0);
    // The vertices are already in world space; any other world would move them twice.
    device.set_transform(transform_world, matrix_identity());
    device.set_render_state(rs_vertexblend, vbf_disable);
    device.set_render_state(rs_normalizenormals, 1);
    device.set_fvf(kFigureFvf);
    // Every light of the pool as it is now, put back after.
    static std::vector<std::pair<bool, Light>> before;
    const uint32_t end = light_indices();
    before.resize(end);
    for (uint32_t i = 0; i < end; ++i) {
        before[i].first = device.light_enabled(i);
        // A light the device cannot describe is noted as off, so it is not enabled again below.
        if (!device.get_light(i, before[i].second)) before[i].first = false;
    }
    Lights now;
    lights(device, now);
    for (uint32_t set = 0; set < lights_.size(); ++set) {
        // A single set equal to the device's lights needs no change. With several sets each one is
        // applied, since the one before it has altered the device.
        if (lights_.size() > 1 || !same(lights_[set], now)) apply(device, lights_[set]);
      for (Look& l : looks_) {
        if (l.indices.empty() || l.lights != set) continue;
        device.set_render_state(rs_specularenable, l.specular);
        device.set_material(l.material);
        device.set_texture(0, l.texture);
        (void)device.draw_indexed_primitive_up(prim_triangle_list, 0,
                                               static_cast<uint32_t>(l.vertices.size() / kFloatsPerVertex),
                                               static_cast<uint32_t>(l.indices.size() / 3), l.indices.data(),
                                               fmt_index32, l.vertices.data(), kFloatsPerVertex * sizeof(float));
        l.vertices.clear();
        l.indices.clear();
      }
    }
    // The same condition under which the loop above called apply, so untouched lights are not
    // written again.
    if (lights_.size() > 1 || (!lights_.empty() && !same(lights_[0], now))) {
        for (uint32_t i = 0; i < end; ++i) {
            if (before[i].first || device.light_enabled(i)) device.set_light(i, before[i].second);
            device.light_enable(i, before[i].first);
        }
    }
    lights_.clear();
    device.set_texture(0, texture);
    device.set_render_state(rs_specularenable, specular);
    device.set_render_state(rs_normalizenormals, normalize);
    device.set_render_state(rs_vertexblend, blend);
    device.set_transform(transform_world, world);
    device.set_vertex_shader(vertex_program);
    device.set_pixel_shader(pixel_program);
}

// Constructed on the first call and shared by all callers, so begin, add and end meet in the same
// batch.
FigureBatch& figure_batch() {
    static FigureBatch batch;
    return batch;
}
