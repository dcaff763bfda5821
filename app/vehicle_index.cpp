// The vehicle-type index: each folder under "vehicles\" with the type its
// vehicle.cfg names and the side the two side lists give it.
#include "app/vehicle_index.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "platform/files.h"

namespace {

// The run's index of the vehicle folders.
struct VehicleTypeIndex {
    VehicleTypeEntry types[kVehicleTypeSlots];
};
VehicleTypeEntry (&types())[kVehicleTypeSlots] { return current_run().part<VehicleTypeIndex>().types; }

// Tested in this order: the first word found in the line decides, so the
// longer words come before the words they contain.
struct TypeWord {
    const char* word;
    int code;
};
constexpr TypeWord kTypeWords[] = {
    {"hang_glider", 1}, {"para_glider", 2}, {"ultra_light", 3}, {"glider", 4}, {"airplane", 5},
    {"trike", 6},       {"paraplane", 7},   {"autogyro", 8},    {"helicopter", 9}, {"auto", 10},
    {"boat", 11},       {"sub", 12},        {"balloon", 13},
};

constexpr int kLinePiece = 128;  // lines are read in pieces of 127 characters

void strip_line_end(char* line) {
    size_t n = std::strlen(line);
    while (n && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
}

// Moves every vehicle folder of an older layout into "vehicles\" whole, one
// rename each; a folder whose name is taken stays where it was, complete.
// Links are never followed: nothing outside the world folder is moved.
void merge_old_folder(const char* from) {
    if (!path_exists(from) || !is_movable_in_world(from) || !is_movable_in_world("vehicles") || !is_folder(from))
        return;
    std::vector<FolderEntry> entries;
    (void)list_folder((std::string(from) + "\\*").c_str(), entries);
    bool all_moved = true;
    for (const FolderEntry& e : entries) {
        const std::string source = std::string(from) + "\\" + e.name;
        const std::string destination = std::string("vehicles\\") + e.name;
        if (!is_movable_in_world(source.c_str())) {
            all_moved = false;
        } else if (path_exists(destination.c_str()) || !move_path(source.c_str(), destination.c_str())) {
            log_printf("Vehicle folder %s not merged: %s exists", source.c_str(), destination.c_str());
            all_moved = false;
        }
    }
    if (all_moved) (void)delete_folder(from);
}

void apply_side_list(const char* path, uint8_t side) {
    FILE* f = open_file(path, "r");
    if (!f) return;
    char line[kLinePiece];
    while (std::fgets(line, sizeof line, f)) {
        strip_line_end(line);
        if (!line[0]) continue;
        for (int i = 0; i < scene_proxy().vehicle_type_count; ++i)
            if (strcasecmp(types()[i].name, line) == 0) types()[i].side = side;
    }
    std::fclose(f);
}

}  // namespace

VehicleTypeEntry* vehicle_types() { return types(); }

int vehicle_type_code(const char* line, int keep) {
    if (!line || !std::strstr(line, "[type]")) return keep;
    for (const TypeWord& t : kTypeWords)
        if (std::strstr(line, t.word)) return t.code;
    return keep;
}

void index_vehicle_folders() {
    (void)make_folder("vehicles");
    merge_old_folder("boats");
    merge_old_folder("aircraft");

    int32_t& count = scene_proxy().vehicle_type_count;
    count = 0;
    for (VehicleTypeEntry& e : types()) e = VehicleTypeEntry{};
    std::vector<FolderEntry> entries;
    (void)list_folder("vehicles\\*", entries);
    for (const FolderEntry& e : entries) {
        if (count >= kMaxVehicleTypes) break;
        if (!e.is_folder) continue;
        // A name that does not fit the entry could never be matched again.
        if (!is_safe_name(e.name.c_str(), kVehicleTypeNameSize - 1)) {
            log_printf("Vehicle folder name not indexed: %.60s", e.name.c_str());
            continue;
        }
        const std::string cfg = "vehicles\\" + e.name + "\\vehicle.cfg";
        FILE* f = open_file(cfg.c_str(), "r");
        if (!f) {
            // The editors' importer writes one from an older per-type file; a
            // converted folder is indexed in the same scan.
            if (!neighbours().editor->editor_convert_old_vehicle_config(("vehicles\\" + e.name).c_str())) continue;
            f = open_file(cfg.c_str(), "r");
            if (!f) continue;
        }
        int code = 0;
        char line[kLinePiece];
        while (std::fgets(line, sizeof line, f)) code = vehicle_type_code(line, code);
        std::fclose(f);
        VehicleTypeEntry& entry = types()[count++];
        std::snprintf(entry.name, sizeof entry.name, "%s", e.name.c_str());
        entry.type = uint8_t(code);
    }
    apply_side_list("vehicles\\allied.txt", kSideAllied);
    apply_side_list("vehicles\\axis.txt", kSideAxis);
}

const VehicleTypeEntry* find_vehicle_type(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < scene_proxy().vehicle_type_count && i < kVehicleTypeSlots; ++i)
        if (strcasecmp(types()[i].name, name) == 0) return &types()[i];
    return nullptr;
}
