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

/// The loading screen and the land's jobs as the loading code reaches them.
/// Null entries are skipped.
struct LoadingLinks {
    void (*begin_loading_screen)() = nullptr;
    void (*end_loading_screen)() = nullptr;
    /// Shows text as it stands (never as a format) through print_message.
    void (*show_text)(const char* text) = nullptr;
    /// Draws the progress bar with text.
    void (*show_progress)(const char* text) = nullptr;

    /// The land's scenery load of the named folder (worker thread).
    void (*load_scenery)(const char* name) = nullptr;
    /// Releases the scene nodes of the land's objects.
    void (*release_land_objects)() = nullptr;
    /// Creates the visible scenery objects near the camera.
    void (*create_visible_objects)() = nullptr;
    /// Empties the object table and reads the place lists.
    void (*read_place_lists)() = nullptr;
    /// Reads "auto_objects.txt"; false when it cannot be read.
    bool (*read_auto_objects)() = nullptr;
    /// Generates "auto_objects.txt" from the texture classes.
    void (*generate_auto_objects)() = nullptr;
    /// Reads "objects.txt" and removes automatic objects on runways.
    void (*read_objects)() = nullptr;
    /// Clears the scenery editor's selection.
    void (*clear_editor_selection)() = nullptr;
    /// The land's, dense and bump texture steps of the land-texture reload.
    void (*load_land_textures)() = nullptr;
    void (*load_dense_textures)() = nullptr;
    void (*apply_bump)() = nullptr;

    // ---- Flight start and end ----
    /// The sea rebuilds its wave spectrum and lookup textures.
    void (*rebuild_sea)() = nullptr;
    /// The terrain updates its detail levels.
    void (*update_terrain_detail)() = nullptr;
    /// The Scene applies the sound volumes.
    void (*apply_sound_volumes)() = nullptr;
    /// Saves the last flight.
    void (*save_last_flight)() = nullptr;
    /// Unloads the land.
    void (*unload_land)() = nullptr;
    /// Purges pending speech and stops every sound.
    void (*stop_all_sounds)() = nullptr;
    /// Makes the title screen the pending screen command.
    void (*show_title_screen)() = nullptr;
};

/// The loading links of the running program.
LoadingLinks& loading_links();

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
