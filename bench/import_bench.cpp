// Cost of the importers on first use: navaids.txt from a 30,000-line navaid
// table, and one old vehicle file converted in memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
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

}  // namespace
