/*
 * Runs the content writers one after another on a single world folder and stops at the first that
 * fails. Some writers read back files that an earlier one left in the folder, so the order of the
 * calls matters. Nothing is rolled back: files already written stay when a later step fails.
 */
#include "demo_world.h"

#include <cstdio>
#include <filesystem>

#include "animals_content.h"
#include "cockpit_content.h"
#include "components_content.h"
#include "earth_content.h"
#include "effects_content.h"
#include "help_content.h"
#include "missions_content.h"
#include "objects_content.h"
#include "reflection_content.h"
#include "sea_content.h"
#include "screens_content.h"
#include "sky_content.h"
#include "sounds_content.h"
#include "terrain_content.h"
#include "vegetation_content.h"
#include "weapons_content.h"
#include "vehicle_controls_content.h"
#include "vehicle_readmes.h"
#include "vehicles_content.h"

bool write_demo_world(const char* folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists sets no error, so a second run writes into the same world.
    if (ec) {
        std::fprintf(stderr, "make_content: cannot create %s: %s\n", folder, ec.message().c_str());
        return false;
    }
    if (!write_sounds_content(folder)) return false;
    if (!write_effect_textures(folder)) return false;
    if (!write_vehicles_content(folder) || !write_components_content(folder)) return false;
    if (!write_editor_vehicles_content(folder) || !write_vehicle_readmes(folder)) return false;
    if (!write_vehicle_sounds_content(folder) || !write_vehicle_views_content(folder)) return false;
    if (!write_terrain_content(folder) || !write_vegetation_content(folder)) return false;
    if (!write_objects_content(folder) || !write_animals_content(folder)) return false;
    if (!write_weapons_content(folder)) return false;
    if (!write_earth_content(folder)) return false;
    if (!write_sky_content(folder) || !write_reflection_content(folder)) return false;
    if (!write_sea_content(folder)) return false;
    if (!write_screens_content(folder) || !write_help_content(folder)) return false;
    // The missions read the runway's position and heading from scenery/demo/allied.txt in this
    // folder, so the step that writes it must have run before.
    if (!write_missions_content(folder)) return false;
    return write_cockpit_content(folder);
}
