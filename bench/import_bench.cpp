// Cost of the importers on first use: navaids.txt from a 30,000-line navaid
// table, one old vehicle file converted in memory, and an older scenery (a
// 1024 x 1024 height and depth bitmap, 10,000 tile objects) imported whole.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "editors/editors_local.h"
#include "platform/files.h"
#include "platform/platform_log.h"
#include "platform/random.h"

namespace {

void quiet(const char*) {}

// A private folder holding a table of 30,000 rows of every code, a fifth inside the box.
struct Table {
    Table() {
        folder = std::filesystem::temp_directory_path() / ("quorlan_import_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        msvc_srand(7);
        std::string text = "I\n810 Version\n\n";
        for (int i = 0; i < 30000; ++i) {
            const int code = 2 + msvc_rand() % 12;
            const double lat = -60 + (msvc_rand() % 12000) * 0.01, lon = -150 + (msvc_rand() % 30000) * 0.01;
            char line[160];
            std::snprintf(line, sizeof line, "%-2d %12.8f %13.8f %6d %5d %3d %11.3f N%05d Navaid number %d\n", code,
                          lat, lon, 100, 10800 + i % 1000, 130, double(i % 360), i, i);
            text += line;
        }
        path = (folder / "earth_nav.dat").string();
        (void)save_file_atomically(path.c_str(), text.data(), text.size());
        out = (folder / "navaids.txt").string();
    }
    ~Table() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    std::string path, out;
};

void NavaidImport30000Lines(benchmark::State& state) {
    static Table table;
    set_platform_log_sink(quiet);  // one line an import
    const GeoBox box{-30, 30, 0, -60};
    for (auto _ : state) benchmark::DoNotOptimize(import_navaids(table.path.c_str(), table.out.c_str(), box));
}
BENCHMARK(NavaidImport30000Lines)->Unit(benchmark::kMillisecond);

void OldPlaneConversion(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "1 [glider_type] 150 [hp] 2 [has_engine] 11 [spn_w] 0.03 [cd0] 1.5 [x_st]\n";
    text += "x @readme\nsome text\n";
    for (auto _ : state) {
        ConvertedVehicle out;
        convert_old_vehicle_text(OldVehicleKind::plane, "bench", text.data(), text.size(), out);
        benchmark::DoNotOptimize(out.vehicle_cfg.data());
    }
}
BENCHMARK(OldPlaneConversion)->Unit(benchmark::kMicrosecond);

// An 8-bit bitmap of 1024 x 1024 in the reader's layout, each pixel from `pixel(x, y)`.
template <typename Pixel>
std::string bitmap(Pixel pixel) {
    const uint32_t offset = 54 + 1024, side = 1024;
    std::string b(offset + 1 + side * side, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size())), put32(10, offset), put32(14, 40), put32(18, side), put32(22, side);
    b[26] = 1, b[28] = 8;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) b[offset + 1 + y * side + x] = char(pixel(x, y));
    return b;
}

// The older scenery's files, written afresh into "scenery\\old" of a private
// folder before each import: heights rising to the middle, sea at the edges,
// 1000 tile cells of a ten-object tile, a list of 200 lines naming a nested one.
struct OldScenery {
    OldScenery() {
        folder = std::filesystem::temp_directory_path() / ("quorlan_scenery_bench_" + std::to_string(::getpid()));
        files["scenery.cfg"] = "1 a 1 b 20 cell 2 scale 8 lon -45.3 lat\n";
        files["map.bmp"] = bitmap([](uint32_t x, uint32_t y) {
            const int d = std::abs(int(x) - 512) + std::abs(int(y) - 512);
            return d > 700 ? 0 : (700 - d) / 3;
        });
        files["depth.bmp"] = bitmap([](uint32_t x, uint32_t y) { return 1 + (x + y) % 40; });
        files["obj.bmp"] = bitmap([](uint32_t x, uint32_t y) { return x % 32 == 0 && y % 32 == 0 && x + 32 * y < 32000 ? 1 : 0; });
        std::string tile = "10\n";
        for (int i = 0; i < 10; ++i) tile += "hut 0." + std::to_string(i) + " 0.5 0 0 1 1 1\n";
        files["p001.def"] = tile;
        std::string objects, street;
        for (int i = 0; i < 200; ++i) objects += "hut 8.1 45.2 0 0 1 1 1\n";
        objects += "street.txt 8.1 45.2 0 1.57 1 1 1\n";
        for (int i = 0; i < 50; ++i) street += "tree 0.001 0 0 0 1 1 1\n";
        files["objects.txt"] = objects;
        files["street.txt"] = street;
        files["radio.txt"] = "8.1 45.2 0 0 0 0 300 0\nsea.wav\n";
    }
    ~OldScenery() {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(folder, ec);
    }
    void lay_out() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder / "scenery" / "old", ec);
        std::filesystem::current_path(folder, ec);
        for (const auto& [name, bytes] : files) {
            const std::string path = "scenery/old/" + name;
            (void)save_file_atomically(path.c_str(), bytes.data(), bytes.size());
        }
    }
    std::filesystem::path folder;
    std::map<std::string, std::string> files;
};

void OldSceneryImport1024Grid10000Tiles(benchmark::State& state) {
    static OldScenery scenery;
    set_platform_log_sink(quiet);
    for (auto _ : state) {
        state.PauseTiming();
        scenery.lay_out();
        state.ResumeTiming();
        if (!import_old_scenery("old", 0)) state.SkipWithError("the import failed");
    }
}
BENCHMARK(OldSceneryImport1024Grid10000Tiles)->Unit(benchmark::kMillisecond);

}  // namespace
