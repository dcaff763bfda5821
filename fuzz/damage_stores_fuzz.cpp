// fuzz-links: vehicle physics scene app platform
// damage.cfg and stores.cfg on hostile bytes: the damage table keeps at most
// its entries with levels it knows and finite, non-negative bursts; the
// stations stay within their number with folder names that cannot leave the
// weapons folder. The first byte picks the reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/neighbours.h"
#include "app/faces/weapon.h"
#include "vehicle/vehicle_local.h"

namespace {

// A weapon that loads whatever it is called, so that every station read is kept.
class AnyWeapon : public Weapon {
public:
    bool weapon_load(SceneFrame*) override { return true; }
};

class AnyWeapons : public NeighbourFactories {
public:
    Weapon* weapon_construct() const override { return new AnyWeapon; }
};

bool sane_burst(float speed, float size, int32_t count) {
    return std::isfinite(speed) && speed >= 0 && std::isfinite(size) && size >= 0 && count >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static AnyWeapons factories;
    set_neighbour_factories(&factories);
    // One vehicle's storage, rebuilt in place for every input: the object is large.
    static VehicleObject* v = new VehicleObject;
    v->~VehicleObject();
    new (v) VehicleObject;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    if (data[0] % 2 == 0) {
        vehicle_parse_damage_cfg(*v, text, length);
        if (v->damage_entry_count < 0 || v->damage_entry_count > kMaxDamageEntries) std::abort();
        for (int32_t i = 0; i < v->damage_entry_count; ++i) {
            const DamageEntry& e = v->damage_entries[i];
            if (!std::memchr(e.part, 0, sizeof(e.part)) || !std::memchr(e.contained, 0, sizeof(e.contained))) std::abort();
            if (!(e.effects & kDamageContain) && (e.level < 1 || e.level > kDamageLevels)) std::abort();
        }
        if (!sane_burst(v->burst_speed, v->burst_size, v->burst_count) ||
            !sane_burst(v->flak_burst_speed, v->flak_burst_size, v->flak_burst_count))
            std::abort();
    } else {
        (void)vehicle_parse_stores_cfg(*v, text, length);
        if (v->station_count < 0 || v->station_count > kMaxStations) std::abort();
        for (int32_t i = 0; i < v->station_count; ++i) {
            const char* name = v->station_weapons[i]->name;
            if (std::strstr(name, "..") || std::strchr(name, '\\') || std::strchr(name, '/')) std::abort();
            const Vec3& at = v->station_weapons[i]->base_offset;
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) std::abort();
        }
    }
    return 0;
}
