// The display and simulation switches of the application object. Each one
// that the settings file knows is named exactly like its key without the
// brackets; the settings reader and writer set and store them.
#pragma once

#include <cstdint>

/// Option switches, each 0 or 1, with their defaults.
struct AppOptions {
    uint8_t use_waves = 0;             ///< FFT wave surface on the sea
    uint8_t use_refmap = 0;            ///< reflection map
    uint8_t use_refrac = 0;            ///< refraction map
    uint8_t use_glow = 1;              ///< glow pass
    uint8_t use_caustics = 1;          ///< under-water caustics
    uint8_t use_mipmaps = 1;           ///< mip chains and mip filtering in the samplers
    uint8_t wireframe = 0;             ///< wireframe fill mode (toggled by a key, no settings key)
    uint8_t use_bump = 1;              ///< bump maps
    uint8_t use_layered = 1;           ///< layered fog
    uint8_t use_dense_txt = 1;         ///< dense detail textures
    uint8_t use_scn_scan = 0;          ///< scenery scan
    uint8_t use_auto_obj = 1;          ///< automatic scenery objects
    uint8_t use_best_ref = 0;          ///< best-quality reflections
    uint8_t use_vhc_shadow = 1;        ///< vehicle shadows
    uint8_t use_obj_shadow = 1;        ///< object shadows
    uint8_t use_vhc_shaders = 1;       ///< vehicle shaders
    uint8_t use_offset = 0;            ///< depth offset
    uint8_t use_plants = 1;            ///< vegetation
    uint8_t use_photos = 1;            ///< photo textures
    uint8_t use_joystick = 1;          ///< joystick flying (cleared when no controller is attached)
    uint8_t use_buffet = 0;            ///< buffeting
    uint8_t use_dampening = 1;         ///< control dampening
    uint8_t use_forecast = 0;          ///< weather forecast
    uint8_t use_wind_shadow = 0;       ///< wind shadow behind terrain
    uint8_t use_full_color = 0;        ///< vehicles keep their texture files' pixel formats
    uint8_t use_simple_chase = 1;      ///< simple chase view
    uint8_t see_weapon_smoke = 0;      ///< weapon smoke
    uint8_t check_collision = 0;       ///< collisions between vehicles
    uint8_t check_interface = 1;       ///< interface checks
    uint8_t check_limits = 1;          ///< structural limits
    uint8_t loop_waypoints = 0;        ///< waypoint lists loop
    uint8_t free_view_hud = 0;         ///< heads-up display in the free view
    uint8_t limited_ammo = 0;          ///< limited ammunition
    uint8_t collision_horn = 1;        ///< collision warning horn
    uint8_t dynamic_shadows = 0;       ///< dynamic shadows
    uint8_t see_thermals = 1;          ///< thermals shown
    uint8_t see_field = 0;             ///< field shown
    uint8_t see_labels = 1;            ///< labels shown
    uint8_t see_waypoints = 1;         ///< waypoints shown
    uint8_t see_tips = 1;              ///< tips shown
    uint8_t see_g_effect = 1;          ///< g-force effect shown
    uint8_t hud_visible = 0;           ///< the heads-up display window is open (no settings key)
    uint8_t real_effects = 0;          ///< realistic effects
    uint8_t show_path = 0;             ///< flight path shown (no settings key)
    uint8_t replay_all_vehicles = 1;   ///< Instant Replay moves every vehicle, not only the current one (no settings key)
    uint8_t see_navaids = 0;           ///< navaids shown
    uint8_t elements_editor_view = 0;  ///< vehicle editor's elements view (no settings key)
    uint8_t components_editor_view = 0;///< vehicle editor's components view (no settings key)
    uint8_t panels_outside = 0;        ///< panels in outside views
    uint8_t see_heat_plume = 0;        ///< heat plumes shown
    uint8_t see_controls = 1;          ///< controls shown
};
