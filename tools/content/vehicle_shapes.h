// Primitive shapes for the demo vehicles' models: boxes, slabs of eight
// corners (wings, fins, tapered parts) and surfaces of revolution (fuselages,
// wheels, envelopes, rotors), gathered into a tree of named frames and
// written as a text .x file.
#pragma once

#include <string>
#include <vector>

#include "platform/math3d.h"

struct ShapeColour {
    float r, g, b;
    float a = 1.0f;  ///< below 1 the subset draws with the translucent parts
};

/// A bone of a skinned mesh: the frame it follows (placed at `at` in the mesh's axes in
/// the rest pose) and the vertices that follow it wholly.
struct ShapeBone {
    std::string name;
    Vec3 at{0, 0, 0};
    std::vector<uint32_t> vertices;
};

/// The triangles of one frame, in the frame's own coordinates.
struct ShapeMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<float> uvs;  ///< two a vertex
    std::vector<uint32_t> triangles;  ///< three a face
    std::vector<int> face_materials;
    std::vector<ShapeColour> materials;
    std::string texture;  ///< texture file of material 0, empty for none
    std::vector<ShapeBone> bones;  ///< a skinned mesh's bones, empty for a rigid one

    /// A box centred at c with the full sizes s.
    void box(const Vec3& c, const Vec3& s, ShapeColour colour);
    /// A convex slab from its eight corners: the first four one face, the next four the opposite one.
    void slab(const Vec3 (&corners)[8], ShapeColour colour);
    /// A surface of revolution about the z axis of `place`: profile pairs of (z, radius), closed at
    /// both ends; radius scaled by (sx, sy) across.
    void lathe(const Matrix& place, const std::vector<float>& profile, int segments, ShapeColour colour,
               float sx = 1.0f, float sy = 1.0f);
    /// A wing or fin: root chord at x0 from z_le to z_te, tip at x1 with its own chord and sweep,
    /// thickness t; `upright` turns it into a vertical fin (span along y).
    void wing(float x0, float x1, float root_le, float root_te, float tip_le, float tip_te, float y, float t,
              ShapeColour colour, bool upright = false);

    int material(ShapeColour c);
    void triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward, int m);
    uint32_t vertex(const Vec3& p, const Vec3& n, float u = 0, float v = 0);
};

/// A named frame: its place in the parent, its own mesh and its children.
struct ShapeFrame {
    std::string name;
    Vec3 at{0, 0, 0};
    ShapeMesh mesh;
    std::vector<ShapeFrame> children;

    ShapeFrame& child(const std::string& child_name, const Vec3& position);
};

/// The frame tree as a text .x file.
std::string shape_to_x(const ShapeFrame& root);
/// Writes the tree as a .x file (binary form through the .x writer); false on failure.
bool write_shape(const std::string& path, const ShapeFrame& root);
