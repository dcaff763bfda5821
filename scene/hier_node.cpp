// HierNode: loading a frame hierarchy into mesh-node children, dropping them
// onto the ground and finding them by name.
#include "scene/hier_node.h"

#include <cstdio>
#include <new>
#include <vector>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "platform/xfile.h"
#include "scene/mesh_node_local.h"

// Turns the objects of a .x file into mesh nodes below this node. hier_node_load reads and parses
// the file and gives each top-level object to hier_node_load_object, which calls itself for nested
// frames; radius and bounds are computed once the children exist. Dropping to the ground and
// finding by name work on those children, so they have nothing to do before a load.
HierNode::HierNode() {
    type = kFrameHier;
    std::snprintf(name, sizeof name, "%s", kHierNodeName);
}

HierNode::~HierNode() { HierNode::scene_frame_release_objects(); }

void HierNode::scene_frame_release_objects() { SceneFrame::scene_frame_release_objects(); }

bool HierNode::hier_node_load(const char* path) {
    if (!path) return false;
    char buffer[kModelPathSize];
    node_copy_lower(buffer, sizeof buffer, path);
    // Name and folder are set before the file is read, so they stay changed when the load fails.
    std::snprintf(name, sizeof name, "%s", buffer);
    node_folder_of(name, model_folder, sizeof model_folder);
    std::vector<uint8_t> data;
    if (!node_read_model(buffer, sizeof buffer, data)) return false;
    XFile file;
    if (!file.open_memory(data.data(), data.size(), buffer)) return false;
    // Results are ignored so that one bad object does not stop the rest; true therefore does not
    // promise that every mesh loaded.
    for (uint32_t i = 0; i < file.top_level_count(); ++i) (void)hier_node_load_object(*file.top_level(i), this);
    scene_frame_compute_radius();
    scene_frame_compute_bounds();
    model_box_min = box_min;
    model_box_max = box_max;
    return true;
}

namespace {
// A new mesh child of parent lit like the hierarchy, picked as the hierarchy in the editor.
MeshNode* new_part(HierNode& hier, SceneFrame* parent) {
    MeshNode* node = nullptr;
    if (mesh_node_create_child(parent, node) != 0) return nullptr;
    // self_lit and glow are read here, so they must be set on the hierarchy before loading.
    node->mesh_node_set_self_lit(hier.self_lit, hier.glow);
    node->pick_target = &hier;
    return node;
}
}  // namespace

bool HierNode::hier_node_load_object(const XFileObject& object, SceneFrame* parent) {
    if (!parent) return false;
    switch (object.type()) {
    case XTemplate::mesh: {
        MeshNode* target = nullptr;
        // A top-level mesh gets a node of its own; a mesh inside a frame goes into that frame's
        // node, adding no level to the tree.
        if (parent == this) {
            target = new_part(*this, this);
        } else if (parent->type == kFrameMesh) {
            target = static_cast<MeshNode*>(parent);
        }
        if (!target) return false;
        // A named mesh replaces the name its frame gave the node: frame "Wheel" holding mesh
        // "Tyre" ends as "tyre".
        if (!object.name().empty()) node_copy_lower(target->name, sizeof target->name, object.name().c_str());
        return target->mesh_node_load_from_data(object, model_folder);
    }
    case XTemplate::frame_transform_matrix:
        // Inside a frame this sets the frame node's transform; at top level it sets the
        // hierarchy's own.
        return xfile_read_matrix(object, parent->local);
    case XTemplate::frame: {
        MeshNode* node = new_part(*this, parent);
        if (!node) return false;
        if (!object.name().empty()) node_copy_lower(node->name, sizeof node->name, object.name().c_str());
        for (uint32_t i = 0; i < object.child_count(); ++i) {
            bool reference = false;
            const XFileObject* child = object.child(i, &reference);
            // A reference names an object defined elsewhere in the file, so following it would
            // load that object again here.
            if (child && !reference) (void)hier_node_load_object(*child, node);
        }
        return true;
    }
    default:
        return true;
    }
}

void HierNode::hier_node_drop_to_ground() {
    if (!drop_to_ground) return;
    // The move is in local units, so the world distance is divided by the vertical scale: ground
    // 10, child at 16 and scale 2 give -3. A zero scale counts as 1 to avoid dividing by zero.
    const float scale_y = local._22 != 0 ? local._22 : 1.0f;
    for (int32_t i = 0; i < child_count; ++i) {
        SceneFrame* child = children[i];
        if (!child) continue;
        // Uses the child's world matrix, which must be up to date before the call.
        const float g = node_ground_height(child->world._41, child->world._43);
        child->scene_frame_translate(0, (g - child->world._42) / scale_y, 0);
    }
}

MeshNode* HierNode::hier_node_find_mesh(const char* text, const char* exclude) {
    char look[kSceneFrameNameSize], skip[kSceneFrameNameSize];
    node_copy_lower(look, sizeof look, text);
    if (exclude) node_copy_lower(skip, sizeof skip, exclude);
    for (int32_t i = 0; i < child_count; ++i) {
        if (!children[i]) continue;
        SceneFrame* found = children[i]->scene_frame_find(look, exclude ? skip : nullptr);
        // Each child gives at most one match; if that is not a mesh, the search goes on with the
        // next child.
        if (found && found->type == kFrameMesh) return static_cast<MeshNode*>(found);
    }
    return nullptr;
}

int32_t hier_node_create(HierNode*& out) { return hier_node_create_child(nullptr, out); }

int32_t hier_node_create_child(SceneFrame* parent, HierNode*& out) {
    return scene_node_create_child(parent, out);
}

int32_t hier_node_release(HierNode*& node) {
    scene_node_release(node);
    return 0;
}
