// The scene folder's public face: what other folders may use of the model
// nodes. Each part of the folder adds its header here; the window toolkit
// beside them on the floor is scene/gui/.
#pragma once

#include "scene/mesh_node.h"       // static models: materials, render paths, triangle queries
#include "scene/mesh_node_pass.h"  // shared textures and programs of the model render paths
#include "scene/hier_node.h"       // frame hierarchies as trees of mesh nodes
#include "scene/light_node.h"      // device lights with the distance budget
#include "scene/visual_node.h"     // caller-built geometry
#include "scene/anim_node.h"       // keyframe-animated models
#include "scene/skin_node.h"       // skinned models with a two-track controller
#include "scene/marker_lines.h"    // the editors' and labels' marker lines
