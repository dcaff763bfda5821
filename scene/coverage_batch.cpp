// The coverage pass's gathered positions and their one draw.
#include "scene/coverage_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/run.h"
#include "platform/render_programs.h"
#include "platform/render_states_kept.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"

namespace {

// 16-bit indices reach this many vertices; a larger batch is drawn in parts.
constexpr size_t kBatchVertices = 0x10000;

// The homogeneous coordinate of every vertex a world moves is world._44: positive and the
// same for all, as under a directional light's shadow flattening, so dividing by it here
// puts each vertex where the device's own division would.
bool flattening_world(const Matrix& world) {
    return world._14 == 0 && world._24 == 0 && world._34 == 0 && world._44 > 0 && std::isfinite(world._44);
}

}  // namespace

void CoverageBatch::begin(uint32_t vertex_program, uint32_t pixel_program) {
    active_ = true;
    vertex_program_ = vertex_program;
    pixel_program_ = pixel_program;
    positions_.clear();
    indices_.clear();
    sided_.clear();
    for (Textured& t : textured_) t.vertices.clear(), t.indices.clear();
}

bool CoverageBatch::add(const Mesh& mesh, const AttributeRange* runs, size_t run_count, const Matrix& world,
                        const void* owner) {
    if (!flattening_world(world)) return false;
    uint64_t vertices = 0;
    for (size_t k = 0; k < run_count; ++k) vertices += runs[k].vertex_count;
    if (vertices > kBatchVertices || !room(static_cast<uint32_t>(vertices))) return false;
    if (const Kept* k = kept(owner, mesh, runs, run_count, &world, 1)) {
        lay(*k);
        return true;
    }
    Kept& out = keep(owner, mesh, runs, run_count, &world, 1);
    const std::vector<uint32_t>& rep = welds(mesh);
    const float inverse = 1.0f / world._44;
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    slots_.assign(mesh.vertex_count(), kNone);
    for (size_t r = 0; r < run_count; ++r) {
        const AttributeRange& run = runs[r];
        for (uint32_t i = run.face_start * 3; i < (run.face_start + run.face_count) * 3; ++i) {
            const uint32_t v = rep[mesh.index(i)];
            if (slots_[v] == kNone) {
                slots_[v] = static_cast<uint32_t>(out.positions.size());
                const Vec4 p = vec3_transform(mesh.position(v), world);
                out.positions.push_back(Vec3{p.x * inverse, p.y * inverse, p.z * inverse});
            }
            out.indices.push_back(static_cast<uint16_t>(slots_[v]));
        }
    }
    sort_by_winding(out, world);
    lay(out);
    return true;
}

CoverageBatch::Kept* CoverageBatch::kept(const void* owner, const Mesh& mesh, const AttributeRange* runs,
                                         size_t run_count, const Matrix* matrices, uint32_t count) {
    if (!owner) return nullptr;
    const auto found = kept_.find(owner);
    if (found == kept_.end()) return nullptr;
    Kept& k = found->second;
    if (k.revision != mesh.revision() || k.count != count || k.runs.size() != run_count) return nullptr;
    for (size_t r = 0; r < run_count; ++r) {
        const AttributeRange &a = k.runs[r], &b = runs[r];
        if (a.attrib_id != b.attrib_id || a.face_start != b.face_start || a.face_count != b.face_count ||
            a.vertex_start != b.vertex_start || a.vertex_count != b.vertex_count)
            return nullptr;
    }
    // Bit for bit: a world that moved at all is transformed again.
    if (std::memcmp(k.matrices, matrices, sizeof(Matrix) * count) != 0) return nullptr;
    return &k;
}

CoverageBatch::Kept& CoverageBatch::keep(const void* owner, const Mesh& mesh, const AttributeRange* runs,
                                         size_t run_count, const Matrix* matrices, uint32_t count) {
    Kept* slot = &scratch_;
    if (owner && count <= kKeptMatrices) {
        // Nodes come and go: a table grown this large is begun again.
        if (kept_.size() > 16384) kept_.clear();
        slot = &kept_[owner];
        slot->revision = mesh.revision();
        slot->runs.assign(runs, runs + run_count);
        std::copy(matrices, matrices + count, slot->matrices);
        slot->count = count;
    }
    slot->positions.clear();
    slot->indices.clear();
    slot->uvs.clear();
    slot->planar = false;
    slot->front = 0;
    return *slot;
}

void CoverageBatch::sort_by_winding(Kept& k, const Matrix& world) {
    k.planar = false;
    k.front = static_cast<uint32_t>(k.indices.size());
    if (k.indices.empty() || k.positions.empty()) return;
    // A flattening's linear part spans a plane: its normal lies across the two rows that
    // span the most.
    const Vec3 rows[3] = {{world._11, world._12, world._13}, {world._21, world._22, world._23},
                          {world._31, world._32, world._33}};
    Vec3 n = vec3_cross(rows[0], rows[1]);
    for (const Vec3& c : {vec3_cross(rows[1], rows[2]), vec3_cross(rows[2], rows[0])})
        if (vec3_length_sq(c) > vec3_length_sq(n)) n = c;
    const float length = vec3_length(n);
    if (!(length > 0) || !std::isfinite(length)) return;
    n = n / length;
    // Every position must lie in that plane, within what rounding moves it: an add whose
    // world does not flatten keeps both windings.
    const Vec3 o = k.positions[0];
    float extent = 0, off = 0, scale = 0;
    for (const Vec3& p : k.positions) {
        const Vec3 d = p - o;
        extent = std::fmax(extent, std::fmax(std::fabs(d.x), std::fmax(std::fabs(d.y), std::fabs(d.z))));
        scale = std::fmax(scale, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
        off = std::fmax(off, std::fabs(vec3_dot(d, n)));
    }
    if (!(off <= 1e-3f * extent + 1e-6f * scale)) return;
    // The triangles winding with the normal first, those winding against it after.
    // Scratch kept by the run, so that a frame's covers allocate nothing.
    struct Against {
        std::vector<uint16_t> indices;
    };
    std::vector<uint16_t>& against = current_run().part<Against>().indices;
    against.clear();
    size_t to = 0;
    float largest = -1;
    for (size_t t = 0; t + 2 < k.indices.size(); t += 3) {
        const uint16_t i[3] = {k.indices[t], k.indices[t + 1], k.indices[t + 2]};
        const Vec3 &a = k.positions[i[0]], &b = k.positions[i[1]], &c = k.positions[i[2]];
        const float s = vec3_dot(vec3_cross(b - a, c - a), n);
        if (std::fabs(s) > largest) {
            largest = std::fabs(s);
            // The reference winds as the first group does.
            k.ref[0] = a, k.ref[1] = s < 0 ? c : b, k.ref[2] = s < 0 ? b : c;
        }
        if (s < 0) {
            against.insert(against.end(), i, i + 3);
        } else {
            std::copy(i, i + 3, k.indices.begin() + static_cast<std::ptrdiff_t>(to));
            to += 3;
        }
    }
    if (!(largest > 0)) return;
    std::copy(against.begin(), against.end(), k.indices.begin() + static_cast<std::ptrdiff_t>(to));
    k.front = static_cast<uint32_t>(to);
    k.planar = true;
}

void CoverageBatch::lay(const Kept& k) {
    const uint32_t base = static_cast<uint32_t>(positions_.size());
    positions_.insert(positions_.end(), k.positions.begin(), k.positions.end());
    const size_t at = indices_.size();
    if (k.planar) {
        Sided s;
        s.at = at;
        s.front = k.front;
        s.back = static_cast<uint32_t>(k.indices.size()) - k.front;
        std::copy(k.ref, k.ref + 3, s.ref);
        sided_.push_back(s);
    }
    indices_.resize(at + k.indices.size());
    uint16_t* to = indices_.data() + at;
    for (size_t i = 0; i < k.indices.size(); ++i) to[i] = static_cast<uint16_t>(base + k.indices[i]);
}

const std::vector<uint32_t>& CoverageBatch::welds(const Mesh& mesh) {
    const uint32_t n = mesh.vertex_count();
    // Meshes come and go: a table grown this large is begun again.
    if (welds_.size() > 4096) welds_.clear();
    Welds& w = welds_[&mesh];
    std::vector<uint32_t>& rep = w.rep;
    if (w.revision == mesh.revision() && rep.size() == n) return rep;
    w.revision = mesh.revision();
    // Equal positions are neighbours in their lexicographic order; a position that is not
    // a number is welded to nothing.
    std::vector<uint32_t> order(n);
    rep.resize(n);
    for (uint32_t v = 0; v < n; ++v) order[v] = rep[v] = v;
    auto less = [&](uint32_t a, uint32_t b) {
        const Vec3 p = mesh.position(a), q = mesh.position(b);
        if (p.x != q.x) return p.x < q.x;
        if (p.y != q.y) return p.y < q.y;
        if (p.z != q.z) return p.z < q.z;
        return a < b;
    };
    auto finite = [&](uint32_t v) {
        const Vec3 p = mesh.position(v);
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    order.erase(std::remove_if(order.begin(), order.end(), [&](uint32_t v) { return !finite(v); }), order.end());
    std::sort(order.begin(), order.end(), less);
    for (size_t k = 1; k < order.size(); ++k) {
        const Vec3 p = mesh.position(order[k]), q = mesh.position(order[k - 1]);
        if (p.x == q.x && p.y == q.y && p.z == q.z) rep[order[k]] = rep[order[k - 1]];
    }
    return rep;
}

bool CoverageBatch::room(uint32_t vertices) {
    if (vertices > kBatchVertices) return false;
    if (positions_.size() + vertices <= kBatchVertices) return true;
    RenderDevice* device = node_device();
    if (!device) return false;
    draw(*device);
    return true;
}

bool CoverageBatch::add_blended(const Mesh& mesh, const AttributeRange& run, const Matrix* matrices, uint32_t count,
                                const void* owner) {
    if (count == 0 || run.vertex_count > kBatchVertices) return false;
    const float w = matrices[0]._44;
    for (uint32_t j = 0; j < count; ++j) {
        const Matrix& m = matrices[j];
        if (m._14 != 0 || m._24 != 0 || m._34 != 0 || m._44 != w) return false;
    }
    if (!(w > 0) || !std::isfinite(w)) return false;
    // The weights the device reads: those before an index slot; a missing one reads as 0.
    const VertexLayout& l = mesh.layout();
    const uint32_t stored = l.blend_weights == 0 || l.weights < 0 ? 0 : l.indexed_blend ? l.blend_weights - 1 : l.blend_weights;
    const uint32_t used = count - 1;
    if (used > 0 && stored == 0) return false;
    if (run.face_count == 0) return true;
    if (!room(run.vertex_count)) return false;
    if (const Kept* k = kept(owner, mesh, &run, 1, matrices, count)) {
        lay(*k);
        return true;
    }
    Kept& out = keep(owner, mesh, &run, 1, matrices, count);
    const float inverse = 1.0f / w;
    const uint8_t* data = mesh.vertex_data();
    for (uint32_t v = 0; v < run.vertex_count; ++v) {
        const uint32_t n = run.vertex_start + v;
        const Vec3 at = mesh.position(n);
        float weights[4] = {};
        if (stored > 0) std::memcpy(weights, data + static_cast<size_t>(n) * l.stride + l.weights, std::min(stored, 4u) * 4);
        float sum = 0;
        Vec4 p{0, 0, 0, 0};
        for (uint32_t j = 0; j < used; ++j) {
            const float wj = j < stored && j < 4 ? weights[j] : 0.0f;
            sum += wj;
            const Vec4 q = vec3_transform(at, matrices[j]);
            p.x += wj * q.x, p.y += wj * q.y, p.z += wj * q.z;
        }
        const Vec4 q = vec3_transform(at, matrices[used]);
        p.x += (1 - sum) * q.x, p.y += (1 - sum) * q.y, p.z += (1 - sum) * q.z;
        out.positions.push_back(Vec3{p.x * inverse, p.y * inverse, p.z * inverse});
    }
    for (uint32_t i = run.face_start * 3; i < (run.face_start + run.face_count) * 3; ++i)
        out.indices.push_back(static_cast<uint16_t>(mesh.index(i) - run.vertex_start));
    // Every matrix flattens onto the same plane when the vehicle's shadow flattening is the
    // last of each; the positions are checked against the first's plane all the same.
    sort_by_winding(out, matrices[0]);
    lay(out);
    return true;
}

bool CoverageBatch::takes_textured(const Mesh& mesh, const AttributeRange& run) const {
    const VertexLayout& l = mesh.layout();
    if (l.tex_count == 0 || l.tex[0] < 0 || l.tex_size[0] < 2 || run.vertex_count > kBatchVertices) return false;
    RenderDevice* device = node_device();
    return device && device->program_available(kCoverTexturedVertexProgram) &&
           device->program_available(kCoverTexturedPixelProgram);
}

bool CoverageBatch::add_textured(const Mesh& mesh, const AttributeRange& run, const Matrix& world,
                                 TextureHandle texture, float alpha, const void* owner) {
    if (!flattening_world(world)) return false;
    if (!takes_textured(mesh, run)) return false;
    const VertexLayout& l = mesh.layout();
    RenderDevice* device = node_device();
    if (run.face_count == 0) return true;
    Textured* group = nullptr;
    for (Textured& t : textured_)
        if (t.texture == texture && std::memcmp(&t.alpha, &alpha, sizeof alpha) == 0) group = &t;
    if (!group) {
        // Groups emptied at begin are taken again by the next textures.
        for (Textured& t : textured_)
            if (t.indices.empty()) group = &t;
        if (!group) group = &textured_.emplace_back();
        group->texture = texture;
        group->alpha = alpha;
    }
    if (group->vertices.size() / 5 + run.vertex_count > kBatchVertices) draw_textured(*device, *group);
    const Kept* k = kept(owner, mesh, &run, 1, &world, 1);
    if (!k) {
        Kept& out = keep(owner, mesh, &run, 1, &world, 1);
        const float inverse = 1.0f / world._44;
        const uint8_t* data = mesh.vertex_data();
        for (uint32_t v = 0; v < run.vertex_count; ++v) {
            const uint32_t n = run.vertex_start + v;
            const Vec4 p = vec3_transform(mesh.position(n), world);
            out.positions.push_back(Vec3{p.x * inverse, p.y * inverse, p.z * inverse});
            float uv[2];
            std::memcpy(uv, data + static_cast<size_t>(n) * l.stride + l.tex[0], sizeof uv);
            out.uvs.push_back(uv[0]);
            out.uvs.push_back(uv[1]);
        }
        for (uint32_t i = run.face_start * 3; i < (run.face_start + run.face_count) * 3; ++i)
            out.indices.push_back(static_cast<uint16_t>(mesh.index(i) - run.vertex_start));
        k = &out;
    }
    const uint32_t base = static_cast<uint32_t>(group->vertices.size() / 5);
    for (size_t v = 0; v < k->positions.size(); ++v) {
        const Vec3& p = k->positions[v];
        group->vertices.insert(group->vertices.end(), {p.x, p.y, p.z, k->uvs[2 * v], k->uvs[2 * v + 1]});
    }
    for (const uint16_t i : k->indices) group->indices.push_back(static_cast<uint16_t>(base + i));
    return true;
}

void CoverageBatch::draw_textured(RenderDevice& device, Textured& t) {
    if (!t.indices.empty()) {
        const TextureHandle texture = device.texture(0);
        const Matrix world = device.transform(transform_world);
        device.set_transform(transform_world, matrix_identity());
        set_vertex_matrix_constants(device, 0, device.transform(transform_view) * device.transform(transform_projection));
        device.set_fvf(fvf_xyz | fvf_tex1);
        device.set_texture(0, t.texture);
        set_pixel_vector_constant(device, 7, 0, 0, 0, t.alpha);
        {
            // Fog only tints the colour, which a cover does not write.
            const uint32_t fog = device.render_state(rs_fogenable);
            device.set_render_state(rs_fogenable, 0);
            NodePrograms programs(device, kCoverTexturedVertexProgram, kCoverTexturedPixelProgram);
            (void)device.draw_indexed_primitive_up(prim_triangle_list, 0, static_cast<uint32_t>(t.vertices.size() / 5),
                                                   static_cast<uint32_t>(t.indices.size() / 3), t.indices.data(),
                                                   fmt_index16, t.vertices.data(), 5 * sizeof(float));
            device.set_render_state(rs_fogenable, fog);
        }
        device.set_texture(0, texture);
        device.set_transform(transform_world, world);
    }
    t.vertices.clear();
    t.indices.clear();
}

namespace {

// While this lives, neither the fog nor an alpha test that every alpha of 1 passes is
// applied: fog only tints the colour, which a cover does not write, and a cover's plain
// pixels all have that alpha. The pixels then read nothing of the vertices but their place.
class PlainCoverStates {
public:
    explicit PlainCoverStates(RenderDevice& device) : kept_(device, {rs_fogenable, rs_alphatestenable}) {
        device.set_render_state(rs_fogenable, 0);
        const uint32_t f = device.render_state(rs_alphafunc), ref = device.render_state(rs_alpharef);
        if (f == cmp_always || (f == cmp_greaterequal && ref <= 255) || (f == cmp_greater && ref < 255))
            device.set_render_state(rs_alphatestenable, 0);
    }

private:
    RenderStatesKept kept_;
};

}  // namespace

void CoverageBatch::drop_culled(const RenderDevice& device) {
    const uint32_t cull = device.render_state(rs_cullmode);
    if (sided_.empty() || (cull != cull_cw && cull != cull_ccw)) return;
    const Matrix to_clip = device.transform(transform_view) * device.transform(transform_projection);
    uint16_t* index = indices_.data();
    size_t to = 0, from = 0;
    auto keep = [&](size_t at, size_t count) {
        if (count > 0 && to != at) std::memmove(index + to, index + at, count * sizeof *index);
        to += count;
    };
    for (const Sided& s : sided_) {
        keep(from, s.at - from);
        from = s.at + s.front + s.back;
        // All of an add lies in one plane, whose part before the eye the projection maps
        // keeping or turning every winding alike: the reference's winding on screen tells
        // which group the device keeps. One behind the eye, or edge on, keeps both.
        Vec4 c[3];
        bool ahead = true;
        for (int i = 0; i < 3; ++i) {
            c[i] = vec3_transform(s.ref[i], to_clip);
            ahead = ahead && c[i].w > 0;
        }
        const double area = double(c[0].x) * (double(c[1].y) * c[2].w - double(c[2].y) * c[1].w) -
                            double(c[0].y) * (double(c[1].x) * c[2].w - double(c[2].x) * c[1].w) +
                            double(c[0].w) * (double(c[1].x) * c[2].y - double(c[2].x) * c[1].y);
        if (!ahead || !(area != 0)) {
            keep(s.at, s.front + s.back);
            continue;
        }
        // A negative area winds clockwise on screen, which cull_ccw keeps.
        if ((area < 0) == (cull == cull_ccw))
            keep(s.at, s.front);
        else
            keep(s.at + s.front, s.back);
    }
    keep(from, indices_.size() - from);
    indices_.resize(to);
}

void CoverageBatch::draw(RenderDevice& device) {
    if (!indices_.empty()) drop_culled(device);
    if (!indices_.empty()) {
        const Matrix world = device.transform(transform_world);
        device.set_transform(transform_world, matrix_identity());
        device.set_fvf(fvf_xyz);
        set_vertex_matrix_constants(device, 0, device.transform(transform_view) * device.transform(transform_projection));
        // The depth programs' pixels are plain too: the plain cover's programs place the
        // vertices alike and give the driver nothing to interpolate.
        const bool plain = vertex_program_ == kDepthVertexProgram && pixel_program_ == kDepthPixelProgram &&
                           device.program_available(kCoverVertexProgram) && device.program_available(kCoverPixelProgram);
        {
            const PlainCoverStates states(device);
            NodePrograms programs(device, plain ? kCoverVertexProgram : vertex_program_,
                                  plain ? kCoverPixelProgram : pixel_program_);
            (void)device.draw_indexed_primitive_up(prim_triangle_list, 0, static_cast<uint32_t>(positions_.size()),
                                                   static_cast<uint32_t>(indices_.size() / 3), indices_.data(),
                                                   fmt_index16, positions_.data(), sizeof(Vec3));
        }
        device.set_transform(transform_world, world);
    }
    positions_.clear();
    indices_.clear();
    sided_.clear();
}

void CoverageBatch::draw_all(RenderDevice& device) {
    draw(device);
    for (Textured& t : textured_) draw_textured(device, t);
}

void CoverageBatch::end(RenderDevice& device) {
    draw_all(device);
    active_ = false;
}

CoverageBatch& coverage_batch() { return current_run().part<CoverageBatch>(); }

StencilCoverStates::StencilCoverStates(RenderDevice& device)
    : device_(device), colour_writes_(device.render_state(rs_colorwriteenable)) {
    device.set_render_state(rs_zenable, zb_false);
    device.set_render_state(rs_stencilenable, 1);
    device.set_render_state(rs_colorwriteenable, 0);
    device.set_render_state(rs_stencilfunc, cmp_always);
    device.set_render_state(rs_stencilref, 1);
    device.set_render_state(rs_stencilmask, 0xFFFFFFFFu);
    device.set_render_state(rs_stencilwritemask, 0xFFFFFFFFu);
    device.set_render_state(rs_stencilpass, stencilop_incr);
}

StencilCoverStates::~StencilCoverStates() {
    device_.set_render_state(rs_zenable, zb_true);
    device_.set_render_state(rs_stencilenable, 0);
    device_.set_render_state(rs_colorwriteenable, colour_writes_);
}
