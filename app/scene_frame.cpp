// SceneFrame construction, the child array with its ownership rule, and the
// factories.
#include "app/scene_frame.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/run.h"
#include "platform/random.h"

namespace {
// The last hit test's margin and the face it found.
struct HitQuery {
    float margin = 0.0f;
    Vec3 normal;
};
}  // namespace

float& hit_margin() { return current_run().part<HitQuery>().margin; }
Vec3& hit_normal() { return current_run().part<HitQuery>().normal; }

namespace {
// A random value in -0.5..0.5 from the game's random sequence.
float jitter_sample() { return (1.0f - 2.0f * float(msvc_rand()) / float(kMsvcRandMax)) * 0.5f; }
}  // namespace

SceneFrame::SceneFrame() {
    // The trailing () nulls every slot. If the allocation fails, capacity stays 0 and the first
    // added child makes grow_children try again.
    children = new (std::nothrow) SceneFrame*[kSceneFrameChildBlock]();
    child_capacity = children ? kSceneFrameChildBlock : 0;
    // Takes three values from the game's shared random sequence, so creating a frame shifts what
    // later callers of msvc_rand get.
    for (float& j : jitter) j = jitter_sample();
}

SceneFrame::~SceneFrame() {
    // A frame deleted while still attached leaves its parent's array, so the
    // parent never walks a freed child.
    if (parent) parent->take_out(this);
    // The qualified name runs the base version: overrides in derived classes are out of reach once
    // their destructors have finished.
    SceneFrame::scene_frame_release_objects();
    delete[] children;
    children = nullptr;
    child_capacity = 0;
}

void SceneFrame::scene_frame_release_objects() {
    for (int32_t i = 0; i < child_count; ++i) {
        SceneFrame* child = children[i];
        if (!child) continue;
        child->scene_frame_release_objects();
        // Children we do not own live on: they must not keep a pointer to
        // this frame, which may be freed next.
        child->parent = nullptr;
        children[i] = nullptr;
        if (child->owned) delete child;
    }
    for (int32_t i = 0; i < child_capacity; ++i) children[i] = nullptr;
    child_count = 0;
}

bool SceneFrame::grow_children() {
    int32_t capacity = child_capacity + kSceneFrameChildBlock;
    SceneFrame** grown = new (std::nothrow) SceneFrame*[capacity]();
    if (!grown) return false;
    // The old array is freed only after the copy, so a failed allocation leaves the children as
    // they were. A full array of 256 grows to 512.
    for (int32_t i = 0; i < child_count; ++i) grown[i] = children[i];
    delete[] children;
    children = grown;
    child_capacity = capacity;
    return true;
}

void SceneFrame::take_out(SceneFrame* child) {
    // Compacts in place and keeps the order, dropping null entries and duplicates too: removing B
    // from A, B, null, B, C leaves A, C and a count of 2.
    int32_t kept = 0;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i] && children[i] != child) children[kept++] = children[i];
    for (int32_t i = kept; i < child_count; ++i) children[i] = nullptr;
    child_count = kept;
    if (child->parent == this) child->parent = nullptr;
}

bool SceneFrame::is_ancestor_or_self(const SceneFrame* frame) const {
    for (const SceneFrame* f = this; f; f = f->parent)
        if (f == frame) return true;
    return false;
}

void SceneFrame::scene_frame_add_child(SceneFrame* child) {
    // A frame can never become its own ancestor: that would make the
    // recursions endless.
    if (!child || is_ancestor_or_self(child)) return;
    // This also applies when child already belongs to this frame: it gives up its slot first and
    // so moves to the end rather than appearing twice.
    if (child->parent) child->parent->scene_frame_remove_child(child);
    if (child_count >= child_capacity && !grow_children()) return;
    children[child_count++] = child;
    child->parent = this;
    scene_frame_update_transform();
}

void SceneFrame::scene_frame_remove_child(SceneFrame* child) {
    if (!child) return;
    // Without this check, a frame attached elsewhere would lose its parent pointer below while
    // still listed in that parent's array.
    bool found = false;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i] == child) found = true;
    if (!found) return;
    take_out(child);
    child->parent = nullptr;
    child->scene_frame_update_transform();
}

void SceneFrame::scene_frame_detach() {
    if (parent) parent->scene_frame_remove_child(this);
}

void SceneFrame::move_child_to(SceneFrame* child, bool first) {
    if (!child || (child->parent && child->parent != this) || is_ancestor_or_self(child)) return;
    // Does nothing to the order when child is new here; otherwise it frees a slot, so the array
    // grows only for a new child.
    take_out(child);
    if (child_count >= child_capacity && !grow_children()) return;
    if (first) {
        // Shifts from the end down so no entry is overwritten: moving C first in A, B, C goes
        // through A, B to C, A, B.
        for (int32_t i = child_count; i > 0; --i) children[i] = children[i - 1];
        children[0] = child;
    } else {
        children[child_count] = child;
    }
    ++child_count;
    child->parent = this;
}

void SceneFrame::scene_frame_move_child_first(SceneFrame* child) { move_child_to(child, true); }

void SceneFrame::scene_frame_move_child_last(SceneFrame* child) { move_child_to(child, false); }

SceneFrame* SceneFrame::scene_frame_root() {
    SceneFrame* f = this;
    while (f->parent) f = f->parent;
    return f;
}

SceneFrame* SceneFrame::scene_frame_find(const char* text, const char* exclude) {
    if (!text) return nullptr;
    const char* base = std::strrchr(name, '\\');
    base = base ? base + 1 : name;
    // The match is case-sensitive. An excluded name only rejects this frame; its children are
    // still searched.
    if (std::strstr(base, text) && !(exclude && std::strstr(base, exclude))) return this;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i])
            if (SceneFrame* found = children[i]->scene_frame_find(text, exclude)) return found;
    return nullptr;
}

bool scene_frame_create_child(SceneFrame* parent, SceneFrame*& frame, const char* name) {
    frame = new (std::nothrow) SceneFrame;
    if (!frame) return false;
    if (parent) parent->scene_frame_add_child(frame);
    // Names longer than 127 characters are cut to fit.
    if (name) std::snprintf(frame->name, sizeof frame->name, "%s", name);
    frame->owned = 1;
    return true;
}

bool scene_frame_release(SceneFrame*& frame) {
    if (!frame) return false;
    frame->scene_frame_detach();
    // Called while the object is still whole, so a derived override runs here; the base
    // destructor's own call would not reach it.
    frame->scene_frame_release_objects();
    delete frame;
    frame = nullptr;
    return true;
}
