// The scene's nodes as the application core reaches them (SceneNodes): the
// model swap of a destroyed scenery mesh and the camera's flood light.
#pragma once

#include "app/faces/scene_nodes.h"

/// Range of the light the camera carries, metres.
inline constexpr float kCameraLightRange = 5000.0f;

/// The program's scene nodes.
SceneNodes& scene_node_services();
