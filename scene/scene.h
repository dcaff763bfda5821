// The scene folder's public face: what other folders may use of it. Each
// part of the folder adds its header here.
#pragma once

#include "scene/d3d_font.h"     // bitmap fonts drawn as textured quads
#include "scene/gdi_surface.h"  // the heads-up canvas in overlay units
#include "scene/gui.h"          // the in-game window toolkit
#include "scene/overlay.h"      // the 2D overlay: text, shapes, pictures
#include "scene/mesh_node.h"       // static models: materials, render paths, triangle queries
#include "scene/mesh_node_pass.h"  // shared textures and programs of the model render paths
#include "scene/hier_node.h"       // frame hierarchies as trees of mesh nodes
#include "scene/light_node.h"      // device lights with the distance budget
#include "scene/visual_node.h"     // caller-built geometry
#include "scene/anim_node.h"       // keyframe-animated models
#include "scene/skin_node.h"       // skinned models with a two-track controller
