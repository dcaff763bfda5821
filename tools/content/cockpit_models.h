// Small text .x models for the cockpit content: quads and boxes with flat
// colours or one texture each, written with fixed formatting so the same
// model always gives the same bytes.
#pragma once

#include <string>
#include <vector>

/// A material: diffuse colour (0..1 with alpha), emissive colour, optional texture file.
struct XMaterial {
    float r = 1, g = 1, b = 1, a = 1;
    float er = 0, eg = 0, eb = 0;
    std::string texture;  ///< file name beside the model, empty for none
};

/// A model under construction. Faces are clockwise seen from -z (the viewer
/// of a panel looks along +z).
class XModel {
public:
    /// Adds a material; returns its index.
    int material(const XMaterial& m);
    /// A rectangle in the plane z with texture coordinates over its whole area.
    void quad(float x1, float y1, float x2, float y2, float z, int material);
    /// A triangle in the plane z.
    void triangle(float x1, float y1, float x2, float y2, float x3, float y3, float z, int material);
    /// A box between two corners (all six faces, outward).
    void box(float x1, float y1, float z1, float x2, float y2, float z2, int material);
    /// A flat polygon disc of the given radius in the plane z, textured across its square.
    void disc(float cx, float cy, float radius, float z, int segments, int material);
    /// A flat ring between two radii in the plane z, textured as the unit
    /// square (-0.5..0.5) it lies in, so it shows that part of a dial's face.
    void ring(float inner, float outer, float z, int segments, int material);
    /// The .x text.
    std::string text() const;

private:
    struct V {
        float x, y, z, u, v;
    };
    void face(int a, int b, int c, int material);
    int vertex(float x, float y, float z, float u, float v);
    std::vector<V> vertices_;
    std::vector<int> faces_;
    std::vector<int> face_materials_;
    std::vector<XMaterial> materials_;
};
