// A land over a null render device in a fresh current folder, with scenery
// folders written by the test: elevation pairs, "scenery.txt" and images.
// The camera is a matrix the test moves; the hub's land fields start from
// their defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/platform_log.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "support/temp_folder.h"
#include "terrain/terrain_local.h"

/// Bounds, size and flags of a test scenery's elevation header.
struct TestHeader {
    std::string title = "test";
    std::string format = "int16";
    float west = 10, south = 45, east = 10.0141f, north = 45.01f;  // 8 x 8 cells of about 139 m
    std::string rows = "8", columns = "8";
    std::string minimum = "-10", maximum = "1000", missing = "-9999";
};

/// Header text as the elevation writers lay it out: keys padded to 23 characters.
inline std::string header_text(const TestHeader& h) {
    const std::pair<const char*, std::string> lines[13] = {
        {"file_title", h.title},
        {"data_format", h.format},
        {"map_projection", "Lat/Lon"},
        {"left_map_x", std::to_string(h.west)},
        {"lower_map_y", std::to_string(h.south)},
        {"right_map_x", std::to_string(h.east)},
        {"upper_map_y", std::to_string(h.north)},
        {"number_of_rows", h.rows},
        {"number_of_columns", h.columns},
        {"elev_m_unit", "meters"},
        {"elev_m_minimum", h.minimum},
        {"elev_m_maximum", h.maximum},
        {"elev_m_missing_flag", h.missing},
    };
    std::string out;
    for (const auto& [key, value] : lines) {
        char line[128];
        std::snprintf(line, sizeof line, "%-23s= %s\n", key, value.c_str());
        out += line;
    }
    return out;
}

/// Little-endian int16 bytes of a grid, row 0 (south) first.
inline std::string grid_bytes(const std::vector<int16_t>& grid) {
    std::string out;
    for (int16_t v : grid) {
        out += char(uint16_t(v) & 0xFF);
        out += char(uint16_t(v) >> 8);
    }
    return out;
}

/// A "scenery.txt" with the given class rows and no vegetation.
inline std::string scenery_txt(const std::vector<std::string>& class_rows, const char* width = "960") {
    std::string out = std::to_string(class_rows.size()) + "\t" + width + "\n";
    for (const std::string& r : class_rows) out += r + "\n";
    return out + "\n0\n";
}

/// Largest texture side of the test device, texels.
inline constexpr uint32_t kTestTextureSize = 64;

class LandTest : public testing::Test {
protected:
    void SetUp() override {
        App& a = app();
        a.log_path = nullptr;
        a.log.clear();
        // The program's log takes the platform's lines, as in the program.
        set_platform_log_sink(log_platform_line);
        ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 640, 480));
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        // Small land textures keep the loads quick.
        DeviceCaps caps = adapter->caps();
        caps.max_texture_width = caps.max_texture_height = kTestTextureSize;
        adapter->set_caps(caps);
        a.device = adapter->create_device(&window, PresentParameters{});
        ASSERT_TRUE(a.device);
        reset_hub();
        camera = Matrix{};
        scene_proxy().camera_world = &camera;
        land = std::make_unique<LandObject>();
        // The land is the program's land; its loads run on a loading worker as in the program.
        neighbours().land = land.get();
    }

    void TearDown() override {
        neighbours().land = absent_neighbours().land;
        land.reset();
        scene_proxy().camera_world = nullptr;
        reset_hub();
        app().device.reset();
        set_platform_log_sink(nullptr);
    }

    static void reset_hub() {
        SceneProxy& p = scene_proxy();
        for (int i = 0; i < 3; ++i) p.origin_offset[i] = p.terrain_origin[i] = 0;
        p.scenery_name[0] = '\0';
        p.scenery_loaded = p.geographic_scenery = 0;
        p.terrain_floor = -100;
        p.sea_level = 0;
        p.camera_longitude = p.camera_latitude = p.origin_longitude = p.origin_latitude = 0;
        p.terrain_cell = 30;
        p.terrain_tile = 1000;
        p.terrain_grid = 5000;
    }

    /// Writes scenery\<name>\<name>.hdr and .bin.
    static void write_scenery(const std::string& name, const TestHeader& h, const std::vector<int16_t>& grid) {
        write_text("scenery/" + name + "/" + name + ".hdr", header_text(h));
        write_text("scenery/" + name + "/" + name + ".bin", grid_bytes(grid));
    }

    /// A grid of the header's size with every value v.
    static std::vector<int16_t> flat_grid(const TestHeader& h, int16_t v) {
        return std::vector<int16_t>(size_t(std::stoi(h.rows) * std::stoi(h.columns)), v);
    }

    /// Puts the camera at scene (x, y, z).
    void place_camera(float x, float y, float z) {
        camera._41 = x;
        camera._42 = y;
        camera._43 = z;
    }

    /// Gives the land a grid directly: columns x rows, cell size, heights row 0 south.
    void give_grid(int columns, int rows, float cell, const std::vector<int16_t>& heights) {
        land->columns = columns;
        land->rows = rows;
        land->cell_size = cell;
        land->heights.reset(new int16_t[heights.size()]);
        std::copy(heights.begin(), heights.end(), land->heights.get());
    }

    std::string log_text() const {
        std::vector<char> text(kLogBufferSize);
        app().log.copy_text(text.data(), text.size());
        return text.data();
    }

    TempFolder folder{"quorlan_land_"};
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    Matrix camera;
    std::unique_ptr<LandObject> land;
};
