// Skin information, blended-mesh conversion and software skinning.
#include "platform/skin.h"

#include <algorithm>
#include <cstring>

#include "platform/mesh.h"

// Holds which vertices each bone moves and by how much, and applies that in two ways. One
// conversion splits a mesh into groups of faces, each with a small palette of bones, and stores
// blend weights in the vertices for the device to use. The other computes the moved vertices here
// and writes them into a second mesh. Both need a mesh with as many vertices as the skin has, so a
// mesh whose vertices were reordered or split calls for remap_vertices first. Two helpers read the
// finished groups and tell how many matrices each needs.
BlendedMesh::BlendedMesh() = default;
// Defined after mesh.h is included, so that Mesh is a complete type where the owned mesh is
// destroyed.
BlendedMesh::~BlendedMesh() = default;
BlendedMesh::BlendedMesh(BlendedMesh&&) noexcept = default;
BlendedMesh& BlendedMesh::operator=(BlendedMesh&&) noexcept = default;

// Everything is checked before anything is stored, so a refused bone leaves the skin as it was.
// The order of the calls numbers the bones, and update_skinned_mesh expects its transforms in that
// order.
bool SkinInfo::add_bone(std::string name, const Matrix& offset, std::vector<uint32_t> vertices,
                        std::vector<float> weights) {
    if (vertices.size() != weights.size()) return false;
    for (uint32_t v : vertices)
        if (v >= vertex_count_) return false;
    SkinBone b;
    b.name = std::move(name);
    b.offset = offset;
    b.vertices = std::move(vertices);
    b.weights = std::move(weights);
    bones_.push_back(std::move(b));
    return true;
}

// Counts how often each vertex is listed over all bones, whatever the weight. Bones listing {0, 1}
// and {1, 2} give counts 1, 2, 1 and so the answer 2; without bones it is 0.
uint32_t SkinInfo::max_vertex_influences() const {
    std::vector<uint32_t> n(vertex_count_, 0);
    uint32_t most = 0;
    for (const SkinBone& b : bones_)
        for (uint32_t v : b.vertices) most = std::max(most, ++n[v]);
    return most;
}

// Entry v of old_of_new names the old vertex that new vertex v came from. With {2, 0, 2}, a bone
// listing {0, 2} with weights {0.3, 0.7} becomes {1, 0, 2} with {0.3, 0.7, 0.7}. Old vertices that
// no entry names drop out of the bones.
bool SkinInfo::remap_vertices(const std::vector<uint32_t>& old_of_new) {
    for (uint32_t o : old_of_new)
        if (o >= vertex_count_) return false;
    // Each old vertex may have become several new ones.
    std::vector<std::vector<uint32_t>> news(vertex_count_);
    for (uint32_t v = 0; v < old_of_new.size(); ++v) news[old_of_new[v]].push_back(v);
    for (SkinBone& b : bones_) {
        std::vector<uint32_t> vs;
        std::vector<float> ws;
        for (size_t i = 0; i < b.vertices.size(); ++i)
            for (uint32_t nv : news[b.vertices[i]]) {
                vs.push_back(nv);
                ws.push_back(b.weights[i]);
            }
        b.vertices.swap(vs);
        b.weights.swap(ws);
    }
    // From here on the skin fits the new mesh, and further calls are checked against the new
    // count.
    vertex_count_ = static_cast<uint32_t>(old_of_new.size());
    return true;
}

namespace {

// A bone number with its weight, used for a single vertex and also for the sums over a face.
struct Influence {
    uint32_t bone;
    float weight;
};

// Position format with k blend weights.
uint32_t position_format(uint32_t k) { return k == 0 ? fvf_xyz : 0x004u + 2u * k; }

}  // namespace

// Works in steps: influences per vertex, bones per face, faces into groups, vertices copied per
// group, then the new mesh is filled. influence_count and mesh are set at the very end, so out
// holds no mesh when this returns false.
bool SkinInfo::convert_to_blended_mesh(const Mesh& source, uint32_t options, BlendedMesh& out) const {
    out = BlendedMesh{};
    if (source.vertex_count() != vertex_count_ || source.face_count() == 0) return false;
    const uint32_t nv = vertex_count_, nf = source.face_count();
    // Checked up front, because the steps below index their per-vertex lists with these values
    // directly.
    for (uint32_t i = 0; i < nf * 3; ++i)
        if (source.index(i) >= nv) return false;
    // Influences of each vertex, strongest first.
    std::vector<std::vector<Influence>> inf(nv);
    // Weights of zero or less are left out, so they never take a place in a palette.
    for (uint32_t b = 0; b < bones_.size(); ++b)
        for (size_t i = 0; i < bones_[b].vertices.size(); ++i)
            if (bones_[b].weights[i] > 0) inf[bones_[b].vertices[i]].push_back({b, bones_[b].weights[i]});
    for (auto& list : inf)
        std::stable_sort(list.begin(), list.end(), [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
    // Each face's bones: the strongest kMaxBlendInfluences by summed weight over its corners.
    std::vector<std::vector<uint32_t>> face_bones(nf);
    for (uint32_t f = 0; f < nf; ++f) {
        std::vector<Influence> sum;
        for (uint32_t c = 0; c < 3; ++c)
            for (const Influence& i : inf[source.index(f * 3 + c)]) {
                // A bone met at several corners gets one entry with its weights added up, so a
                // bone that pulls weakly at all three can outrank one that pulls harder at a
                // single corner.
                auto it = std::find_if(sum.begin(), sum.end(), [&](const Influence& s) { return s.bone == i.bone; });
                if (it == sum.end())
                    sum.push_back(i);
                else
                    it->weight += i.weight;
            }
        std::stable_sort(sum.begin(), sum.end(), [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
        // Bones dropped here are lost to this face; the weights of those that remain are scaled up
        // to a sum of 1 later.
        if (sum.size() > kMaxBlendInfluences) sum.resize(kMaxBlendInfluences);
        for (const Influence& i : sum) face_bones[f].push_back(i.bone);
    }
    // The palette size shared by all groups: the most bones any face kept, and at least 1. No face
    // needs more than this, so each one fits an empty palette, which the grouping loop relies on
    // to end.
    uint32_t influence = 1;
    for (const auto& fb : face_bones) influence = std::max(influence, static_cast<uint32_t>(fb.size()));

    // Groups: per material, repeated passes each gathering the faces that fit one palette.
    const uint32_t* attrs = source.attribute_data();
    std::vector<uint32_t> order(nf);
    for (uint32_t f = 0; f < nf; ++f) order[f] = f;
    // Brings faces of one material together; being stable, it keeps their source order within it.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return attrs[a] < attrs[b]; });
    std::vector<uint32_t> group_of(nf, 0), new_order;
    new_order.reserve(nf);
    std::vector<uint8_t> placed(nf, 0);
    for (uint32_t s = 0; s < nf;) {
        uint32_t e = s;
        while (e < nf && attrs[order[e]] == attrs[order[s]]) ++e;
        // Each pass starts with an empty palette and takes the faces that still fit. With
        // influence 2 and faces using bones {0, 1}, {2} and {1}, the first pass takes the first
        // and third, the second pass the remaining one.
        for (;;) {
            BoneCombination g;
            g.attrib_id = attrs[order[s]];
            g.face_start = static_cast<uint32_t>(new_order.size());
            std::vector<uint32_t> palette;
            for (uint32_t k = s; k < e; ++k) {
                const uint32_t f = order[k];
                if (placed[f]) continue;
                std::vector<uint32_t> merged = palette;
                for (uint32_t b : face_bones[f])
                    if (std::find(merged.begin(), merged.end(), b) == merged.end()) merged.push_back(b);
                if (merged.size() > influence) continue;
                palette.swap(merged);
                placed[f] = 1;
                // The group is not in the list yet; the present size is the index it will get.
                group_of[f] = static_cast<uint32_t>(out.combinations.size());
                new_order.push_back(f);
            }
            g.face_count = static_cast<uint32_t>(new_order.size()) - g.face_start;
            // The first unplaced face always fits an empty palette, so a pass that took none means
            // the whole material is placed.
            if (g.face_count == 0) break;
            // Unused slots stay kNoBone at the end, which lets bone_combination_blend_count find
            // the last used one.
            g.bone_ids.assign(influence, kNoBone);
            std::copy(palette.begin(), palette.end(), g.bone_ids.begin());
            out.combinations.push_back(std::move(g));
        }
        s = e;
    }

    // Vertices: one copy per group that uses the vertex, weighted by palette position.
    const uint32_t weights = influence - 1;
    const VertexLayout& sl = source.layout();
    // Clears the source's position type and its last-beta flags and puts in the new weight count.
    // The rest of the format is kept, so the other components can be copied across one by one.
    const uint32_t fvf = (source.fvf() & ~(fvf_position_mask | fvf_lastbeta_ubyte4 | fvf_lastbeta_color)) |
                         position_format(weights);
    std::vector<uint32_t> src_of;
    std::vector<uint32_t> idx(static_cast<size_t>(nf) * 3);
    // Maps a source vertex to its copy in the current group; 0xFFFFFFFF means it has none yet.
    std::vector<uint32_t> local(nv, 0xFFFFFFFFu);
    for (BoneCombination& g : out.combinations) {
        std::vector<uint32_t> touched;
        g.vertex_start = static_cast<uint32_t>(src_of.size());
        for (uint32_t k = g.face_start; k < g.face_start + g.face_count; ++k)
            for (uint32_t c = 0; c < 3; ++c) {
                const uint32_t v = source.index(new_order[k] * 3 + c);
                if (local[v] == 0xFFFFFFFFu) {
                    local[v] = static_cast<uint32_t>(src_of.size());
                    src_of.push_back(v);
                    touched.push_back(v);
                }
                idx[k * 3 + c] = local[v];
            }
        g.vertex_count = static_cast<uint32_t>(src_of.size()) - g.vertex_start;
        // Resetting just the entries used makes the next group start fresh, with copies of its
        // own, without clearing the whole table each time.
        for (uint32_t v : touched) local[v] = 0xFFFFFFFFu;
    }
    if (src_of.size() > kMeshMaxElements) return false;
    // Indices of 16 bits reach vertex 65535, so exactly 0x10000 vertices still fit.
    if (src_of.size() > 0x10000) options |= mesh_32bit;
    auto mesh = std::make_unique<Mesh>();
    if (!mesh->create(nf, static_cast<uint32_t>(src_of.size()), options, fvf)) return false;
    const VertexLayout& dl = mesh->layout();
    uint8_t* vb = static_cast<uint8_t*>(mesh->lock_vertex_buffer(0));
    for (const BoneCombination& g : out.combinations) {
        for (uint32_t v = g.vertex_start; v < g.vertex_start + g.vertex_count; ++v) {
            const uint32_t s = src_of[v];
            const uint8_t* sp = source.vertex_data() + static_cast<size_t>(s) * sl.stride;
            uint8_t* d = vb + static_cast<size_t>(v) * dl.stride;
            std::memcpy(d, sp, 12);
            // Weights of this vertex's bones that are in the palette, normalised.
            float w[kMaxBlendInfluences] = {};
            float total = 0;
            for (const Influence& i : inf[s])
                for (uint32_t j = 0; j < influence; ++j)
                    if (g.bone_ids[j] == i.bone) {
                        w[j] = i.weight;
                        total += i.weight;
                    }
            if (total <= 0) {
                // A vertex without bones follows the group's first bone.
                w[0] = 1;
                total = 1;
            }
            // The last weight is not stored, as it is 1 minus the others. With influence 4,
            // palette {4, 7, 1, 3} and a vertex on bones 7 (0.6), 3 (0.2) and 9 (0.2), the total
            // is 0.8 and the weights are 0, 0.75, 0 and 0.25; the first three are written.
            for (uint32_t j = 0; j < weights; ++j) {
                const float x = w[j] / total;
                std::memcpy(d + dl.weights + j * 4, &x, 4);
            }
            if (sl.normal >= 0) std::memcpy(d + dl.normal, sp + sl.normal, 12);
            if (sl.diffuse >= 0) std::memcpy(d + dl.diffuse, sp + sl.diffuse, 4);
            if (sl.specular >= 0) std::memcpy(d + dl.specular, sp + sl.specular, 4);
            if (sl.psize >= 0) std::memcpy(d + dl.psize, sp + sl.psize, 4);
            for (uint32_t t = 0; t < sl.tex_count; ++t) std::memcpy(d + dl.tex[t], sp + sl.tex[t], sl.tex_size[t] * 4);
        }
    }
    mesh->unlock_vertex_buffer();
    uint32_t* attr = mesh->lock_attribute_buffer(0);
    // Faces now carry their group number as attribute; the material stays in the group's
    // attrib_id.
    for (uint32_t k = 0; k < nf; ++k) attr[k] = group_of[new_order[k]];
    mesh->unlock_attribute_buffer();
    for (uint32_t i = 0; i < nf * 3; ++i) mesh->set_index(i, idx[i]);
    std::vector<AttributeRange> table;
    for (uint32_t gi = 0; gi < out.combinations.size(); ++gi) {
        const BoneCombination& g = out.combinations[gi];
        table.push_back({gi, g.face_start, g.face_count, g.vertex_start, g.vertex_count});
    }
    if (!mesh->set_attribute_table(table)) return false;
    out.influence_count = influence;
    out.mesh = std::move(mesh);
    return true;
}

// Adds up each vertex as moved by each of its bones, times the weight. The transforms are used as
// given: the bones' stored offsets are not applied here. Nor are the weights normalised, so a
// vertex's weights should sum to 1.
bool SkinInfo::update_skinned_mesh(const Matrix* bone_transforms, uint32_t transform_count, const Mesh& source,
                                   Mesh& dest) const {
    if (!bone_transforms || transform_count < bones_.size()) return false;
    if (source.vertex_count() != vertex_count_ || dest.vertex_count() != vertex_count_) return false;
    const VertexLayout& sl = source.layout();
    const VertexLayout& dl = dest.layout();
    const bool normals = sl.normal >= 0 && dl.normal >= 0;
    std::vector<Vec3> p(vertex_count_), n(vertex_count_);
    std::vector<uint8_t> moved(vertex_count_, 0);
    for (uint32_t b = 0; b < bones_.size(); ++b) {
        const SkinBone& bone = bones_[b];
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            const uint32_t v = bone.vertices[i];
            const float w = bone.weights[i];
            p[v] += vec3_transform_coord(source.position(v), bone_transforms[b]) * w;
            if (normals) {
                Vec3 sn;
                std::memcpy(&sn, source.vertex_data() + static_cast<size_t>(v) * sl.stride + sl.normal, 12);
                n[v] += vec3_transform_normal(sn, bone_transforms[b]) * w;
            }
            moved[v] = 1;
        }
    }
    uint8_t* d = static_cast<uint8_t*>(dest.lock_vertex_buffer(0));
    for (uint32_t v = 0; v < vertex_count_; ++v) {
        uint8_t* dv = d + static_cast<size_t>(v) * dl.stride;
        const uint8_t* sv = source.vertex_data() + static_cast<size_t>(v) * sl.stride;
        // Vertices that no bone lists keep their source position and normal instead of collapsing
        // to the zero sum.
        if (!moved[v]) {
            std::memcpy(dv, sv, 12);
            if (normals) std::memcpy(dv + dl.normal, sv + sl.normal, 12);
            continue;
        }
        std::memcpy(dv, &p[v], 12);
        if (normals) {
            // A weighted sum of unit normals pointing different ways is shorter than 1, hence the
            // normalising.
            const Vec3 nn = vec3_normalize(n[v]);
            std::memcpy(dv + dl.normal, &nn, 12);
        }
    }
    dest.unlock_vertex_buffer();
    return true;
}

// Counts up to the last used slot, gaps included: {3, 5, kNoBone, kNoBone} gives 2. A group
// without bones gives 0.
uint32_t bone_combination_blend_count(const BoneCombination& c) {
    for (size_t j = c.bone_ids.size(); j-- > 0;)
        if (c.bone_ids[j] != kNoBone) return static_cast<uint32_t>(j + 1);
    return 0;
}

// Finds the first group needing more matrices than allowed. For groups needing 2, 2, 4 and 1 with
// a limit of 2 the answer is 2, so the last group lies past the start too although it would fit.
// If all fit, the answer is the number of groups.
uint32_t skin_software_group_start(const std::vector<BoneCombination>& groups, uint32_t max_blend_matrices) {
    for (uint32_t i = 0; i < groups.size(); ++i)
        if (bone_combination_blend_count(groups[i]) > max_blend_matrices) return i;
    return static_cast<uint32_t>(groups.size());
}
