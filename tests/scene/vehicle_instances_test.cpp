// The copies of a mesh that gathered parts are drawn from: each attribute's first n
// copies are one subset, each copy's vertices carry their slot and its faces reach its
// own vertices; meshes the copies cannot serve are refused.
#include "scene/vehicle_instances.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/mesh.h"

namespace {

constexpr uint32_t kSourceFvf = fvf_xyz | fvf_normal | fvf_tex1;

// A mesh of `faces` triangles over `vertices` vertices (vertex i at x = i), the first half
// of the faces attribute 0 and the rest attribute 1, sorted into a table.
bool make_source(Mesh& m, uint32_t faces, uint32_t vertices, uint32_t fvf = kSourceFvf) {
    if (!m.create(faces, vertices, vertices > 0x10000 ? mesh_32bit : 0u, fvf)) return false;
    auto* v = static_cast<uint8_t*>(m.lock_vertex_buffer(0));
    for (uint32_t i = 0; i < vertices; ++i) {
        const float x = static_cast<float>(i);
        std::memcpy(v + static_cast<size_t>(i) * m.vertex_size(), &x, 4);
    }
    uint32_t* attributes = m.lock_attribute_buffer(0);
    for (uint32_t f = 0; f < faces; ++f) {
        for (uint32_t c = 0; c < 3; ++c) m.set_index(f * 3 + c, (f + c) % vertices);
        attributes[f] = f < faces / 2 ? 0 : 1;
    }
    std::vector<uint32_t> adjacency(static_cast<size_t>(faces) * 3);
    return m.optimize_inplace(mesh_opt_attr_sort, nullptr, adjacency.data());
}

TEST(InstanceCopies, EachAttributesFirstCopiesAreOneSubsetOfTheirOwnVertices) {
    Mesh source;
    ASSERT_TRUE(make_source(source, 4, 5));
    InstanceCopies c;
    ASSERT_TRUE(make_instance_copies(source, c));
    ASSERT_EQ(c.copies, kVehicleInstancesPerDraw);
    EXPECT_EQ(c.revision, source.revision());
    const Mesh& m = *c.mesh;
    EXPECT_EQ(m.fvf(), kVehicleInstanceFvf);
    EXPECT_EQ(m.vertex_count(), 5 * c.copies);
    // Copy k's vertex i: the source's position, slot k in the second uv set.
    for (uint32_t k : {0u, 1u, c.copies - 1}) {
        for (uint32_t i = 0; i < 5; ++i) {
            float x = 0, slot[2] = {};
            const uint8_t* v = m.vertex_data() + static_cast<size_t>(k * 5 + i) * m.vertex_size();
            std::memcpy(&x, v, 4);
            std::memcpy(slot, v + source.vertex_size(), 8);
            EXPECT_EQ(x, static_cast<float>(i));
            EXPECT_EQ(slot[0], static_cast<float>(k));
            EXPECT_EQ(slot[1], 0.0f);
        }
    }
    for (uint32_t a = 0; a < 2; ++a) {
        for (uint32_t n : {1u, 2u, c.copies}) {
            SCOPED_TRACE(testing::Message() << "attribute " << a << ", " << n << " copies");
            const AttributeRange* r = nullptr;
            for (const AttributeRange& e : m.attribute_table())
                if (e.attrib_id == a * kVehicleInstancesPerDraw + n - 1) r = &e;
            ASSERT_NE(r, nullptr);
            ASSERT_EQ(r->face_count, 2 * n);
            // Face j of the run is face j % 2 of the attribute in copy j / 2.
            for (uint32_t j = 0; j < r->face_count; ++j) {
                for (uint32_t corner = 0; corner < 3; ++corner) {
                    const uint32_t source_face = source.attribute_table()[a].face_start + j % 2;
                    const uint32_t index = m.index((r->face_start + j) * 3 + corner);
                    EXPECT_EQ(index, source.index(source_face * 3 + corner) + (j / 2) * 5);
                    EXPECT_GE(index, r->vertex_start);
                    EXPECT_LT(index, r->vertex_start + r->vertex_count);
                }
            }
        }
    }
}

TEST(InstanceCopies, MeshesTheCopiesCannotServeAreRefused) {
    struct Case {
        const char* what;
        uint32_t faces, vertices, fvf;
        bool sorted;
        uint32_t copies;  // 0: refused
    };
    const Case cases[] = {
        {"a small mesh", 4, 5, kSourceFvf, true, kVehicleInstancesPerDraw},
        {"a large mesh takes fewer copies", 40000, 40000, kSourceFvf, true, 6},
        {"too large for two copies", 4, 140000, kSourceFvf, true, 0},
        {"another vertex format", 4, 5, fvf_xyz | fvf_normal, true, 0},
        {"no attribute table", 4, 5, kSourceFvf, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Mesh source;
        if (k.sorted) {
            ASSERT_TRUE(make_source(source, k.faces, k.vertices, k.fvf));
        } else {
            ASSERT_TRUE(source.create(k.faces, k.vertices, 0, k.fvf));
        }
        InstanceCopies c;
        EXPECT_EQ(make_instance_copies(source, c), k.copies != 0);
        EXPECT_EQ(c.copies, k.copies);
        EXPECT_EQ(c.mesh != nullptr, k.copies != 0);
    }
}

// Any write to a mesh gives it a revision no mesh had before, so what was learnt of its
// contents (its copies, its likeness to another mesh) is known to be stale.
TEST(InstanceCopies, AWriteGivesTheMeshANewRevision) {
    Mesh a, b;
    ASSERT_TRUE(make_source(a, 4, 5));
    ASSERT_TRUE(make_source(b, 4, 5));
    EXPECT_NE(a.revision(), b.revision());
    uint64_t last = a.revision();
    const auto changed = [&] {
        const bool fresh = a.revision() != last && a.revision() != b.revision();
        last = a.revision();
        return fresh;
    };
    (void)a.lock_vertex_buffer(lock_readonly);
    EXPECT_FALSE(changed());
    (void)a.lock_vertex_buffer(0);
    EXPECT_TRUE(changed());
    (void)a.lock_index_buffer(0);
    EXPECT_TRUE(changed());
    a.set_index(0, 1);
    EXPECT_TRUE(changed());
    (void)a.lock_attribute_buffer(0);
    EXPECT_TRUE(changed());
    std::vector<uint32_t> adjacency(12);
    ASSERT_TRUE(a.optimize_inplace(mesh_opt_attr_sort, nullptr, adjacency.data()));
    EXPECT_TRUE(changed());
}

}  // namespace
