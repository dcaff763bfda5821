// Internals shared by the sea's files: the hub and the device it works with.
#pragma once

#include "app/app.h"
#include "app/scene_proxy.h"

class SeaObject;

/// The hub the sea reads and writes.
inline SceneProxy& sea_hub() { return scene_proxy(); }
/// Whether the wave surface is live (the flag the hub's other readers share).
inline bool sea_waves_live() { return app().waves_active != 0; }
/// The program's device, null while there is none (headless start-up, tests).
inline RenderDevice* sea_device() { return app().device.get(); }
/// "[sea_res]" as the sea takes it: 1..kSeaResMax, non-finite values as the default.
float sea_clamped_res(float res);
/// Loads the spray, water bump and lookup textures (a missing file leaves its handle empty).
void sea_load_textures(SeaObject& sea);
/// Gives the spray and water bump textures back.
void sea_release_textures(SeaObject& sea);
/// The hub's caustics picture of a frame (0..31).
TextureHandle sea_wave_texture(int frame);
/// Tells the hub's readers which caustics frame shows.
void sea_publish_wave_frame(int frame);
