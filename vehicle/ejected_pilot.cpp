// The ejected pilot under its parachute: the canopy opens while the body falls
// and the figure's "stand" set is scrubbed by how far it has opened; the first
// touch of the ground or the water plays "stop" for one second while the canopy
// collapses, and then the figure reports that it has finished. Also the
// ejection itself and its end.
#include <cmath>
#include <cstdio>
#include <new>
#include <strings.h>

#include "app/app.h"
#include "app/effects.h"
#include "app/file_helpers.h"
#include "app/message_queue.h"
#include "app/sound_system.h"
#include "platform/files.h"
#include "scene/mesh_node.h"
#include "scene/skin_node.h"
#include "vehicle/controls_local.h"
#include "vehicle/ejected_pilot_local.h"
#include "vehicle/vehicle_local.h"

namespace {

// The canopy opens a quarter of its full area a second: fully open in about four seconds.
constexpr float kOpeningRate = 0.25f;
// The scrub of the "stand" set stops short of its end.
constexpr float kLastStandPose = 0.99f;
// The landing set counts as played this close to its end, s.
constexpr float kStopMargin = 0.01f;
// The ejection leaves the cockpit upwards at this speed, m/s.
constexpr float kEjectSpeed = 25.0f;
// A camera chasing the pilot stays this far off, m.
constexpr float kEjectChaseDistance = 20.0f;
// The node's radius for the scene's visibility tests, m.
constexpr float kPilotNodeRadius = 10.0f;

// The landing base one metre below the harness and a point above it, in the node's axes.
constexpr Vec3 kContactPoints[] = {{-5, -1, 5}, {5, -1, 5}, {-5, -1, -5}, {5, -1, -5}, {0, 5, 0}};

// Plays the vehicle's sound slot from its start.
void restart(VehicleObject& v, int slot) {
    if (v.sounds[slot]) sound_system().restart_sound(v.sounds[slot]);
}

}  // namespace

PilotNode::PilotNode() { type = kFramePilot; }

PilotNode::~PilotNode() { free_body(); }

void PilotNode::free_body() {
    rigid_body_free_tree(&body);
    canopy = nullptr;
}

void PilotNode::scene_frame_release_objects() {
    free_body();
    figure = nullptr;  // an owned child: the base deletes it
    SceneFrame::scene_frame_release_objects();
}

bool PilotNode::find_sets() {
    if (!figure || !figure->controller) return false;
    const int32_t n = figure->skin_node_set_count();
    for (int32_t i = 0; i < n; ++i) {
        char set[64];
        if (!figure->skin_node_set_name(static_cast<uint32_t>(i), set, sizeof(set))) continue;
        const float period = figure->skin_node_set_period(static_cast<uint32_t>(i));
        if (strcasecmp(set, "stand") == 0) stand_set = static_cast<float>(i), stand_period = period;
        if (strcasecmp(set, "stop") == 0) stop_set = static_cast<float>(i), stop_period = period;
    }
    return true;
}

bool PilotNode::load_pilot_figure(const VehicleObject& vehicle, const char* pilot, const Matrix& matrix,
                                  const Vec3& velocity, VehicleWorld& in) {
    world = &in;
    std::snprintf(name, sizeof(name), "%s", pilot ? pilot : "");
    radius = kPilotNodeRadius;
    if (pilot && is_safe_name(pilot, kVehicleNameSize - 1)) {
        char path[kModelPathSize];
        std::snprintf(path, sizeof(path), "pilots\\%s\\pilot.x", pilot);
        vehicle_folder_first(vehicle, path, sizeof(path));
        if (file_exists(path, ".xx") && skin_node_create_child(this, figure) == 0) {
            if (figure->skin_node_load(path) != 0) log_printf("Failed to load %s", path);
            // The poses are set by the frame move; the controller never runs by itself.
            figure->animate = 0;
            if (find_sets()) figure->skin_node_play_set(static_cast<uint32_t>(stand_set));
            anim_time = 0;
        } else {
            log_printf("Failed to load %s", path);
        }
    } else {
        log_printf("Ejected pilot name refused: %.40s", pilot ? pilot : "");
    }

    body = new (std::nothrow) RigidBody;
    if (body) {
        rigid_body_construct(*body);
        body->kind = ElementKind::body;
        std::snprintf(body->name, sizeof(body->name), "%s", name);
        body->mass = body->i_xx = body->i_yy = body->i_zz = body_mass;
        for (const Vec3& p : kContactPoints)
            (void)rigid_body_add_child_at(body, p.x, p.y, p.z, ElementKind::point, "point");
        rigid_body_tune_contacts(*body, body_mass, 0.2f, false);
        canopy = rigid_body_add_child_at(body, 0, 8, 0, ElementKind::drag, "canopy");
        if (canopy) canopy->wing_sur = kEjectCanopyClosed, canopy->wing_cd0 = 1.0f;
        body->local = matrix;
        rigid_body_refresh(*body, &velocity);
    } else {
        log_printf("No memory for the ejected pilot's body");
    }
    local = matrix;
    scene_frame_update_transform();
    add_to_effects_frame(*this);
    local = matrix;
    scene_frame_update_transform();
    return true;
}

void PilotNode::pilot_node_step() {
    if (!world) return;
    const float dt = world->frame_time;
    SkinNode* f = figure && figure->controller ? figure : nullptr;
    if (landed) {
        if (anim_time < stop_period - kStopMargin) {
            if (f) f->skin_node_set_time(anim_time);
            // The landing set plays out in one second, whatever its length.
            anim_time += dt * stop_period;
            if (canopy) canopy->wing_sur = std::fmax(kEjectCanopyClosed, canopy->wing_sur - dt * full_canopy);
        } else {
            finished = true;
        }
    } else {
        if (canopy) canopy->wing_sur = std::fmin(full_canopy, canopy->wing_sur + kOpeningRate * full_canopy * dt);
        const float open = canopy ? canopy->wing_sur / full_canopy : 0.0f;
        anim_time = std::fmin(kLastStandPose, open) * stand_period;
        if (f) f->skin_node_set_time(anim_time);
        if (body && (body->contact[kContactPoint] || body->contact[kContactWater])) {
            if (f) f->skin_node_play_set(static_cast<uint32_t>(stop_set));
            anim_time = 0;
            landed = true;
        }
    }
    if (body) {
        rigid_body_step(*body, *world);
        local = body->local;
    }
    scene_frame_update_transform();
}

void PilotNode::scene_frame_frame_move() {
    pilot_node_step();
    SceneFrame::scene_frame_frame_move();
}

void vehicle_eject_pilot(VehicleObject& v, VehicleWorld& world) {
    if (!v.ejected_pilot) {
        if (!v.view_frame) return;
        PilotNode* node = new (std::nothrow) PilotNode;
        if (!node) return;
        v.ejected_pilot = node;
        const Vec3 launch = v.velocity + kEjectSpeed * vec3_normalize(matrix_row(v.view_frame->world, 1));
        (void)node->load_pilot_figure(v, v.eject_name, v.view_frame->world, launch, world);
        if (v.current_vehicle_flag) {
            world.chase_frame(v, *node, kEjectChaseDistance);
            post_messagef("Ejected Safely");
            restart(v, kSoundChute);
        }
        return;
    }
    if (v.current_vehicle_flag) {
        // The camera goes free where it is; the vehicle is nobody's any more.
        (void)world.leave_view(v);
        v.current_vehicle_flag = false;
        post_messagef("Landed Safely");
        restart(v, kSoundChuter);
    }
    vehicle_remove_ejected_pilot(v, world);
}

void vehicle_remove_ejected_pilot(VehicleObject& v, VehicleWorld& world) {
    PilotNode* node = v.ejected_pilot;
    if (!node) return;
    v.ejected_pilot = nullptr;
    // A camera chasing the figure goes free before the figure goes.
    world.forget_frame(*node);
    delete node;
}

void vehicle_check_ejected_pilot(VehicleObject& v, VehicleWorld& world) {
    if (v.ejected_pilot && v.ejected_pilot->finished) vehicle_eject_pilot(v, world);
}

SceneFrame* VehicleObject::vehicle_ejected_pilot() { return ejected_pilot; }
