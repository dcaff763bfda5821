// An instrument's kind from its folder name, and building it on the panel:
// the instrument frame, the dial model, one model per needle, linked needles,
// the surface-vehicle forms, range fixes and self-lit lamps.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/scene_proxy_resources.h"
#include "cockpit/cockpit_local.h"
#include "platform/files.h"
#include "scene/mesh_node.h"

namespace {

// A word matches anywhere in the instrument's name, so "my_rpm1_old" finds "rpm1" and gets 2. The
// numbers must agree with the kType constants that the rest of the code compares against. Two
// words may share a type: "sink" gives 8, as "vsi" does.
struct TypeWord {
    const char* word;
    int32_t type;
};

// Searched in this order; the first word found in the name gives the type, so
// longer words stand before the shorter words they contain.
constexpr TypeWord kTypeWords[] = {
    {"dll", 210}, {"dgmap", 201}, {"dggps", 202}, {"dgradar", 203}, {"dghud", 204}, {"dgap", 205},
    {"dgnav", 206}, {"dgecho", 207}, {"dgcomp", 101}, {"dgspeed", 102}, {"dgrpm1", 103}, {"dgrpm2", 104},
    {"dgrpm", 105}, {"dgfuel", 106}, {"dgdepth", 107}, {"dgclock", 108}, {"dgstrip", 109}, {"dgsink", 110},
    {"dghoriz", 111}, {"dgwind", 112}, {"dgballast", 113}, {"dgflow", 114}, {"sailb", 70}, {"sails", 71},
    {"wind", 72}, {"winchb", 73}, {"winchs", 74}, {"speed", 5}, {"rpm_dual", 4}, {"rpm1", 2}, {"rpm2", 3},
    {"rpm", 1}, {"fuel", 6}, {"alt", 7}, {"vsi", 8}, {"hcomp", 9}, {"comp", 10}, {"clock", 11}, {"horiz", 12},
    {"ballast", 54}, {"ball", 15}, {"turn", 13}, {"accel", 14}, {"rudder", 16}, {"hand", 63}, {"rotor", 17},
    {"torq", 18}, {"gyro", 20}, {"adf", 21}, {"rmi", 22}, {"ils", 24}, {"nsd", 25}, {"vor", 23}, {"adi", 26},
    {"flaps", 30}, {"car_brakes", 37}, {"brakes", 31}, {"trim", 32}, {"car_gear", 36}, {"gear", 33},
    {"yoke", 34}, {"string", 35}, {"pthrot", 40}, {"throt1", 42}, {"throt2", 43}, {"throt", 41},
    {"ppitch", 44}, {"pitch", 45}, {"pmixt", 46}, {"mixt", 47}, {"manpr", 50}, {"depth", 51}, {"flow", 52},
    {"dive", 53}, {"temp", 56}, {"volume", 55}, {"thrust1", 60}, {"thrust2", 61}, {"engine", 80},
    {"autop", 81}, {"autos", 82}, {"lights", 83}, {"stall", 84}, {"park", 85}, {"reverse", 86},
    {"anchor", 87}, {"dock", 88}, {"sink", 8},
};

// Types whose needles from index 1 on are lamps drawn self-lit.
bool has_lamp_needles(int type) {
    // The stall type is absent because its lamp is needle 0; load_instrument treats it apart.
    // Flaps and trim are listed although their needle 1 slides: the list decides lighting, not
    // movement.
    switch (type) {
        case kTypeRpm: case kTypeRpm1: case kTypeRpm2: case kTypeFlaps: case kTypeTrim: case kTypeGear:
        case kTypeCarGear: case kTypeDive: case kTypeEngine: case kTypeAutop: case kTypeAutos: case kTypeLights:
        case kTypePark: case kTypeReverse: case kTypeAnchor: case kTypeDock:
            return true;
        default:
            return false;
    }
}

// The mesh child of a needle frame, if it holds one.
MeshNode* needle_model(const Needle& n) {
    // Looking at child 0 is enough because load_instrument gives each needle frame its mesh before
    // link_needle can hang another needle there. The type test guards the downcast.
    if (!n.frame || n.frame->child_count < 1) return nullptr;
    SceneFrame* child = n.frame->children[0];
    return child && child->type == kFrameMesh ? static_cast<MeshNode*>(child) : nullptr;
}

// Loads a model into a new mesh child scaled by s; the mesh neither hides what
// is behind it in the shadow passes nor takes the bump effect.
void add_model(SceneFrame* parent, float s, const char* path) {
    MeshNode* mesh = nullptr;
    if (mesh_node_create_child(parent, mesh) != 0) return;
    mesh->scene_frame_scale(s, s, s);
    // A missing file is not logged and leaves the mesh node without a model; its frame can still
    // be moved.
    if (path_exists(path) && !mesh->mesh_node_load(path)) log_printf("Failed to load %s", path);
    mesh->opaque = 0;
    mesh->bump_strength = 0;
}

// Callers pass a parent index below the child's, so testing the child against the count covers
// both. With two needles, linking 2 to 1 is skipped while 1 to 0 still holds.
void link_needle(Instrument& in, int child, int parent) {
    if (child >= in.count || !in.needles[child].frame || !in.needles[parent].frame) return;
    in.needles[parent].frame->scene_frame_add_child(in.needles[child].frame);
}

}  // namespace

Instrument::~Instrument() { instrument_unload(*this); }

// The switch mark is set independently of the type: "engine_switch" gets type 80 from "engine" and
// is_switch 1, which later makes needle_switch roll the needle instead of tilting it.
void instrument_type_from_name(Instrument& in) {
    in.type = kTypeNone;
    for (const TypeWord& w : kTypeWords) {
        if (std::strstr(in.name, w.word)) {
            in.type = w.type;
            break;
        }
    }
    in.is_switch = (std::strstr(in.name, "switch") || std::strstr(in.name, "rotary")) ? 1 : 0;
}

// The needle frames hang under the instrument's frame, so their pointers are just dropped here and
// the one release at the end takes the tree.
void instrument_unload(Instrument& in) {
    for (Needle& n : in.needles) n.frame = nullptr;
    in.count = 0;
    scene_frame_release(in.frame);
}

// The type must be set before each call, since the load reads it and may overwrite it: a failed
// configuration gives kTypeNone and a surface panel turns kTypeComp into kTypeHcomp.
void load_instrument(Instrument& in, SceneFrame* parent, CockpitPanel* panel) {
    instrument_unload(in);
    in.panel = panel;
    if (!parent) return;
    if (!is_safe_name(in.name, kInstrumentNameSize - 1)) {
        log_printf("Bad instrument name \"%s\"", in.name);
        in.type = kTypeNone;
        return;
    }
    char folder[2 * kPanelWordSize];
    std::snprintf(folder, sizeof folder, "instruments\\%s", in.name);
    scene_proxy_prefix_vehicle_folder(folder, sizeof folder);
    if (!scene_frame_create_child(parent, in.frame, in.name)) return;
    // Types 201 and up get a bare frame: no configuration, dial or needles, and a count of 0.
    if (in.type > 200) return;

    // After a failed read the dial is still loaded and placed, but no needle is built or moved.
    if (!read_instrument_cfg(in, folder)) {
        in.type = kTypeNone;
        in.count = 0;
    }
    char path[3 * kPanelWordSize];
    std::snprintf(path, sizeof path, "%s\\dial.x", folder);
    add_model(in.frame, in.scale, path);
    in.frame->scene_frame_set_position(in.xpos, in.ypos, in.zpos);
    in.frame->scene_frame_set_rotation(in.beta, in.alfa, in.gama);

    for (int i = 0; i < in.count; ++i) {
        Needle& n = in.needles[i];
        // Cutting the count at the first failure means the loops below meet just the needles that
        // have a frame.
        if (!scene_frame_create_child(in.frame, n.frame, "needle_frame")) {
            in.count = i;
            break;
        }
        std::snprintf(path, sizeof path, "%s\\needle%d.x", folder, i);
        add_model(n.frame, n.scale, path);
        n.frame->scene_frame_set_position(n.x, n.y, n.z);
    }

    // A later needle rides on an earlier one.
    if (in.type == kTypeHoriz) link_needle(in, 1, 0);
    // This makes a chain, so turning needle 0 carries 1 and 2 with it.
    if (in.type == kTypeNsd || in.type == kTypeHand) {
        link_needle(in, 1, 0);
        link_needle(in, 2, 1);
    }

    if (panel && panel->surface) {
        // As kTypeHcomp the needle rolls instead of yawing, and a needle 1 can show the waypoint.
        if (in.type == kTypeComp) in.type = kTypeHcomp;
        if (in.type == kTypeBall && in.count >= 1) {
            in.type = kTypeSurfaceBall;
            in.needles[0].frame->position_only = 1;
            in.needles[0].frame->scene_frame_update_transform();
        }
    }

    // Small instruments slide their needles ten times further for their size: scale 0.5 gives 0.5,
    // but 0.1 gives 1.
    in.travel_scale = in.scale >= 0.25f ? in.scale : 10 * in.scale;

    if (in.count > 0) {
        Needle& n = in.needles[0];
        const float angle_range = n.angle_max - n.angle_min;
        // A range ending below 500 is replaced by 0 to 500 over the same sweep: with an angle
        // range of 5 the gain becomes 0.01, so 250 lies 2.5 above angle_min.
        if ((in.type == kTypeRpm || in.type == kTypeRpm1 || in.type == kTypeRpm2) && n.value_max < 500) {
            n.value_min = 0;
            n.value_max = 500;
            n.gain = angle_range / 500;
        }
        // A maximum above 2, such as 100, is replaced by a 0 to 1 range. The value span is then 1,
        // so the gain equals the whole angle range and 0.5 stands halfway.
        if ((in.type == kTypeFuel || in.type == kTypeThrot || in.type == kTypeThrot1 || in.type == kTypeThrot2) &&
            n.value_max > 2) {
            n.value_min = 0;
            n.value_max = 1;
            n.gain = angle_range;
        }
    }

    // For a type without lamps the start equals the count, so the loop does nothing.
    const int first_lamp = in.type == kTypeStall ? 0 : has_lamp_needles(in.type) ? 1 : in.count;
    for (int i = first_lamp; i < in.count; ++i) {
        if (MeshNode* model = needle_model(in.needles[i])) model->mesh_node_set_self_lit(true, false);
    }
}
