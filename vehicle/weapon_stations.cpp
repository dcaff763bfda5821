// Weapon stations: the stations read from "stores.cfg", the selection of one,
// the per-frame aiming and update of their weapons, and firing them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/faces/weapon.h"
#include "vehicle/controls_local.h"
#include "vehicle/vehicle_local.h"

namespace {

// The scene's click.
constexpr int kClickSound = 4;

// A folder name that stays inside the weapons folder once it becomes "weapons\<name>".
bool safe_folder_name(const char* name) {
    // The length test leaves room for the terminator within kWeaponNameSize, and ".." is refused
    // anywhere in the name, so "a..b" fails too.
    if (!name[0] || std::strlen(name) >= static_cast<size_t>(kWeaponNameSize) || std::strstr(name, "..")) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':' || static_cast<unsigned char>(*p) < 32) return false;
    return true;
}

// The weapons a step turns: the selected one, or its whole group.
bool aims_with_selected(const VehicleObject& v, int32_t i) {
    // Nothing is checked here: selected_station must already lie in 1..station_count, which
    // vehicle_update_weapons ensures by testing the selected weapon for null first.
    const Weapon& selected = *v.station_weapons[v.selected_station - 1];
    if (i == v.selected_station - 1) return true;
    // Group 0 means no group, so two weapons that both hold 0 do not turn together.
    return selected.weapon_group != 0 && v.station_weapons[i]->weapon_group == selected.weapon_group;
}

// selected_station counts from 1 and 0 stands for no selection, hence the subtraction; a number
// out of range gives null, which callers have to test.
Weapon* selected_weapon(VehicleObject& v) {
    if (v.selected_station < 1 || v.selected_station > v.station_count) return nullptr;
    return v.station_weapons[v.selected_station - 1];
}

}  // namespace

// The vehicle owns its weapons, so they are deleted here. The loop covers the whole array rather
// than station_count, and the nulled slots make a second call harmless.
void vehicle_release_stations(VehicleObject& v) {
    for (Weapon*& w : v.station_weapons) {
        delete w;
        w = nullptr;
    }
    v.station_count = 0;
    v.weapon_count = 0;
    v.selected_station = 0;
}

// The old stations go first, so a bad text leaves the vehicle with none, and the result is still
// true. The words come in a fixed order: the count and its label, then for each station a folder
// name, a label and three numbers with a label each.
bool vehicle_parse_stores_cfg(VehicleObject& v, const char* text, size_t length) {
    vehicle_release_stations(v);
    WordStream words(text, length);
    // The count as written, so that a count out of range is said with what it was.
    char count_word[32] = {}, label[32] = {};
    (void)words.word(count_word, sizeof count_word);
    (void)words.word(label, sizeof label);
    char* stop = nullptr;
    const double listed = std::strtod(count_word, &stop);
    int32_t n = 0;
    bool dropped = false;  // a station the file gives was left out: what was kept is said
    // The word must be a number to its last character: "3x" fails on the x, and the negated range
    // test also turns away a NaN. An empty text ends up here too, without a message.
    if (stop == count_word || *stop || !(listed >= 0 && listed <= kPositionalNumberLimit)) {
        if (count_word[0])
            log_printf("vehicles\\%s\\stores.cfg: station count %.20s is no count; no station kept", v.name,
                       count_word);
    } else if (listed > kMaxStations) {
        log_printf("vehicles\\%s\\stores.cfg: %.0f stations listed, the first %d are read", v.name, listed,
                   kMaxStations);
        n = kMaxStations;
        dropped = true;
    } else {
        n = static_cast<int32_t>(listed);
    }
    int32_t k = 0;
    for (int32_t i = 0; i < n && !words.failed(); ++i) {
        char name[256];
        char label[8];
        (void)words.word(name, sizeof(name));
        (void)words.word(label, sizeof(label));
        Vec3 at;
        at.x = words.number();
        at.y = words.number();
        at.z = words.number();
        // A failure sticks in the stream, so one test after the five reads is enough. The stations
        // kept before it stay.
        if (words.failed()) {
            log_printf("vehicles\\%s\\stores.cfg: station %d is cut short or not a number; no more stations read",
                       v.name, i + 1);
            dropped = true;
            break;
        }
        const size_t length = std::strlen(name);
        if (!safe_folder_name(name) || length >= sizeof(Weapon::name)) {
            log_printf("vehicles\\%s\\stores.cfg: weapon folder %.40s refused", v.name, name);
            dropped = true;
            // This station's words are already consumed, so the next pass starts at the following
            // station. The kept ones close up: with the second of three refused, the first and
            // third take slots 0 and 1.
            continue;
        }
        Weapon* w = neighbour_factories().weapon_construct();
        if (!w) continue;
        std::memcpy(w->name, name, length + 1);
        // With a factor of 2 an offset of (1, 0, 3) becomes (2, 0, 6) and the weapon's own scale
        // doubles; a factor of 0 leaves both as they were.
        if (v.scale_factor != 0.0f) {
            at = at * v.scale_factor;
            w->scale *= v.scale_factor;
        }
        w->base_offset = at;
        // Until it is stored in the array the weapon belongs to this loop, so a failed load has to
        // delete it here.
        if (!w->weapon_load(v.smoke_frame)) {
            delete w;
            continue;
        }
        v.station_weapons[k++] = w;
    }
    if (dropped) log_printf("vehicles\\%s\\stores.cfg: %d of its %d stations kept", v.name, k, n);
    v.station_count = k;
    // The scene reads the face's count to tell an armed vehicle (its war declaration).
    v.weapon_count = k;
    return true;
}

bool vehicle_read_stores_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    if (!read_vehicle_file(v, "stores.cfg", data)) {
        vehicle_release_stations(v);
        return false;
    }
    return vehicle_parse_stores_cfg(v, reinterpret_cast<const char*>(data.data()), data.size());
}

void vehicle_select_station(VehicleObject& v) {
    command_sound(kClickSound);
    // The extra one in the modulus is the empty selection: with two stations the calls go 0, 1, 2,
    // 0. With no stations the modulus is 1 and the result stays 0.
    v.selected_station = (v.selected_station + 1) % (v.station_count + 1);
    const Weapon* w = selected_weapon(v);
    if (!w) post_messagef("No weapon selected");
    else if (w->out_of_rounds) post_messagef("Empty station %d selected", v.selected_station);
    else post_messagef("%.40s station %d selected", w->name, v.selected_station);
}

void vehicle_update_weapons(VehicleObject& v, VehicleWorld& world) {
    if (v.station_count > 0) {
        if (v.selected_station > 0) vehicle_check_weapon_lock(v, world);
        SceneProxy& hub = scene_proxy();
        // The hub names this vehicle while its weapons run and goes back to -1 below; a return
        // added in between would leave it set.
        hub.firing_vehicle = v.own_slot;
        Weapon* selected = selected_weapon(v);
        const int32_t s = v.selected_station - 1;
        // A networked or replayed vehicle takes its aim from the station_aim arrays and does not
        // run the engagement; for the others the branch below writes those same arrays.
        if (v.network_player != 0 || v.replay_active) {
            if (selected) {
                selected->aim_heading = v.station_aim_heading[s];
                selected->aim_elevation = v.station_aim_elevation[s];
                selected->weapon_slew();
            }
            for (int32_t i = 0; i < v.station_count; ++i) v.station_weapons[i]->weapon_update();
        } else {
            if (v.war_target != 0) {
                if (selected) selected->weapon_slew();
            } else if (selected && v.cockpit) {
                const float heading = world.look_heading, elevation = world.look_pitch;
                for (int32_t i = 0; i < v.station_count; ++i) {
                    if (!aims_with_selected(v, i)) continue;
                    v.station_weapons[i]->aim_heading = heading;
                    v.station_weapons[i]->aim_elevation = elevation;
                    v.station_weapons[i]->weapon_slew();
                }
            }
            for (int32_t i = 0; i < v.station_count; ++i) v.station_weapons[i]->weapon_update();
            if (v.war_target != 0) vehicle_auto_engage(v, world);
            // The engagement may just have picked or dropped a station, so the selection is looked
            // up again instead of using the earlier pointer.
            if (Weapon* now = selected_weapon(v)) {
                v.station_aim_heading[v.selected_station - 1] = now->aim_heading;
                v.station_aim_elevation[v.selected_station - 1] = now->aim_elevation;
            }
        }
        hub.firing_vehicle = -1;
    }
    // The ejected pilot's end comes with this step, with stations or without.
    vehicle_check_ejected_pilot(v, world);
}

SceneFrame* VehicleObject::vehicle_weapon_target() {
    Weapon* w = selected_weapon(*this);
    return w ? w->target : nullptr;
}

void vehicle_fire_weapon(VehicleObject& v) {
    if (v.selected_station < 1 || v.selected_station > v.station_count) return;
    Weapon& selected = *v.station_weapons[v.selected_station - 1];
    const int group = selected.weapon_group;
    if (group != 0) {
        // A group fires as one, whatever its rounds are doing.
        for (int32_t i = 0; i < v.station_count; ++i)
            if (v.station_weapons[i]->weapon_group == group) v.station_weapons[i]->weapon_fire();
    } else if (!selected.round_in_flight) {
        // A weapon without a group fires only when it has no round in flight.
        selected.weapon_fire();
        vehicle_drop_store_mass(v);
    }
    v.fired = true;
}

// The index counts from 0 here, unlike selected_station: index 0 is the weapon that selection 1
// names.
const Weapon* VehicleObject::vehicle_station_weapon(int32_t station) const {
    return station >= 0 && station < station_count ? station_weapons[station] : nullptr;
}

// Takes the number counted from 1, with 0 for none. With two stations 5 becomes 2 and -1 becomes
// 0.
void VehicleObject::vehicle_set_selected_station(int32_t station) {
    selected_station = std::clamp(station, 0, station_count);
}

void VehicleObject::vehicle_fire_selected_station() { vehicle_fire_weapon(*this); }
