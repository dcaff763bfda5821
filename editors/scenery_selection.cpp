// The scenery editor's selection: objects marked and kept in the order they
// were chosen, a click that picks along the ray through the pointer, a
// rubber band that adds what projects inside it, and the Objects Management
// commands that step through, reorder, hide and ignore objects.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/screen_commands.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "platform/window.h"
#include "scene/gui/gui.h"

namespace {

// The three frames that hold the scenery's objects.
struct Containers {
    SceneFrame* frames[3] = {};
};

Containers containers() {
    const Land& land = *neighbours().land;
    return Containers{{land.objects_frame, land.transps_frame, land.visuals_frame}};
}

void write_count() {
    post_messagef("%d objects selected", scene_proxy().editor_selection_count);
}

uint32_t view_buttons() {
    const void* b = scene_proxy().view_buttons;
    return b ? static_cast<uint32_t>(*static_cast<const int32_t*>(b)) : 0u;
}

// Whether an ancestor of node is selected (a group's mesh goes with the group).
bool ancestor_selected(const SceneFrame* node) {
    for (const SceneFrame* p = node ? node->parent : nullptr; p; p = p->parent)
        if (p->selected && editor_is_selected(p)) return true;
    return false;
}

int child_index(const SceneFrame* root, const SceneFrame* child) {
    for (int32_t i = 0; i < root->child_count; ++i)
        if (root->children[i] == child) return i;
    return -1;
}

}  // namespace

bool& editor_objects_above_water() { return editor_run().objects_above_water; }

bool editor_select_object(SceneFrame* node) {
    SceneProxy& p = scene_proxy();
    if (!node || p.editor_selection_count >= kEditorSelectionSize) return false;
    node->selected = 1;
    p.editor_picked = node;
    p.editor_selection[p.editor_selection_count++] = node;
    write_count();
    return true;
}

bool editor_deselect_object(SceneFrame* node) {
    SceneProxy& p = scene_proxy();
    const int32_t n = std::clamp(p.editor_selection_count, 0, kEditorSelectionSize);
    SceneFrame** first = p.editor_selection;
    SceneFrame** at = std::find(first, first + n, node);
    if (!node || at == first + n) return false;
    node->selected = 0;
    p.editor_picked = nullptr;
    std::copy(at + 1, first + n, at);
    p.editor_selection_count = std::max(0, n - 1);
    write_count();
    return true;
}

bool editor_is_selected(const SceneFrame* node) {
    const SceneProxy& p = scene_proxy();
    const int32_t n = std::clamp(p.editor_selection_count, 0, kEditorSelectionSize);
    return node && std::find(p.editor_selection, p.editor_selection + n, node) != p.editor_selection + n;
}

void editor_clear_selection_now() {
    SceneProxy& p = scene_proxy();
    for (SceneFrame* frame : containers().frames)
        if (frame) frame->scene_frame_clear_selected();
    // Marks of objects outside the three frames (none should be) go too.
    for (int32_t i = 0; i < std::clamp(p.editor_selection_count, 0, kEditorSelectionSize); ++i)
        if (p.editor_selection[i]) p.editor_selection[i]->selected = 0;
    p.editor_picked = nullptr;
    p.editor_selection_count = 0;
    std::fill(std::begin(p.editor_selection), std::end(p.editor_selection), nullptr);
    write_count();
}

void editor_replace_selected(SceneFrame* old, SceneFrame* fresh) {
    SceneProxy& p = scene_proxy();
    const int32_t n = std::clamp(p.editor_selection_count, 0, kEditorSelectionSize);
    SceneFrame** at = std::find(p.editor_selection, p.editor_selection + n, old);
    if (!old || !fresh || at == p.editor_selection + n) return;
    old->selected = 0;
    fresh->selected = 1;
    *at = fresh;
    p.editor_picked = fresh;
}

SceneFrame* editor_pick_resolve(SceneFrame* node) {
    // A mesh of a group, a floating body's model, a beacon's light or body:
    // each names its owner, and a model in a body in a beacon is the beacon.
    for (int step = 0; node && node->pick_target && step < 4; ++step) node = node->pick_target;
    return node;
}

void editor_notify_current_object() {
    GuiWindow& root = gui_root();
    for (int command : {kScreenCommandObjectsDesign, kScreenCommandObjectsManagement}) {
        GuiWindowProc proc = gui_links().screen[command];
        if (!proc) continue;
        GuiWindow* w = root.gui_find_window(proc);
        if (w && w->open) (void)proc(*w, kGuiCurrentObjectChanged);
    }
}

void editor_click_pick(int x, int y) {
    const uint32_t buttons = view_buttons();
    if (buttons & mk_shift) return;  // Shift starts a rubber band instead
    SceneProxy& p = scene_proxy();
    SceneFrame* const before = p.editor_picked;
    const bool ctrl = (buttons & mk_control) != 0;
    Vec3 dir, origin;
    (void)scene_proxy_pick_ray(dir, origin, x, y, true);
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (!(length > 0)) return;
    dir = {dir.x / length, dir.y / length, dir.z / length};
    // The first frame that reports a hit wins, whatever the distances.
    SceneFrame* hit = nullptr;
    for (SceneFrame* frame : containers().frames) {
        float distance = 0;
        SceneFrame* found = nullptr;
        if (!hit && frame && frame->scene_frame_hit_ray(dir, origin, found, distance) && found) hit = found;
    }
    if (!hit) {
        if (!ctrl) editor_clear_selection_now();
    } else {
        if (hit->editor_ignore) return;
        hit = editor_pick_resolve(hit);
        if (hit->editor_ignore) return;
        if (ctrl) {
            if (editor_deselect_object(hit)) return;
            (void)editor_select_object(hit);
        } else {
            if (editor_is_selected(hit)) return;
            editor_clear_selection_now();
            (void)editor_select_object(hit);
        }
    }
    if (p.editor_picked != before) editor_notify_current_object();
}

void editor_band_pick(SelectionBand& band, int x1, int y1, int x2, int y2) {
    SceneProxy& p = scene_proxy();
    float* r = band.rect;
    (void)screen_to_normalized(r[0], r[1], x1, y1);
    (void)screen_to_normalized(r[2], r[3], x2, y2);
    if (r[0] > r[2]) std::swap(r[0], r[2]);
    if (r[1] > r[3]) std::swap(r[1], r[3]);
    if (!p.camera_view || !p.camera_projection) return;
    band.view_projection = matrix_multiply(*p.camera_view, *p.camera_projection);
    for (SceneFrame* frame : containers().frames)
        if (frame) frame->scene_frame_window_pick();
    write_count();
}

void editor_band_pick_node(const SelectionBand& band, SceneFrame* node) {
    if (!node || node->editor_ignore) return;
    const Vec3 w = node->scene_frame_pos();
    if (w.z == 0) return;
    const Matrix& m = band.view_projection;
    const float* r = band.rect;
    const float px = w.x * m._11 + w.y * m._21 + w.z * m._31 + m._41;
    const float py = w.x * m._12 + w.y * m._22 + w.z * m._32 + m._42;
    const float pz = w.x * m._13 + w.y * m._23 + w.z * m._33 + m._43;
    // Points at or behind the camera would fold into the rectangle mirrored.
    if (!(pz > 0)) return;
    const float sx = px / pz, sy = py / pz;
    if (!(r[0] < sx && sx < r[2] && r[1] < sy && sy < r[3])) return;
    SceneFrame* target = editor_pick_resolve(node);
    // A group whose several meshes lie inside enters once: its mark tells,
    // without a search of the selection for every leaf.
    if (target->editor_ignore || target->selected) return;
    (void)editor_select_object(target);
}

namespace {

// Selects the object `step` places from the current one in its frame, alone;
// without a current object, the first (step -1) or last (step 1) object.
void select_neighbour(int step) {
    SceneProxy& p = scene_proxy();
    SceneFrame* objects = neighbours().land->objects_frame;
    SceneFrame* next = nullptr;
    if (SceneFrame* current = p.editor_picked) {
        SceneFrame* root = current->parent ? current->scene_frame_root() : nullptr;
        const int i = root ? child_index(root, current) : -1;
        editor_clear_selection_now();
        if (i >= 0 && i + step >= 0 && i + step < root->child_count) next = root->children[i + step];
    } else if (objects && objects->child_count > 0) {
        next = objects->children[step < 0 ? 0 : objects->child_count - 1];
    }
    if (next && editor_select_object(next)) editor_notify_current_object();
}

}  // namespace

void editor_select_previous() { select_neighbour(-1); }

void editor_select_next() { select_neighbour(1); }

void editor_send_selection_back() {
    SceneProxy& p = scene_proxy();
    for (int32_t i = 0; i < std::clamp(p.editor_selection_count, 0, kEditorSelectionSize); ++i) {
        SceneFrame* n = p.editor_selection[i];
        if (n && n->parent) n->parent->scene_frame_move_child_first(n);
    }
}

void editor_bring_selection_front() {
    SceneProxy& p = scene_proxy();
    for (int32_t i = 0; i < std::clamp(p.editor_selection_count, 0, kEditorSelectionSize); ++i) {
        SceneFrame* n = p.editor_selection[i];
        if (n && n->parent) n->parent->scene_frame_add_child(n);
    }
}

void editor_hide_selection() {
    SceneProxy& p = scene_proxy();
    for (int32_t i = 0; i < std::clamp(p.editor_selection_count, 0, kEditorSelectionSize); ++i)
        if (p.editor_selection[i]) p.editor_selection[i]->enabled = 0;
    editor_clear_selection_now();
}

void editor_ignore_selection() {
    SceneProxy& p = scene_proxy();
    for (int32_t i = 0; i < std::clamp(p.editor_selection_count, 0, kEditorSelectionSize); ++i)
        if (p.editor_selection[i]) p.editor_selection[i]->collidable = 0;
    editor_clear_selection_now();
}

void editor_show_all_objects() {
    for (SceneFrame* frame : containers().frames)
        if (frame)
            for (int32_t c = 0; c < frame->child_count; ++c)
                if (frame->children[c]) frame->children[c]->enabled = 1;
}

void editor_reset_all_objects() {
    for (SceneFrame* frame : containers().frames)
        if (frame)
            for (int32_t c = 0; c < frame->child_count; ++c)
                if (frame->children[c]) frame->children[c]->collidable = 1;
}

bool editor_ancestor_selected(const SceneFrame* node) { return ancestor_selected(node); }
