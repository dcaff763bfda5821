// make_content <folder>: writes the demo world that a fresh checkout flies in.
#include <cstdio>
#include <filesystem>

#include "cockpit_content.h"
#include "effects_content.h"
#include "sky_content.h"
#include "sounds_content.h"
#include "terrain_content.h"
#include "vehicles_content.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_content <world folder>\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "make_content: cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    if (!write_sounds_content(argv[1]) || !write_panel_lists_content(argv[1])) return 1;
    if (!write_effect_textures(argv[1])) return 1;
    if (!write_vehicles_content(argv[1])) return 1;
    if (!write_terrain_content(argv[1])) return 1;
    if (!write_sky_content(argv[1])) return 1;
    if (!write_cockpit_content(argv[1])) return 1;
    return 0;
}
