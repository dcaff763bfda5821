// "MFD RADAR": the zoom walk from its first range, the target's wrap and the
// first pick, the contacts' places heading-up, the target's texts with the
// LOCK ON rule, the WEAPN page's station rules and texts (a span of 0 too),
// and both pages drawn on the null device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/scene_frame.h"
#include "app/faces/vehicle_face.h"
#include "app/faces/weapon.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/overlay.h"
#include "screens/mfd_radar_local.h"
#include "support/null_neighbours.h"

namespace {


// A vehicle at a scene point with a heading, speed, altitude and stations.
struct Contact : Vehicle, VehicleControls {
    SceneFrame root;
    VehicleReadout readout;
    std::string name = "Cub";
    Weapon* stations[4] = {};
    int32_t count = 0, selected = 0, fired = 0;
    float span = 10;
    Contact(float x, float z) {
        root.world._41 = x;
        root.world._43 = z;
    }
    VehicleControls& vehicle_controls() override { return *this; }
    const char* vehicle_name() const override { return name.c_str(); }
    const VehicleReadout* vehicle_readout() const override { return &readout; }
    SceneFrame* vehicle_position_frame() override { return &root; }
    int32_t vehicle_station_count() const override { return count; }
    const Weapon* vehicle_station_weapon(int32_t s) const override { return s >= 0 && s < count ? stations[s] : nullptr; }
    int32_t vehicle_selected_station() const override { return selected; }
    void vehicle_set_selected_station(int32_t s) override { selected = s; }
    float vehicle_wing_span() const override { return span; }
    void vehicle_fire_selected_station() override { ++fired; }
};

Weapon weapon(const char* name, int32_t max_rounds, int32_t fired, bool guided, float x, float z) {
    Weapon w;
    std::snprintf(w.name, sizeof w.name, "%s", name);
    w.max_rounds = max_rounds;
    w.rounds_fired = fired;
    w.weapon_guided = guided;
    w.base_offset = {x, 0, z};
    return w;
}

MfdSources sources(Vehicle* const* table, int32_t n, Vehicle* player) {
    MfdSources s;
    s.vehicles = table;
    s.vehicle_count = n;
    s.player = player;
    return s;
}

TEST(MfdButtons, ZoomWalksFromItsFirstRangeAndTargetsWrap) {
    Contact a(0, 0), b(100, 0), c(0, 100);
    Vehicle* table[] = {&a, &b, &c};
    const MfdSources s = sources(table, 3, &a);
    MfdRadarState m;
    EXPECT_EQ(mfd_first_target(s), 1) << "the current vehicle is never the first pick";
    EXPECT_EQ(mfd_first_target(sources(table, 1, &a)), 1) << "only the current one: the count";
    // The range starts at 1 NM with index 0, so the first zoom out halves it.
    struct Step {
        const char* button;
        float want_range;
    };
    const Step zoom[] = {{"Z OUT", 0.5f}, {"Z OUT", 1}, {"Z IN", 0.5f}, {"Z IN", 0.25f}, {"Z IN", 0.25f}};
    for (const Step& z : zoom) {
        mfd_radar_button(m, s, z.button);
        EXPECT_FLOAT_EQ(m.range, z.want_range) << z.button;
    }
    for (int i = 0; i < 12; ++i) mfd_radar_button(m, s, "Z OUT");
    EXPECT_EQ(m.zoom, 8);
    EXPECT_FLOAT_EQ(m.range, 100);
    m.target = 2;
    mfd_radar_button(m, s, "NEXT");
    EXPECT_EQ(m.target, 0) << "past the last wraps to the first";
    mfd_radar_button(m, s, "PREV");
    EXPECT_EQ(m.target, 2) << "below the first wraps to the last";
    mfd_radar_button(m, s, "CLEAR");
    EXPECT_EQ(m.target, -1);
    mfd_radar_button(m, s, "SHOOT");
    EXPECT_EQ(a.fired, 1);
    mfd_radar_button(m, sources(table, 3, nullptr), "SHOOT");
    EXPECT_EQ(a.fired, 1) << "no current vehicle: nothing fires";
}

TEST(MfdButtons, TheWeaponPageStepsStationsWithinTheCount) {
    Contact v(0, 0);
    v.count = 3;
    Vehicle* table[] = {&v};
    const MfdSources s = sources(table, 1, &v);
    MfdRadarState m;
    mfd_radar_button(m, s, "WEAPN");
    struct Step {
        const char* button;
        int32_t want;
    };
    const Step steps[] = {{"NEXT", 1}, {"NEXT", 2}, {"NEXT", 3}, {"NEXT", 3}, {"PREV", 2},
                          {"CLEAR", 0}, {"PREV", 0}, {"Z OUT", 0}, {"Z IN", 0}};
    for (const Step& st : steps) {
        mfd_radar_button(m, s, st.button);
        EXPECT_EQ(v.selected, st.want) << st.button;
    }
    EXPECT_FLOAT_EQ(m.range, 1) << "the zoom does nothing on this page";
    EXPECT_EQ(m.target, -1);
    mfd_radar_button(m, s, "RADAR");
    EXPECT_EQ(m.page, 0);
}

TEST(MfdRadar, ContactsAreHeadingUpAndTheTargetReadsItsData) {
    // The player flies east (heading pi/2 from north); a vehicle one mile north
    // of the camera shows on its left, one straight ahead at the top.
    Contact own(0, 0), north(0, 1852), east(3704, 0);
    own.readout.heading = kPi / 2;
    north.name = "Jet";
    north.readout.airspeed = 100, north.readout.altitude = 3048, north.readout.heading = kPi;
    Vehicle* table[] = {&own, &north, &east};
    const MfdSources s = sources(table, 3, &own);
    MfdRadarState m;
    m.range = 2;
    MfdContact c;
    EXPECT_FALSE(mfd_contact(m, s, 0, 0, 0, 1, c)) << "the current vehicle is no contact";
    EXPECT_FALSE(mfd_contact(m, s, 3, 0, 0, 1, c)) << "a target index equal to the count selects nothing";
    ASSERT_TRUE(mfd_contact(m, s, 1, 0, 0, 1, c));
    EXPECT_NEAR(c.distance, 1, 1e-5f);
    EXPECT_NEAR(c.x, -0.75f, 1e-5f) << "left, with the 0.75 aspect";
    EXPECT_NEAR(c.y, 0, 1e-5f);
    EXPECT_TRUE(c.in_range);
    ASSERT_TRUE(mfd_contact(m, s, 2, 0, 0, 1, c));
    EXPECT_NEAR(c.x, 0, 1e-5f);
    EXPECT_NEAR(c.y, 2, 1e-5f) << "ahead, at the top";
    EXPECT_FALSE(c.in_range) << "on the outer ring is outside it";
    ASSERT_TRUE(mfd_contact(m, s, 1, 0, 0, 1, c));
    MfdTargetTexts t;
    mfd_target_texts(s, 1, c, t);
    EXPECT_STREQ(t.name, "Jet");
    EXPECT_STREQ(t.speed, "194 kts");
    EXPECT_STREQ(t.altitude, "10.0 kft");
    EXPECT_STREQ(t.distance, "1.0 nm 0 ~") << "due north";
    EXPECT_STREQ(t.lock, "");
    // A guided weapon aiming at it locks on; a gun aiming at it does not.
    Weapon w = weapon("AIM", 2, 0, true, 0, 0);
    w.target = &north.root;
    own.stations[0] = &w;
    own.count = 1, own.selected = 1;
    mfd_target_texts(s, 1, c, t);
    EXPECT_STREQ(t.lock, "AIM - LOCK ON");
    w.weapon_guided = false;
    mfd_target_texts(s, 1, c, t);
    EXPECT_STREQ(t.lock, "");
    // Without a current vehicle the free camera's yaw turns the display.
    const MfdSources free = [&] {
        MfdSources f = sources(table, 3, nullptr);
        f.camera_yaw = -kPi / 2;
        return f;
    }();
    ASSERT_TRUE(mfd_contact(m, free, 1, 0, 0, 1, c));
    EXPECT_NEAR(c.x, -0.75f, 1e-5f);
    Contact nowhere(NAN, 0);
    Vehicle* bad[] = {&nowhere};
    EXPECT_FALSE(mfd_contact(m, sources(bad, 1, nullptr), 0, 0, 0, 1, c)) << "a point that is not a number";
}

TEST(MfdWeapons, StationTexts) {
    Contact v(0, 0);
    Weapon guns = weapon("Guns", 500, 120, false, 0, 2), pod = weapon("Rockets", 8, 8, false, -3, 0),
           aim = weapon("AIM", 1, 0, true, 4, 0);
    pod.out_of_rounds = true;
    v.stations[0] = &guns, v.stations[1] = &pod, v.stations[2] = &aim;
    v.count = 3;
    char t[96];
    struct Case {
        int32_t selected, station;
        bool aim_target;
        const char* want;
    };
    const Case cases[] = {
        {0, 0, false, "0. Guns (380)"}, {1, 1, false, "1 - [Empty]"}, {3, 2, false, "2. AIM (1)"},
        {3, 2, true, "2. AIM - Locked"}, {1, 2, true, "2. AIM (1)"},  // only the selected one locks
        {0, 7, false, ""},
    };
    SceneFrame frame;
    for (const Case& c : cases) {
        v.selected = c.selected;
        aim.target = c.aim_target ? &frame : nullptr;
        mfd_station_text(v, c.station, t, sizeof t);
        EXPECT_STREQ(t, c.want) << c.selected << " " << c.station;
    }
}

// Both pages on the null device: the rings, the cross, the marks, the line
// batch and the texts; the weapons page with a span of 0 draws its stations
// on the centre line instead of dividing by it.
TEST(MfdDraw, BothPagesDrawOnTheNullDevice) {
    NeighboursScope scope;
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "mfd", 0, 0, 640, 480));
    RenderAdapter adapter(RenderBackendKind::null);
    std::unique_ptr<RenderDevice> device = adapter.create_device(&window, PresentParameters{});
    ASSERT_TRUE(device);
    Overlay2D& o = overlay();
    RenderDevice* saved = o.device;
    o.device = device.get();
    Contact own(0, 0), near(300, 300), far(50000, 0);
    Vehicle* table[] = {&own, &near, &far};
    const MfdSources s = sources(table, 3, &own);
    MfdRadarState m;
    m.target = 2;
    device->reset_stats();
    mfd_radar_draw(m, s, -0.65f, -0.7f, 0.32f, 0.65f);
    const uint64_t radar_draws = device->stats().draws;
    EXPECT_GE(radar_draws, 5u + 1 + 1 + 1u) << "five rings, the cross, one mark and the line batch";
    m.page = 1;
    Weapon w = weapon("Bomb", 1, 0, false, 3, 1);
    own.stations[0] = &w;
    own.count = 1, own.selected = 1, own.span = 0;
    device->reset_stats();
    mfd_radar_draw(m, s, -0.65f, -0.7f, 0.32f, 0.65f);
    EXPECT_GE(device->stats().draws, 2u) << "the station's mark and its highlight";
    device->reset_stats();
    mfd_radar_draw(m, sources(table, 3, nullptr), -0.65f, -0.7f, 0.32f, 0.65f);
    EXPECT_EQ(device->stats().draws, 0u) << "no vehicle, no silhouette given: nothing";
    o.device = saved;
}

}  // namespace
