// fuzz-links: terrain objects scene app platform
// Object lists on hostile text, read as the land reads them: the input is the
// scenery's "objects.txt" (it may include itself, nest, or name "abs_" and
// tile lists, which are copies of it, all served from memory), read with
// automatic thinning, and as a tile list. Every record kept is finite, named and within the table; the
// reading always ends. The automatic list is then rewritten: with nothing
// deleted a second rewrite changes nothing, and deleting records never
// makes it longer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/scene_proxy.h"
#include "fuzz_world.h"
#include "object_lists_memory.h"
#include "platform/platform_log.h"
#include "terrain/terrain_local.h"

namespace {
void quiet(const char*) {}

// The automatic list's rewrite works on disk, in a private world.
struct Folder {
    FuzzWorld world{"objects_fuzz", "scenery/fuzz"};
    std::unique_ptr<LandObject> land = std::make_unique<LandObject>();
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder f;
    set_platform_log_sink(quiet);
    const std::filesystem::path dir = f.world.folder / "scenery" / "fuzz";
    static MemoryLists lists = [] {
        MemoryLists m;
        m.names = {"objects.txt", "auto_objects.txt", "a.txt", "abs_a.txt"};
        m.files.resize(m.names.size());
        return m;
    }();
    for (std::string& file : lists.files) file.assign(reinterpret_cast<const char*>(data), size);
    f.world.enter();
    SceneProxy& p = scene_proxy();
    std::snprintf(p.scenery_name, sizeof p.scenery_name, "fuzz");
    LandObject& land = *f.land;
    land.land_clear_object_table();
    land.list_source = &lists;
    p.objects_density = size ? float(data[0] % 5) / 4 : 1;
    (void)land.land_read_object_list("objects.txt", 0, 0);
    (void)land.land_read_object_list("auto_objects.txt", 0, 0);
    land.list_source = nullptr;
    check_object_tables(land);
    // The automatic list's rewrite, of the list on disk.
    put_file(dir / "auto_objects.txt", data, size);
    const auto rewritten = [&dir]() {
        std::string out;
        if (std::FILE* in = std::fopen((dir / "auto_objects.txt").c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) out.append(buffer, n);
            std::fclose(in);
        }
        return out;
    };
    if (land.land_write_temp_objects()) {
        const std::string once = rewritten();
        if (once.size() > size + 1) std::abort();
        if (!land.land_write_temp_objects() || rewritten() != once) std::abort();
        for (int32_t i = 0; i < land.record_count; i += 2)
            if (land.records[size_t(i)].list_line >= 0) land.records[size_t(i)].name[0] = '\0';
        if (!land.land_write_temp_objects() || rewritten().size() > once.size()) std::abort();
    }
    // The same text as a tile list line by line, rescaled.
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && text[i] != '\n') continue;
        ObjectEntry e;
        bool imported = false;
        if (parse_object_line(text + start, i - start, e, imported) == ObjectLine::entry) {
            rescale_tile_entry(e, 1.25f);
            const float placement[kObjectValues] = {1, 2, 3, 0.5f, 2, 3, 4};
            transform_nested_entry(e, placement);
            for (float v : e.v)
                if (std::isnan(v)) std::abort();
        }
        start = i + 1;
    }
    f.world.leave();
    return 0;
}
