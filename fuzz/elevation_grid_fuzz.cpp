// fuzz-links: terrain objects scene app platform
// The elevation grid on hostile files: the input is a header and a grid of
// int16 heights, split at the first line holding "%%", read as a scenery's
// .hdr and .bin. A grid that loads has its size within the cap and a finite
// floor; a short or damaged one fails without reading past its end.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/scene_proxy.h"
#include "platform/platform_log.h"
#include "terrain/terrain_local.h"

namespace {
void quiet(const char*) {}

void put(const std::filesystem::path& path, const char* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// The scenery lives in a private folder, current only while an input runs.
struct Folder {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorlan_grid_fuzz_" + std::to_string(::getpid()));
    std::filesystem::path home = std::filesystem::current_path();
    std::unique_ptr<LandObject> land = std::make_unique<LandObject>();
    Folder() { std::filesystem::create_directories(folder / "scenery" / "fuzz"); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder f;
    set_platform_log_sink(quiet);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n%%\n");
    const size_t header_size = split == std::string::npos ? input.size() : split;
    const size_t grid_start = split == std::string::npos ? input.size() : split + 4;
    const std::filesystem::path dir = f.folder / "scenery" / "fuzz";
    put(dir / "grid.hdr", input.data(), header_size);
    put(dir / "grid.bin", input.data() + grid_start, input.size() - grid_start);
    std::filesystem::current_path(f.folder);
    SceneProxy& p = scene_proxy();
    std::snprintf(p.scenery_name, sizeof p.scenery_name, "fuzz");
    LandObject& land = *f.land;
    if (land.land_load_dem()) {
        if (!land.heights || land.columns < 1 || land.columns > kMaxGridSide || land.rows < 1 ||
            land.rows > kMaxGridSide || !std::isfinite(land.cell_size) || !std::isfinite(p.terrain_floor))
            std::abort();
        land.land_apply_water_depth();
    }
    std::filesystem::current_path(f.home);
    return 0;
}
