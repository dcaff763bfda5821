// What the object-list targets share: list files served from memory by name,
// and the checks every load must pass whatever its input.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "terrain/terrain_local.h"

/// The list files of one scenery folder, by file name (any folder path before
/// the name, any case); a name not held is a missing file.
struct MemoryLists final : ObjectListSource {
    std::vector<std::string> names, files;

    bool read(const char* path, std::vector<uint8_t>& out) override {
        const char* name = path;
        for (const char* p = path; *p; ++p)
            if (*p == '\\' || *p == '/') name = p + 1;
        for (size_t i = 0; i < names.size(); ++i)
            if (same_ignoring_case(name, names[i].c_str())) {
                out.assign(files[i].begin(), files[i].end());
                return true;
            }
        return false;
    }

    static bool same_ignoring_case(const char* a, const char* b) {
        for (; *a && *b; ++a, ++b)
            if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
                return false;
        return *a == *b;
    }
};

/// Aborts unless the land's tables are within their sizes and every record
/// kept is named, terminated and finite.
inline void check_object_tables(const LandObject& land) {
    if (land.record_count < 0 || land.record_count > kMaxObjectRecords || land.runway_count > kMaxRunways ||
        land.map_light_count > kMaxMapLights || land.location_count > kPlaceListSize)
        std::abort();
    for (int32_t i = 0; i < land.record_count; ++i) {
        const SceneryObjectRecord& r = land.records[size_t(i)];
        if (!std::memchr(r.name, 0, sizeof r.name) || !r.name[0]) std::abort();
        for (float v : r.v)
            if (!std::isfinite(v)) std::abort();
    }
}
