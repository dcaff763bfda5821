// The scene folder's public face: what other folders may use of it. Each
// part of the folder adds its header here.
#pragma once

#include "scene/d3d_font.h"     // bitmap fonts drawn as textured quads
#include "scene/gdi_surface.h"  // the heads-up canvas in overlay units
#include "scene/overlay.h"      // the 2D overlay: text, shapes, pictures
