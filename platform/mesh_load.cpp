// Building meshes from the Mesh objects of .x files.
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mesh.h"
#include "platform/platform_log.h"
#include "platform/skin.h"
#include "platform/xfile.h"

namespace {

// Turns the Mesh objects of .x files into drawable meshes with materials, skin and face adjacency.
// One object goes through a MeshSource, which holds the data as the file indexes it, then a
// SplitVertices table, from which the vertex and index buffers are written and the bone weights
// moved over. Positions and faces have to be read before the child objects, whose counts and
// indices are checked against them. Loading a whole file walks the frame tree, gathers each mesh
// with its accumulated matrix and merges the parts into one mesh. Failures return false up the
// whole chain.
bool bad(const XFileObject& o, const char* why) {
    platform_log("xfile: mesh \"%s\": %s", o.name().c_str(), why);
    return false;
}

// The reads are chained in the order the values lie in the object: diffuse with alpha, power,
// specular, emissive. The first one that fails ends the chain, and the material is refused.
bool read_material(const XFileObject& o, MeshMaterial& out) {
    XValueReader r(o);
    Material& m = out.material;
    bool ok = r.real(m.diffuse.r) && r.real(m.diffuse.g) && r.real(m.diffuse.b) && r.real(m.diffuse.a) &&
              r.real(m.power) && r.real(m.specular.r) && r.real(m.specular.g) && r.real(m.specular.b) &&
              r.real(m.emissive.r) && r.real(m.emissive.g) && r.real(m.emissive.b);
    if (!ok) return false;
    // The object gives three values each for specular and emissive, so their alphas are set here.
    m.specular.a = 1;
    m.emissive.a = 1;
    m.ambient = ColorValue{};
    out.texture_file.clear();
    for (uint32_t i = 0; i < o.child_count(); ++i) {
        const XFileObject* c = o.child(i);
        // The first texture name found is taken and the search stops; a material without one keeps
        // the empty name set above and still loads.
        if (c && c->type() == XTemplate::texture_filename) {
            XValueReader t(*c);
            if (!t.string(out.texture_file)) return false;
            break;
        }
    }
    return true;
}

// Faces have differing corner counts, so each one is a slice of the flat list: a triangle followed
// by a quad are {0, 3} and {3, 4}.
struct Face {
    uint32_t first, count;  // into the corner list
};

// A Mesh object as the file gives it, before its vertices are split by normal.
struct MeshSource {
    uint32_t vertex_count = 0, face_count = 0;
    // Indexed by the file's vertex number, as uv is; corners and the skin's vertex lists hold such
    // numbers.
    std::vector<Vec3> pos;
    std::vector<Face> faces;
    std::vector<uint32_t> corners;
    // Triangles the faces fan into. The sum is 64 bits wide so that it cannot wrap before it is
    // compared with the limit.
    uint64_t triangles = 0;
    std::vector<Vec3> normals;
    std::vector<uint32_t> normal_corners;  // per corner, into normals
    std::vector<Vec2> uv;
    std::vector<uint32_t> face_material;
    struct Weights {
        std::string name;
        std::vector<uint32_t> vertices;
        std::vector<float> weights;
        Matrix offset;
    };
    std::vector<Weights> skin;
    // Set when the object has a skin header, so that a skin is built even if no bone follows.
    bool has_skin_header = false;
};

// The mesh's vertices as drawn: one per (vertex, normal) pair met in the faces.
struct SplitVertices {
    std::vector<uint32_t> source, normal;  // per output vertex: the file's vertex and normal
    std::vector<uint32_t> corner_out;      // per corner: its output vertex
};

// Positions and faces; every count is checked against the data before it is kept.
bool read_vertices_and_faces(const XFileObject& o, MeshSource& m) {
    XValueReader r(o);
    uint32_t& nv = m.vertex_count;
    uint32_t& nf = m.face_count;
    // The count is tested before the resize, so a bad number in the file does not lead to a huge
    // allocation. No vertices at all is an error too.
    if (!r.count(nv, 3) || nv == 0 || nv > kMeshMaxElements) return bad(o, "bad vertex count");
    m.pos.resize(nv);
    for (Vec3& p : m.pos)
        if (!r.real(p.x) || !r.real(p.y) || !r.real(p.z)) return bad(o, "vertices run past the data");
    if (!r.count(nf, 1) || nf == 0 || nf > kMeshMaxElements) return bad(o, "bad face count");
    m.faces.resize(nf);
    for (Face& f : m.faces) {
        uint32_t k = 0;
        // Fewer than three corners would make k - 2 below wrap around. A count larger than the
        // values left is refused before the loop starts.
        if (!r.dword(k) || k < 3 || k > r.remaining()) return bad(o, "bad face corner count");
        f.first = static_cast<uint32_t>(m.corners.size());
        f.count = k;
        for (uint32_t c = 0; c < k; ++c) {
            uint32_t v = 0;
            if (!r.dword(v)) return bad(o, "faces run past the data");
            // Later steps index pos, uv and the split tables with these numbers and do not test
            // them again.
            if (v >= nv) return bad(o, "face index past the vertex count");
            m.corners.push_back(v);
        }
        // A fan over k corners has k - 2 triangles: one for a triangle, two for a quad, four for a
        // hexagon.
        m.triangles += k - 2;
    }
    if (m.triangles > kMeshMaxElements) return bad(o, "too many faces");
    m.face_material.assign(nf, 0);
    return true;
}

// Normals with a normal face for each face, corner for corner.
bool read_normals(const XFileObject& o, const XFileObject& c, MeshSource& m) {
    XValueReader cr(c);
    uint32_t nn = 0, nfn = 0;
    // A count of zero passes here but fails at the first normal index, since no index is below
    // zero. After success the normals are therefore not empty, which later steps use as the sign
    // that normal_corners is filled.
    if (!cr.count(nn, 3)) return bad(o, "bad normal count");
    m.normals.resize(nn);
    for (Vec3& n : m.normals)
        if (!cr.real(n.x) || !cr.real(n.y) || !cr.real(n.z)) return bad(o, "normals run past the data");
    if (!cr.count(nfn, 1) || nfn != m.face_count) return bad(o, "normal faces do not match the faces");
    m.normal_corners.resize(m.corners.size());
    for (const Face& f : m.faces) {
        uint32_t k = 0;
        // The corner counts have to agree face by face, because the normal indices are stored at
        // the same positions as the vertex indices in corners.
        if (!cr.dword(k) || k != f.count) return bad(o, "normal face does not match its face");
        for (uint32_t j = 0; j < k; ++j) {
            uint32_t n = 0;
            if (!cr.dword(n) || n >= nn) return bad(o, "bad normal index");
            m.normal_corners[f.first + j] = n;
        }
    }
    return true;
}

bool read_texture_coords(const XFileObject& o, const XFileObject& c, MeshSource& m) {
    XValueReader cr(c);
    uint32_t n = 0;
    // Texture coordinates go with the file's vertices, not with corners, so there must be exactly
    // one pair for each vertex and they cause no splitting.
    if (!cr.count(n, 2) || n != m.vertex_count) return bad(o, "texture coordinates do not match the vertices");
    m.uv.resize(n);
    for (Vec2& t : m.uv)
        if (!cr.real(t.x) || !cr.real(t.y)) return bad(o, "texture coordinates run past the data");
    return true;
}

// A material for each face (the last index given repeats to the end) and the materials themselves.
bool read_material_list(const XFileObject& o, const XFileObject& c, MeshSource& m, MeshLoadResult& out) {
    XValueReader cr(c);
    uint32_t nm = 0, ni = 0;
    // There may be fewer indices than faces but not more. The material count is checked at the
    // end, against the materials really found.
    if (!cr.dword(nm) || !cr.count(ni, 1) || ni > m.face_count) return bad(o, "bad material list counts");
    uint32_t last = 0;
    for (uint32_t f = 0; f < m.face_count; ++f) {
        // Once the indices run out, last keeps its value: indices 0, 1 for five faces give 0, 1,
        // 1, 1, 1. With no indices each face gets 0. The range test below also refuses a list of
        // zero materials, as there is at least one face.
        if (f < ni && !cr.dword(last)) return bad(o, "material indices run past the data");
        if (last >= nm) return bad(o, "material index past the material count");
        m.face_material[f] = last;
    }
    // Stops at the announced number, so further materials are ignored. Children of other types are
    // passed over and do not count.
    for (uint32_t i = 0; i < c.child_count() && out.materials.size() < nm; ++i) {
        const XFileObject* mo = c.child(i);
        if (!mo || mo->type() != XTemplate::material) continue;
        MeshMaterial mat;
        if (!read_material(*mo, mat)) return bad(o, "bad material");
        out.materials.push_back(std::move(mat));
    }
    if (out.materials.size() != nm) return bad(o, "fewer materials than the list counts");
    return true;
}

// One bone's vertices, their weights and its offset matrix.
bool read_skin_weights(const XFileObject& o, const XFileObject& c, MeshSource& m) {
    XValueReader cr(c);
    MeshSource::Weights w;
    uint32_t n = 0;
    // Each weight takes two values, a vertex number and a float, hence the 2. All vertex numbers
    // come first, then all weights, then the matrix.
    if (!cr.string(w.name) || !cr.count(n, 2)) return bad(o, "bad skin weights");
    w.vertices.resize(n);
    w.weights.resize(n);
    for (uint32_t& v : w.vertices)
        if (!cr.dword(v) || v >= m.vertex_count) return bad(o, "skin weight vertex past the vertex count");
    for (float& f : w.weights)
        if (!cr.real(f)) return bad(o, "skin weights run past the data");
    // The sixteen values come row by row: k = 6 goes to row 1, column 2.
    for (int k = 0; k < 16; ++k)
        if (!cr.real(w.offset.m[k / 4][k % 4])) return bad(o, "skin offset matrix runs past the data");
    m.skin.push_back(std::move(w));
    return true;
}

// The children in the file's order: normals, texture coordinates, materials, skin weights.
bool read_children(const XFileObject& o, MeshSource& m, MeshLoadResult& out) {
    for (uint32_t i = 0; i < o.child_count(); ++i) {
        bool ref = false;
        const XFileObject* c = o.child(i, &ref);
        // Children that are references to objects elsewhere are passed over; the nested ones are
        // read.
        if (!c || ref) continue;
        bool ok = true;
        switch (c->type()) {
        case XTemplate::mesh_normals: ok = read_normals(o, *c, m); break;
        case XTemplate::mesh_texture_coords: ok = read_texture_coords(o, *c, m); break;
        case XTemplate::mesh_material_list: ok = read_material_list(o, *c, m, out); break;
        // Just the header's presence matters here; its values are not read. Child types without a
        // case below are skipped without an error.
        case XTemplate::xskin_mesh_header: m.has_skin_header = true; break;
        case XTemplate::skin_weights: ok = read_skin_weights(o, *c, m); break;
        default: break;
        }
        if (!ok) return false;
    }
    return true;
}

// One output vertex per (vertex, normal) pair met in the faces, so that a
// vertex with different normals in different faces is split; vertices no
// face uses are kept, as the file gives them.
void split_vertices(const MeshSource& m, SplitVertices& out) {
    const bool has_normals = !m.normals.empty();
    // Most vertices have one normal, so the first normal met for each vertex sits in plain arrays
    // and the map holds just the further ones. 0xFFFFFFFF marks a vertex no corner has reached
    // yet.
    std::vector<uint32_t> first_out(m.vertex_count, 0xFFFFFFFFu), first_normal(m.vertex_count, 0);
    std::unordered_map<uint64_t, uint32_t> extra;
    out.corner_out.resize(m.corners.size());
    for (size_t k = 0; k < m.corners.size(); ++k) {
        const uint32_t v = m.corners[k];
        const uint32_t n = has_normals ? m.normal_corners[k] : 0;
        uint32_t id;
        if (first_out[v] == 0xFFFFFFFFu) {
            id = first_out[v] = static_cast<uint32_t>(out.source.size());
            first_normal[v] = n;
            out.source.push_back(v);
            out.normal.push_back(n);
        } else if (first_normal[v] == n) {
            id = first_out[v];
        } else {
            // The key packs vertex and normal into 64 bits. The offered id is the next free one
            // and counts only if the pair is new. If vertex 5 is met with normals 2, 2 and 7, the
            // first corner makes an output vertex, the second reuses it and the third makes
            // another through the map.
            auto it = extra.emplace((static_cast<uint64_t>(v) << 32) | n, static_cast<uint32_t>(out.source.size()));
            if (it.second) {
                out.source.push_back(v);
                out.normal.push_back(n);
            }
            id = it.first->second;
        }
        out.corner_out[k] = id;
    }
    // Unused vertices go after all used ones. Normal 0 is a valid index for them whenever the mesh
    // has normals, as the list is then not empty.
    for (uint32_t v = 0; v < m.vertex_count; ++v)
        if (first_out[v] == 0xFFFFFFFFu) {
            first_out[v] = static_cast<uint32_t>(out.source.size());
            out.source.push_back(v);
            out.normal.push_back(0);
        }
}

// The mesh's vertices, and its faces fanned into triangles with their materials.
bool build_mesh(const XFileObject& o, const MeshSource& m, const SplitVertices& split, uint32_t options,
                std::unique_ptr<Mesh>& out) {
    const uint32_t vcount = static_cast<uint32_t>(split.source.size());
    if (vcount > kMeshMaxElements) return bad(o, "too many vertices");
    const bool has_normals = !m.normals.empty();
    uint32_t fvf = fvf_xyz | (has_normals ? fvf_normal : 0) | (m.uv.empty() ? 0 : fvf_tex1);
    // Up to 0x10000 vertices the highest index is 0xFFFF, which still fits 16 bits; one more
    // vertex needs 32. The test uses the count after splitting, which can exceed the file's.
    if (vcount > 0x10000) options |= mesh_32bit;
    auto mesh = std::make_unique<Mesh>();
    if (!mesh->create(static_cast<uint32_t>(m.triangles), vcount, options, fvf)) return bad(o, "cannot make the mesh");
    const VertexLayout& l = mesh->layout();
    uint8_t* vb = static_cast<uint8_t*>(mesh->lock_vertex_buffer(0));
    for (uint32_t v = 0; v < vcount; ++v) {
        uint8_t* d = vb + static_cast<size_t>(v) * l.stride;
        // Position and texture coordinates are looked up by the file's vertex, the normal by the
        // pair's own index.
        std::memcpy(d, &m.pos[split.source[v]], 12);
        if (has_normals) std::memcpy(d + l.normal, &m.normals[split.normal[v]], 12);
        if (!m.uv.empty()) std::memcpy(d + l.tex[0], &m.uv[split.source[v]], 8);
    }
    mesh->unlock_vertex_buffer();
    uint32_t* attr = mesh->lock_attribute_buffer(0);
    uint32_t t = 0;
    for (uint32_t f = 0; f < m.face_count; ++f) {
        const Face& face = m.faces[f];
        // Each triangle joins the face's first corner with two consecutive ones: corners a, b, c,
        // d give a, b, c and a, c, d, which keeps the winding. t runs on across faces and ends at
        // m.triangles, the face count the mesh was made with.
        for (uint32_t k = 1; k + 1 < face.count; ++k, ++t) {
            mesh->set_index(t * 3, split.corner_out[face.first]);
            mesh->set_index(t * 3 + 1, split.corner_out[face.first + k]);
            mesh->set_index(t * 3 + 2, split.corner_out[face.first + k + 1]);
            attr[t] = m.face_material[f];
        }
    }
    mesh->unlock_attribute_buffer();
    out = std::move(mesh);
    return true;
}

// The bones, their weights moved over to the split vertices.
bool build_skin(const XFileObject& o, MeshSource& m, const SplitVertices& split, MeshLoadResult& out) {
    // Sized by the file's vertex count, since the weights still name the file's vertices. The
    // remap has to come after all bones are added; split.source tells for each output vertex which
    // file vertex it came from.
    auto info = std::make_unique<SkinInfo>(m.vertex_count);
    // The bones' names and lists are moved out, so m.skin is used up after this.
    for (MeshSource::Weights& w : m.skin)
        if (!info->add_bone(std::move(w.name), w.offset, std::move(w.vertices), std::move(w.weights)))
            return bad(o, "bad skin weights");
    if (!info->remap_vertices(split.source)) return bad(o, "bad skin weights");
    out.skin = std::move(info);
    return true;
}

}  // namespace

bool mesh_load_from_object(const XFileObject& o, uint32_t options, MeshLoadResult& out) {
    out = MeshLoadResult{};
    if (o.type() != XTemplate::mesh) return bad(o, "not a Mesh object");
    MeshSource m;
    if (!read_vertices_and_faces(o, m) || !read_children(o, m, out)) return false;
    SplitVertices split;
    split_vertices(m, split);
    std::unique_ptr<Mesh> mesh;
    if (!build_mesh(o, m, split, options, mesh)) return false;
    if ((!m.skin.empty() || m.has_skin_header) && !build_skin(o, m, split, out)) return false;
    // Epsilon 0 joins vertices at equal positions, so faces remain neighbours across an edge whose
    // vertices were split by normal.
    if (!mesh->generate_adjacency(0.0f, out.adjacency)) return bad(o, "cannot build adjacency");
    // The mesh is handed over last: after a failure out.mesh is empty, though materials or skin
    // may already be filled.
    out.mesh = std::move(mesh);
    return true;
}

namespace {

// A loaded mesh and the product of the matrices of the frames around it.
struct Placed {
    MeshLoadResult part;
    Matrix world;
};

// Recurses through frames and adds meshes in file order. One mesh that fails ends the whole load,
// while objects of other types are passed over.
bool collect(const XFileObject& o, const Matrix& parent, uint32_t options, std::vector<Placed>& parts) {
    if (o.type() == XTemplate::mesh) {
        Placed p;
        if (!mesh_load_from_object(o, options, p.part)) return false;
        p.world = parent;
        parts.push_back(std::move(p));
        return true;
    }
    if (o.type() != XTemplate::frame) return true;
    Matrix local;
    if (const XFileObject* m = o.first_child_of(XTemplate::frame_transform_matrix))
        if (!xfile_read_matrix(*m, local)) return bad(o, "bad frame matrix");
    // The frame's own matrix is on the left: a point goes through it first, then through the
    // frames outside it.
    const Matrix world = local * parent;
    for (uint32_t i = 0; i < o.child_count(); ++i) {
        bool ref = false;
        const XFileObject* c = o.child(i, &ref);
        if (c && !ref && !collect(*c, world, options, parts)) return false;
    }
    return true;
}

// The plain grey a part without a material list is drawn in.
MeshMaterial stand_in_material() {
    MeshMaterial grey;
    grey.material.diffuse = ColorValue{0.5f, 0.5f, 0.5f, 1};
    return grey;
}

bool merge(std::vector<Placed>& parts, uint32_t options, MeshLoadResult& out) {
    // A file without materials is still a model to draw: each such part takes the stand-in.
    for (Placed& p : parts)
        if (p.part.materials.empty()) p.part.materials.push_back(stand_in_material());
    // A single part that needs no transform is moved over whole, with its skin and adjacency as
    // they were built.
    if (parts.size() == 1 && matrix_is_identity(parts[0].world)) {
        out = std::move(parts[0].part);
        return true;
    }
    uint32_t fvf = fvf_xyz;
    uint64_t vcount = 0, fcount = 0;
    for (const Placed& p : parts) {
        // The merged format has normals or texture coordinates if at least one part has them.
        fvf |= p.part.mesh->fvf() & (fvf_normal | fvf_tex1);
        vcount += p.part.mesh->vertex_count();
        fcount += p.part.mesh->face_count();
    }
    if (vcount > kMeshMaxElements || fcount > kMeshMaxElements) return false;
    if (vcount > 0x10000) options |= mesh_32bit;
    auto mesh = std::make_unique<Mesh>();
    if (!mesh->create(static_cast<uint32_t>(fcount), static_cast<uint32_t>(vcount), options, fvf)) return false;
    uint8_t* vb = static_cast<uint8_t*>(mesh->lock_vertex_buffer(0));
    uint32_t* attr = mesh->lock_attribute_buffer(0);
    uint32_t vbase = 0, fbase = 0;
    for (Placed& p : parts) {
        Mesh part;
        // Bringing each part to the common format gives it the merged mesh's layout, so whole
        // vertices can be copied by stride.
        if (!p.part.mesh->clone_fvf(options, fvf, part)) return false;
        // Taken before this part's materials are appended: if three are there already, its
        // attribute 1 becomes 4. vbase and fbase shift its indices and faces in the same way.
        const uint32_t mbase = static_cast<uint32_t>(out.materials.size());
        for (MeshMaterial& m : p.part.materials) out.materials.push_back(std::move(m));
        const VertexLayout& l = part.layout();
        for (uint32_t v = 0; v < part.vertex_count(); ++v) {
            uint8_t* d = vb + static_cast<size_t>(vbase + v) * l.stride;
            std::memcpy(d, part.vertex_data() + static_cast<size_t>(v) * l.stride, l.stride);
            const Vec3 q = vec3_transform_coord(part.position(v), p.world);
            std::memcpy(d, &q, 12);
            if (l.normal >= 0) {
                Vec3 n;
                std::memcpy(&n, d + l.normal, 12);
                n = vec3_normalize(vec3_transform_normal(n, p.world));
                std::memcpy(d + l.normal, &n, 12);
            }
        }
        for (uint32_t f = 0; f < part.face_count(); ++f) {
            for (uint32_t c = 0; c < 3; ++c) mesh->set_index((fbase + f) * 3 + c, vbase + part.index(f * 3 + c));
            attr[fbase + f] = mbase + part.attribute_data()[f];
        }
        vbase += part.vertex_count();
        fbase += part.face_count();
    }
    if (!mesh->generate_adjacency(0.0f, out.adjacency)) return false;
    out.mesh = std::move(mesh);
    return true;
}

// The label serves the log lines. merge returns false without logging, so its failure is reported
// here.
bool load_file(const XFile& file, const char* label, uint32_t options, MeshLoadResult& out) {
    out = MeshLoadResult{};
    std::vector<Placed> parts;
    for (uint32_t i = 0; i < file.top_level_count(); ++i)
        if (!collect(*file.top_level(i), Matrix(), options, parts)) return false;
    if (parts.empty()) {
        platform_log("xfile: %s holds no mesh", label);
        return false;
    }
    if (!merge(parts, options, out)) {
        platform_log("xfile: %s: the meshes cannot be merged", label);
        return false;
    }
    return true;
}

}  // namespace

// If the file cannot be opened, out keeps what it held; any later failure comes after load_file
// has reset it.
bool mesh_load_from_x(const char* path, uint32_t options, MeshLoadResult& out) {
    XFile file;
    if (!file.open_file(path)) return false;
    return load_file(file, path, options, out);
}

bool mesh_load_from_x_memory(const void* data, size_t size, uint32_t options, MeshLoadResult& out) {
    XFile file;
    if (!file.open_memory(data, size)) return false;
    return load_file(file, "memory", options, out);
}
