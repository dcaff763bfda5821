// A null render device installed as the program's device, in a fresh current
// folder, for the tests of the mesh family's nodes. Files (models, textures)
// are written by the tests; the hub's pass state is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/mesh_node_pass.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"

/// Gives the hub every program of the render paths (as a device that builds them all
/// would), or none (as one that runs no programs).
inline void set_node_programs(bool available) {
    SharedDeviceResources& r = shared_resources();
    for (int i = 0; i < kSharedShaderCount; ++i)
        r.shaders[i] = available ? static_cast<uint32_t>(kSharedShaderResources[i]) : 0;
}

class NodeTest : public testing::Test {
protected:
    /// Blend matrices the null device reports (the skinned tests change it before SetUp).
    uint32_t blend_matrices = 4;

    NeighboursScope neighbours_scope;
    ProbeLand probe_land;  ///< the ground under the nodes

    void SetUp() override {
        neighbours().land = &probe_land;
        App& a = app();
        a.log_path = nullptr;
        a.log.clear();
        ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 640, 480));
        ASSERT_TRUE(register_node_programs());
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        DeviceCaps caps = adapter->caps();
        caps.max_vertex_blend_matrices = blend_matrices;
        adapter->set_caps(caps);
        a.device = adapter->create_device(&window, PresentParameters{});
        ASSERT_TRUE(a.device);
        a.max_active_lights = 8;
        a.render_all = 1;  // every frame visible and inside the view
        a.above_water_pass = 1;
        reset_pass_state();
        node_pass_resources() = NodePassResources{};
    }

    void TearDown() override {
        App& a = app();
        a.texture_cache.release_all(a.device.get());
        a.device.reset();
        a.render_all = 0;
        reset_pass_state();
        node_pass_resources() = NodePassResources{};
        set_node_programs(false);
    }

    static void reset_pass_state() {
        App& a = app();
        a.vehicle_model_pass = a.caustics_pass = a.footprint_pass = a.shadow_caster_pass = a.cockpit_pass = 0;
        a.skin_textures_first = 0;
        SceneProxy& p = scene_proxy();
        p.render_pass_kind = 0;
        p.subset_filter = 0;
        p.editor_mode = 0;
        p.night = 0;
    }

    RenderDevice& device() { return *app().device; }
    uint64_t draws() const { return app().device->stats().draws; }
    std::string log_text() const {
        std::vector<char> text(kLogBufferSize);
        app().log.copy_text(text.data(), text.size());
        return text.data();
    }

    static void write_file(const char* path, const std::string& text) {
        FILE* f = std::fopen(path, "wb");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    static void write_bytes(const char* path, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path, "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    /// A 2 x 2 24-bit BMP of one colour.
    static void write_bmp(const char* path, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> f(54 + 16, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        f[0] = 'B';
        f[1] = 'M';
        put32(2, static_cast<uint32_t>(f.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, 2);
        put32(22, 2);
        f[26] = 1;
        f[28] = 24;
        put32(34, 16);
        for (int row = 0; row < 2; ++row)
            for (int px = 0; px < 2; ++px) {
                const size_t at = 54 + row * 8 + px * 3;
                f[at] = b;
                f[at + 1] = g;
                f[at + 2] = r;
            }
        write_bytes(path, f);
    }

    TempFolder folder{"quorlan_node_"};  // before the set-up, after the tear-down
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
};

