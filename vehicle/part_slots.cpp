// Model part slots: the 132 named moving parts of a vehicle's model, found by
// the text of their frame names, with their rest poses, the feature flags the
// parts imply and the pose operations that move a part from its rest pose.
#include <cmath>
#include <cstring>

#include "app/scene_frame.h"
#include "platform/random.h"
#include "scene/scene.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Binds model frames to numbered slots and moves them. Binding fills part_models;
// vehicle_init_parts then copies each bound frame's local matrix into part_slots as its rest pose,
// so it has to run after binding and before anything poses a part. The turning, tilting and
// scaling calls build a new local matrix from that rest pose, so repeated calls do not add up and
// the last one wins. The spin calls and an accumulating shift start from the present matrix
// instead. An unbound slot is normal, and pose calls on it do nothing.
struct SlotKey {
    const char* key;
    const char* exclude;
};

// A row's position is its slot number. The group table, the bare slot numbers in
// vehicle_init_parts and those in the parts.cfg code (65 for "radarl", 97 for "sailb") all rely on
// it, so inserting or moving a row shifts their meaning.
const SlotKey kSlotKeys[kPartSlots] = {
    {"elevatorl", nullptr}, {"elevatorr", nullptr}, {"elevatorm", nullptr}, {"elevatort", nullptr},
    {"rudderl", nullptr}, {"rudderr", nullptr}, {"rudderm", nullptr}, {"ruddert", nullptr},
    {"aileronl", nullptr}, {"aileronr", nullptr}, {"ailerontl", nullptr}, {"ailerontr", nullptr},
    {"elevonl", nullptr}, {"elevonr", nullptr},
    {"stickl", nullptr}, {"stickr", nullptr}, {"wheell", nullptr}, {"wheelr", nullptr}, {"stwheel", nullptr},
    {"stwheer", nullptr},
    {"spropl", nullptr}, {"spropr", nullptr}, {"sproptl", nullptr}, {"sproptr", nullptr}, {"fpropl", nullptr},
    {"fpropr", nullptr}, {"fproptl", nullptr}, {"fproptr", nullptr},
    {"srotorl", nullptr}, {"frotorl", nullptr}, {"strotorl", nullptr}, {"ftrotorl", nullptr},
    {"srotorr", nullptr}, {"frotorr", nullptr}, {"strotorr", nullptr}, {"ftrotorr", nullptr},
    {"srotor", nullptr}, {"frotor", nullptr}, {"strotor", nullptr}, {"ftrotor", nullptr},
    {"pedalr", nullptr}, {"pedall", nullptr}, {"pedaltr", nullptr}, {"pedaltl", nullptr},
    {"thrott", nullptr}, {"throt1", nullptr}, {"throt2", nullptr}, {"pthrot", nullptr},
    {"flexwing", nullptr}, {"parawing", nullptr}, {"handlel", nullptr}, {"handler", nullptr},
    {"brakel", nullptr}, {"braker", nullptr}, {"brakeh", nullptr}, {"cableh", nullptr},
    {"flapl", nullptr}, {"flapr", nullptr}, {"flaptl", nullptr}, {"flaptr", nullptr}, {"spoill", nullptr},
    {"spoilr", nullptr}, {"spoiltl", nullptr}, {"spoiltr", nullptr},
    {"string", nullptr}, {"radarl", nullptr}, {"radarr", nullptr}, {"vtaill", nullptr}, {"vtailr", nullptr},
    {"collect", nullptr},
    {"flamel", nullptr}, {"flamer", nullptr}, {"flamem", nullptr}, {"flameu", nullptr}, {"flamed", nullptr},
    {"burnerh", nullptr}, {"canopyh", nullptr}, {"flapsh", nullptr}, {"trimh", nullptr}, {"gearh", nullptr},
    {"pcable", nullptr}, {"ppitch", nullptr}, {"pitch", "ppitch"}, {"pmixt", nullptr}, {"mixt", "pmixt"},
    {"steer", nullptr}, {"steer1", nullptr}, {"steer2", nullptr}, {"steer3", nullptr},
    {"wheel1", nullptr}, {"wheel2", nullptr}, {"wheel3", nullptr}, {"wheel4", nullptr}, {"wheel5", nullptr},
    {"wheel6", nullptr}, {"wheel7", nullptr}, {"wheel8", nullptr},
    {"sailb", nullptr}, {"sailb2", nullptr}, {"sailb3", nullptr}, {"sailbl", nullptr}, {"sailb2l", nullptr},
    {"sailb3l", nullptr}, {"sailbr", nullptr}, {"sailb2r", nullptr}, {"sailb3r", nullptr}, {"sailbf", nullptr},
    {"sailb2f", nullptr}, {"sailb3f", nullptr},
    {"sails", nullptr}, {"sails2", nullptr}, {"sails3", nullptr}, {"sailsl", nullptr}, {"sailsl2", nullptr},
    {"sailsl3", nullptr}, {"sailsr", nullptr}, {"sailsr2", nullptr}, {"sailsr3", nullptr}, {"sailsf", nullptr},
    {"sailsf2", nullptr}, {"sailsf3", nullptr},
    {"spin", nullptr}, {"doorl", "pdoor"}, {"doorr", "pdoor"}, {"pdoorl", nullptr}, {"pdoorr", nullptr},
    {"sweepl", nullptr}, {"sweepr", nullptr}, {"foldl", nullptr}, {"foldr", nullptr}, {"reversel", nullptr},
    {"reverser", nullptr},
};

// Slots that share free places when component models are merged, in fill order;
// -1 ends a group. Every slot not listed forms a group of its own.
const int kSlotGroups[][9] = {
    {0, 1, 2, 3, -1},           {4, 5, 6, 7, -1},     {8, 10, -1},         {9, 11, -1},
    {14, 15, -1},               {16, 17, -1},         {18, 19, -1},        {20, 21, 22, 23, -1},
    {24, 25, 26, 27, -1},       {36, 28, 32, -1},     {37, 29, 33, -1},    {38, 30, 34, -1},
    {39, 31, 35, -1},           {52, 53, -1},         {56, 57, 58, 59, -1}, {60, 61, 62, 63, -1},
    {70, 71, 73, 74, 72, -1},   {85, 86, 87, 88, -1}, {89, 90, 91, 92, 93, 94, 95, 96, -1},
    {97, 98, 99, -1},           {100, 101, 102, -1},  {103, 104, 105, -1}, {106, 107, 108, -1},
    {109, 110, 111, -1},        {112, 113, 114, -1},  {115, 116, 117, -1}, {118, 119, 120, -1},
};

// Returns the group's row, which the caller walks up to its -1, or null for a slot that shares
// with no other. No slot stands in two groups, so the first hit is the only one.
const int* group_of(int slot) {
    for (const auto& g : kSlotGroups)
        for (int k = 0; g[k] >= 0; ++k)
            if (g[k] == slot) return g;
    return nullptr;
}

// Indexes part_models without a range check, so the listed slots must be below kPartSlots.
bool any_bound(const VehicleObject& v, std::initializer_list<int> slots) {
    for (int s : slots)
        if (v.part_models[s]) return true;
    return false;
}

bool bound_in(const VehicleObject& v, int from, int to) {
    for (int s = from; s <= to; ++s)
        if (v.part_models[s]) return true;
    return false;
}

// Sets the part's local matrix and refreshes its world matrices.
void pose(VehicleObject& v, int slot, const Matrix& local) {
    // Dereferences the slot unchecked; callers test valid() first.
    SceneFrame* f = v.part_models[slot];
    f->local = local;
    f->scene_frame_update_transform();
}

bool valid(const VehicleObject& v, int slot) { return slot >= 0 && slot < kPartSlots && v.part_models[slot]; }

Matrix rest(const VehicleObject& v, int slot) { return vehicle_part_rest(v, slot); }

}  // namespace

const char* vehicle_part_key(int slot) { return slot >= 0 && slot < kPartSlots ? kSlotKeys[slot].key : ""; }

// The whole matrix is copied as bytes, so each part_slots entry must hold at least sizeof(Matrix).
// A slot out of range gives the identity.
Matrix vehicle_part_rest(const VehicleObject& v, int slot) {
    Matrix m = matrix_identity();
    if (slot >= 0 && slot < kPartSlots) std::memcpy(&m, v.part_slots[slot], sizeof(m));
    return m;
}

void vehicle_part_set_rest(VehicleObject& v, int slot, const Matrix& m) {
    if (slot >= 0 && slot < kPartSlots) std::memcpy(v.part_slots[slot], &m, sizeof(m));
}

// Searches below each child in turn, so the model's own root is not tried. Each child offers one
// match; if that is not a mesh, the search goes on with the next child.
SceneFrame* vehicle_find_part(SceneFrame* model, int slot) {
    if (!model || slot < 0 || slot >= kPartSlots) return nullptr;
    for (int32_t i = 0; i < model->child_count; ++i) {
        SceneFrame* child = model->children[i];
        if (!child) continue;
        SceneFrame* found = child->scene_frame_find(kSlotKeys[slot].key, kSlotKeys[slot].exclude);
        if (found && found->type == kFrameMesh) return found;
    }
    return nullptr;
}

// Fills empty slots only, so parts bound earlier win over the model's. A null model changes
// nothing.
void vehicle_bind_parts_from_model(VehicleObject& v, SceneFrame* model) {
    for (int s = 0; s < kPartSlots; ++s)
        if (!v.part_models[s]) v.part_models[s] = vehicle_find_part(model, s);
}

void vehicle_bind_model_parts(VehicleObject& v) {
    if (v.component_count == 0) {
        vehicle_bind_parts_from_model(v, v.main_model);
        return;
    }
    // With components, part_models serves as scratch space for one component at a time while the
    // result gathers here, so bindings made before the call are lost. Without components they are
    // kept.
    SceneFrame* merged[kPartSlots] = {};
    for (int32_t c = 0; c < v.component_count; ++c) {
        // Needed because binding skips filled slots: the previous component's parts would
        // otherwise hide this one's.
        for (SceneFrame*& p : v.part_models) p = nullptr;
        vehicle_bind_parts_from_model(v, v.component_frames[c]);
        for (int s = 0; s < kPartSlots; ++s) {
            SceneFrame* f = v.part_models[s];
            if (!f || f == merged[s]) continue;
            if (!merged[s]) {
                merged[s] = f;
                continue;
            }
            const int* g = group_of(s);
            if (!g) continue;  // a slot of its own keeps the earlier component's part
            // A part whose slot is taken moves to the first free slot of its group. If two
            // components each fill 20 and 21, the second one's parts land in 22 and 23. When the
            // group is full, the part gets no slot here.
            for (int k = 0; g[k] >= 0; ++k) {
                if (!merged[g[k]]) {
                    merged[g[k]] = f;
                    break;
                }
            }
        }
    }
    // Copies kPartSlots pointers, so part_models must have exactly that many entries.
    std::memcpy(v.part_models, merged, sizeof(merged));
}

// Takes the present local matrices as rest poses; a call after parts have been animated would make
// the moved pose the new rest. The feature flags are only raised here, never cleared.
void vehicle_init_parts(VehicleObject& v) {
    for (int s = 0; s < kPartSlots; ++s)
        if (v.part_models[s]) vehicle_part_set_rest(v, s, v.part_models[s]->local);
    for (int s = kSlotFlameL; s <= kSlotFlameD; ++s) {
        SceneFrame* f = v.part_models[s];
        if (!f) continue;
        f->enabled = v.flame_count == 0;
        if (f->type == kFrameMesh) static_cast<MeshNode*>(f)->mesh_node_set_self_lit(true, true);
        f->extents_from_scale = 0;
    }
    // Slot 77 is the flaps lever and 54 below is the brake lever, so a lever alone is enough to
    // set the flag.
    if (any_bound(v, {56, 57, 58, 59, 77})) v.has_flaps = 1;
    if (any_bound(v, {52, 53, 60, 61, 62, 63, 54})) v.has_brakes = 1;
    if (any_bound(v, {24, 25, 26, 27})) v.has_fast_props = 1;
    // The ranges leave out the furled sails, 106 to 108 and 118 to 120: a furled model alone does
    // not make a sailing vehicle. Those slots start hidden, so set and furled sails do not show
    // together.
    if (bound_in(v, 97, 105) || bound_in(v, 109, 117)) v.has_sails = 1;
    if (v.has_sails) {
        for (int s : {106, 107, 108, 118, 119, 120}) vehicle_part_set_visible(v, s, false);
    }
    if ((v.type == kBoat && v.part_models[kSlotSpropL] && v.part_models[kSlotSpropR]) ||
        (v.type == kAirplane && v.part_models[kSlotFlameL] && v.part_models[kSlotFlameR]))
        v.twin_engines = 1;
    vehicle_read_effects_cfg(v);
}

// Changes only the enabled flag. vehicle_part_rotor_disc and vehicle_part_spin_axis switch the
// part on again.
void vehicle_part_set_visible(VehicleObject& v, int slot, bool on) {
    if (valid(v, slot)) v.part_models[slot]->enabled = on ? 1 : 0;
}

// The rotation stands left of the rest matrix, so it acts in the part's own axes and the origin
// stays at its rest position, which serves as the hinge. The angle is negated here, unlike in the
// y and z turns.
void vehicle_part_turn_x(VehicleObject& v, int slot, float a) {
    if (valid(v, slot)) pose(v, slot, matrix_rotation_x(-a) * rest(v, slot));
}

// The side comes from the rest z plus the parent's present local z. With -4 and 1 the sum is -3,
// and the part turns as in vehicle_part_turn_x; with 0.5 and 2 it turns the other way. A part
// without a parent is left as it is.
void vehicle_part_turn_x_sided(VehicleObject& v, int slot, float a) {
    if (!valid(v, slot)) return;
    const SceneFrame* parent = v.part_models[slot]->parent;
    if (!parent) return;
    const Matrix r = rest(v, slot);
    const float z = r._43 + parent->local._43;
    pose(v, slot, matrix_rotation_x(sign_of(z) * a) * r);
}

void vehicle_part_turn_y(VehicleObject& v, int slot, float a) {
    if (valid(v, slot)) pose(v, slot, matrix_rotation_y(a) * rest(v, slot));
}

void vehicle_part_turn_z(VehicleObject& v, int slot, float a) {
    if (valid(v, slot)) pose(v, slot, matrix_rotation_z(a) * rest(v, slot));
}

// Scaling follows the rotation, so the stretch stays along the rest pose's axes and does not turn
// with the part.
void vehicle_part_turn_y_stretch(VehicleObject& v, int slot, float a, float sy, float sz) {
    if (valid(v, slot)) pose(v, slot, matrix_rotation_y(a) * matrix_scaling(1, sy, sz) * rest(v, slot));
}

// Sets both angles in one pose, since two separate turn calls would each start from rest and the
// second would undo the first.
void vehicle_part_pitch_roll(VehicleObject& v, int slot, float a, float b) {
    if (valid(v, slot)) pose(v, slot, matrix_rotation_yaw_pitch_roll(0, -a, b) * rest(v, slot));
}

void vehicle_part_flutter(VehicleObject& v, int slot, float a, float b) {
    if (!valid(v, slot)) return;
    // msvc_rand gives 0 to 32767, so the jitter runs from 0.03 down to -0.03. Numbers are drawn
    // only when the part is bound.
    const float j1 = 0.03f - 0.06f * static_cast<float>(msvc_rand()) / 32767.0f;
    const float j2 = 0.03f - 0.06f * static_cast<float>(msvc_rand()) / 32767.0f;
    pose(v, slot, matrix_rotation_yaw_pitch_roll(b + j1, -(a + j2), 0) * rest(v, slot));
}

void vehicle_part_rotor_disc(VehicleObject& v, int slot, float a, float b, float c) {
    if (!valid(v, slot)) return;
    v.part_models[slot]->enabled = 1;
    // The spin c comes first, about the part's own y axis, and the tilt after it, so the tilt
    // direction does not rotate with the blades.
    pose(v, slot, matrix_rotation_y(c) * matrix_rotation_yaw_pitch_roll(0, -a, b) * rest(v, slot));
}

// Moves along the axes of the base matrix. Accumulating lets a shift follow a turn, as the yokes
// do, but needs a pose from rest earlier in the same frame: a shift of 0.1 repeated alone would
// reach 1.0 after ten frames.
void vehicle_part_shift(VehicleObject& v, int slot, float x, float y, float z, bool accumulate) {
    if (!valid(v, slot)) return;
    const Matrix base = accumulate ? v.part_models[slot]->local : rest(v, slot);
    pose(v, slot, matrix_translation(x, y, z) * base);
}

// The angle is a step added to the present pose, not a total, and the axis is given in the
// parent's space.
void vehicle_part_spin_axis(VehicleObject& v, int slot, float ax, float ay, float az, float a, float dy) {
    if (!valid(v, slot)) return;
    SceneFrame* f = v.part_models[slot];
    f->enabled = 1;
    Matrix m = f->local * matrix_rotation_axis({ax, ay, az}, a);
    const Matrix r = rest(v, slot);
    // Rotating after the local matrix also swings the position about the parent's origin: half a
    // turn about y takes x from 2 to -2. The rest position is therefore put back, and dy is an
    // offset from rest that does not build up.
    m._41 = r._41;
    m._42 = r._42 + dy;
    m._43 = r._43;
    pose(v, slot, m);
}

void vehicle_part_spin_wheel(VehicleObject& v, int slot, float a, float dy) {
    vehicle_part_spin_axis(v, slot, 1, 0, 0, a, dy);
}

// Adds to the present pose, but about the part's own z axis, so the position is unaffected and
// needs no restoring.
void vehicle_part_spin_z(VehicleObject& v, int slot, float a) {
    if (valid(v, slot)) pose(v, slot, matrix_rotation_z(a) * v.part_models[slot]->local);
}

// Scales from rest, so any turn or shift applied before is dropped.
void vehicle_part_scale(VehicleObject& v, int slot, float sx, float sy, float sz) {
    if (valid(v, slot)) pose(v, slot, matrix_scaling(sx, sy, sz) * rest(v, slot));
}
