// Mesh storage, locks, cloning, bounds and drawing.
#include "platform/mesh.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/mesh_local.h"
#include "platform/platform_log.h"
#include "platform/skin.h"

// Keeps the mesh in CPU arrays that are the master copy, and mirrors them into device buffers only
// when something is drawn. Writers set a stale flag for the vertices or the indices and take a new
// revision number; the draw calls pick face ranges and pass them to draw_range, which runs upload
// first to obtain missing buffers and copy whatever is stale. Releasing the buffers therefore
// loses no mesh data, and the next draw rebuilds them. Buffers are either slices of shared ones or
// the mesh's own, and shared_ records which, so that release returns them the same way.
Mesh::~Mesh() { release_device_objects(); }

// The counter is shared by all meshes, so two meshes never get the same number; the first touch in
// the process gives 1, and 0 means never touched. Relaxed order is enough because only the
// number's uniqueness matters and no other data is published through it.
void Mesh::touch() {
    static std::atomic<uint64_t> last{0};
    revision_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Every check comes before the first change, so a refused call leaves the mesh and its device
// buffers as they were.
bool Mesh::create(uint32_t face_count, uint32_t vertex_count, uint32_t options, uint32_t fvf) {
    VertexLayout layout;
    if (!fvf_layout(fvf, layout) || layout.pretransformed) return false;
    if (face_count == 0 || vertex_count == 0 || face_count > kMeshMaxElements || vertex_count > kMeshMaxElements)
        return false;
    // 16-bit indices reach 0 to 65535, so exactly 65536 vertices still pass.
    if (!(options & mesh_32bit) && vertex_count > 0x10000) return false;
    release_device_objects();
    options_ = options;
    fvf_ = fvf;
    layout_ = layout;
    vertex_count_ = vertex_count;
    face_count_ = face_count;
    vertices_.assign(static_cast<size_t>(vertex_count) * layout.stride, 0);
    // index_size() reads options_, which must already hold the new value here.
    indices_.assign(static_cast<size_t>(face_count) * 3 * index_size(), 0);
    attributes_.assign(face_count, 0);
    attribute_table_.clear();
    vb_stale_ = ib_stale_ = true;
    touch();
    return true;
}

// The copy is marked stale at the lock, not at the unlock, which does nothing. Write before the
// next draw: that draw clears the flag, and later writes through the same pointer need another
// writing lock to reach the device. The pointer holds until the vertex array is resized.
void* Mesh::lock_vertex_buffer(uint32_t flags) {
    if (!(flags & lock_readonly)) {
        vb_stale_ = true;
        touch();
    }
    return vertices_.data();
}

void* Mesh::lock_index_buffer(uint32_t flags) {
    if (!(flags & lock_readonly)) {
        ib_stale_ = true;
        touch();
    }
    return indices_.data();
}

uint32_t* Mesh::lock_attribute_buffer(uint32_t flags) {
    // Changed attributes make the table stale; a sort builds it again.
    if (!(flags & lock_readonly)) {
        attribute_table_.clear();
        touch();
    }
    return attributes_.data();
}

// Indices are stored as raw bytes, so memcpy reads them without alignment or aliasing trouble.
// With 16-bit indices, i = 5 reads bytes 10 and 11. The caller keeps i in range; it is not
// checked.
uint32_t Mesh::index(uint32_t i) const {
    if (options_ & mesh_32bit) {
        uint32_t v;
        std::memcpy(&v, indices_.data() + static_cast<size_t>(i) * 4, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, indices_.data() + static_cast<size_t>(i) * 2, 2);
    return v;
}

void Mesh::set_index(uint32_t i, uint32_t v) {
    ib_stale_ = true;
    touch();
    if (options_ & mesh_32bit) {
        std::memcpy(indices_.data() + static_cast<size_t>(i) * 4, &v, 4);
    } else {
        // Keeps the low 16 bits only, so 65537 would be stored as 1; create's vertex limit means
        // that valid vertex numbers fit.
        const uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(indices_.data() + static_cast<size_t>(i) * 2, &s, 2);
    }
}

// Relies on the position being the first 12 bytes of each vertex, as clone_fvf and the bounds
// functions do.
Vec3 Mesh::position(uint32_t v) const {
    Vec3 p;
    std::memcpy(&p, vertices_.data() + static_cast<size_t>(v) * layout_.stride, sizeof p);
    return p;
}

bool Mesh::set_attribute_table(const std::vector<AttributeRange>& table) {
    for (const AttributeRange& r : table) {
        // Added in 64 bits, since a start of 0xFFFFFFFF plus a count of 2 would wrap to 1 in 32
        // bits and pass. The old table stays until all ranges have passed.
        if (static_cast<uint64_t>(r.face_start) + r.face_count > face_count_ ||
            static_cast<uint64_t>(r.vertex_start) + r.vertex_count > vertex_count_)
            return false;
    }
    attribute_table_ = table;
    touch();
    return true;
}

bool Mesh::clone_fvf(uint32_t options, uint32_t fvf, Mesh& out) const {
    // Cloning onto itself would let create zero the source before it is read.
    if (&out == this || vertex_count_ == 0) return false;
    if (!out.create(face_count_, vertex_count_, options, fvf)) return false;
    const VertexLayout& a = layout_;
    const VertexLayout& b = out.layout_;
    // Only the weights both formats have are copied; going from one to three leaves the last two
    // at the zero create wrote.
    const uint32_t weights = a.blend_weights < b.blend_weights ? a.blend_weights : b.blend_weights;
    for (uint32_t v = 0; v < vertex_count_; ++v) {
        const uint8_t* s = vertices_.data() + static_cast<size_t>(v) * a.stride;
        uint8_t* d = out.vertices_.data() + static_cast<size_t>(v) * b.stride;
        std::memcpy(d, s, 12);
        if (weights > 0 && a.weights >= 0 && b.weights >= 0) std::memcpy(d + b.weights, s + a.weights, weights * 4);
        if (a.normal >= 0 && b.normal >= 0) std::memcpy(d + b.normal, s + a.normal, 12);
        if (a.psize >= 0 && b.psize >= 0) std::memcpy(d + b.psize, s + a.psize, 4);
        if (a.diffuse >= 0 && b.diffuse >= 0) std::memcpy(d + b.diffuse, s + a.diffuse, 4);
        if (a.specular >= 0 && b.specular >= 0) std::memcpy(d + b.specular, s + a.specular, 4);
        for (uint32_t t = 0; t < a.tex_count && t < b.tex_count; ++t) {
            // Copies the smaller number of coordinates: from 2 to 3, 8 bytes are copied and the
            // third stays 0.
            const uint32_t n = a.tex_size[t] < b.tex_size[t] ? a.tex_size[t] : b.tex_size[t];
            std::memcpy(d + b.tex[t], s + a.tex[t], n * 4);
        }
    }
    for (uint32_t i = 0; i < face_count_ * 3; ++i) out.set_index(i, index(i));
    out.attributes_ = attributes_;
    out.attribute_table_ = attribute_table_;
    // The attributes and table were written directly, after the last set_index, so the contents
    // need a fresh revision.
    out.touch();
    return true;
}

bool Mesh::upload(RenderDevice& device) {
    // Another device, or a shared room no longer the mesh's size: take new buffers.
    if (device_ && (device_ != &device || (shared_ && (vb_taken_ != vertex_count_ || ib_taken_ != face_count_ * 3))))
        release_device_objects();
    device_ = &device;
    // mesh_systemmem is two bits, so both must be set; other options fall to the managed pool.
    const uint32_t pool = (options_ & mesh_systemmem) == mesh_systemmem ? pool_systemmem : pool_managed;
    const uint32_t format = index_size() == 4 ? fmt_index32 : fmt_index16;
    // The kind of buffer is chosen only while neither exists, so one mesh never mixes shared and
    // own buffers.
    if (!vb_ && !ib_) {
        shared_ = (options_ & mesh_software_processing) == 0;
        vb_first_ = ib_first_ = 0;
    }
    if (shared_) {
        if (!vb_) {
            if (!mesh_buffers_take_vertices(device, fvf_, layout_.stride, pool, vertex_count_, vb_, vb_first_))
                return false;
            vb_taken_ = vertex_count_;
            vb_stale_ = true;
        }
        if (!ib_) {
            if (!mesh_buffers_take_indices(device, format, pool, face_count_ * 3, ib_, ib_first_)) return false;
            ib_taken_ = face_count_ * 3;
            ib_stale_ = true;
        }
    } else {
        const uint32_t usage = (options_ & mesh_software_processing) ? usage_softwareprocessing : 0;
        if (!vb_) {
            if (!device.create_vertex_buffer(static_cast<uint32_t>(vertices_.size()), usage, fvf_, pool, vb_))
                return false;
            vb_stale_ = true;
        }
        if (!ib_) {
            if (!device.create_index_buffer(static_cast<uint32_t>(indices_.size()), usage, format, pool, ib_))
                return false;
            ib_stale_ = true;
        }
    }
    if (vb_stale_) {
        // Locks only this mesh's slice: first element 100 at 32 bytes a vertex starts at byte
        // 3200. If the lock fails the flag stays set, and the next draw tries again.
        void* p = device.lock(vb_, vb_first_ * layout_.stride, static_cast<uint32_t>(vertices_.size()), 0);
        if (!p) return false;
        std::memcpy(p, vertices_.data(), vertices_.size());
        device.unlock(vb_);
        vb_stale_ = false;
    }
    if (ib_stale_) {
        void* p = device.lock(ib_, ib_first_ * index_size(), static_cast<uint32_t>(indices_.size()), 0);
        if (!p) return false;
        std::memcpy(p, indices_.data(), indices_.size());
        device.unlock(ib_);
        ib_stale_ = false;
    }
    return true;
}

void Mesh::release_device_objects() {
    if (device_) {
        if (shared_) {
            // Gives back the count taken, because vertex_count_ may have changed since.
            if (vb_) mesh_buffers_give_vertices(*device_, vb_, vb_first_, vb_taken_);
            if (ib_) mesh_buffers_give_indices(*device_, ib_, ib_first_, ib_taken_);
        } else {
            if (vb_) device_->release(vb_);
            if (ib_) device_->release(ib_);
        }
    }
    vb_ = {};
    ib_ = {};
    device_ = nullptr;
    shared_ = false;
    vb_first_ = ib_first_ = vb_taken_ = ib_taken_ = 0;
    vb_stale_ = ib_stale_ = true;
}

// Once a table exists it alone decides: an attribute missing from it draws nothing and gives true.
// Without one, the attributes are scanned at each call.
bool Mesh::draw_subset(RenderDevice& device, uint32_t attrib_id) {
    if (face_count_ == 0) return true;
    // Ranges to draw: the table's entry, or the runs of the attribute buffer when unsorted.
    AttributeRange runs[1];
    const AttributeRange* ranges = nullptr;
    size_t range_count = 0;
    std::vector<AttributeRange> scan;
    for (const AttributeRange& r : attribute_table_) {
        if (r.attrib_id == attrib_id) {
            runs[0] = r;
            ranges = runs;
            range_count = 1;
            break;
        }
    }
    if (attribute_table_.empty()) {
        // Attributes 2, 2, 5, 2 asked for 2 give two runs: faces 0 to 1 and face 3.
        for (uint32_t f = 0; f < face_count_;) {
            uint32_t e = f;
            while (e < face_count_ && attributes_[e] == attributes_[f]) ++e;
            if (attributes_[f] == attrib_id) {
                AttributeRange r;
                r.attrib_id = attrib_id;
                r.face_start = f;
                r.face_count = e - f;
                // A run has at least one face, so lo is always replaced. Indices 4, 9, 6 give
                // start 4 and count 6.
                uint32_t lo = 0xFFFFFFFFu, hi = 0;
                for (uint32_t i = f * 3; i < e * 3; ++i) {
                    const uint32_t v = index(i);
                    lo = v < lo ? v : lo;
                    hi = v > hi ? v : hi;
                }
                r.vertex_start = lo;
                r.vertex_count = hi - lo + 1;
                scan.push_back(r);
            }
            f = e;
        }
        ranges = scan.data();
        range_count = scan.size();
    }
    return draw_range(device, ranges, range_count);
}

bool Mesh::draw_subsets(RenderDevice& device, uint32_t first, uint32_t count) {
    if (count == 0 || face_count_ == 0) return true;
    // The table's entries of the attributes asked for must follow one another face for face,
    // in attribute order, so that one draw gives the faces in the order the draws one an
    // attribute would; an attribute without faces breaks no run.
    AttributeRange run;
    bool found = false;
    uint32_t last = 0;
    for (const AttributeRange& r : attribute_table_) {
        // Subtracting after the lower check avoids overflow in first + count; first 4 and count 3
        // accept 4, 5 and 6.
        if (r.attrib_id < first || r.attrib_id - first >= count || r.face_count == 0) continue;
        if (!found) {
            run = r;
            found = true;
            last = r.attrib_id;
            continue;
        }
        const bool next = r.attrib_id > last && r.face_start == run.face_start + run.face_count;
        last = r.attrib_id;
        // Clearing found drops the partial run, so the loop at the end draws each attribute
        // separately.
        if (!next) {
            found = false;
            break;
        }
        // The merged range spans both: vertices 0 to 9 and 8 to 19 become start 0, count 20.
        const uint32_t end = std::max(run.vertex_start + run.vertex_count, r.vertex_start + r.vertex_count);
        run.vertex_start = std::min(run.vertex_start, r.vertex_start);
        run.vertex_count = end - run.vertex_start;
        run.face_count += r.face_count;
    }
    if (found) return draw_range(device, &run, 1);
    bool ok = true;
    // The draw stands before ok so that a failure does not skip the remaining attributes.
    for (uint32_t i = 0; i < count; ++i) ok = draw_subset(device, first + i) && ok;
    return ok;
}

bool Mesh::draw_range(RenderDevice& device, const AttributeRange* ranges, size_t range_count) {
    if (range_count == 0) return true;
    if (!upload(device)) {
        platform_log("mesh: cannot make device buffers for %u vertices", vertex_count_);
        return false;
    }
    device.set_fvf(fvf_);
    device.set_stream_source(0, vb_, 0, layout_.stride);
    device.set_indices(ib_);
    bool ok = true;
    for (size_t i = 0; i < range_count; ++i) {
        const AttributeRange& r = ranges[i];
        if (r.face_count == 0) continue;
        // vb_first_ goes in as the base vertex, so stored indices and vertex_start stay relative
        // to the mesh. The index start is absolute: ib_first_ 300 and face 10 give 330.
        ok = device.draw_indexed_primitive(prim_triangle_list, static_cast<int32_t>(vb_first_), r.vertex_start,
                                           r.vertex_count, ib_first_ + r.face_start * 3, r.face_count) && ok;
    }
    return ok;
}

bool mesh_compute_bounding_box(const Mesh& mesh, Vec3& min, Vec3& max) {
    return compute_bounding_box(mesh.vertex_data(), mesh.vertex_count(), mesh.vertex_size(), min, max);
}

bool mesh_compute_bounding_sphere(const Mesh& mesh, Vec3& centre, float& radius) {
    return compute_bounding_sphere(mesh.vertex_data(), mesh.vertex_count(), mesh.vertex_size(), centre, radius);
}

// These are defaulted here, where skin.h is included, because destroying the unique_ptr needs the
// complete SkinInfo and the header only declares it.
MeshLoadResult::MeshLoadResult() = default;
MeshLoadResult::~MeshLoadResult() = default;
MeshLoadResult::MeshLoadResult(MeshLoadResult&&) noexcept = default;
MeshLoadResult& MeshLoadResult::operator=(MeshLoadResult&&) noexcept = default;
