// The program's start-up in two halves: the title screen first, then the
// parts of the scene the title screen does not show (the shared textures,
// sky, sea, land, globe and the default panel), one a frame behind the title, so that a player sees
// the title as soon as the device, the sounds and the front end are ready.
#pragma once

class Scene;

/// The start-up as far as the title screen: device, sounds, indexes,
/// settings, the front end and the intro music. The shared textures, sky,
/// sea, land, globe and default panel wait for `scene_startup_step` or
/// `scene_finish_startup`. False only without a device, as `scene_startup`.
[[nodiscard]] bool scene_startup_to_title(Scene& scene);
/// Builds the next part that waits; false when none was left.
bool scene_startup_step(Scene& scene);
/// Builds every part that still waits: anything beyond the title screen's
/// own drawing (a key, a click, a window, a flight) needs them.
void scene_finish_startup(Scene& scene);
/// True while parts of this scene's start-up wait.
[[nodiscard]] bool scene_startup_waiting(const Scene& scene);
/// Forgets the parts that wait without building them (the shutdown, which
/// tolerates what was never built).
void scene_startup_abandon(const Scene& scene);
