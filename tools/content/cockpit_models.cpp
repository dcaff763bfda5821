/*
 * Builds flat-coloured or textured meshes from simple shapes and prints them as text .x files. A
 * caller adds a material first and passes its index to the shape calls, which append vertices and
 * triangles to shared lists; text() then reads the lists without changing them. Face indices count
 * from 0 in the order of adding, so entries are only ever appended. No index is checked, so a
 * material index must come from the same model.
 */
#include "cockpit_models.h"

#include <cmath>
#include <cstdio>

int XModel::material(const XMaterial& m) {
    materials_.push_back(m);
    return static_cast<int>(materials_.size()) - 1;
}

int XModel::vertex(float x, float y, float z, float u, float v) {
    vertices_.push_back({x, y, z, u, v});
    return static_cast<int>(vertices_.size()) - 1;
}

// Keeps two lists in step: three vertex indices in faces_ for one entry in face_materials_. text()
// takes the face count from the latter and reads faces_ at 3 * f.
void XModel::face(int a, int b, int c, int material) {
    faces_.push_back(a);
    faces_.push_back(b);
    faces_.push_back(c);
    face_materials_.push_back(material);
}

// Expects x1 < x2 and y1 < y2; swapping just one pair turns the winding round, so the quad faces
// +z. Texture v runs downwards, 0 at y2 and 1 at y1, which keeps a picture upright.
void XModel::quad(float x1, float y1, float x2, float y2, float z, int m) {
    const int a = vertex(x1, y1, z, 0, 1), b = vertex(x1, y2, z, 0, 0);
    const int c = vertex(x2, y2, z, 1, 0), d = vertex(x2, y1, z, 1, 1);
    face(a, b, c, m);
    face(a, c, d, m);
}

void XModel::triangle(float x1, float y1, float x2, float y2, float x3, float y3, float z, int m) {
    const int a = vertex(x1, y1, z, 0, 0), b = vertex(x2, y2, z, 0, 0), c = vertex(x3, y3, z, 0, 0);
    // Clockwise from -z: the signed area in x right, y up must be negative.
    const float area = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
    // Either corner order works: (0,0), (0,1), (1,0) gives -1 and is kept, while the reverse order
    // gives +1 and has b and c swapped.
    if (area < 0) face(a, b, c, m);
    else face(a, c, b, m);
}

// Needs the first corner to be the smaller in x, y and z, or sides turn inward. Each side has its
// own four vertices, 24 in all, so that the texture spans each side in full.
void XModel::box(float x1, float y1, float z1, float x2, float y2, float z2, int m) {
    auto side = [&](float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz, float dx,
                    float dy, float dz) {
        const int a = vertex(ax, ay, az, 0, 1), b = vertex(bx, by, bz, 0, 0);
        const int c = vertex(cx, cy, cz, 1, 0), d = vertex(dx, dy, dz, 1, 1);
        face(a, b, c, m);
        face(a, c, d, m);
    };
    side(x1, y1, z1, x1, y2, z1, x2, y2, z1, x2, y1, z1);  // front (-z)
    side(x2, y1, z2, x2, y2, z2, x1, y2, z2, x1, y1, z2);  // back
    side(x1, y1, z2, x1, y2, z2, x1, y2, z1, x1, y1, z1);  // left
    side(x2, y1, z1, x2, y2, z1, x2, y2, z2, x2, y1, z2);  // right
    side(x1, y2, z1, x1, y2, z2, x2, y2, z2, x2, y2, z1);  // top
    side(x1, y1, z2, x1, y1, z1, x2, y1, z1, x2, y1, z2);  // bottom
}

// Makes a fan round the centre: 4 segments give 5 vertices and 4 faces. The count must not be 0,
// since it is a divisor.
void XModel::disc(float cx, float cy, float radius, float z, int segments, int m) {
    const int centre = vertex(cx, cy, z, 0.5f, 0.5f);
    int first = -1, previous = -1;
    for (int i = 0; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i % segments) / static_cast<float>(segments);
        const float x = std::cos(a), y = std::sin(a);
        // The last pass returns to the first rim vertex instead of adding a copy, which closes the
        // fan.
        const int k = i == segments ? first : vertex(cx + radius * x, cy + radius * y, z, 0.5f + 0.5f * x, 0.5f - 0.5f * y);
        if (i == 0) first = k;
        // Counter-clockwise round the rim in x right, y up, so (centre, next, previous) is clockwise.
        if (previous >= 0) face(centre, k, previous, m);
        previous = k;
    }
}

void XModel::ring(float inner, float outer, float z, int segments, int m) {
    auto at = [&](float r, int i) {
        const float a = 6.2831853f * static_cast<float>(i % segments) / static_cast<float>(segments);
        const float x = r * std::cos(a), y = r * std::sin(a);
        // Position doubles as texture coordinate, so a radius above 0.5 would leave the picture.
        // At radius 0.4 and angle 0, u is 0.9 and v 0.5.
        return vertex(x, y, z, 0.5f + x, 0.5f - y);
    };
    for (int i = 0; i < segments; ++i) {
        const int a = at(inner, i), b = at(outer, i), c = at(outer, i + 1), d = at(inner, i + 1);
        // Counter-clockwise round the centre in x right, y up: (a, d, c) and (a, c, b) are clockwise.
        face(a, d, c, m);
        face(a, c, b, m);
    }
}

std::string XModel::text() const {
    std::string t = "xof 0302txt 0032\nMesh model {\n";
    char line[200];
    std::snprintf(line, sizeof line, " %zu;\n", vertices_.size());
    t += line;
    // Separators matter to the format: a comma follows each entry but the last, which takes a
    // semicolon. Of two vertices the first line ends in ";," and the second in ";;".
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const V& v = vertices_[i];
        std::snprintf(line, sizeof line, " %.5f;%.5f;%.5f;%s\n", double(v.x), double(v.y), double(v.z),
                      i + 1 < vertices_.size() ? "," : ";");
        t += line;
    }
    const size_t n = face_materials_.size();
    std::snprintf(line, sizeof line, " %zu;\n", n);
    t += line;
    for (size_t f = 0; f < n; ++f) {
        std::snprintf(line, sizeof line, " 3;%d,%d,%d;%s\n", faces_[3 * f], faces_[3 * f + 1], faces_[3 * f + 2],
                      f + 1 < n ? "," : ";");
        t += line;
    }
    std::snprintf(line, sizeof line, " MeshTextureCoords {\n  %zu;\n", vertices_.size());
    t += line;
    for (size_t i = 0; i < vertices_.size(); ++i) {
        std::snprintf(line, sizeof line, "  %.4f;%.4f;%s\n", double(vertices_[i].u), double(vertices_[i].v),
                      i + 1 < vertices_.size() ? "," : ";");
        t += line;
    }
    t += " }\n";
    std::snprintf(line, sizeof line, " MeshMaterialList {\n  %zu;\n  %zu;\n", materials_.size(), n);
    t += line;
    for (size_t f = 0; f < n; ++f) {
        std::snprintf(line, sizeof line, "  %d%s\n", face_materials_[f], f + 1 < n ? "," : ";");
        t += line;
    }
    for (const XMaterial& m : materials_) {
        std::snprintf(line, sizeof line, "  Material {\n   %.3f;%.3f;%.3f;%.3f;;\n   4.0;\n   0.1;0.1;0.1;;\n   %.3f;%.3f;%.3f;;\n",
                      double(m.r), double(m.g), double(m.b), double(m.a), double(m.er), double(m.eg), double(m.eb));
        t += line;
        // The name is appended as a string, outside the fixed line buffer, so its length cannot
        // cut the block short.
        if (!m.texture.empty()) t += "   TextureFilename { \"" + m.texture + "\"; }\n";
        t += "  }\n";
    }
    t += " }\n}\n";
    return t;
}
