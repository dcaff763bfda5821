// fuzz-links: app platform
// The vehicle-type index on a hostile vehicles folder: the input's parts,
// separated by lines holding "%%", are the folder names (a line each), the
// vehicle.cfg every folder gets, and the allied and axis side lists. The
// index keeps only safe, terminated names, types 0..13 and the three sides.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "fuzz_world.h"
#include "platform/files.h"
#include "platform/platform_log.h"

namespace fs = std::filesystem;

namespace {
void quiet(const char*) {}

void put(const fs::path& path, const std::string& text) { put_file(path, text.data(), text.size()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzWorld w("vehicle_index_fuzz");
    set_platform_log_sink(quiet);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[4];
    size_t start = 0;
    for (std::string& part : parts) {
        if (start > input.size()) break;
        const size_t end = input.find("\n%%\n", start);
        part = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? input.size() + 1 : end + 4;
    }
    std::error_code ec;
    fs::remove_all(w.folder, ec);
    const fs::path vehicles = w.folder / "vehicles";
    fs::create_directories(vehicles, ec);
    // Folder names as a downloaded world may hold them: anything one path component can be.
    size_t line_start = 0;
    for (int made = 0; line_start <= parts[0].size() && made < 16; ++made) {
        size_t line_end = parts[0].find('\n', line_start);
        if (line_end == std::string::npos) line_end = parts[0].size();
        const std::string name = parts[0].substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        if (name.empty() || name == "." || name == ".." || name.size() > 200 || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos)
            continue;
        if (fs::create_directory(vehicles / name, ec)) put(vehicles / name / "vehicle.cfg", parts[1]);
    }
    put(vehicles / "allied.txt", parts[2]);
    put(vehicles / "axis.txt", parts[3]);
    w.enter();
    index_vehicle_folders();
    w.leave();
    const int32_t count = scene_proxy().vehicle_type_count;
    if (count < 0 || count > kMaxVehicleTypes) std::abort();
    for (int32_t i = 0; i < count; ++i) {
        const VehicleTypeEntry& e = vehicle_types()[i];
        if (!std::memchr(e.name, 0, sizeof e.name) || !is_safe_name(e.name, kVehicleTypeNameSize - 1) || e.type > 13 ||
            (e.side != kSideNeutral && e.side != kSideAxis && e.side != kSideAllied))
            std::abort();
        if (find_vehicle_type(e.name) == nullptr) std::abort();
    }
    return 0;
}
