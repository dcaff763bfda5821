// In-place optimisation: attribute sort, vertex-cache face order, vertex compaction.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "platform/mesh.h"
#include "platform/mesh_local.h"

namespace {

// Reorders a mesh's faces and vertices and rewrites its buffers to match. The work is done on
// permutations first: `order` lists old face numbers by new position, and `old_of_new` does the
// same for vertices. `optimize_inplace` sorts faces by attribute, hands each run of equal
// attributes to `mesh_vertex_cache_order`, then numbers vertices by first use. The mesh's arrays
// are read under their old numbering until the new copies are complete, and only then replaced.
constexpr int kCacheSize = 32;

// Score of a vertex for the greedy cache ordering: vertices just used score high (the
// three of the last triangle a little less, so strips do not stall), and vertices with
// few triangles left score higher so that lone triangles are not left behind.
float vertex_score(int cache_pos, int remaining) {
    // A vertex with no triangles left has nothing to offer, and returning here also keeps the
    // division below away from zero.
    if (remaining == 0) return -1.0f;
    float s = 0;
    if (cache_pos >= 0) {
        // Position 3 scores 1.0 and position 31 about 0.006, so the bonus fades to almost nothing
        // before a vertex falls out.
        if (cache_pos < 3)
            s = 0.75f;
        else
            s = std::pow(1.0f - static_cast<float>(cache_pos - 3) / (kCacheSize - 3), 1.5f);
    }
    // One triangle left adds 2.0, four add 1.0. A vertex at position 0 with four left scores 0.75
    // + 1.0 = 1.75.
    return s + 2.0f / std::sqrt(static_cast<float>(remaining));
}

}  // namespace

// Greedily reorders the faces in `order[begin, end)`, leaving entries outside that range alone.
// Each step emits the best-scoring triangle, moves its vertices to the front of a simulated cache
// and rescores the triangles around cached vertices. Indices are read from the mesh as it stands,
// so it must not have been renumbered yet.
void mesh_vertex_cache_order(const Mesh& mesh, uint32_t begin, uint32_t end, std::vector<uint32_t>& order) {
    const uint32_t n = end - begin;
    if (n < 2) return;
    // Vertices get dense local numbers, so the arrays below are sized by the vertices this range
    // uses and not by the whole mesh.
    std::unordered_map<uint32_t, uint32_t> local;
    std::vector<uint32_t> tv(static_cast<size_t>(n) * 3);
    for (uint32_t k = 0; k < n; ++k)
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t v = mesh.index(order[begin + k] * 3 + c);
            auto it = local.emplace(v, static_cast<uint32_t>(local.size())).first;
            tv[k * 3 + c] = it->second;
        }
    const uint32_t vc = static_cast<uint32_t>(local.size());
    std::vector<uint32_t> offset(vc + 1, 0), fill(vc, 0), tris(static_cast<size_t>(n) * 3);
    // Counts go one slot up so that the running sum turns them into start offsets. For corners
    // 0,1,2, 2,1,3 the counts 1,2,2,1 become offsets 0,1,3,5,6.
    for (uint32_t v : tv) ++offset[v + 1];
    for (uint32_t v = 0; v < vc; ++v) offset[v + 1] += offset[v];
    // Corner k belongs to triangle k / 3. From here on `fill[v]` is the length of the live part of
    // v's triangle list.
    for (uint32_t k = 0; k < n * 3; ++k) tris[offset[tv[k]] + fill[tv[k]]++] = k / 3;
    std::vector<int> remaining(vc), cache_pos(vc, -1);
    std::vector<float> vscore(vc), tscore(n, 0);
    std::vector<uint8_t> done(n, 0);
    for (uint32_t v = 0; v < vc; ++v) {
        remaining[v] = static_cast<int>(offset[v + 1] - offset[v]);
        vscore[v] = vertex_score(-1, remaining[v]);
    }
    for (uint32_t k = 0; k < n; ++k) tscore[k] = vscore[tv[k * 3]] + vscore[tv[k * 3 + 1]] + vscore[tv[k * 3 + 2]];
    std::vector<uint32_t> out;
    out.reserve(n);
    std::vector<uint32_t> cache, next_cache;
    // Triangles are never un-done, so `scan` only moves forward and the finished prefix is not
    // walked again.
    uint32_t scan = 0;
    int64_t best = -1;
    while (out.size() < n) {
        if (best < 0) {
            // Nothing in the cache has triangles left: take the best remaining one.
            float bs = -1e30f;
            while (scan < n && done[scan]) ++scan;
            for (uint32_t k = scan; k < n; ++k)
                if (!done[k] && tscore[k] > bs) {
                    bs = tscore[k];
                    best = k;
                }
            if (best < 0) break;
        }
        const uint32_t t = static_cast<uint32_t>(best);
        done[t] = 1;
        out.push_back(order[begin + t]);
        next_cache.clear();
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t v = tv[t * 3 + c];
            // This must come before the rescoring below, so that a vertex whose last triangle was
            // just emitted gets -1.
            --remaining[v];
            // Drop the triangle from the vertex's list.
            for (uint32_t i = offset[v]; i < offset[v] + fill[v]; ++i)
                if (tris[i] == t) {
                    // The last live entry fills the gap, which makes removal cheap but does not
                    // keep the list in order.
                    tris[i] = tris[offset[v] + --fill[v]];
                    break;
                }
            next_cache.push_back(v);
        }
        for (uint32_t v : cache)
            if (v != next_cache[0] && v != next_cache[1] && v != next_cache[2]) next_cache.push_back(v);
        // The three new vertices can push the list past 32 entries. Those beyond the end lose
        // their cache bonus here, before the resize forgets which they were.
        for (size_t i = kCacheSize; i < next_cache.size(); ++i) {
            cache_pos[next_cache[i]] = -1;
            vscore[next_cache[i]] = vertex_score(-1, remaining[next_cache[i]]);
        }
        if (next_cache.size() > static_cast<size_t>(kCacheSize)) next_cache.resize(kCacheSize);
        cache.swap(next_cache);
        for (size_t i = 0; i < cache.size(); ++i) {
            cache_pos[cache[i]] = static_cast<int>(i);
            vscore[cache[i]] = vertex_score(static_cast<int>(i), remaining[cache[i]]);
        }
        best = -1;
        float bs = -1e30f;
        // Only triangles touching a cached vertex are rescored and considered. Emitted ones have
        // left these lists, so none can be picked twice. If no list has entries, `best` stays -1
        // and the next pass searches the whole range.
        for (uint32_t v : cache)
            for (uint32_t i = offset[v]; i < offset[v] + fill[v]; ++i) {
                const uint32_t k = tris[i];
                tscore[k] = vscore[tv[k * 3]] + vscore[tv[k * 3 + 1]] + vscore[tv[k * 3 + 2]];
                if (tscore[k] > bs) {
                    bs = tscore[k];
                    best = k;
                }
            }
    }
    std::copy(out.begin(), out.end(), order.begin() + begin);
}

// Returns false, with nothing changed, for a mesh without faces or with an index past the vertex
// count. Both remaps run from new to old: entry i names the old face or vertex now at place i.
bool Mesh::optimize_inplace(uint32_t flags, const uint32_t* adjacency_in, uint32_t* adjacency_out,
                            std::vector<uint32_t>* face_remap, std::vector<uint32_t>* vertex_remap) {
    if (face_count_ == 0) return false;
    for (uint32_t i = 0; i < face_count_ * 3; ++i)
        if (index(i) >= vertex_count_) return false;
    touch();
    // Cache ordering implies the sort, because it works on contiguous runs of one attribute.
    const bool sort = (flags & (mesh_opt_attr_sort | mesh_opt_vertex_cache)) != 0;
    std::vector<uint32_t> order(face_count_);
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so faces of one attribute keep their relative order: attributes 1,0,1,0 give the
    // order 1,3,0,2.
    if (sort) std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
    if (flags & mesh_opt_vertex_cache) {
        for (uint32_t f = 0; f < face_count_;) {
            uint32_t e = f;
            while (e < face_count_ && attributes_[order[e]] == attributes_[order[f]]) ++e;
            mesh_vertex_cache_order(*this, f, e, order);
            f = e;
        }
    }
    // Vertices in order of first use; unused ones go last, or go with compaction.
    std::vector<uint32_t> new_of_old(vertex_count_, 0xFFFFFFFFu), old_of_new;
    old_of_new.reserve(vertex_count_);
    if (sort || (flags & mesh_opt_compact)) {
        for (uint32_t f : order)
            for (uint32_t c = 0; c < 3; ++c) {
                const uint32_t v = index(f * 3 + c);
                if (new_of_old[v] == 0xFFFFFFFFu) {
                    new_of_old[v] = static_cast<uint32_t>(old_of_new.size());
                    old_of_new.push_back(v);
                }
            }
        if (!(flags & mesh_opt_compact))
            for (uint32_t v = 0; v < vertex_count_; ++v)
                if (new_of_old[v] == 0xFFFFFFFFu) {
                    new_of_old[v] = static_cast<uint32_t>(old_of_new.size());
                    old_of_new.push_back(v);
                }
    } else {
        // With neither sorting nor compaction the vertices keep their numbers, and both maps are
        // the identity.
        old_of_new.resize(vertex_count_);
        std::iota(old_of_new.begin(), old_of_new.end(), 0u);
        new_of_old = old_of_new;
    }
    std::vector<uint8_t> verts(old_of_new.size() * layout_.stride);
    for (size_t v = 0; v < old_of_new.size(); ++v)
        std::memcpy(verts.data() + v * layout_.stride, vertices_.data() + static_cast<size_t>(old_of_new[v]) * layout_.stride,
                    layout_.stride);
    std::vector<uint32_t> idx(static_cast<size_t>(face_count_) * 3), attrs(face_count_);
    std::vector<uint32_t> new_face(face_count_);
    for (uint32_t f = 0; f < face_count_; ++f) {
        // The inverse of `order`, needed to translate neighbours: order 1,3,0,2 gives 2,0,3,1.
        new_face[order[f]] = f;
        attrs[f] = attributes_[order[f]];
        for (uint32_t c = 0; c < 3; ++c) idx[f * 3 + c] = new_of_old[index(order[f] * 3 + c)];
    }
    if (adjacency_out) {
        // Built in a temporary, so `adjacency_in` and `adjacency_out` may be the same array.
        // Without an input, every entry is `kNoNeighbour`.
        std::vector<uint32_t> adj(static_cast<size_t>(face_count_) * 3, kNoNeighbour);
        if (adjacency_in)
            for (uint32_t f = 0; f < face_count_; ++f)
                for (uint32_t c = 0; c < 3; ++c) {
                    const uint32_t a = adjacency_in[order[f] * 3 + c];
                    adj[f * 3 + c] = a < face_count_ ? new_face[a] : kNoNeighbour;
                }
        std::copy(adj.begin(), adj.end(), adjacency_out);
    }
    vertices_.swap(verts);
    vertex_count_ = static_cast<uint32_t>(old_of_new.size());
    for (uint32_t i = 0; i < face_count_ * 3; ++i) set_index(i, idx[i]);
    attributes_.swap(attrs);
    vb_stale_ = ib_stale_ = true;
    if (vb_ && device_) {
        // The buffer length may have changed.
        release_device_objects();
    }
    // The table stays empty without sorting, since the faces of one attribute need not then be
    // adjacent.
    attribute_table_.clear();
    if (sort) {
        for (uint32_t f = 0; f < face_count_;) {
            AttributeRange r;
            r.attrib_id = attributes_[f];
            r.face_start = f;
            uint32_t lo = 0xFFFFFFFFu, hi = 0;
            while (f < face_count_ && attributes_[f] == r.attrib_id) {
                for (uint32_t c = 0; c < 3; ++c) {
                    lo = std::min(lo, idx[f * 3 + c]);
                    hi = std::max(hi, idx[f * 3 + c]);
                }
                ++f;
            }
            r.face_count = f - r.face_start;
            r.vertex_start = lo;
            // The span from lowest to highest index used, not a count of distinct vertices: lowest
            // 4 and highest 9 give 6.
            r.vertex_count = hi - lo + 1;
            attribute_table_.push_back(r);
        }
    }
    if (face_remap) *face_remap = order;
    if (vertex_remap) *vertex_remap = old_of_new;
    return true;
}
