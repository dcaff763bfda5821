// The land with the scenery-object nodes and a sky that makes thermal frames:
// records are added directly and turned into nodes.
#pragma once

#include <initializer_list>
#include <vector>

#include "land_fixture.h"
#include "objects/objects_local.h"

// Wires a land to scenery nodes and to a sky that builds thermals as bare frames, so that tests
// can add records and look at the nodes they turn into. SetUp plugs in both neighbours before
// land_init and gives the proxy a 5000 m range by day. Tests call add(), let the land make its
// nodes, and read them back from the land's frames. TearDown has to unplug the sky, since it is a
// member of the fixture and dies with it.
inline constexpr float kQuarter = 1.5707964f;
inline constexpr const char* kBeacon = "2 1 1 4 0  1  0 255 255 255  0";

// A sky whose thermals are plain frames of the thermal type; it remembers the
// values of every column it made (the last one in base, top and lift).
struct ThermalSky : Sky {
    struct Column {
        const SceneFrame* frame;
        float base, top, lift;
    };
    SceneFrame* sky_create_thermal(SceneFrame* parent, const Vec3& position, float base_radius, float top_radius,
                                   float strength) override {
        SceneFrame* f = nullptr;
        if (!scene_frame_create_child(parent, f, "thermal")) return nullptr;
        f->type = kFrameThermal;
        f->scene_frame_set_position(position.x, position.y, position.z);
        base = base_radius, top = top_radius, lift = strength;
        columns.push_back({f, base, top, lift});
        return f;
    }
    // Finds the column by the frame's address. A frame this sky did not make answers false and
    // leaves the three outputs as they were.
    bool sky_thermal_values(const SceneFrame& thermal, float& base_radius, float& top_radius,
                            float& strength) override {
        for (const Column& c : columns)
            if (c.frame == &thermal) {
                base_radius = c.base, top_radius = c.top, strength = c.lift;
                return true;
            }
        return false;
    }
    float base = 0, top = 0, lift = 0;
    std::vector<Column> columns;
};

class ObjectNodesTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        neighbours().scenery_nodes = &object_nodes();
        neighbours().sky = &sky;
        std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "isle");
        scene_proxy().objects_max = 5000;
        scene_proxy().night = 0;
        scene_proxy().editor_mode = 0;
        scene_proxy().waypoint_count = 0;
        land->land_init();
    }
    void TearDown() override {
        // The land is released first, while the neighbours that made its nodes are still plugged
        // in.
        land->land_release();
        neighbours().scenery_nodes = absent_neighbours().scenery_nodes;
        neighbours().sky = absent_neighbours().sky;
        // SetUp does not set this one; a test that wants smoke plugs it in itself.
        neighbours().effect_nodes = absent_neighbours().effect_nodes;
        scene_proxy().thermal_num = 0;
        scene_proxy().night = 0;
        scene_proxy().editor_mode = 0;
        scene_proxy().waypoint_count = 0;
        scene_proxy().editor_selection_count = 0;
        LandTest::TearDown();
    }
    // Fills v from the front, so the list may hold no more numbers than v has room for.
    SceneryObjectRecord& add(const char* name, std::initializer_list<float> v) {
        SceneryObjectRecord r;
        std::snprintf(r.name, sizeof r.name, "%s", name);
        int i = 0;
        for (float x : v) r.v[i++] = x;
        EXPECT_TRUE(land->land_add_object_record(r));
        return land->records[size_t(land->record_count - 1)];
    }
    int generated_arrays() const {
        int n = 0;
        for (int32_t c = 0; c < land->transps_frame->child_count; ++c) {
            const SceneFrame* f = land->transps_frame->children[c];
            n += f->type == kFrameArray && f->editor_ignore;
        }
        return n;
    }
    // The frames come in child order, which lets a test compare positions in the list before and
    // after a pass.
    std::vector<SceneFrame*> random_thermals() const {
        std::vector<SceneFrame*> out;
        for (int32_t c = 0; c < land->transps_frame->child_count; ++c) {
            SceneFrame* f = land->transps_frame->children[c];
            if (f->type == kFrameThermal && f->editor_ignore) out.push_back(f);
        }
        return out;
    }
    ThermalSky sky;
};
