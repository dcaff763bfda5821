// Primitive shapes of the demo vehicles and their .x text. Triangles are
// wound clockwise seen from outside (the render device's front faces).
#include "vehicle_shapes.h"

#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "platform/xfile.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

// The buffer holds 95 characters and snprintf cuts off the rest. The skin's matrix, the longest
// format, has 41 fixed ones, which leaves 54 for its three numbers. Indices pass through as
// doubles, which hold any 32-bit value exactly.
void append(std::string& s, const char* format, double a, double b, double c) {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c);
    s += buffer;
}

// A count and a list of vectors as the .x file writes them: "x;y;z;," ... ";".
void write_vectors(std::string& s, const std::vector<Vec3>& list) {
    s += "  " + std::to_string(list.size()) + ";\n";
    for (size_t i = 0; i < list.size(); ++i) {
        append(s, "  %.4f;%.4f;%.4f;", list[i].x, list[i].y, list[i].z);
        s += i + 1 < list.size() ? ",\n" : ";\n";
    }
}

// A count and the triangles, each "3;a,b,c;," ... ";".
void write_faces(std::string& s, const std::vector<uint32_t>& triangles) {
    const size_t nf = triangles.size() / 3;
    s += "  " + std::to_string(nf) + ";\n";
    for (size_t i = 0; i < nf; ++i) {
        append(s, "  3;%.0f,%.0f,%.0f;", triangles[3 * i], triangles[3 * i + 1], triangles[3 * i + 2]);
        s += i + 1 < nf ? ",\n" : ";\n";
    }
}

// The skin of a mesh whose vertices each follow one bone wholly.
void write_skin(std::string& s, const ShapeMesh& mesh) {
    if (mesh.bones.empty()) return;
    s += "  XSkinMeshHeader { 1; 1; " + std::to_string(mesh.bones.size()) + "; }\n";
    for (const ShapeBone& b : mesh.bones) {
        const size_t n = b.vertices.size();
        s += "  SkinWeights {\n   \"" + b.name + "\";\n   " + std::to_string(n) + ";\n   ";
        for (size_t i = 0; i < n; ++i) s += std::to_string(b.vertices[i]) + (i + 1 < n ? "," : ";\n   ");
        for (size_t i = 0; i < n; ++i) s += i + 1 < n ? "1.0," : "1.0;\n";
        // Takes a vertex from the mesh's space into the bone's by subtracting the bone's position:
        // a vertex at height 1.5 on a bone at 1.2 lands 0.3 above it.
        append(s, "   1,0,0,0, 0,1,0,0, 0,0,1,0, %.4f,%.4f,%.4f,1;;\n  }\n", -b.at.x, -b.at.y, -b.at.z);
    }
}

void write_frame(std::string& s, const ShapeFrame& f, int depth) {
    const std::string pad(static_cast<size_t>(depth) * 1, ' ');
    s += pad + "Frame " + f.name + " {\n";
    char m[160];
    std::snprintf(m, sizeof(m), "%s FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %.4f,%.4f,%.4f,1;; }\n",
                  pad.c_str(), f.at.x, f.at.y, f.at.z);
    s += m;
    const ShapeMesh& mesh = f.mesh;
    // A frame without triangles is written as a bare joint, and its children still follow.
    if (!mesh.triangles.empty()) {
        const size_t nv = mesh.positions.size(), nf = mesh.triangles.size() / 3;
        s += pad + " Mesh {\n";
        write_vectors(s, mesh.positions);
        write_faces(s, mesh.triangles);
        s += "  MeshNormals {\n";
        write_vectors(s, mesh.normals);
        // The format gives normals a face list of their own. vertex() adds one normal for each
        // position, so the same indices serve both.
        write_faces(s, mesh.triangles);
        s += "  }\n";
        if (!mesh.texture.empty()) {
            s += "  MeshTextureCoords {\n  " + std::to_string(nv) + ";\n";
            for (size_t i = 0; i < nv; ++i) {
                char uv[64];
                std::snprintf(uv, sizeof(uv), "  %.4f;%.4f;", mesh.uvs[2 * i], mesh.uvs[2 * i + 1]);
                s += uv;
                s += i + 1 < nv ? ",\n" : ";\n";
            }
            s += "  }\n";
        }
        s += "  MeshMaterialList {\n  " + std::to_string(mesh.materials.size()) + ";\n  " + std::to_string(nf) + ";\n  ";
        for (size_t i = 0; i < nf; ++i) s += std::to_string(mesh.face_materials[i]) + (i + 1 < nf ? "," : ";;\n");
        for (size_t k = 0; k < mesh.materials.size(); ++k) {
            const ShapeColour& c = mesh.materials[k];
            s += "  Material {\n";
            char rgba[96];
            std::snprintf(rgba, sizeof(rgba), "   %.3f;%.3f;%.3f;%.3f;;\n   24.000;\n", c.r, c.g, c.b, c.a);
            s += rgba;
            s += "   0.250;0.250;0.250;;\n   0.000;0.000;0.000;;\n";
            // The texture hangs on material 0 alone, so the surface meant to show it must be the
            // first to ask material() for its colour.
            if (k == 0 && !mesh.texture.empty()) s += "   TextureFilename { \"" + mesh.texture + "\"; }\n";
            s += "  }\n";
        }
        s += "  }\n";
        write_skin(s, mesh);
        s += " }\n";
    }
    for (const ShapeFrame& c : f.children) write_frame(s, c, depth + 1);
    s += pad + "}\n";
}

}  // namespace

int ShapeMesh::material(ShapeColour c) {
    // Colours match only when exactly equal. Entries are added at the end, so numbers already
    // given out stay good.
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].r == c.r && materials[i].g == c.g && materials[i].b == c.b && materials[i].a == c.a)
            return static_cast<int>(i);
    materials.push_back(c);
    return static_cast<int>(materials.size() - 1);
}

// Keeps the lists in step, with two uvs entries to each position, as write_frame expects. Equal
// points are not merged, because faces that meet at a sharp edge need a normal each.
uint32_t ShapeMesh::vertex(const Vec3& p, const Vec3& n, float u, float v) {
    positions.push_back(p);
    normals.push_back(vec3_normalize(n));
    uvs.push_back(u);
    uvs.push_back(v);
    return static_cast<uint32_t>(positions.size() - 1);
}

void ShapeMesh::triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward, int m) {
    const Vec3 n = vec3_cross(positions[b] - positions[a], positions[c] - positions[a]);
    // For (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1), so with outward (0,0,-1) b and c
    // change places. Only the sign counts: outward needs no unit length, and callers may list
    // corners either way round.
    if (vec3_dot(n, outward) < 0) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
    face_materials.push_back(m);
}

// Corners 0 to 3 go round one end and 4 to 7 round the other in the same order. The body must be
// convex, since outward is taken as away from its centre.
void ShapeMesh::slab(const Vec3 (&k)[8], ShapeColour colour) {
    const int m = material(colour);
    Vec3 centre{0, 0, 0};
    for (const Vec3& p : k) centre += p * 0.125f;
    // Faces as corner quads: the two ends and the four sides between them.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        const Vec3 mid = (k[f[0]] + k[f[1]] + k[f[2]] + k[f[3]]) * 0.25f;
        Vec3 n = vec3_cross(k[f[1]] - k[f[0]], k[f[2]] - k[f[0]]);
        // When the first three corners coincide or lie on one line they give no normal, so the
        // last three are tried.
        if (vec3_length(n) < 1e-6f) n = vec3_cross(k[f[2]] - k[f[1]], k[f[3]] - k[f[1]]);
        if (vec3_dot(n, mid - centre) < 0) n = -1.0f * n;
        uint32_t i[4];
        for (int j = 0; j < 4; ++j) i[j] = vertex(k[f[j]], n);
        triangle(i[0], i[1], i[2], n, m);
        triangle(i[0], i[2], i[3], n, m);
    }
}

void ShapeMesh::box(const Vec3& c, const Vec3& s, ShapeColour colour) {
    const Vec3 h = s * 0.5f;
    const Vec3 k[8] = {{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
                       {c.x + h.x, c.y + h.y, c.z - h.z}, {c.x - h.x, c.y + h.y, c.z - h.z},
                       {c.x - h.x, c.y - h.y, c.z + h.z}, {c.x + h.x, c.y - h.y, c.z + h.z},
                       {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z}};
    slab(k, colour);
}

void ShapeMesh::wing(float x0, float x1, float root_le, float root_te, float tip_le, float tip_te, float y, float t,
                     ShapeColour colour, bool upright) {
    const float h = 0.5f * t;
    // The tip is 0.6 times as thick as the root: with t 0.2 the root reaches 0.1 to either side of
    // y and the tip 0.06.
    Vec3 k[8] = {{x0, y - h, root_te}, {x0, y - h, root_le}, {x0, y + h, root_le}, {x0, y + h, root_te},
                 {x1, y - h * 0.6f, tip_te}, {x1, y - h * 0.6f, tip_le}, {x1, y + h * 0.6f, tip_le},
                 {x1, y + h * 0.6f, tip_te}};
    // Exchanging x and y mirrors the body, which does no harm because slab() works out the outward
    // side afresh. With y 0.5 and x1 2 the tip stands at height 2.5.
    if (upright) {
        // The span runs up from y: x0/x1 become heights, the thickness goes across.
        for (Vec3& p : k) p = {p.y - y, p.x + y, p.z};
    }
    slab(k, colour);
}

// The profile holds pairs of z and radius, at least two, and z must not fall from one to the next:
// the side normals take their direction from dz and would point inwards.
void ShapeMesh::lathe(const Matrix& place, const std::vector<float>& profile, int segments, ShapeColour colour,
                      float sx, float sy) {
    const int m = material(colour);
    const size_t rings = profile.size() / 2;
    const Vec3 tip0 = vec3_transform_coord({0, 0, profile[0]}, place);
    const Vec3 tip1 = vec3_transform_coord({0, 0, profile[2 * (rings - 1)]}, place);
    const Vec3 axis = vec3_normalize(tip1 - tip0);
    for (size_t r = 0; r + 1 < rings; ++r) {
        const float z0 = profile[2 * r], r0 = profile[2 * r + 1];
        const float z1 = profile[2 * r + 2], r1 = profile[2 * r + 3];
        const float dz = z1 - z0, dr = r1 - r0;
        for (int s = 0; s < segments; ++s) {
            uint32_t q[4];
            Vec3 out{0, 0, 0};
            for (int j = 0; j < 4; ++j) {
                const int seg = s + (j == 1 || j == 2 ? 1 : 0);
                const bool far = j >= 2;
                const float a = kTwoPi * static_cast<float>(seg) / static_cast<float>(segments);
                const float rad = far ? r1 : r0, z = far ? z1 : z0;
                const Vec3 local{std::cos(a) * rad * sx, std::sin(a) * rad * sy, z};
                // With equal radii dr is 0 and the normal points straight out; a narrowing step
                // tips it forward. Dividing by sx and sy suits it to an oval section, and the
                // floor of 0.01 prevents a division by zero.
                const Vec3 n_local{std::cos(a) * dz / std::fmax(sx, 0.01f), std::sin(a) * dz / std::fmax(sy, 0.01f), -dr};
                const Vec3 p = vec3_transform_coord(local, place);
                const Vec3 n = vec3_transform_normal(n_local, place);
                out += n;
                // On the last segment seg reaches segments, so the seam has vertices of its own
                // with u 1 and the texture does not run backwards there.
                q[j] = vertex(p, n, static_cast<float>(seg) / static_cast<float>(segments),
                              static_cast<float>(r + (far ? 1 : 0)) / static_cast<float>(rings - 1));
            }
            // Where a ring has radius 0 its edge shrinks to a point; the triangle on that edge is
            // dropped and the other one closes the tip.
            if (vec3_length(positions[q[0]] - positions[q[1]]) > 1e-5f) triangle(q[0], q[1], q[2], out, m);
            if (vec3_length(positions[q[2]] - positions[q[3]]) > 1e-5f) triangle(q[0], q[2], q[3], out, m);
        }
    }
    // Flat caps where the profile ends with a radius.
    for (int end = 0; end < 2; ++end) {
        const size_t r = end == 0 ? 0 : rings - 1;
        const float rad = profile[2 * r + 1];
        if (rad <= 0.0f) continue;
        const Vec3 n = end == 0 ? -1.0f * axis : axis;
        const Vec3 centre = end == 0 ? tip0 : tip1;
        // Caps get their own vertices with the axis as normal, so the rim stays sharp against the
        // rounded side.
        const uint32_t c = vertex(centre, n);
        for (int s = 0; s < segments; ++s) {
            uint32_t e[2];
            for (int j = 0; j < 2; ++j) {
                const float a = kTwoPi * static_cast<float>(s + j) / static_cast<float>(segments);
                e[j] = vertex(vec3_transform_coord({std::cos(a) * rad * sx, std::sin(a) * rad * sy, profile[2 * r]}, place), n);
            }
            triangle(c, e[0], e[1], n, m);
        }
    }
}

// Returns the stored child itself, to be filled in place. Treat the reference as good only until
// the same parent gets another child.
ShapeFrame& ShapeFrame::child(const std::string& child_name, const Vec3& position) {
    children.push_back(ShapeFrame{child_name, position, {}, {}});
    return children.back();
}

std::string shape_to_x(const ShapeFrame& root) {
    std::string s = "xof 0303txt 0032\n";
    write_frame(s, root, 0);
    return s;
}

bool write_shape(const std::string& path, const ShapeFrame& root) {
    std::vector<uint8_t> binary;
    // Converting first means that a model which does not parse leaves an existing file untouched.
    if (!xfile_text_to_binary(shape_to_x(root), binary)) {
        std::fprintf(stderr, "make_content: the model %s does not parse\n", path.c_str());
        return false;
    }
    FILE* f = open_file(path.c_str(), "wb");
    const bool written = f && std::fwrite(binary.data(), 1, binary.size(), f) == binary.size();
    if (f) std::fclose(f);
    if (!written) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
