// The readout's weapon line and pilot hits: what the heads-up display and the
// g-effect tint read of the selected station and the pilot's wounds.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/faces/weapon.h"
#include "vehicle/vehicle_local.h"

namespace {

TEST(VehicleReadout, WeaponLineFollowsTheSelectedStationAndHitsTheCounter) {
    struct Case {
        int32_t station;  // selected, 1-based
        bool spent;
        int32_t hits;
        const char* name;  // expected in the readout
        int32_t max_rounds, rounds_fired;
    };
    const Case cases[] = {
        {0, false, 0, "", 0, 0},             // none selected: the weapon fields clear
        {2, false, 1, "rocket", 4, 1},       // the second station, 1-based
        {2, true, 3, "rocket", 4, 1},        // spent
        {1, false, 0, "gun", 500, 20},
        {5, false, 0, "", 0, 0},             // past the stations: nothing
    };
    for (const Case& c : cases) {
        VehicleObject v;
        const char* names[] = {"gun", "rocket"};
        const int32_t max[] = {500, 4};
        for (int i = 0; i < 2; ++i) {
            Weapon* w = new Weapon;
            std::snprintf(w->name, sizeof w->name, "%s", names[i]);
            w->max_rounds = max[i];
            w->rounds_fired = i == 0 ? 20 : 1;
            w->out_of_rounds = c.spent;
            v.station_weapons[i] = w;
        }
        v.station_count = 2;
        // A readout left from an earlier frame with a weapon in it.
        std::snprintf(v.readout.weapon_name, sizeof v.readout.weapon_name, "stale");
        v.readout.max_rounds = 9, v.readout.rounds_fired = 9, v.readout.weapon_spent = 1;
        v.selected_station = c.station;
        v.damage_counters[kPilotHits] = c.hits;

        vehicle_fill_readout(v);
        const VehicleReadout& r = v.readout;
        EXPECT_EQ(r.selected_station, c.station);
        EXPECT_EQ(std::string(r.weapon_name), c.name) << c.station;
        EXPECT_EQ(r.max_rounds, c.max_rounds) << c.station;
        EXPECT_EQ(r.rounds_fired, c.rounds_fired) << c.station;
        EXPECT_EQ(r.weapon_spent != 0, c.spent && c.name[0] != 0) << c.station;
        EXPECT_EQ(r.pilot_hits, c.hits) << c.station;
    }
}

}  // namespace
