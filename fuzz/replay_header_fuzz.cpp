// fuzz-links: screens scene app platform
// Load Replay's check of a replay file's head on hostile bytes: a file is
// taken only when its name ends within the 40-byte field, is a safe folder
// name and names a folder of the vehicle-type index; the name handed back
// then ends within its field and is that folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "screens/vehicle_windows_local.h"

namespace {

constexpr const char* kIndexed[] = {"jet", "glider", "powered paraglider", "boat"};

bool indexed() {
    VehicleTypeEntry* types = vehicle_types();
    int n = 0;
    for (const char* name : kIndexed) std::snprintf(types[n++].name, kVehicleTypeNameSize, "%s", name);
    scene_proxy().vehicle_type_count = n;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = indexed();
    (void)ready;
    char name[kReplayNameSize];
    std::memset(name, 'x', sizeof name);
    if (!replay_file_vehicle(data, size, name)) {
        if (name[0] != 0) std::abort();
        return 0;
    }
    if (size < kReplayNameSize || !std::memchr(name, 0, kReplayNameSize)) std::abort();
    if (std::strcmp(name, reinterpret_cast<const char*>(data)) != 0) std::abort();
    bool known = false;
    for (const char* indexed_name : kIndexed) known = known || strcasecmp(indexed_name, name) == 0;
    if (!known || std::strstr(name, "..") || std::strpbrk(name, "/\\:")) std::abort();
    return 0;
}
