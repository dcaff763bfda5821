// fuzz-links: terrain objects scene app platform
// The elevation grid on hostile files: the input is a header and a grid of
// int16 heights, split at the first line holding "%%", read as a scenery's
// .hdr and .bin. A grid that loads has its size within the cap and a finite
// floor; a short or damaged one fails without reading past its end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/scene_proxy.h"
#include "fuzz_world.h"
#include "platform/platform_log.h"
#include "terrain/terrain_local.h"

namespace {
void quiet(const char*) {}

// The scenery lives in a private world.
struct Folder {
    FuzzWorld world{"grid_fuzz", "scenery/fuzz"};
    std::unique_ptr<LandObject> land = std::make_unique<LandObject>();
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder f;
    set_platform_log_sink(quiet);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n%%\n");
    const size_t header_size = split == std::string::npos ? input.size() : split;
    const size_t grid_start = split == std::string::npos ? input.size() : split + 4;
    const std::filesystem::path dir = f.world.folder / "scenery" / "fuzz";
    put_file(dir / "grid.hdr", input.data(), header_size);
    put_file(dir / "grid.bin", input.data() + grid_start, input.size() - grid_start);
    f.world.enter();
    SceneProxy& p = scene_proxy();
    std::snprintf(p.scenery_name, sizeof p.scenery_name, "fuzz");
    LandObject& land = *f.land;
    if (land.land_load_dem()) {
        if (!land.heights || land.columns < 1 || land.columns > kMaxGridSide || land.rows < 1 ||
            land.rows > kMaxGridSide || !std::isfinite(land.cell_size) || !std::isfinite(p.terrain_floor))
            std::abort();
        land.land_apply_water_depth();
    }
    f.world.leave();
    return 0;
}
