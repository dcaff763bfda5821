// Into and out of a flight: the free-flight start of the start screen and
// leaving the flight for the title screen.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/screen_commands.h"
#include "app/speech_voice.h"
#include "app/vehicle_table.h"
#include "platform/stop_request.h"

// Empties the scene and resets waypoints, pause and simulation rate before moving to the new
// position, then rebuilds sea and terrain and places the vehicle. The height is measured from the
// ground or the sea, whichever is higher.
void scene_proxy_start_free_flight(Scene& s, float longitude, float latitude, float height, float heading,
                                   const char* vehicle) {
    SceneProxy& p = scene_proxy();
    LoadingScreen& loading = *neighbours().loading_screen;
    scene_remove_all_vehicles(s);
    scene_remove_all_animal_flocks(s);
    p.waypoint_count = 0;
    std::fill(std::begin(p.waypoint_x), std::end(p.waypoint_x), 0.0f);
    std::fill(std::begin(p.waypoint_z), std::end(p.waypoint_z), 0.0f);
    std::fill(std::begin(p.waypoint_alt), std::end(p.waypoint_alt), 0.0f);
    app().paused = 0;
    p.sim_rate = 1.0f;
    scene_proxy_set_world_position(longitude, latitude, height);
    // A stop request (Ctrl+C) during the scenery's load ends the flight's load there.
    if (load_stopped()) return;

    loading.loading_begin();
    loading.loading_text("Loading Weather");
    loading.loading_text("Loading Sea");
    s.sea->sea_rebuild();
    s.land->land_update_terrain_detail();
    char text[kLoadingMessageSize];
    std::snprintf(text, sizeof text, "Loading [%s]", vehicle ? vehicle : "");
    loading.loading_text(text);

    // The vehicle name is checked against the vehicle index by the table.
    if (vehicle && !load_stopped() && scene_add_vehicle(s, vehicle)) {
        // The scene was emptied above, so the vehicle just added is taken from index 0.
        Vehicle& v = *s.vehicles[0];
        float x = 0, z = 0;
        neighbours().land->land_geo_to_scene(longitude, latitude, x, z);
        float ground = 0;
        scene_proxy_ground_height(x, z, ground);
        // Subtracting the origin offset brings sea level into scene coordinates, like ground. With
        // sea level 0, offset 100 and ground at -120, base is -100, and a height of 500 gives y
        // 400.
        const float base = std::max(ground, p.sea_level - p.origin_offset[1]);
        if (SceneFrame* root = v.vehicle_position_frame()) {
            root->scene_frame_set_position(x, base + height, z);
            root->scene_frame_update_transform();
        }
        // The second argument is false for a start at height 0 and true above it.
        v.vehicle_set_attitude(heading, height > 0);
        v.vehicle_set_computer_pilot(false);
        scene_set_current_vehicle(s, 0, 0);
    } else {
        // With no vehicle to turn, the heading goes to the view, negated, and both yaw values
        // start equal.
        s.view_control.look_yaw = -heading;
        s.look_yaw = -heading;
    }
    loading.loading_end();
    scene_apply_sound_volumes(s);
}

// Saves the flight first, while the scene still has its vehicles, then takes the world down and
// asks for the title screen. The leaving_world flag is set for the whole of the teardown.
void scene_proxy_leave_world(Scene& s) {
    App& a = app();
    a.leaving_world = 1;
    save_last_flight(s);
    scene_remove_all_vehicles(s);
    scene_remove_all_animal_flocks(s);
    s.land->land_unload();
    s.net->net_close_session();
    s.music->music_stop();
    s.music->music_close();
    speech_voice().stop_speaking();
    scene_stop_all_sounds(s);
    s.gui->gui_set_screen_command(kScreenCommandTitle);
    a.front_end = 1;
    a.leaving_world = 0;
}

void scene_proxy_start_free_flight(float longitude, float latitude, float height, float heading, const char* vehicle) {
    if (Scene* s = active_scene()) scene_proxy_start_free_flight(*s, longitude, latitude, height, heading, vehicle);
}

void scene_proxy_leave_world() {
    if (Scene* s = active_scene()) scene_proxy_leave_world(*s);
}
