// Shared set-up of the cockpit tests: content folders written into a private
// temporary folder, instruments with bare needle frames, and a panel whose
// feeds point at values the test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <memory>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "cockpit/cockpit_local.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "tests/support/temp_folder.h"

/// A land whose geographic grid is 1000 m a degree from (0, 0): navaids and
/// waypoints at (lon, lat) stand at scene (1000 lon, 1000 lat).
struct FlatLand : Land {
    void land_geo_to_scene(float longitude, float latitude, float& x, float& z) override {
        x = 1000 * longitude;
        z = 1000 * latitude;
    }
};

/// A unit square model facing -z (the viewer of a free-standing panel), for picks.
inline void write_square_model(const std::string& path) {
    write_text(path, R"(xof 0302txt 0032
Mesh Square {
 4;
 -0.5;-0.5;0;, -0.5;0.5;0;, 0.5;0.5;0;, 0.5;-0.5;0;;
 2;
 3;0,1,2;, 3;0,2,3;;
 MeshMaterialList { 1; 2; 0, 0;; Material { 1.0; 1.0; 1.0; 1.0;; 1.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; } }
}
)");
}

/// Writes instruments/<name>/instrument.cfg for an analog instrument whose
/// needles all have the given ranges.
inline void write_analog_instrument(const std::string& name, int needles, float vmin = 0, float vmax = 1,
                                    float amin = 0, float amax = 1) {
    std::string text = std::to_string(needles) + " needles\n";
    char line[200];
    for (int i = 0; i < needles; ++i) {
        std::snprintf(line, sizeof line, "0 x 0 y 0 z 1 scale %g vmin %g vmax %g amin %g amax\n", vmin, vmax, amin, amax);
        text += line;
    }
    write_text("instruments/" + name + "/instrument.cfg", text);
}

/// Writes instruments/<name>/instrument.cfg for a read-out.
inline void write_readout_instrument(const std::string& name) {
    write_text("instruments/" + name + "/instrument.cfg",
               "0.1 x 0.2 y 0 z 1.5 size 255 red 128 green 0 blue 255 alpha 1 bold\n");
}

/// Writes panels/<folder>/panel.cfg listing the instruments in order, each a
/// step further right.
inline void write_panel(const std::string& folder, const std::vector<std::string>& names) {
    std::string text = "0 [xpos]\n0 [ypos]\n0 [zpos]\n1 [scale]\n" + std::to_string(names.size()) + " [instruments]\n";
    for (size_t i = 0; i < names.size(); ++i) {
        text += names[i] + " [name]\n" + std::to_string(0.3 * double(i)) + " [xpos]\n0 [ypos]\n0 [zpos]\n0.1 [scale]\n";
    }
    write_text("panels/" + folder + "/panel.cfg", text);
}

/// A temporary content folder, a loaded panel and feed values to point at.
struct PanelTest : ::testing::Test {
    TempFolder folder{"cockpit_test_"};
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    CockpitPanel panel;
    FlatLand flat_land;

    /// Navaids and waypoints stand on the flat land from here on.
    void use_flat_land() { neighbours().land = &flat_land; }

    void SetUp() override {
        App& a = app();
        a.log_path = nullptr;
        ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 640, 480));
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        a.device = adapter->create_device(&window, PresentParameters{});
        ASSERT_TRUE(a.device);
        navaid_count() = 0;
        scene_proxy().frame_time = 0.1f;
    }
    void TearDown() override {
        panel.panel_unload();
        App& a = app();
        a.texture_cache.release_all(a.device.get());
        a.device.reset();
        neighbours().land = absent_neighbours().land;
        navaid_count() = 0;
    }
    float numbers[kPanelFeedCount] = {};
    uint8_t bytes[kPanelFeedCount] = {};
    int32_t ints[kPanelFeedCount] = {};

    /// Points every number, byte and int slot at this test's own values.
    void bind_all() {
        for (int i = 0; i < kPanelFeedCount; ++i) {
            switch (panel_feed_kind(i)) {
                case FeedKind::number: panel.panel_bind(i, &numbers[i], FeedKind::number); break;
                case FeedKind::byte: panel.panel_bind(i, &bytes[i], FeedKind::byte); break;
                case FeedKind::integer: panel.panel_bind(i, &ints[i], FeedKind::integer); break;
                case FeedKind::text: break;
            }
        }
    }

    /// An instrument built in memory (no files): a frame with bare needle frames
    /// that all share the given ranges, reading this panel's feeds.
    Instrument& make(const char* name, int needles, float vmin = 0, float vmax = 1, float amin = 0, float amax = 1) {
        built.push_back(std::make_unique<Instrument>());
        Instrument& in = *built.back();
        std::snprintf(in.name, sizeof in.name, "%s", name);
        instrument_type_from_name(in);
        in.panel = &panel;
        EXPECT_TRUE(scene_frame_create_child(nullptr, in.frame, name));
        in.count = needles;
        for (int i = 0; i < needles; ++i) {
            Needle& n = in.needles[i];
            n.value_min = vmin, n.value_max = vmax, n.angle_min = amin, n.angle_max = amax;
            needle_compute_gain(n);
            EXPECT_TRUE(scene_frame_create_child(in.frame, n.frame, "needle_frame"));
        }
        return in;
    }
    std::vector<std::unique_ptr<Instrument>> built;

    /// Loads panels/<name> free-standing and binds the feeds.
    bool load(const char* name) {
        std::snprintf(panel.folder, sizeof panel.folder, "%s", name);
        panel.gama = 0;  // level (the pose's own default rolls the panel by one radian)
        const bool ok = panel.panel_load_under(nullptr);
        bind_all();
        return ok;
    }
};
