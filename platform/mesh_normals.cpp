// Adjacency and vertex normals.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "platform/mesh.h"
#include "platform/mesh_local.h"

// Finds vertices that share a position, links faces across their common edges and computes vertex
// normals. Each vertex gets a representative, the smallest vertex number of its group, and the
// other functions compare or sum by representative, so vertices split by normal or texture
// coordinate still act as one point. generate_adjacency chains the first two steps;
// mesh_compute_normals welds by exact position or not at all.
std::vector<uint32_t> mesh_point_reps(const Mesh& mesh, float epsilon) {
    const uint32_t n = mesh.vertex_count();
    std::vector<uint32_t> order(n), rep(n);
    std::iota(order.begin(), order.end(), 0u);
    std::iota(rep.begin(), rep.end(), 0u);
    std::vector<Vec3> p(n);
    for (uint32_t v = 0; v < n; ++v) p[v] = mesh.position(v);
    if (epsilon == 0) {
        // Exact welding: equal positions are neighbours in lexicographic order. Bit patterns
        // give a total order even for NaN from a hostile file (-0 counts as 0).
        auto key = [&](uint32_t v, int c) {
            float f = c == 0 ? p[v].x : (c == 1 ? p[v].y : p[v].z);
            if (f == 0) f = 0;
            uint32_t u;
            std::memcpy(&u, &f, 4);
            return u;
        };
        auto same = [&](uint32_t a, uint32_t b) { return key(a, 0) == key(b, 0) && key(a, 1) == key(b, 1) && key(a, 2) == key(b, 2); };
        // Ties are broken by vertex number, so each run of equal positions begins with its
        // smallest one.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            for (int c = 0; c < 3; ++c)
                if (key(a, c) != key(b, c)) return key(a, c) < key(b, c);
            return a < b;
        });
        // Copies the representative along a run: vertices 4, 7, 9 at one position all get 4.
        for (uint32_t k = 1; k < n; ++k)
            if (same(order[k], order[k - 1])) rep[order[k]] = rep[order[k - 1]];
        return rep;
    }
    // NaN sorts last so that the order stays strict.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::isnan(p[b].x) ? !std::isnan(p[a].x) : p[a].x < p[b].x;
    });
    // Union-find: every vertex within reach joins one group, named by its smallest number.
    auto find = [&](uint32_t v) {
        while (rep[v] != v) v = rep[v] = rep[rep[v]];
        return v;
    };
    // Looks back along the x order and stops at the first vertex more than epsilon away, as those
    // before it are farther still. Groups grow by chains: with epsilon 1, points at x = 0, 1 and 2
    // end up in one group though the outer two are 2 apart.
    for (uint32_t k = 1; k < n; ++k) {
        const uint32_t i = order[k];
        for (uint32_t j = k; j-- > 0;) {
            const uint32_t o = order[j];
            if (p[i].x - p[o].x > epsilon) break;
            if (std::fabs(p[i].y - p[o].y) <= epsilon && std::fabs(p[i].z - p[o].z) <= epsilon) {
                const uint32_t a = find(i), b = find(o);
                // The smaller root wins, which keeps the group's name its smallest number. Equal
                // roots change nothing.
                if (a < b) rep[b] = a;
                else rep[a] = b;
            }
        }
    }
    // Flattens what chains are left, so callers can read rep directly without find.
    for (uint32_t v = 0; v < n; ++v) rep[v] = find(v);
    return rep;
}

// Edges are stored by direction, and a neighbour is a face that runs along the same edge the other
// way. With faces 0, 1, 2 and 2, 1, 3, edge 1 of the first goes 1 to 2 and edge 0 of the second 2
// to 1, so they pair up. rep needs an entry for each vertex the indices name.
bool mesh_adjacency_from_reps(const Mesh& mesh, const std::vector<uint32_t>& rep, std::vector<uint32_t>& out) {
    const uint32_t faces = mesh.face_count();
    out.assign(static_cast<size_t>(faces) * 3, kNoNeighbour);
    std::unordered_map<uint64_t, uint32_t> edges;
    edges.reserve(static_cast<size_t>(faces) * 3);
    for (uint32_t f = 0; f < faces; ++f) {
        for (uint32_t e = 0; e < 3; ++e) {
            const uint32_t a = rep[mesh.index(f * 3 + e)], b = rep[mesh.index(f * 3 + (e + 1) % 3)];
            if (a == b) continue;
            // If several faces have the same directed edge, the first stays in the map.
            edges.emplace((static_cast<uint64_t>(a) << 32) | b, f * 3 + e);
        }
    }
    for (uint32_t f = 0; f < faces; ++f) {
        for (uint32_t e = 0; e < 3; ++e) {
            if (out[f * 3 + e] != kNoNeighbour) continue;
            const uint32_t a = rep[mesh.index(f * 3 + e)], b = rep[mesh.index(f * 3 + (e + 1) % 3)];
            if (a == b) continue;
            auto it = edges.find((static_cast<uint64_t>(b) << 32) | a);
            if (it == edges.end()) continue;
            const uint32_t g = it->second / 3, ge = it->second % 3;
            // Both sides are written together, so links are mutual. An edge already paired is not
            // given to a third face.
            if (g == f || out[g * 3 + ge] != kNoNeighbour) continue;
            out[f * 3 + e] = g;
            out[g * 3 + ge] = f;
        }
    }
    return true;
}

bool Mesh::generate_adjacency(float epsilon, std::vector<uint32_t>& out) const {
    if (face_count_ == 0 || epsilon < 0) return false;
    return mesh_adjacency_from_reps(*this, mesh_point_reps(*this, epsilon), out);
}

// adjacency is tested for null and its entries are not read: given, it makes vertices at equal
// positions share one normal; null keeps each vertex on its own.
bool mesh_compute_normals(Mesh& mesh, const uint32_t* adjacency) {
    const VertexLayout& l = mesh.layout();
    if (l.normal < 0 || mesh.face_count() == 0) return false;
    const uint32_t n = mesh.vertex_count();
    std::vector<uint32_t> rep;
    if (adjacency) {
        rep = mesh_point_reps(mesh, 0.0f);
    } else {
        rep.resize(n);
        std::iota(rep.begin(), rep.end(), 0u);
    }
    std::vector<Vec3> sum(n);
    for (uint32_t f = 0; f < mesh.face_count(); ++f) {
        const uint32_t i[3] = {mesh.index(f * 3), mesh.index(f * 3 + 1), mesh.index(f * 3 + 2)};
        if (i[0] >= n || i[1] >= n || i[2] >= n) return false;
        const Vec3 p[3] = {mesh.position(i[0]), mesh.position(i[1]), mesh.position(i[2])};
        const Vec3 fn = vec3_normalize(vec3_cross(p[1] - p[0], p[2] - p[0]));
        for (int c = 0; c < 3; ++c) {
            const Vec3 e1 = vec3_normalize(p[(c + 1) % 3] - p[c]);
            const Vec3 e2 = vec3_normalize(p[(c + 2) % 3] - p[c]);
            float d = vec3_dot(e1, e2);
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // gives NaN.
            d = d < -1 ? -1 : (d > 1 ? 1 : d);
            // Weighted by the corner's angle, so the way a flat side is cut does not matter: a
            // square's corner adds 90 degrees whole or as two halves of 45.
            sum[rep[i[c]]] += fn * std::acos(d);
        }
    }
    // Locked after all faces have passed the index test, so a failure leaves the vertices
    // unchanged.
    uint8_t* v = static_cast<uint8_t*>(mesh.lock_vertex_buffer(0));
    for (uint32_t k = 0; k < n; ++k) {
        const Vec3 nn = vec3_normalize(sum[rep[k]]);
        std::memcpy(v + static_cast<size_t>(k) * l.stride + l.normal, &nn, 12);
    }
    mesh.unlock_vertex_buffer();
    return true;
}
