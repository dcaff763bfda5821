// Weapon impacts of the hub: damage to the vehicles near a round (with the
// war declaration of armed neutral surface vehicles and the kill count) and
// to the scenery object or ground weapon it strikes, with the announcements
// on the message line.
#include <climits>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/effects.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_frame_type.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/speech_voice.h"
#include "app/vehicle_table.h"

namespace {

// Vehicle types that declare war when a round lands near them: automobile,
// boat and submarine.
constexpr int32_t kFirstSurfaceType = 9;
constexpr int32_t kLastSurfaceType = 11;

bool is_surface_type(int32_t type) { return type >= kFirstSurfaceType && type <= kLastSurfaceType; }

// Writes "<name><suffix>" on the message line. A long name is cut so that the
// suffix always shows and the line never overflows.
void announce(const char* name, const char* suffix, bool speak) {
    const int room = kMessageLineSize - 1 - static_cast<int>(std::strlen(suffix));
    char line[kMessageLineSize];
    std::snprintf(line, sizeof line, "%.*s%s", room > 0 ? room : 0, name ? name : "", suffix);
    post_message(line, -1, speak);
}

// A file name without folder and extension ("objects\house.x" -> "house").
void file_stem(const char* path, char* out, size_t size) {
    const char* base = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/') base = c + 1;
    const char* dot = std::strrchr(base, '.');
    const int length = static_cast<int>(dot ? dot - base : std::strlen(base));
    std::snprintf(out, size, "%.*s", length, base);
}

// Adds a round's damage, saturating instead of overflowing; negative damage counts as none.
void add_damage(SceneFrame& frame, int damage) {
    if (damage <= 0) return;
    frame.damage = frame.damage > INT32_MAX - damage ? INT32_MAX : frame.damage + damage;
}

// The vehicle whose rounds are flying, null outside a vehicle's weapon update
// (ground weapons fire with firing_vehicle -1).
Vehicle* shooter_of(const Scene& s, int32_t index) {
    return (index >= 0 && index < s.vehicle_count && index < kVehicleSlots) ? s.vehicles[index] : nullptr;
}

// An armed neutral surface vehicle near the round turns on the shooter.
void maybe_declare_war(const Scene& s, Vehicle& v, const Vec3& position, const Vehicle* shooter) {
    SceneProxy& p = scene_proxy();
    // Without a shooting vehicle there is nobody to fight: a ground weapon's
    // round leaves the vehicle as it was.
    if (!shooter || &v == s.current_vehicle || (s.net->active)) return;
    if (v.weapon_count <= 0 || v.war_target != 0 || !is_surface_type(v.type)) return;
    SceneFrame* root = v.vehicle_position_frame();
    if (!root) return;
    const float d = vec3_length(position - root->scene_frame_pos());
    if (!(kWarNoticeRadii * root->radius > d)) return;
    v.war_target = p.firing_vehicle + 1;
    v.war_start_time = static_cast<int32_t>(p.tick + kWarStartDelayMs);
    v.alarm = 1;
    v.current_weapon = 0;
    announce(v.vehicle_name(), " declared war", false);
}

void count_kill(const Scene& s, Vehicle& victim, Vehicle* shooter) {
    Pilot& pilot = *neighbours().pilot;
    announce(victim.vehicle_name(), " was killed", true);
    if (s.current_vehicle) {
        if (shooter && shooter == s.current_vehicle) {
            pilot.add_pilot_kills(1);
        } else if (&victim == s.current_vehicle) {
            pilot.add_pilot_kills(-1);
            if (shooter && shooter->net_player) s.net->net_send_kill_report(shooter->net_player);
        }
    }
    if (shooter) ++shooter->kill_count;
}

bool ground_weapon_hit(SceneFrame& weapon_frame, int damage) {
    GroundWeapons& weapons = *neighbours().ground_weapons;
    SceneProxy& p = scene_proxy();
    SceneFrame* weapon = weapons.ground_weapon_weapon(weapon_frame);
    // A round never harms the ground weapon that fired it.
    if (p.weapon_target && (weapon == p.weapon_target || &weapon_frame == p.weapon_target)) return false;
    if (weapons.ground_weapon_broken(weapon_frame)) return true;
    add_damage(weapon_frame, damage);
    if (static_cast<float>(weapon_frame.damage) > weapon_frame.radius) {
        weapons.ground_weapon_show_broken(weapon_frame);
        announce(weapon_frame.name, " was hit", true);
    }
    return true;
}

bool scenery_hit(Scene& s, SceneFrame& object, int damage) {
    if (!(object.radius > 0 && object.radius < kMaxDamageableRadius)) return true;
    // Destroyed once, on the round that takes the counter past the radius:
    // the rubble that replaces a model takes further rounds without being
    // destroyed (and scored) again.
    const bool intact = !(static_cast<float>(object.damage) > object.radius);
    add_damage(object, damage);
    if (!intact || !(static_cast<float>(object.damage) > object.radius)) return true;

    char stem[kSceneFrameNameSize];
    file_stem(object.name, stem, sizeof stem);
    bool replaced = false;
    if (object.type == kFrameMesh) {
        char broken[kSceneFrameNameSize];
        std::snprintf(broken, sizeof broken, "%s", object.name);
        if (broken_model_name(broken, sizeof broken))
            replaced = neighbours().scene_nodes->load_mesh_model(object, broken);
    }
    if (!replaced) {
        // A disabled object must leave the local height texture, or vehicles
        // and the camera would still stand on it.
        object.enabled = 0;
        scene_render_height_texture(s);
    }
    announce(stem, " exploded", true);
    const Vehicle* shooter = shooter_of(s, scene_proxy().firing_vehicle);
    if (shooter && shooter == s.current_vehicle) neighbours().pilot->add_pilot_score(1);
    return true;
}

}  // namespace

bool scene_proxy_area_damage(const Vec3& position, const Vec3& velocity) {
    SceneProxy& p = scene_proxy();
    p.hit_vehicle = -1;
    Scene* s = active_scene();
    if (!s) return false;
    Vehicle* shooter = shooter_of(*s, p.firing_vehicle);
    for (int i = 0; i < s->vehicle_count && i < kVehicleSlots; ++i) {
        Vehicle* v = s->vehicles[i];
        // Vehicles of network players are damaged on their own computers.
        if (i == p.firing_vehicle || !v || v->net_player != 0) continue;
        maybe_declare_war(*s, *v, position, shooter);
        const bool was_destroyed = v->destroyed != 0;
        if (!v->vehicle_test_hit(position, velocity)) continue;
        if (!was_destroyed && v->destroyed) count_kill(*s, *v, shooter);
        p.hit_vehicle = i;
        return true;
    }
    return false;
}

bool scene_proxy_object_hit(const Vec3& position, const Vec3& velocity, int damage) {
    (void)velocity;  // the point test needs only where the round is
    Scene* s = active_scene();
    SceneFrame* objects = s ? s->land->objects_frame : nullptr;
    if (!objects) return false;
    SceneFrame* hit = nullptr;
    if (!objects->scene_frame_hit_point(position.x, position.y, position.z, hit) || !hit) return false;
    for (SceneFrame* f = hit; f; f = f->parent)
        if (f->type == kFrameGroundWeapon) return ground_weapon_hit(*f, damage);
    return scenery_hit(*s, *hit, damage);
}
