// Shared pieces of the scene-service tests: a private current folder that
// holds the content a test writes, a panel that records what it is asked,
// and a vehicle whose type, engines, sail and weapon target a test sets.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "scene_fixture.h"
#include "support/temp_folder.h"

/// A fresh temporary folder as the current folder for the life of the object.
class TempWorld : public TempFolder {
public:
    TempWorld() : TempFolder("quorlan_services_") {}
    /// Writes a text file (relative path with '/').
    void write(const std::string& path, const std::string& text) const { write_text(root() / path, text); }
    /// The folder's absolute path.
    const std::filesystem::path& root() const { return path(); }
};

/// A panel that keeps every load with the pose it was asked at, and its feeds.
struct RecordingPanel : Panel {
    RecordingPanel() { frame = &panel_frame; }
    void panel_unload() override {}
    bool panel_load(const char* folder) override {
        loads.push_back(folder);
        poses.push_back({scale, x, y, z, alfa, beta, gama});
        keep_format_during_load = app().keep_texture_format;
        return load_result;
    }
    void panel_update() override { ++updates; }
    void panel_reset_feeds() override {
        ++resets;
        for (auto& f : feeds) f = nullptr;
        for (auto& t : text_feeds) t = nullptr;
    }
    void panel_bind_feed(int slot, const float* value) override {
        if (slot >= 0 && slot < kPanelFeeds) feeds[slot] = value;
    }
    void panel_bind_text_feed(int slot, const char* text) override {
        if (slot >= 0 && slot < kPanelFeeds) text_feeds[slot] = text;
    }

    struct Pose {
        float scale, x, y, z, alfa, beta, gama;
    };
    SceneFrame panel_frame;
    bool load_result = true;
    std::vector<std::string> loads;
    std::vector<Pose> poses;
    uint8_t keep_format_during_load = 0;
    int updates = 0;
    int resets = 0;
    const float* feeds[kPanelFeeds] = {};
    const char* text_feeds[kPanelFeeds] = {};
};

/// A vehicle of a given type, with or without twin engines and a sail.
struct ServiceVehicle : FakeVehicle {
    ServiceVehicle(int32_t vehicle_type, bool twin_engines = false, bool with_sail = false)
        : FakeVehicle("v"), twin(twin_engines), sail(with_sail) {
        type = vehicle_type;
    }
    const char* vehicle_name() const override { return "Cub"; }
    bool vehicle_is_twin() const override { return twin; }
    bool vehicle_has_sail() const override { return sail; }
    void vehicle_bind_panel(Panel&) override { ++binds; }
    void vehicle_apply_sound_volumes() override { ++volume_calls; }
    void vehicle_stop_sounds() override { ++stop_calls; }
    SceneFrame* vehicle_weapon_target() override { return target; }
    SceneFrame* vehicle_position_frame() override { return body; }

    bool twin, sail;
    int binds = 0, volume_calls = 0, stop_calls = 0;
    SceneFrame* target = nullptr;
    SceneFrame* body = nullptr;  ///< the position frame
};

/// A flock that counts its sound calls.
struct SoundAnimal : FakeAnimal {
    SoundAnimal() : FakeAnimal("a") {}
    void animal_apply_sound_volume() override { ++volume_calls; }
    void animal_stop_sound() override { ++stop_calls; }
    int volume_calls = 0, stop_calls = 0;
};

/// The program's log text.
inline std::string program_log() {
    std::vector<char> text(kLogBufferSize);
    app().log.copy_text(text.data(), text.size());
    return text.data();
}
