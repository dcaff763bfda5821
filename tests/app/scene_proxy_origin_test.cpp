// The floating origin on a scene with fake neighbours: the cell trigger of
// the camera, what a shift moves, the far-limit reset, the teleport rule,
// the longitude wrap and the world placement's vertical origin.
#include <gtest/gtest.h>

#include <string>

#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "scene_fixture.h"
#include "support/null_neighbours.h"

namespace {

// A log shared by all the fakes below, so one comparison can prove the order of calls across
// different neighbours. The function-local static outlives each test, so SetUp has to empty it or
// the entries of the previous test would lead the next comparison.
std::vector<std::string>& links_log() {
    static std::vector<std::string> log;
    return log;
}

class OriginTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        SceneProxy& p = scene_proxy();
        // The hub is shared by the tests, and a shift adds to these offsets instead of replacing
        // them. A value left by another test would falsify every absolute position checked here,
        // so TearDown zeroes them again.
        p.origin_offset[0] = p.origin_offset[1] = p.origin_offset[2] = 0;
        p.origin_longitude = p.origin_latitude = 0;
        p.scenery_loaded = 0;
        p.low_altitude = 1;
        links_log().clear();
        Neighbours& n = neighbours();
        n.sea = &sea_;
        n.sky = &sky_;
        n.land = &land_;
        n.earth_globe = &globe_;
    }
    void TearDown() override {
        SceneProxy& p = scene_proxy();
        p.origin_offset[0] = p.origin_offset[1] = p.origin_offset[2] = 0;
        p.origin_longitude = p.origin_latitude = 0;
        p.low_altitude = 1;
        SceneTest::TearDown();
    }
    // The scene's own frame is the camera, so placing the scene places the camera. The transform
    // is rebuilt at once, so that the next step does not work from the old position.
    void put_camera(float x, float y, float z) {
        scene->scene_frame_set_position(x, y, z);
        scene->scene_frame_update_transform();
    }
    struct LoggingSea : Sea {
        void move_sea_patch(float, float) override { links_log().push_back("sea"); }
    };
    struct LoggingSky : Sky {
        void shift_clouds(const Vec3&) override { links_log().push_back("clouds"); }
        void shift_precipitation(const Vec3&) override { links_log().push_back("rain"); }
    };
    struct LoggingLand : ProbeLand {
        // Only x goes into the entry, cut to an int, so that tests can compare plain strings such
        // as "terrain 1000".
        void shift_terrain_origin(const Vec3& d) override { links_log().push_back("terrain " + std::to_string(int(d.x))); }
        void land_unload() override { links_log().push_back("unload"); }
    };
    struct LoggingGlobe : EarthGlobe {
        void earth_globe_rebuild_mesh() override { links_log().push_back("globe"); }
    };
    NeighboursScope neighbours_scope_;
    LoggingSea sea_;
    LoggingSky sky_;
    LoggingLand land_;
    LoggingGlobe globe_;
};

TEST_F(OriginTest, CameraCellTriggerShiftsByWholeCells) {
    // The shift is the whole thousands of the position, cut towards zero: 1000.5 gives 1000 and
    // -1500 gives -1000, not -2000. Anything short of a full cell on either side, such as 999.9,
    // gives no shift.
    const struct {
        Vec3 at;
        Vec3 shift;
    } cases[] = {
        {{1000.5f, 20, -3}, {1000, 0, 0}},
        {{999.9f, 999.9f, -999.9f}, {0, 0, 0}},
        {{-1500, 0, 0}, {-1000, 0, 0}},
        {{1500, 0, 0}, {1000, 0, 0}},
    };
    for (const auto& c : cases) {
        SceneProxy& p = scene_proxy();
        p.origin_offset[0] = p.origin_offset[1] = p.origin_offset[2] = 0;
        put_camera(c.at.x, c.at.y, c.at.z);
        scene->camera_update(0, 0);
        EXPECT_FLOAT_EQ(p.origin_shift.x, c.shift.x) << c.at.x;
        EXPECT_FLOAT_EQ(p.origin_shift.y, c.shift.y) << c.at.x;
        EXPECT_FLOAT_EQ(p.origin_offset[0], c.shift.x) << c.at.x;
        // The camera steps back by what the offset gained, 1000.5 to 0.5, so offset plus local
        // position still names the same place.
        EXPECT_FLOAT_EQ(scene->scene_frame_pos_x(), c.at.x - c.shift.x) << c.at.x;
    }
}

TEST_F(OriginTest, ShiftMovesObjectsAndKeepsAbsolutePositions) {
    // The cast is unchecked and holds only while the fixture's scene carries a FakeLand. The
    // object hangs below its transps frame, one of the two that log a shift.
    auto* land = static_cast<FakeLand*>(scene->land);
    SceneFrame object;
    land->transps.scene_frame_add_child(&object);
    object.scene_frame_set_position(1200, 5, 7);
    object.scene_frame_update_transform();
    put_camera(1500, 0, 0);
    // Drops what the set-up above logged, so the count below sees the calls of this one shift.
    scene_calls().clear();
    shift_world_origin(1000, 0, 0);
    object.scene_frame_update_transform();
    EXPECT_FLOAT_EQ(object.scene_frame_pos_x(), 200);
    EXPECT_FLOAT_EQ(scene->scene_frame_pos_x(), 500);
    EXPECT_FLOAT_EQ(object.scene_frame_pos_x() + scene_proxy().origin_offset[0], 1200);
    EXPECT_EQ(links_log(), (std::vector<std::string>{"terrain 1000", "sea", "clouds", "rain"}));
    // The scenery's frames move their world-space points by the same shift, once.
    int shifted = 0;
    for (const std::string& call : scene_calls()) {
        if (call.find(" shift ") == std::string::npos) continue;
        EXPECT_TRUE(call == "transps shift 1000" || call == "effects shift 1000") << call;
        ++shifted;
    }
    EXPECT_EQ(shifted, 2);
    // The object is a local, so it must leave the tree before it is destroyed, or the frame would
    // keep a pointer to a dead child.
    land->transps.scene_frame_remove_child(&object);
}

// The vehicles move what they keep in world space by the very shift that moved their
// frames: the camera's cell step, and the vertical one of a placement.
TEST_F(OriginTest, VehiclesFollowEachShiftOfTheirFrames) {
    FakeVehicle vehicle("v0");
    scene->vehicles[0] = &vehicle;
    scene->vehicle_count = 1;
    scene_calls().clear();
    put_camera(1500, 0, 0);
    scene->camera_update(0, 0);
    // An altitude of 2500 moves the vertical origin from 0 to 2000, which is the second sync
    // expected below, with no x part.
    scene_proxy_set_world_position(8, 47, 2500);
    // The vehicle lives on the stack. Its slot is emptied here, ahead of the assertions, because a
    // failing ASSERT returns early and would leave the table pointing at a dead object for
    // TearDown.
    scene->vehicles[0] = nullptr;
    scene->vehicle_count = 0;
    std::vector<std::string> syncs;
    for (const std::string& call : scene_calls())
        if (call.rfind("v0 sync", 0) == 0) syncs.push_back(call);
    ASSERT_GE(syncs.size(), 2u);
    EXPECT_EQ(syncs[0], "v0 sync 1000 0");
    EXPECT_EQ(syncs[1], "v0 sync 0 2000");
}

TEST_F(OriginTest, TeleportLeavesSeaCloudsAndRainAlone) {
    // A jump this long counts as a teleport, so only the terrain is told. The second half takes an
    // ordinary 1000 step away from low altitude: the sea and sky are again left out, and the
    // globe's mesh is rebuilt instead.
    shift_world_origin(20000, 0, 0);
    EXPECT_EQ(links_log(), (std::vector<std::string>{"terrain 20000"}));
    links_log().clear();
    scene_proxy().low_altitude = 0;
    shift_world_origin(1000, 0, 0);
    EXPECT_EQ(links_log(), (std::vector<std::string>{"terrain 1000", "globe"}));
}

TEST_F(OriginTest, FarOffsetsReturnToZeroOnlyWithoutScenery) {
    SceneProxy& p = scene_proxy();
    // 199500 + 1000 = 200500 lies past the limit, and that clears both horizontal offsets, even
    // the z of 3000 that is nowhere near it. With scenery loaded the same sum has to stand.
    p.origin_offset[0] = 199500;
    p.origin_offset[2] = 3000;
    shift_world_origin(1000, 1000, 0);
    EXPECT_EQ(p.origin_offset[0], 0);
    EXPECT_EQ(p.origin_offset[2], 0);
    EXPECT_EQ(p.origin_offset[1], 1000);  // the vertical offset keeps accumulating
    p.scenery_loaded = 1;
    p.origin_offset[0] = 199500;
    shift_world_origin(1000, 0, 0);
    EXPECT_EQ(p.origin_offset[0], 200500);
    p.scenery_loaded = 0;
}

TEST_F(OriginTest, LongitudeWrapsPast180) {
    // The stub ignores the position and returns a fixed longitude, so only the wrap is tested:
    // 180.2 - 360 = -179.8, and below -180.5 + 360 = 179.5.
    land_.to_geo = [](float& lon, float& lat, float, float) {
        lon = 180.2f;
        lat = 10;
    };
    shift_world_origin(1000, 0, 0);
    EXPECT_NEAR(scene_proxy().origin_longitude, -179.8f, 1e-4f);
    land_.to_geo = [](float& lon, float&, float, float) { lon = -180.5f; };
    shift_world_origin(1000, 0, 0);
    EXPECT_NEAR(scene_proxy().origin_longitude, 179.5f, 1e-4f);
}

TEST_F(OriginTest, PlacementSetsVerticalOriginAndMode) {
    SceneProxy& p = scene_proxy();
    const struct {
        float altitude, offset, local;
        bool low;
    } cases[] = {
        {2500, 2000, 500, true},
        {1000, 1000, 0, true},
        {-300, -1000, 700, true},  // below sea level the local height stays in 0..cell
        {30000, 30000, 0, false},
    };
    // The offset is not reset between cases: a placement sets it from the altitude alone, so 1000
    // gives 1000 even straight after 2000. It rounds down, unlike the camera's trigger: -300 gives
    // -1000 with 700 left over.
    for (const auto& c : cases) {
        links_log().clear();
        scene_proxy_set_world_position(8, 47, c.altitude);
        EXPECT_FLOAT_EQ(p.origin_offset[1], c.offset) << c.altitude;
        EXPECT_NEAR(scene->scene_frame_pos_y(), c.local, 1.0f) << c.altitude;
        EXPECT_EQ(p.low_altitude != 0, c.low) << c.altitude;
        // The unload has to be the last entry. The empty check comes first because back() on an
        // empty vector is undefined.
        const bool unloaded = !links_log().empty() && links_log().back() == "unload";
        EXPECT_EQ(unloaded, !c.low) << c.altitude;
    }
}

}  // namespace
