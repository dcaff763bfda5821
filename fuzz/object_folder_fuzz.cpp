// fuzz-links: terrain objects scene app platform
// A folder of object lists built in memory from the input: the input's parts,
// separated by lines holding "%%", become objects.txt, a.txt, b.txt,
// abs_c.txt, auto_d.txt and e.txt of one scenery, which may include one
// another in any pattern (cycles, fan-out, "abs_" restarts). The whole load's
// reading ends within its budget, every record kept is finite and named, and
// the tables stay within their sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_proxy.h"
#include "object_lists_memory.h"
#include "platform/platform_log.h"
#include "terrain/terrain_local.h"

namespace {
void quiet(const char*) {}

constexpr const char* kNames[] = {"objects.txt", "a.txt", "b.txt", "abs_c.txt", "auto_d.txt", "e.txt"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<LandObject> land = std::make_unique<LandObject>();
    static MemoryLists folder = [] {
        MemoryLists m;
        for (const char* name : kNames) m.names.emplace_back(name);
        m.files.resize(m.names.size());
        return m;
    }();
    set_platform_log_sink(quiet);
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (std::string& file : folder.files) {
        if (start > input.size()) {
            file.clear();
            continue;
        }
        const size_t end = input.find("\n%%\n", start);
        file = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? input.size() + 1 : end + 4;
    }
    SceneProxy& p = scene_proxy();
    std::snprintf(p.scenery_name, sizeof p.scenery_name, "fuzz");
    p.objects_density = size ? float(data[0] % 5) / 4 : 1;
    land->list_source = &folder;
    land->land_clear_object_table();
    // A smaller budget than a real load's keeps each input quick; the
    // reader's bounding is the same.
    land->list_budget = ObjectListBudget{};
    land->list_budget.files = 512;
    land->list_budget.lines = 65536;
    (void)land->land_read_object_list("objects.txt", 0, 0);
    (void)land->land_read_object_list("auto_d.txt", 0, 0);
    if (land->list_budget.files < -2 || land->list_budget.lines < -2) std::abort();
    check_object_tables(*land);
    return 0;
}
