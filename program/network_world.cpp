// The world the network session acts on: the running scene's table, camera,
// weather, sea and waypoints, the message line and the loading screen.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/map_places.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/screen_commands.h"
#include "app/speech_voice.h"
#include "app/vehicle_table.h"
#include "app/world_air.h"
#include "network/network.h"
#include "platform/clock.h"
#include "program/network_world.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"

// Gives the network session one interface through which it reads and changes the running scene.
// Calls look up the scene, the application, the scene proxy and the neighbouring subsystems
// afresh, so the object itself remembers only whether it has a loading screen open. Camera and
// vehicle positions cross the interface as longitude, latitude and absolute altitude, and are
// turned into scene coordinates here through the land and the vertical origin offset. Weather and
// waypoints use one method for both directions, chosen by `apply`. Vehicles are marked by
// `net_player`: zero for the player's own, the owner's number for one added for a peer.
static_assert(kNetTableVehicles == kMaxVehicles, "the session bounds the vehicles the scene's table takes");

namespace {

// Takes the heading in radians from the x and z parts of the frame's forward axis, so height plays
// no part. Zero is along +z and a quarter turn is along +x: `_31` = 1 with `_33` = 0 gives pi/2.
// `net_world_add_own` steps along the same convention with sin for x and cos for z.
float heading_of(const SceneFrame& frame) { return std::atan2(frame.world._31, frame.world._33); }

class SceneNetWorld final : public NetWorld {
public:
    void net_world_say(const char* text, int sound) override {
        post_message(text, sound);
    }
    // A negative `sound` means the box opens silently.
    void net_world_notice(const char* title, const char* text, int sound) override {
        if (sound >= 0) scene_proxy_play_scene_sound(sound);
        gui_message_box(gui_root(), nullptr, title, text, kMessageBoxMessage, 0, "");
    }
    // `net_world_weather` does not carry the forecast flag, so it is cleared here, apart from the
    // shared values.
    void net_world_session_started() override { app().use_forecast = 0; }
    void net_world_speak(const char* text) override { speech_voice().speak(text); }
    uint32_t net_world_tick() override { return tick_count(); }
    bool net_world_leaving() override { return app().leaving_world != 0; }
    void net_world_join_timer(bool on) override {
        Window* w = app().window;
        if (!w) return;
        if (on) (void)w->set_timer(kJoinTimer, kJoinPeriodMs);
        else w->kill_timer(kJoinTimer);
    }
    // Empties the table and the flocks before the flight begins. The flight menu is only
    // requested, through the pending command, and only when coming from the front end; a call made
    // in flight leaves the screen as it is.
    void net_world_enter_flight() override {
        Scene& s = scene();
        scene_remove_all_vehicles(s);
        scene_remove_all_animal_flocks(s);
        scene_proxy_play_random_music();
        App& a = app();
        if (a.front_end) {
            overlay().pending_screen_command = kScreenCommandFlightMenu;
            a.front_end = 0;
        }
        pilot_record_begin_flight(scene_proxy().flight_description);
    }
    // A null `text` closes the screen, any other text opens it if needed and shows the line. The
    // calls "A", "B", null give one begin, two texts and one end; a null with nothing open does
    // nothing.
    void net_world_loading(const char* text) override {
        LoadingScreen& loading = *neighbours().loading_screen;
        if (!text) {
            if (loading_) loading.loading_end();
            loading_ = false;
            return;
        }
        if (!loading_) loading.loading_begin();
        loading_ = true;
        loading.loading_text(text);
    }

    void net_world_camera(float& longitude, float& latitude, float& altitude) override {
        const Scene& s = scene();
        const Vec3 p = s.scene_frame_pos();
        neighbours().land->scene_to_geo(longitude, latitude, p.x, p.z);
        // Scene heights are relative to a movable origin: a camera at y = 120 with an offset of
        // 300 is reported at 420.
        altitude = p.y + scene_proxy().origin_offset[1];
    }
    void net_world_set_position(float longitude, float latitude, float altitude) override {
        scene_proxy_set_world_position(longitude, latitude, altitude);
    }
    // With `apply` false the scene's values are copied into `w`, otherwise `w` is written to the
    // scene. A value added to one half needs its counterpart in the other, or it will be sent and
    // never taken, or the reverse.
    void net_world_weather(WeatherValues& w, bool apply) override {
        SceneProxy& hub = scene_proxy();
        App& a = app();
        Sky& sky = *neighbours().sky;
        Sea& sea = *neighbours().sea;
        // Read in both directions: when applying, only three members are replaced, and the rest of
        // the sea's settings must survive the write back.
        SeaSettings settings = sea.sea_settings();
        if (!apply) {
            w.time_of_day = hub.time_of_day, w.date = hub.day_counter;
            w.wind_direction = hub.wind_direction, w.wind_speed = hub.wind_speed;
            w.fog_air = hub.fog_air, w.fog_sea = hub.fog_sea, w.fog_max = hub.fog_max;
            w.low_cover = sky.cloud_field_get_cover(), w.high_cover = sky.cloud_layer_get_cover();
            w.volumetric = sky.sky_volumetric_clouds();
            w.cloud_size = sky.cloud_field_get_size(), w.cloud_suck = sky.sky_cloud_suck();
            w.fog_alt = hub.fog_alt, w.cloud_base = hub.cloud_base, w.cloud_high = hub.cloud_high;
            w.thermal_radius = hub.thermal_rd, w.thermal_lift = hub.thermal_vy, w.thermal_count = hub.thermal_num;
            w.buffet_cell = hub.buffet_cell_size, w.buffet_x = hub.buffet_scale_x, w.buffet_y = hub.buffet_scale_y;
            w.use_buffet = a.use_buffet;
            w.rain = sky.sky_precipitation(SkyPrecipitation::rain);
            w.hail = sky.sky_precipitation(SkyPrecipitation::hail);
            w.snow = sky.sky_precipitation(SkyPrecipitation::snow);
            w.thunder = sky.sky_thunder();
            w.fresnel = settings.reflection, w.size_min = settings.min_cell, w.bump = settings.bump;
            w.use_waves = a.use_waves;
            w.sea_r = hub.sea_colour[0], w.sea_g = hub.sea_colour[1], w.sea_b = hub.sea_colour[2];
            w.wave_height = sea.sea_wave_height(), w.tide = hub.sea_level;
            w.current_x = hub.current_x, w.current_z = hub.current_z;
            return;
        }
        hub.time_of_day = w.time_of_day, hub.day_counter = w.date;
        hub.scene_proxy_set_wind(w.wind_speed, w.wind_direction);
        hub.fog_air = w.fog_air, hub.fog_sea = w.fog_sea, hub.fog_max = w.fog_max;
        sky.cloud_field_set_cover(w.low_cover);
        sky.cloud_layer_set_cover(w.high_cover);
        sky.sky_set_volumetric_clouds(w.volumetric);
        sky.cloud_field_set_size(w.cloud_size);
        sky.sky_set_cloud_suck(w.cloud_suck);
        hub.fog_alt = w.fog_alt, hub.cloud_base = w.cloud_base, hub.cloud_high = w.cloud_high;
        hub.thermal_rd = w.thermal_radius, hub.thermal_vy = w.thermal_lift, hub.thermal_num = w.thermal_count;
        // Called once the three thermal values are stored, so that they take effect together.
        scene_proxy_apply_thermal_settings();
        hub.buffet_cell_size = w.buffet_cell, hub.buffet_scale_x = w.buffet_x, hub.buffet_scale_y = w.buffet_y;
        a.use_buffet = w.use_buffet;
        sky.sky_set_precipitation(SkyPrecipitation::rain, w.rain);
        sky.sky_set_precipitation(SkyPrecipitation::hail, w.hail);
        sky.sky_set_precipitation(SkyPrecipitation::snow, w.snow);
        sky.sky_set_thunder(w.thunder != 0);
        settings.reflection = w.fresnel, settings.min_cell = w.size_min, settings.bump = w.bump;
        a.use_waves = w.use_waves;
        hub.sea_colour[0] = w.sea_r, hub.sea_colour[1] = w.sea_g, hub.sea_colour[2] = w.sea_b;
        hub.sea_level = w.tide;
        hub.current_x = w.current_x, hub.current_z = w.current_z;
        // Until this call the changes sit in a local copy. The spectrum and the lookup textures
        // are rebuilt after both the settings and the wave height are in place.
        sea.sea_set_settings(settings);
        sea.sea_set_wave_height(w.wave_height);
        sea.sea_init_spectrum();
        sea.sea_build_lookup_textures();
        neighbours().land->land_update_terrain_detail();
    }
    void net_world_waypoints(int32_t& count, float* x, float* y, float* z, bool apply) override {
        SceneProxy& hub = scene_proxy();
        // Bounds the copy at both ends, so the caller's arrays need room for 64 entries when
        // reading. An applied count of 100 stores 64 waypoints, and -3 stores none.
        const int n = std::clamp(apply ? count : hub.waypoint_count, 0, kMaxWaypointsShared);
        for (int i = 0; i < n; ++i) {
            if (apply) hub.waypoint_x[i] = x[i], hub.waypoint_alt[i] = y[i], hub.waypoint_z[i] = z[i];
            else x[i] = hub.waypoint_x[i], y[i] = hub.waypoint_alt[i], z[i] = hub.waypoint_z[i];
        }
        if (apply) {
            // The bounded count is stored, not the caller's, and the markers are refreshed only
            // after the entries and the count agree.
            hub.waypoint_count = n;
            scene_proxy_refresh_waypoint_markers();
        } else {
            count = n;
        }
    }

    int net_world_vehicle_count() override { return scene().vehicle_count; }
    // Gives null for an index outside the table, so a caller may hold an index across a removal.
    Vehicle* net_world_vehicle(int index) override {
        Scene& s = scene();
        return index >= 0 && index < s.vehicle_count ? s.vehicles[index] : nullptr;
    }
    void net_world_describe(Vehicle& v, RecordVehicle& out) override {
        // A name longer than the field is cut to fit and still ends in a null character.
        std::snprintf(out.load_name, sizeof out.load_name, "%s", v.vehicle_load_name());
        // Without a position frame the position and heading in `out` keep what the caller put
        // there.
        if (const SceneFrame* f = v.vehicle_position_frame()) {
            neighbours().land->scene_to_geo(out.longitude, out.latitude, f->scene_frame_pos_x(), f->scene_frame_pos_z());
            out.altitude = f->scene_frame_pos_y() + scene_proxy().origin_offset[1];
            out.heading = heading_of(*f);
        }
    }
    Vehicle* net_world_add(const RecordVehicle& r, uint32_t owner) override {
        Scene& s = scene();
        if (!scene_add_vehicle(s, r.load_name)) return nullptr;
        // A vehicle that was added stands last in the table, which is how it is found again.
        Vehicle* v = s.vehicles[s.vehicle_count - 1];
        float x = 0, z = 0, ground = 0;
        neighbours().land->land_geo_to_scene(r.longitude, r.latitude, x, z);
        // The reverse of the sum in `net_world_describe`, so an altitude described by one peer
        // lands at the same absolute height here.
        const float y = r.altitude - scene_proxy().origin_offset[1];
        if (SceneFrame* root = v->vehicle_position_frame()) {
            root->scene_frame_set_position(x, y, z);
            root->scene_frame_update_transform();
        }
        // A vehicle standing on the ground is placed standing (gear down), so that it
        // does not "land" with its gear up before its owner's first state arrives.
        scene_proxy_ground_height(x, z, ground);
        // The surface is the higher of ground and sea, with the sea level first brought into scene
        // heights. With an offset of 100, sea level 0 and ground at -120, the base is -100; a
        // vehicle at y = -97 is 3 above it and counts as standing, one at -90 as flying.
        const float base = std::max(ground, scene_proxy().sea_level - scene_proxy().origin_offset[1]);
        v->vehicle_set_attitude(r.heading, y - base > kStandingHeight);
        v->net_player = owner;
        return v;
    }
    void net_world_remove(Vehicle& vehicle) override {
        Scene& s = scene();
        for (int i = 0; i < s.vehicle_count; ++i)
            if (s.vehicles[i] == &vehicle) {
                scene_remove_vehicle(s, i);
                // Leaves at once, since the removal has changed the table being walked.
                return;
            }
    }
    void net_world_clear() override {
        Scene& s = scene();
        scene_remove_all_vehicles(s);
        scene_remove_all_animal_flocks(s);
    }
    void net_world_clear_others() override {
        Scene& s = scene();
        // Walks from the end, so that entries moving down after a removal cannot be skipped.
        for (int i = s.vehicle_count - 1; i >= 0; --i)
            if (s.vehicles[i] && s.vehicles[i]->net_player != 0) scene_remove_vehicle(s, i);
        scene_remove_all_animal_flocks(s);
    }
    bool net_world_place_ok(float longitude, float latitude) override {
        MapPlaces places;
        // With no scenery to measure against, every place is accepted.
        if (!neighbours().land->land_map_places(places) || !places.scenery) return true;
        return longitude >= places.west - kPlaceMargin && longitude <= places.east + kPlaceMargin &&
               latitude >= places.south - kPlaceMargin && latitude <= places.north + kPlaceMargin;
    }
    // Adds the player's own vehicle at the session's start point and seats the player in it.
    // Returns null when no vehicle name is set or it cannot be loaded.
    Vehicle* net_world_add_own(int slot) override {
        Scene& s = scene();
        SceneProxy& hub = scene_proxy();
        if (!hub.network_vehicle_name[0] || !scene_add_vehicle(s, hub.network_vehicle_name)) return nullptr;
        const int index = s.vehicle_count - 1;
        Vehicle& v = *s.vehicles[index];
        const float longitude = hub.network_start[0], latitude = hub.network_start[1];
        const float altitude = hub.network_start[2], heading = hub.network_start[3];
        float x = 0, z = 0;
        neighbours().land->land_geo_to_scene(longitude, latitude, x, z);
        // Its slot's lengths along the start heading, then further on until it stands clear of every
        // vehicle already there (players of different lengths would otherwise stand inside each other).
        const float length = std::max(v.vehicle_length(), 1.0f);
        // Slot 2 with a 10 metre vehicle starts the search 20 metres along the heading.
        float offset = static_cast<float>(slot) * length;
        for (int tries = 0; tries < kMaxRecordVehiclesShared * 2; ++tries) {
            const float px = x + std::sin(heading) * offset, pz = z + std::cos(heading) * offset;
            bool clear = true;
            // Stops before `index`, so the new vehicle is not measured against itself.
            for (int i = 0; i < index && clear; ++i) {
                const SceneFrame* f = s.vehicles[i] ? s.vehicles[i]->vehicle_position_frame() : nullptr;
                if (!f) continue;
                const float dx = f->scene_frame_pos_x() - px, dz = f->scene_frame_pos_z() - pz;
                // Half of each length plus the clearance: vehicles of 10 and 14 metres need 14
                // metres between their centres.
                const float room = 0.5f * (length + std::max(s.vehicles[i]->vehicle_length(), 1.0f)) + kClearance;
                clear = dx * dx + dz * dz >= room * room;
            }
            if (clear) break;
            offset += length + kClearance;
        }
        // Worked out again because the offset may have grown after the last test. When no try
        // finds room, the last offset reached is used.
        const float px = x + std::sin(heading) * offset, pz = z + std::cos(heading) * offset;
        float ground_there = 0;
        scene_proxy_ground_height(px, pz, ground_there);
        // Here the start altitude is a height above the surface, unlike the absolute altitude in
        // `net_world_add`; zero puts the vehicle on the ground or the sea.
        const float height_there = std::max(ground_there, hub.sea_level - hub.origin_offset[1]) + altitude;
        if (SceneFrame* root = v.vehicle_position_frame()) {
            root->scene_frame_set_position(px, height_there, pz);
            root->scene_frame_update_transform();
        }
        v.vehicle_set_attitude(heading, altitude > 1.0f);
        v.vehicle_set_computer_pilot(false);
        // Zero marks it as the player's own, which is what makes `net_world_clear_others` spare
        // it.
        v.net_player = 0;
        scene_set_current_vehicle(s, index, 0);
        return &v;
    }
    const char* net_world_session_name() override { return scene_proxy().flight_description; }
    // Credits one kill to the pilot, whoever the victim is, and returns false without counting
    // when the player has no current vehicle.
    bool net_world_count_kill(const char* victim) override {
        (void)victim;
        if (!scene().current_vehicle) return false;
        neighbours().pilot->add_pilot_kills(1);
        return true;
    }

private:
    static constexpr uint32_t kJoinTimer = 100;
    static constexpr uint32_t kJoinPeriodMs = 200;
    static constexpr int kMaxWaypointsShared = 64;
    static constexpr int kMaxRecordVehiclesShared = 24;
    static constexpr float kStandingHeight = 5.0f;  // metres of its mass above the ground a vehicle counts as standing
    static constexpr float kClearance = 2.0f;       // metres between joiners' vehicles at the start
    static constexpr float kPlaceMargin = 0.5f;     // degrees around the scenery a peer may place things
    // Pairs each `loading_begin` with one `loading_end`.
    bool loading_ = false;
};

}  // namespace

// The object belongs to the current run, so the reference must not be kept beyond `end_run`.
NetWorld& program_net_world() { return current_run().part<SceneNetWorld>(); }
