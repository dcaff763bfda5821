// Loading jobs on worker threads: the scenery load, the object-list reload,
// the creation of the visible scenery objects and background textures run on
// a worker while the main thread waits in steps of 500 ms and redraws the
// loading screen with the current message after each step. Workers decode
// and build; GPU uploads and all drawing stay on the main thread.
//
// Also the two ways in and out of a flight: the free-flight start and leaving
// the flight for the title screen.
#pragma once

#include <cstdint>

#include "platform/render_device.h"

class Scene;
class SceneProxy;

/// Wait step of the main thread while a worker runs, ms.
inline constexpr uint32_t kLoadingWaitStepMs = 500;
/// Longest background-texture path, characters (the buffer holds one more).
inline constexpr int kTexturePathChars = 119;

/// Sets the hub's `quiet` under its loading lock.
void set_loading_quiet(SceneProxy& proxy, bool quiet);
/// Copies the hub's `loading_message` under its loading lock.
void copy_loading_message(SceneProxy& proxy, char* out, int size);
/// Stores text (cut to 119 characters) in the hub's `loading_message` under its lock.
void set_loading_message(SceneProxy& proxy, const char* text);

/// Runs job(arg) on a worker thread and waits for it in 500 ms steps; after
/// each step the wait text (null: the current `loading_message`) is shown,
/// with `quiet` cleared around the redraw when manage_quiet is set, or the
/// progress bar when progress is set. Returns the number of redraws; -1 when
/// the thread could not start (the job then runs on the calling thread).
int run_loading_job(void (*job)(void*), void* arg, const char* wait_text, bool manage_quiet, bool progress);

/// Loads the named scenery on a worker (the name must be a safe folder name).
void load_scenery_threaded(const char* name);
/// Re-reads the object lists on a worker and recreates the visible objects.
void load_object_lists_threaded();
/// Creates the visible scenery objects on a worker; release first releases
/// the land objects' nodes before the thread starts.
void run_loading_thread(bool release_first, const char* text);
/// As run_loading_thread without the release, with a progress bar or the text
/// "Loading Visible Objects".
void load_visible_objects_threaded(bool show_progress);
/// Loads a texture file (load_texture) on a worker into `out`, showing `text`
/// on the loading screen meanwhile. False, `out` untouched, for a path over
/// 119 characters (refused) or a failed load.
[[nodiscard]] bool load_texture_in_background(const char* path, TextureHandle& out, const char* text);
/// Reloads the land's textures under the loading screen, on this thread.
void scene_proxy_load_land_textures();

/// Starts a free flight at a geographic position (degrees), a height above
/// the surface (metres) and a heading (radians) in the named vehicle folder.
void scene_proxy_start_free_flight(Scene& scene, float longitude, float latitude, float height, float heading,
                                   const char* vehicle);
/// Ends the flight and returns to the title screen.
void scene_proxy_leave_world(Scene& scene);
