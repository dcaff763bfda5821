// A box model for the picture tests: half-sizes about the origin, every face
// in both windings (drawn whichever way the device culls), faintly self-lit.
#pragma once

#include <cstdio>
#include <string>

/// The text model of a box of half-sizes (hx, hy, hz) about the origin in the
/// material colour "r;g;b"; without a material list for a null colour.
inline std::string box_model(float hx, float hy, float hz, const char* colour) {
    std::string v;
    for (int i = 0; i < 8; ++i) {
        char p[96];
        std::snprintf(p, sizeof p, "%g;%g;%g;%s", double(i & 1 ? hx : -hx), double(i & 2 ? hy : -hy),
                      double(i & 4 ? hz : -hz), i < 7 ? "," : ";");
        v += p;
    }
    static const int kQuads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    std::string f;
    for (const auto& q : kQuads) {
        char t[160];
        std::snprintf(t, sizeof t, "3;%d,%d,%d;,3;%d,%d,%d;,3;%d,%d,%d;,3;%d,%d,%d;,", q[0], q[1], q[2], q[0], q[2],
                      q[3], q[2], q[1], q[0], q[3], q[2], q[0]);
        f += t;
    }
    f.back() = ';';
    const std::string head = "xof 0302txt 0032\nMesh { 8; " + v + " 24; " + f + "\n";
    if (!colour) return head + "}\n";
    std::string materials;
    for (int i = 0; i < 24; ++i) materials += i < 23 ? "0," : "0;";
    return head + " MeshMaterialList { 1; 24; " + materials + " Material { " + colour +
           ";1;; 0; 0;0;0;; 0.1;0.1;0.1;; } } }\n";
}
