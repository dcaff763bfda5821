// Wires the air and sea queries into the hub's world links, through which
// the vehicles' world and the frame renderer reach them.
#include "app/scene_proxy.h"
#include "app/world_air.h"

void install_air_links() {
    WorldLinks& links = scene_proxy().world_links;
    links.visibility_at_height = visibility_at_height;
    links.wind_at = scene_proxy_wind_at;
    links.wave_lift = scene_proxy_wave_lift;
    // The scene sets `updating_vehicle` around each vehicle's update, which is
    // when its world asks for the threat.
    links.collision_threat = scene_proxy_collision_threat;
}
