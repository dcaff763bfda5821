// The vehicles' lit meshes gathered by model and drawn together, and the copies of a
// mesh those draws read.
#include "scene/vehicle_instances.h"

#include <algorithm>
#include <cstring>

#include "app/pass_flag.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "platform/mesh.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"

namespace {

// The source format the copies take: what every loaded mesh node is converted to.
constexpr uint32_t kSourceFvf = fvf_xyz | fvf_normal | fvf_tex1;
// Vertices of all the copies of one mesh together at most: a large model is drawn as it is.
constexpr uint32_t kCopiesVertices = 1u << 18;

// Folds one value into a running hash. The result depends on the order of the calls, so the same
// values in another order give another hash.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// Hashes the bit pattern, so 0.0 and -0.0 differ here though they compare equal. Two such nodes
// merely land under different keys and are drawn separately.
uint64_t mix_float(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return mix(h, bits);
}

// Takes eight bytes at a time through memcpy, which needs no alignment, then the rest: 20 bytes
// make two words and a tail of 4. The low byte of the length goes into the tail's top byte, so
// that trailing zeros still count.
uint64_t hash_bytes(uint64_t h, const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = mix(h, w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p + i, n - i);
    return mix(h, tail ^ (static_cast<uint64_t>(n) << 56));
}

}  // namespace

bool make_instance_copies(const Mesh& source, InstanceCopies& out) {
    const auto& table = source.attribute_table();
    const uint32_t vertices = source.vertex_count(), faces = source.face_count();
    if (source.fvf() != kSourceFvf || table.empty() || vertices == 0 || faces == 0) return false;
    // With 5000 vertices the limit would allow 52 copies, cut to 16; with 100000 it allows 2; with
    // 140000 just 1, which the next line refuses.
    const uint32_t copies = std::min(kVehicleInstancesPerDraw, kCopiesVertices / vertices);
    if (copies < 2) return false;
    // Summed in 64 bits so that it can't wrap before the comparison. Faces outside the table are
    // not copied, so the new mesh is sized by this sum and not by the source's face count.
    uint64_t table_faces = 0;
    for (const AttributeRange& r : table) table_faces += r.face_count;
    if (table_faces == 0 || table_faces > faces) return false;
    const uint32_t all_vertices = vertices * copies, all_faces = static_cast<uint32_t>(table_faces) * copies;
    // 16 bit indices reach 65536 vertices. 4000 vertices times 16 is 64000 and stays with them;
    // 5000 times 16 is 80000 and needs 32 bits. The source's own flag is dropped first, since it
    // speaks for the source's size.
    const uint32_t options = (source.options() & ~mesh_32bit) | (all_vertices > 0x10000 ? mesh_32bit : 0u);
    auto mesh = std::make_unique<Mesh>();
    if (!mesh->create(all_faces, all_vertices, options, kVehicleInstanceFvf)) return false;

    const uint32_t in_stride = source.vertex_size(), out_stride = mesh->vertex_size();
    // The slot is appended behind the source's vertex as two floats, so each new vertex needs at
    // least 8 bytes more.
    if (out_stride < in_stride + 8) return false;
    auto* v = static_cast<uint8_t*>(mesh->lock_vertex_buffer(0));
    for (uint32_t k = 0; k < copies; ++k) {
        const float slot[2] = {static_cast<float>(k), 0.0f};
        for (uint32_t i = 0; i < vertices; ++i) {
            uint8_t* to = v + (static_cast<size_t>(k) * vertices + i) * out_stride;
            std::memcpy(to, source.vertex_data() + static_cast<size_t>(i) * in_stride, in_stride);
            std::memcpy(to + in_stride, slot, sizeof slot);
        }
    }
    mesh->unlock_vertex_buffer();

    // Faces range by range, each range's copies in turn; the table names the first n copies
    // of each attribute.
    std::vector<AttributeRange> copied;
    uint32_t* attributes = mesh->lock_attribute_buffer(0);
    uint32_t face = 0;
    for (const AttributeRange& r : table) {
        const uint32_t first = face;
        for (uint32_t k = 0; k < copies; ++k) {
            for (uint32_t f = r.face_start; f < r.face_start + r.face_count; ++f, ++face) {
                // Each copy's indices are moved to its own vertices: in a mesh of 100 vertices,
                // source index 7 becomes 207 in copy 2.
                for (uint32_t c = 0; c < 3; ++c) mesh->set_index(face * 3 + c, source.index(f * 3 + c) + k * vertices);
                // A face holds one attribute, yet it belongs to several of the nested ranges
                // below. It gets the number of the one copy range, and the table set at the end
                // carries the rest.
                attributes[face] = r.attrib_id * kVehicleInstancesPerDraw;
            }
        }
        // The ranges for 1, 2, ... copies share their first face and grow from there. For
        // attribute 2 with 10 faces, n = 3 gives attribute 34 and 30 faces. The vertex span
        // reaches into the last copy: 100 vertices a copy and a range of 20 make 220.
        for (uint32_t n = 1; n <= copies; ++n) {
            AttributeRange a;
            a.attrib_id = r.attrib_id * kVehicleInstancesPerDraw + n - 1;
            a.face_start = first;
            a.face_count = r.face_count * n;
            a.vertex_start = r.vertex_start;
            a.vertex_count = (n - 1) * vertices + r.vertex_count;
            copied.push_back(a);
        }
    }
    mesh->unlock_attribute_buffer();
    if (!mesh->set_attribute_table(copied)) return false;
    // out is filled after everything has succeeded, so a failed call leaves it as it was.
    out.mesh = std::move(mesh);
    out.revision = source.revision();
    out.copies = copies;
    return true;
}

// Looks up the programs once for the whole pass; add then tests the flag for each node. Nodes left
// from an earlier begin without an end are dropped undrawn.
void VehicleInstances::begin() {
    RenderDevice* device = node_device();
    active_ = true;
    programs_ = device && device->program_available(kVehicleInstancedVertexProgram) &&
                node_programs_available(kVehicleVertexProgram, kVehiclePixelProgram);
    groups_.clear();
    by_key_.clear();
}

uint64_t VehicleInstances::content(const Mesh& mesh) {
    // Meshes come and go: a table grown this large is begun again.
    if (contents_.size() > 4096) contents_.clear();
    Content& c = contents_[&mesh];
    // A new entry starts at revision 0, which is therefore not accepted as a stored hash; a mesh
    // whose revision is 0 is hashed on each call.
    if (c.revision == mesh.revision() && c.revision != 0) return c.hash;
    uint64_t h = mix(mix(mix(0, mesh.fvf()), mesh.vertex_count()), mesh.face_count());
    // Hashes what the mesh holds and not its address, so separately loaded meshes with the same
    // vertices, indices and attribute table come out equal and can share a draw.
    h = hash_bytes(h, mesh.vertex_data(), static_cast<size_t>(mesh.vertex_count()) * mesh.vertex_size());
    for (uint32_t i = 0; i < mesh.face_count() * 3; ++i) h = mix(h, mesh.index(i));
    for (const AttributeRange& r : mesh.attribute_table()) {
        h = mix(mix(mix(h, r.attrib_id), r.face_start), r.face_count);
        h = mix(mix(h, r.vertex_start), r.vertex_count);
    }
    c.revision = mesh.revision();
    c.hash = h;
    return h;
}

// What the vehicle program path draws the two nodes with, besides the mesh and the world:
// the same textures, colours, bump map and reflection.
bool VehicleInstances::same_look(const MeshNode& a, const MeshNode& b) const {
    // Compares exactly, with no tolerance, because one node's look is drawn for the whole group.
    // The loop below relies on add having checked that both nodes' arrays reach material_count.
    if (a.material_count != b.material_count || a.bump_map.id != b.bump_map.id || a.reflection != b.reflection ||
        a.bump_strength != b.bump_strength)
        return false;
    for (uint32_t i = 0; i < a.material_count; ++i) {
        const ColorValue &x = a.subset_materials[i].diffuse, &y = b.subset_materials[i].diffuse;
        if (!(a.subset_textures[i] == b.subset_textures[i]) || x.r != y.r || x.g != y.g || x.b != y.b || x.a != y.a)
            return false;
    }
    return true;
}

// Keeps a pointer to the node, not a copy, so the node and its mesh have to live until end has
// run. All refusals come before anything is stored.
bool VehicleInstances::add(MeshNode& node) {
    if (!active_ || !node.loaded_mesh || node.material_count == 0) return false;
    const Mesh& mesh = *node.loaded_mesh;
    if (mesh.fvf() != kSourceFvf || mesh.attribute_table().empty()) return false;
    if (node.subset_materials.size() < node.material_count || node.subset_textures.size() < node.material_count)
        return false;
    if (!programs_) return false;
    const int32_t filter = scene_proxy().subset_filter;
    // The key merely narrows the search. It takes in whatever makes two nodes differ in a draw:
    // mesh contents, filter, bump map, reflection, textures and colours.
    uint64_t key = mix(mix(content(mesh), static_cast<uint64_t>(static_cast<uint32_t>(filter))), node.bump_map.id);
    key = mix_float(mix_float(key, node.reflection), node.bump_strength);
    for (uint32_t i = 0; i < node.material_count; ++i) {
        const ColorValue& c = node.subset_materials[i].diffuse;
        key = mix_float(mix_float(mix_float(mix_float(mix(key, node.subset_textures[i].id), c.r), c.g), c.b), c.a);
    }
    // Holds positions in groups_ and not pointers, because groups_ moves its elements when it
    // grows.
    std::vector<uint32_t>& same_key = by_key_[key];
    for (uint32_t g : same_key) {
        // Different looks can share a key, so each candidate is compared again before the node
        // joins it.
        Group& group = groups_[g];
        if (group.filter == filter && same_look(*group.first, node) &&
            content(*group.first->loaded_mesh) == content(mesh)) {
            group.nodes.push_back(&node);
            return true;
        }
    }
    same_key.push_back(static_cast<uint32_t>(groups_.size()));
    Group group;
    group.first = &node;
    group.key = key;
    group.filter = filter;
    group.nodes.push_back(&node);
    groups_.push_back(std::move(group));
    return true;
}

void VehicleInstances::end(RenderDevice& device) {
    // Cleared before the drawing, so that an add made during it is refused and groups_ can't grow
    // under the loop.
    active_ = false;
    SceneProxy& p = scene_proxy();
    for (Group& group : groups_) {
        // The filter may have changed since the nodes were added; each group is drawn under the
        // one it was gathered with.
        const ScopedPassFlag filter(p.subset_filter, group.filter);
        group.first->mesh_node_render_instances(device, group.nodes.data(), static_cast<uint32_t>(group.nodes.size()));
    }
    groups_.clear();
    by_key_.clear();
}

VehicleInstances& vehicle_instances() { return current_run().part<VehicleInstances>(); }
