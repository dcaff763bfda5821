// The hub's air and sea queries: ridge lift, thermals, the wind shadow of
// vehicles, turbulence, wave lift, fog visibility and the collision warning.
#include <gtest/gtest.h>

#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "app/world_air.h"
#include "scene_fixture.h"
#include "support/null_neighbours.h"

namespace {

// Terrain of the test: one height and one normal everywhere.
float g_ground = 0;
Vec3 g_normal{0, 1, 0};
// Sea surface of the test: one height everywhere (scene metres).
float g_surface = 0;

// A vehicle with a root frame (position and X axis, radius on the same frame),
// a velocity and a contact flag.
struct Craft : FakeVehicle {
    // Starts in contact, so a test that wants an airborne craft has to clear the flag. The
    // transform is updated after the position is set, as the tests also do after turning the axes.
    Craft(float x, float z, float radius) : FakeVehicle("craft") {
        root.scene_frame_set_position(x, 0, z);
        root.scene_frame_update_transform();
        root.radius = radius;
        contact = 1;
    }
    // Position and model share the one root frame, so moving or turning root changes both answers
    // together.
    SceneFrame* vehicle_position_frame() override { return &root; }
    SceneFrame* vehicle_model_frame() override { return &root; }
    void vehicle_body_motion(Vec3& linear, Vec3& angular) override {
        linear = velocity;
        angular = Vec3{};
    }
    SceneFrame root;
    Vec3 velocity;
};

// Sky with a cloud suction and a per-thermal lift read from the thermal's radius.
struct LiftSky : FakeSky {
    float sky_cloud_suction(float, float, float) override { return suction; }
    float sky_thermal_lift(SceneFrame& thermal, float, float, float) override { return thermal.radius; }
    // A thermal given new settings keeps them in its radius and box, to be read back.
    void sky_set_thermal(SceneFrame& thermal, float base_radius, float top_radius, float strength) override {
        // sky_thermal_lift answers the radius, so the strength stored here is also the lift the
        // thermal gives from now on.
        thermal.radius = strength;
        thermal.box_min = {base_radius, top_radius, 0};
    }
    float suction = 0;
};

struct AirSea : FakeSea {};

// Puts a LiftSky, a probe land and a probe sea behind the queries and starts each test in calm air
// over flat ground at height 0. The scene proxy and the app outlive a test, so SetUp saves the
// wind, sea level, options and pass state and TearDown puts them back. The origin offset, fog
// ranges and thermal settings are not among these: a test that changes them has to reset them
// itself.
class WorldAirTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        TestFactories f = fake_factories();
        // Must be replaced before make_scene runs the factories; the cast in sky() relies on the
        // scene's sky being a LiftSky.
        f.sky = []() -> Sky* { return new LiftSky; };
        make_scene(f);
        SceneProxy& p = scene_proxy();
        saved_wind_[0] = p.wind_x;
        saved_wind_[1] = p.wind_z;
        saved_sea_level_ = p.sea_level;
        App& a = app();
        // Copies just the AppOptions part of the app, so every option is saved in one step,
        // including those that single tests switch on.
        saved_options_ = static_cast<AppOptions&>(a);
        saved_pass_kind_ = a.pass_kind;
        saved_layered_ = a.layered_fog_pass;
        g_ground = 0;
        g_normal = Vec3{0, 1, 0};
        g_surface = 0;
        // The probe callbacks capture nothing and read the globals at each call, so a test can
        // change g_ground, g_normal or g_surface between two queries without installing them
        // again.
        land_.ground_with_normal = [](float, float, float& h, Vec3& n) {
            h = g_ground;
            n = g_normal;
        };
        sea_.height = [](float, float, float& h) { h = g_surface; };
        neighbours().land = &land_;
        neighbours().sea = &sea_;
        // No vehicle counts as the one being updated. With 0 here the first craft added would cast
        // no wind shadow, because a vehicle is left out of its own.
        p.updating_vehicle = -1;
        p.wind_x = 0;
        p.wind_z = 0;
        p.sea_level = 0;
        a.use_wind_shadow = 0;
        a.use_buffet = 0;
    }
    void TearDown() override {
        // The tests hand their crafts to the scene's table with plain new, so they are deleted
        // here, and the table is empty before the base class tears down.
        for (int i = 0; i < scene->vehicle_count; ++i) {
            delete scene->vehicles[i];
            scene->vehicles[i] = nullptr;
        }
        scene->vehicle_count = 0;
        SceneProxy& p = scene_proxy();
        p.wind_x = saved_wind_[0];
        p.wind_z = saved_wind_[1];
        p.sea_level = saved_sea_level_;
        p.updating_vehicle = 0;
        App& a = app();
        static_cast<AppOptions&>(a) = saved_options_;
        a.pass_kind = saved_pass_kind_;
        a.layered_fog_pass = saved_layered_;
        SceneTest::TearDown();
    }
    // The scene's table holds the new craft, and the returned pointer is only for adjusting it.
    // Its index is the count before the call: the first craft is 0, the second 1, which is the
    // number updating_vehicle refers to.
    Craft* add_craft(float x, float z, float radius) {
        Craft* c = new Craft(x, z, radius);
        scene->vehicles[scene->vehicle_count++] = c;
        return c;
    }
    // The full wind at a point: base wind, vertical air speed as y, and the shadow and turbulence
    // when their options are on.
    Vec3 wind(float x, float y, float z) {
        Vec3 w;
        scene_proxy_wind_at(w, x, y, z);
        return w;
    }
    LiftSky& sky() { return static_cast<LiftSky&>(*scene->sky); }

    NeighboursScope neighbours_scope_;
    ProbeLand land_;
    ProbeSea sea_;
    AppOptions saved_options_;
    float saved_wind_[2] = {};
    float saved_sea_level_ = 0;
    int32_t saved_pass_kind_ = 0;
    uint8_t saved_layered_ = 0;
};

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---- Vertical air speed ----

TEST_F(WorldAirTest, RidgeLiftFollowsSlopeWindAndHeightAboveSea) {
    // The horizontal and vertical parts of a unit normal at 45 degrees, about 0.7071. Wind of 10
    // m/s onto such a slope gives 7.07 m/s of lift, and the same amount of sink when the normal
    // leans with the wind.
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        float ground;     // scene ground height, metres
        Vec3 normal;
        float wind_z;     // m/s, air moving towards +z
        float y;          // point height
        float origin_y;   // vertical origin offset
        float expected;   // m/s
    };
    // Height is counted in absolute metres. Lift is full at 6, 200 and 500 m and half, about 3.54
    // m/s, at 1000 m. The last row reaches the same 1000 m as a scene height of 500 plus an origin
    // offset of 500.
    const Case cases[] = {
        {"flat ground", 0, {0, 1, 0}, 10, 5, 0, 0},
        {"45 degree slope facing the wind", 5, {0, s, -s}, 10, 6, 0, 10 * s},
        {"slope facing away: sink", 5, {0, s, s}, 10, 6, 0, -10 * s},
        {"on a slope at 500 m", 500, {0, s, -s}, 10, 500, 0, 10 * s},
        {"500 m above a slope at 500 m", 500, {0, s, -s}, 10, 1000, 0, 5 * s},
        {"below the ground's height: full lift", 500, {0, s, -s}, 10, 200, 0, 10 * s},
        {"absolute heights through the origin offset", 0, {0, s, -s}, 10, 500, 500, 5 * s},
    };
    SceneProxy& p = scene_proxy();
    for (const Case& c : cases) {
        g_ground = c.ground;
        g_normal = c.normal;
        p.wind_z = c.wind_z;
        p.origin_offset[1] = c.origin_y;
        // An unlikely start value: the query has to overwrite it, even where the answer is 0.
        float w = 99;
        scene_proxy_vertical_air_speed(0, c.y, 0, w);
        EXPECT_NEAR(w, c.expected, 1e-4f) << c.name;
    }
    p.origin_offset[1] = 0;
}

TEST_F(WorldAirTest, ThermalsAndCloudSuctionAddToTheLift) {
    SceneFrame transps;
    SceneFrame* t1 = nullptr;
    SceneFrame* t2 = nullptr;
    SceneFrame* plain = nullptr;
    // The plain frame is created between the two thermals, so a walk that stopped at the first
    // frame of another type would miss t2.
    ASSERT_TRUE(scene_frame_create_child(&transps, t1, "thermal"));
    ASSERT_TRUE(scene_frame_create_child(&transps, plain, "cloud"));
    ASSERT_TRUE(scene_frame_create_child(&transps, t2, "thermal"));
    t1->type = t2->type = kFrameThermal;
    t1->radius = 2;  // the fake sky answers a thermal's radius as its lift
    t2->radius = 3;
    plain->radius = 100;  // not a thermal: adds nothing
    SceneFrame* saved = scene->land->transps_frame;
    // The land now points at a frame on this function's stack, so the saved pointer has to be back
    // before the test returns. The ASSERT lines, which can return early, all come before this
    // swap.
    scene->land->transps_frame = &transps;
    sky().suction = 0.5f;

    // Thermal lift is added to what the caller passes in: 1 + 2 + 3 = 6, without the cloud
    // suction. The vertical air speed below is the whole sum for calm air over flat ground: 0.5 +
    // 2 + 3 = 5.5.
    float lift = 1;
    scene_proxy_thermal_lift(0, 100, 0, lift);
    EXPECT_FLOAT_EQ(lift, 6);
    float w = 0;
    scene_proxy_vertical_air_speed(0, 100, 0, w);
    EXPECT_FLOAT_EQ(w, 5.5f);
    // The vertical air speed is the wind's vertical component.
    EXPECT_FLOAT_EQ(wind(0, 100, 0).y, 5.5f);

    // New weather settings reach every thermal, and only thermals.
    SceneProxy& p = scene_proxy();
    const float rd = p.thermal_rd, vy = p.thermal_vy;
    p.thermal_rd = 200;
    p.thermal_vy = 4;
    scene_proxy_apply_thermal_settings();
    // A thermal_rd of 200 becomes a base radius of 150 and a top radius of 250, and thermal_vy
    // arrives as the strength, which the fake sky keeps in radius.
    for (SceneFrame* t : {t1, t2}) {
        EXPECT_FLOAT_EQ(t->radius, 4);
        EXPECT_FLOAT_EQ(t->box_min.x, 150);
        EXPECT_FLOAT_EQ(t->box_min.y, 250);
    }
    EXPECT_FLOAT_EQ(plain->radius, 100);
    // Before the land is loaded there is nothing to change.
    scene->land->transps_frame = nullptr;
    scene_proxy_apply_thermal_settings();
    p.thermal_rd = rd;
    p.thermal_vy = vy;
    scene->land->transps_frame = saved;
}

// ---- Wind shadow ----

TEST_F(WorldAirTest, WindShadowThinsTheWindDownwindOfAVehicle) {
    app().use_wind_shadow = 1;
    scene_proxy().wind_z = 10;  // air moves towards +z
    Craft* broadside = add_craft(0, 0, 5);
    // Heading across the wind (X axis along it): the vehicle shows its full
    // radius to a point downwind.
    broadside->root.scene_frame_set_axes(Vec3{1, 0, 0}, Vec3{0, 1, 0});
    broadside->root.scene_frame_update_transform();

    struct Case {
        const char* name;
        Vec3 point;
        float lo, hi;  // expected wind factor range
    };
    // The craft's radius is 5, so 1 m downwind the sum 1 - 5/1 = -4 is held at 0.25. At 51 m the
    // sum would still give about 0.90, but the shadow ends at 50 m. The point (20, 0, 10) lies
    // about 63 degrees off the wind line. At the root the distance is 0, which must not end in a
    // division.
    const Case cases[] = {
        {"20 m straight downwind", {0, 0, 20}, 0.74f, 0.76f},     // 1 - (5/20) = 0.75
        {"1 m downwind: never below 0.25", {0, 0, 1}, 0.25f, 0.25f},
        {"upwind", {0, 0, -20}, 1, 1},
        {"beside the wind line (more than 60 degrees off)", {20, 0, 10}, 1, 1},
        {"beyond ten radii", {0, 0, 51}, 1, 1},
        {"at the vehicle's root", {0, 0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        const Vec3 w = wind(c.point.x, c.point.y, c.point.z);
        ASSERT_TRUE(finite(w)) << c.name;
        // The base wind is 10 along z and nothing else adds to it, so this quotient is the shadow
        // factor itself. The check on x makes sure the shadow weakens the wind without turning it.
        const float f = w.z / 10.0f;
        EXPECT_GE(f, c.lo - 1e-5f) << c.name;
        EXPECT_LE(f, c.hi + 1e-5f) << c.name;
        EXPECT_NEAR(w.x, 0, 1e-6f) << c.name;
    }

    // End-on (X across the wind) the vehicle shows a quarter of its width:
    // a shallower shadow than broadside.
    broadside->root.scene_frame_set_axes(Vec3{0, 0, 1}, Vec3{0, 1, 0});
    broadside->root.scene_frame_update_transform();
    // A quarter of the radius over 20 m would take away about 0.06 instead of 0.25. The bounds ask
    // only for some shadow, and less of it than broadside.
    const float end_on = wind(0, 0, 20).z / 10.0f;
    EXPECT_LT(end_on, 1.0f);
    EXPECT_GT(end_on, 0.75f);

    // The vehicle being updated casts no shadow on itself.
    scene_proxy().updating_vehicle = 0;
    // Index 0 is the craft added above, the only one in the table.
    EXPECT_FLOAT_EQ(wind(0, 0, 20).z, 10);
}

TEST_F(WorldAirTest, ManyVehiclesInLineNeverTakeMoreThanThreeQuartersOfTheWind) {
    app().use_wind_shadow = 1;
    scene_proxy().wind_z = 10;
    for (int i = 0; i < 10; ++i) {
        // The crafts stand 2 to 20 m upwind, so the point at z = 1 is 3 to 21 m from them and
        // inside the 50 m reach of each.
        Craft* c = add_craft(0, -2.0f * float(i + 1), 5);
        c->root.scene_frame_set_axes(Vec3{1, 0, 0}, Vec3{0, 1, 0});
        c->root.scene_frame_update_transform();
    }
    const Vec3 w = wind(0, 0, 1);
    // The nearest craft alone already brings the factor down to 0.25. The limit therefore has to
    // hold for the combined shadow, or the other nine would push the wind below 2.5.
    EXPECT_NEAR(w.z, 2.5f, 1e-5f);
}

TEST_F(WorldAirTest, StillAirHasNoShadowAndNoNaN) {
    app().use_wind_shadow = 1;
    add_craft(0, 0, 5);
    // With no wind there is no downwind direction to normalise. The second point is also the
    // craft's own root, where the distance is zero too.
    for (const Vec3& p : {Vec3{0, 0, 20}, Vec3{0, 0, 0}, Vec3{3, 1, -2}}) {
        const Vec3 w = wind(p.x, p.y, p.z);
        EXPECT_TRUE(finite(w));
        // The inner parentheses keep the preprocessor from splitting the macro's argument at the
        // commas in the braces.
        EXPECT_EQ(w, (Vec3{0, 0, 0}));
    }
    // Vertical air alone (ridge lift in calm air is zero, a thermal is not)
    // shadows straight up without NaN.
    sky().suction = 2;
    // The air only rises here, so the point 20 m above the craft is the one downwind of it. The
    // bounds are a quarter of the suction, 0.5, and the unshadowed 2.
    const Vec3 w = wind(0, 20, 0);
    EXPECT_TRUE(finite(w));
    EXPECT_LT(w.y, 2.0f);
    EXPECT_GE(w.y, 0.5f);
}

// ---- Turbulence ----

TEST_F(WorldAirTest, TurbulenceIsMirroredAboutTheDriftPointAndInterpolated) {
    SceneProxy& p = scene_proxy();
    app().use_buffet = 1;
    p.wind_x = 1;
    p.wind_z = 2;
    p.buffet_drift_x = p.buffet_drift_z = 0;
    p.buffet_cell_size = 5;
    p.buffet_scale_x = 1;
    p.buffet_scale_y = 2;
    // Remainders by 7, 5 and 3 make neighbouring cells differ, so reading a wrong cell or swapping
    // the two indices shows up in the result.
    for (int i = 0; i < kBuffetGridSize; ++i)
        for (int k = 0; k < kBuffetGridSize; ++k)
            p.buffet_vectors[i][k] = Vec3{float(i % 7) / 7.0f - 0.5f, float(k % 5) / 5.0f - 0.5f, float((i + k) % 3) / 3.0f};

    // With cells of 5 m, 17.5 falls half-way between two cells and 499 between cell 99 and the
    // repeat of cell 0, so the mirror is also checked across the wrap.
    for (const float x : {3.0f, 17.5f, 123.4f, 499.0f}) {
        const Vec3 a = wind(x, 10, 7.3f), b = wind(-x, 10, 7.3f);
        EXPECT_FLOAT_EQ(a.x, b.x) << x;
        EXPECT_FLOAT_EQ(a.y, b.y) << x;
        EXPECT_FLOAT_EQ(a.z, b.z) << x;
    }
    // On a grid point the vector itself, scaled: cell (2, 3) at (10, 15).
    const Vec3 v = p.buffet_vectors[2][3];
    // Cell (2, 3) holds about (-0.214, 0.1, 0.667). With the base wind (1, 0, 2) the result is
    // about (0.786, 0.2, 2.667): buffet_scale_x serves x and z, buffet_scale_y only the vertical
    // part.
    const Vec3 w = wind(10, 10, 15);
    EXPECT_NEAR(w.x, 1 + v.x, 1e-5f);
    EXPECT_NEAR(w.y, 2 * v.y, 1e-5f);
    EXPECT_NEAR(w.z, 2 + v.z, 1e-5f);
    // Half-way between cells 99 and 0 (the grid repeats every 100 cells).
    const Vec3 mid = wind(99.5f * 5, 10, 0);
    // 497.5 m is 99.5 cells. The x parts there are about -0.357 and -0.5, so their mean lowers the
    // base wind of 1 to about 0.571.
    EXPECT_NEAR(mid.x, 1 + 0.5f * (p.buffet_vectors[99][0].x + p.buffet_vectors[0][0].x), 1e-4f);
    // Far points, a zero cell size and non-finite points leave the base wind, unbroken.
    EXPECT_TRUE(finite(wind(3.0e9f, 10, -4.0e12f)));
    p.buffet_cell_size = 0;
    EXPECT_EQ(wind(10, 10, 15), (Vec3{1, 0, 2}));
    // Set back first, because a cell size of 0 gives the base wind anyway and would hide how the
    // infinite point is handled.
    p.buffet_cell_size = 5;
    EXPECT_EQ(wind(INFINITY, 10, 15), (Vec3{1, 0, 2}));
}

// ---- Wave lift ----

TEST_F(WorldAirTest, WaveLiftUnderTroughsAndCrests) {
    Sea& sea = *scene->sea;
    sea.waves_active = 1;
    sea.wave_depth = 4;
    struct Case {
        const char* name;
        float surface, y, origin_y, expected;
    };
    // The size of the lift is the square root of wave depth less depth under the surface: 0.5 m
    // down, sqrt(4 - 0.5) is about 1.87. The sign comes from the surface: negative where it stands
    // above the rest level, positive at or below it. At the surface itself the answer is 0 and not
    // sqrt(4), so the lift sets in with a jump.
    const Case cases[] = {
        {"0.5 m under a trough", -1, -1.5f, 0, std::sqrt(3.5f)},
        {"0.5 m under a crest", 1, 0.5f, 0, -std::sqrt(3.5f)},
        {"under the rest level: positive", 0, -1, 0, std::sqrt(3.0f)},
        {"below the wave depth", -1, -5, 0, 0},
        {"at the wave depth", -1, -5 + 0.0f, 0, 0},
        {"above the surface", -1, 0, 0, 0},
        {"at the surface", -1, -1, 0, 0},
        // Rest level is the sea level less the origin offset: scene -10.
        {"trough with a raised origin", -10.5f, -11, 10, std::sqrt(3.5f)},
        {"crest with a raised origin", -9.5f, -10, 10, -std::sqrt(3.5f)},
    };
    SceneProxy& p = scene_proxy();
    for (const Case& c : cases) {
        g_surface = c.surface;
        p.origin_offset[1] = c.origin_y;
        EXPECT_NEAR(scene_proxy_wave_lift(0, c.y, 0), c.expected, 1e-5f) << c.name;
    }
    p.origin_offset[1] = 0;
    // The same point as in the first row, which gave about 1.87, so the zero below can only come
    // from the waves being switched off.
    g_surface = -1;
    sea.waves_active = 0;
    EXPECT_EQ(scene_proxy_wave_lift(0, -1.5f, 0), 0.0f);
}

// ---- Visibility ----

TEST_F(WorldAirTest, VisibilityAcrossWaterAirAndFogLayers) {
    SceneProxy& p = scene_proxy();
    App& a = app();
    // Kept by hand, since the fixture does not save the fog ranges.
    const float saved[4] = {p.fog_air, p.fog_sea, p.fog_max, p.fog_alt};
    p.fog_air = 25000;
    p.fog_sea = 100;
    p.fog_max = 150000;
    p.fog_alt = 1000;
    a.draw_distance = 12000;
    struct Case {
        const char* name;
        int pass_kind;
        bool layered;
        float camera, height, origin_y, expected;
    };
    // When the line crosses a boundary, the range of the denser side is stretched by total height
    // over the part inside it: 10 m above to 10 m under gives 100 * 20 / 10 = 200. That part
    // counts as at least 1 m, so an object on the surface gives 100 * 10 / 1 = 1000. The result
    // stays between the two sides' ranges: half a metre across would give 50 and is raised to 100.
    // Fog layers work alike: 1500 m with 1000 m in fog gives 37500.
    const Case cases[] = {
        {"refraction: camera 10 m above, object 10 m under", 2, false, 10, -10, 0, 200},
        {"refraction: both above the sea", 2, false, 10, 5, 0, 25000},
        {"refraction: both under the sea", 2, false, -1, -5, 0, 100},
        {"refraction: object on the surface", 2, false, 10, 0, 0, 1000},
        {"refraction: stretch capped at the air's range", 2, true, 10000, -1, 0, 25000},
        {"refraction: sea level in absolute heights", 2, false, -90, -110, 100, 200},
        {"refraction: camera and object on the surface", 2, false, 0, 0, 0, 100},
        {"refraction: half a metre across the surface", 2, false, 0.2f, -0.3f, 0, 100},
        {"layered: both above the fog layer", 0, true, 2000, 1500, 0, 150000},
        {"layered: both in it", 0, true, 100, 500, 0, 25000},
        {"layered: from above into it", 0, true, 1500, 0, 0, 1500 * 25000.0f / 1000},
        {"layered: stretch capped at the high range", 0, true, 20000, 999, 0, 150000},
        {"layered: fog height in absolute heights", 1, true, 1000, -500, 500, 1500 * 25000.0f / 1000},
        {"plain pass: the draw distance", 0, false, 10, -10, 0, 12000},
        {"reflection pass: the draw distance", 1, false, 10, -10, 0, 12000},
    };
    for (const Case& c : cases) {
        a.pass_kind = c.pass_kind;
        a.layered_fog_pass = c.layered;
        p.origin_offset[1] = c.origin_y;
        // The scene's own frame is the camera, so its height is the camera height of the row.
        scene->scene_frame_set_position(0, c.camera, 0);
        scene->scene_frame_update_transform();
        const float v = visibility_at_height(c.height);
        // The tolerance is relative because the expected ranges run from 100 to 150000.
        EXPECT_NEAR(v, c.expected, c.expected * 1e-5f) << c.name;
        EXPECT_GT(v, 0) << c.name;
    }
    p.origin_offset[1] = 0;
    p.fog_air = saved[0];
    p.fog_sea = saved[1];
    p.fog_max = saved[2];
    p.fog_alt = saved[3];
}

// ---- Collision warning ----

TEST_F(WorldAirTest, CollisionWarningOfTwoBoats) {
    struct Case {
        const char* name;
        float gap;          // metres apart on the z axis
        Vec3 own, other;    // velocities, m/s
        bool own_contact, other_contact, horn;
        bool expected;
    };
    // At 10 m/s the boats of the first row are 10 s apart and raise the warning; the rows at 4 m/s
    // and at 400 m leave 25 s and 40 s and do not. The 45 degree row still closes at 20 m/s, so it
    // is the direction of the relative velocity (20, 0, 20) that rules it out. Coincident boats
    // have no bearing between them and must answer false.
    const Case cases[] = {
        {"100 m closing head-on at 10 m/s", 100, {0, 0, 5}, {0, 0, -5}, true, true, true, true},
        {"the other alone closing at 10 m/s", 100, {0, 0, 0}, {0, 0, -10}, true, true, true, true},
        {"100 m closing at 4 m/s", 100, {0, 0, 2}, {0, 0, -2}, true, true, true, false},
        {"400 m closing at 10 m/s", 400, {0, 0, 5}, {0, 0, -5}, true, true, true, false},
        {"opening at 10 m/s", 100, {0, 0, -5}, {0, 0, 5}, true, true, true, false},
        {"closing 45 degrees off the bearing", 100, {20, 0, 10}, {0, 0, -10}, true, true, true, false},
        {"own vehicle airborne", 100, {0, 0, 5}, {0, 0, -5}, false, true, true, false},
        {"other vehicle airborne", 100, {0, 0, 5}, {0, 0, -5}, true, false, true, false},
        {"horn option off", 100, {0, 0, 5}, {0, 0, -5}, true, true, false, false},
        {"coincident boats", 0, {0, 0, 5}, {0, 0, -5}, true, true, true, false},
        {"coincident and still", 0, {0, 0, 0}, {0, 0, 0}, true, true, true, false},
    };
    for (const Case& c : cases) {
        Craft* own = add_craft(0, 0, 8);
        Craft* other = add_craft(0, c.gap, 8);
        own->velocity = c.own;
        other->velocity = c.other;
        own->contact = c.own_contact;
        other->contact = c.other_contact;
        app().collision_horn = c.horn;
        // The own boat was added to an empty table and so has index 0.
        scene_proxy().updating_vehicle = 0;
        EXPECT_EQ(scene_proxy_collision_threat(), c.expected) << c.name;
        // Emptied after every row, so that the next row's boats are again 0 and 1 and no earlier
        // boat adds a threat.
        for (int i = 0; i < scene->vehicle_count; ++i) {
            delete scene->vehicles[i];
            scene->vehicles[i] = nullptr;
        }
        scene->vehicle_count = 0;
    }
}

TEST_F(WorldAirTest, CollisionWarningNeedsAValidUpdatingVehicle) {
    Craft* own = add_craft(0, 0, 8);
    Craft* other = add_craft(0, 100, 8);
    own->velocity = Vec3{0, 0, 5};
    other->velocity = Vec3{0, 0, -5};
    // With two boats only 0 and 1 are valid. 2 is the first index past them, and the larger ones
    // must be turned away without reading the table.
    for (const int index : {-1, 2, 23, 24, 1000}) {
        scene_proxy().updating_vehicle = index;
        EXPECT_FALSE(scene_proxy_collision_threat()) << index;
    }
    // Seen from the other boat the threat is the same.
    scene_proxy().updating_vehicle = 1;
    // A true answer with the same boats shows that the refusals above came from the index and not
    // from a harmless course.
    EXPECT_TRUE(scene_proxy_collision_threat());
}

}  // namespace
