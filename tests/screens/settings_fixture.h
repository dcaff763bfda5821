// What the settings windows' tests share: a sky, a sea, a land and a network
// session that hold what the windows set and count what they are asked to do;
// a fixture that puts them in as the neighbours; and the moves of a user on a
// window's labelled sliders and tabs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "support/fresh_scene.h"
#include "support/null_neighbours.h"
#include "window_fixture.h"

/// A sky holding what the windows set; the cloud layer keeps eighths as the real one does.
struct RecordingSky : Sky {
    float cover = 0, layer = 0, size = 1000, suck = 0;
    int32_t volumetric = 0;
    float precipitation[3] = {};
    bool thunder = false;
    int32_t stars_loaded = 512, visible_stars = 512;
    int snapshots = 0, streak_fills = 0, streak_regenerations = 0;
    float streak_volume = 100, streak_intensity = 0.125f;

    float cloud_field_get_cover() override { return cover; }
    void cloud_field_set_cover(float c) override { cover = c; }
    float cloud_layer_get_cover() override { return layer; }
    void cloud_layer_set_cover(float c) override { layer = std::round(std::clamp(c, 0.0f, 1.0f) * 8) / 8; }
    float cloud_field_get_size() override { return size; }
    void cloud_field_set_size(float s) override { size = std::max(s, 1.0f); }
    int32_t sky_volumetric_clouds() override { return volumetric; }
    void sky_set_volumetric_clouds(int32_t n) override { volumetric = n; }
    float sky_cloud_suck() override { return suck; }
    void sky_set_cloud_suck(float s) override { suck = s; }
    float sky_precipitation(SkyPrecipitation k) override { return precipitation[static_cast<int>(k)]; }
    void sky_set_precipitation(SkyPrecipitation k, float v) override { precipitation[static_cast<int>(k)] = v; }
    bool sky_thunder() override { return thunder; }
    void sky_set_thunder(bool on) override { thunder = on; }
    int32_t sky_stars_loaded() override { return stars_loaded; }
    int32_t sky_visible_stars() override { return visible_stars; }
    void sky_set_visible_stars(int32_t n) override { visible_stars = n; }
    void sky_snapshot_weather() override { ++snapshots; }
    float sky_streak_volume() override { return streak_volume; }
    void sky_set_streak_volume(float size) override { streak_volume = size; }
    float sky_streak_intensity() override { return streak_intensity; }
    void sky_set_streak_intensity(float i) override { streak_intensity = i; }
    void sky_fill_streaks(bool regenerate) override {
        ++streak_fills;
        streak_regenerations += regenerate ? 1 : 0;
    }
};

/// A sea holding its sea state and shape and counting its rebuilds; its far
/// mesh has a triangle per 4 m of reach and its patch 64 cells of the
/// smallest size, each taken only when rebuilt.
struct RecordingSea : Sea {
    float wave_height = 1;
    SeaSettings settings;
    int32_t indices = 1500;
    float patch = 64;
    int spectrum_builds = 0, far_mesh_builds = 0, lookup_builds = 0;
    SeaSettings sea_settings() override { return settings; }
    void sea_set_settings(const SeaSettings& s) override { settings = s; }
    void sea_build_far_mesh() override {
        ++far_mesh_builds;
        indices = 3 * static_cast<int32_t>(settings.far_distance / 4);
    }
    int32_t sea_far_mesh_indices() override { return indices; }
    void sea_build_lookup_textures() override { ++lookup_builds; }
    float sea_patch_length() override { return patch; }
    float sea_wave_height() override { return wave_height; }
    void sea_set_wave_height(float h) override {
        wave_height = h;
        ++spectrum_builds;
    }
    void sea_init_spectrum() override {
        ++spectrum_builds;
        patch = 64 * settings.min_cell;
    }
};

/// A land counting what the windows ask of it; its terrain has 1000
/// triangles per unit of detail, counted when the detail is updated.
struct RecordingLand : Land {
    int thermal_spawns = 0, detail_updates = 0, vegetation_placements = 0, photo_assignments = 0;
    int visible_loads = 0, object_releases = 0, list_reads = 0, texture_loads = 0;
    float detail = 2.8f;
    int32_t triangles = 0;
    void land_spawn_random_thermals() override { ++thermal_spawns; }
    void land_update_terrain_detail() override {
        ++detail_updates;
        triangles = static_cast<int32_t>(1000 * detail);
    }
    float* land_detail_factor() override { return &detail; }
    int32_t terrain_count_triangles() override { return triangles; }
    void land_place_vegetation() override { ++vegetation_placements; }
    void terrain_assign_photos() override { ++photo_assignments; }
    void land_object_counts(int32_t& total, int32_t& created) override { total = 40, created = 12 + visible_loads; }
    void land_create_visible_objects() override { ++visible_loads; }
    void land_release_objects() override { ++object_releases; }
    void land_read_place_lists() override { ++list_reads; }
    bool land_load_textures() override {
        ++texture_loads;
        return true;
    }
};

/// A network session counting the weather records sent.
struct RecordingNet : NetSession {
    int weather_records = 0;
    void net_send_weather() override { ++weather_records; }
};

/// Neighbours of the doubles above, the hub's weather and the options as the
/// program starts, and the pending screen command cleared.
class SettingsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        neighbours().sky = &sky_;
        neighbours().sea = &sea_;
        neighbours().land = &land_;
        neighbours().net = &net_;
        // Every window a tab asks for is there; a test takes one away to see the tab without it.
        for (int32_t c = kScreenCommandFirstWindow; c <= kScreenCommandCount; ++c) gui_links().screen[c] = some_window;
    }

    /// Builds a window with the procedure.
    void open(GuiWindowProc proc) {
        window_.procedure = proc;
        window_.gui_send(kGuiBuild);
    }

    /// The label whose text begins with `prefix`, or null.
    GuiControl* label(const char* prefix) {
        for (int32_t i = 1; i <= window_.control_count; ++i) {
            GuiControl* c = window_.gui_control_at(i);
            if (c->kind == kGuiLabel && c->text && std::strncmp(c->text, prefix, std::strlen(prefix)) == 0) return c;
        }
        return nullptr;
    }
    /// The slider directly below the label that begins with `prefix`, or null.
    GuiWindow* slider(const char* prefix) {
        const GuiControl* l = label(prefix);
        if (!l) return nullptr;
        for (int32_t i = 1; i <= window_.child_count; ++i) {
            GuiWindow* c = window_.gui_child_at(i);
            const GuiControl* thumb = c->gui_find_control(kGuiHThumb);
            if (c->kind == kGuiHSlider && thumb && std::fabs(thumb->x1 - l->x1) < 1e-4f &&
                std::fabs(thumb->y2 + 0.008f - l->y1) < 0.02f)
                return c;
        }
        return nullptr;
    }
    /// Where the slider below the label stands, 0..255 (-1 without one).
    float position(const char* prefix) {
        const GuiWindow* s = slider(prefix);
        return s ? s->gui_slider_value() : -1;
    }
    /// Moves a slider child of the window to s as a drag does.
    void drag(GuiWindow* child, float s) {
        ASSERT_NE(child, nullptr);
        child->gui_set_slider_value(s);
        window_.gui_make_active_child(child);
        window_.gui_send(kGuiChildSliderMoved);
    }
    /// Moves the slider below the label to s as a drag does; the label's text after it.
    std::string move(const char* prefix, float s) {
        GuiWindow* child = slider(prefix);
        if (!child) return std::string("no slider under ") + prefix;
        drag(child, s);
        const GuiControl* l = label(prefix);
        return l ? l->text : std::string("the label lost its caption ") + prefix;
    }
    /// Releases the slider below the label, as the end of a drag does.
    void release(const char* prefix) {
        GuiWindow* child = slider(prefix);
        ASSERT_NE(child, nullptr) << prefix;
        window_.gui_make_active_child(child);
        window_.gui_send(kGuiChildActivated);
    }
    /// The window's combo box (the first), or null.
    GuiWindow* combo() { return window_.gui_find_window_of_kind(kGuiComboBox); }
    /// Chooses item `index` of the combo box as a click on its list does.
    void choose(int index) {
        GuiWindow* box = combo();
        ASSERT_NE(box, nullptr);
        box->gui_top_select_item(index);
        window_.gui_make_active_child(box);
        window_.gui_send(kGuiChildActivated);
    }
    /// The text the combo box shows.
    std::string combo_text() {
        GuiWindow* box = combo();
        const GuiControl* field = box ? box->gui_first_control() : nullptr;
        return field && field->text ? field->text : "";
    }

    // First: the test begins on a fresh run, the hub's weather and the options as the program starts.
    FreshRun fresh_run_;

    RecordingSky sky_;
    RecordingSea sea_;
    RecordingLand land_;
    RecordingNet net_;
    GuiWindow window_;

private:
    static int32_t some_window(GuiWindow&, int32_t) { return 0; }
    NeighboursScope scope_;
};
