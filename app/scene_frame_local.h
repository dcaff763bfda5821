// Internals shared by the scene-frame sources.
#pragma once

#include "platform/render_device.h"

// The device the frames set their render states on; null while none exists.
RenderDevice* frame_render_device();
