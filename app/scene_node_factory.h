// The shared bodies of the derived scene nodes' factory triples.
#pragma once

#include <new>

#include "app/app.h"
#include "app/scene_frame.h"

/// A new T as an owned child of parent (may be null): 0, or kFailure with a null
/// result when allocation fails.
template <class T>
int32_t scene_node_create_child(SceneFrame* parent, T*& out) {
    out = new (std::nothrow) T();
    if (!out) return kFailure;
    out->owned = 1;
    if (parent) parent->scene_frame_add_child(out);
    return 0;
}

/// Detaches the node, releases its objects, deletes it and nulls the pointer;
/// harmless on null.
template <class T>
void scene_node_release(T*& node) {
    if (!node) return;
    node->scene_frame_detach();
    node->scene_frame_release_objects();
    delete node;
    node = nullptr;
}
