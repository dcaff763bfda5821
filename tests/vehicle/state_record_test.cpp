// The hit-event queue and the track samplers.
#include "vehicle_fixture.h"

namespace {

class RecordTest : public ::testing::Test {
protected:
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v =
        vehicle_from_elements("body [element]\npoint [element]\n", kAirplane, 10, 20, 30);

    // Sets the clock to an absolute tick and runs the samplers once, so a test decides exactly
    // which due times have passed.
    void sample_at(int32_t tick) {
        world.frame.tick_ms = tick;
        vehicle_record_track(*v, world);
    }
};

TEST_F(RecordTest, FirstFrameSamplesAllThreeThenEachAtItsPeriod) {
    world.frame.origin_offset = {1000, 0, 0};
    sample_at(1);
    EXPECT_EQ(v->track_a_count, 1);
    EXPECT_EQ(v->track_b_count, 1);
    EXPECT_EQ(v->replay_count, 1);
    // Positions are stored with the origin offset added, 10 + 1000 = 1010, so they do not depend
    // on where the origin lies later.
    EXPECT_FLOAT_EQ(v->replay[0].position[0], 1010);
    EXPECT_FLOAT_EQ(v->track_a[0].x, 1010);
    EXPECT_FLOAT_EQ(v->track_b[0].x, 7.0001f);
    sample_at(101);
    EXPECT_EQ(v->track_a_count, 1);  // due only strictly after 101
    sample_at(102);
    EXPECT_EQ(v->track_a_count, 2);
    EXPECT_EQ(v->replay_count, 1);
    // A long frame still gives one record.
    sample_at(5000);
    EXPECT_EQ(v->replay_count, 2);
}

TEST_F(RecordTest, FullBuffersDropTheOldest200) {
    v->replay_count = kTrackKeep + 1;
    // Slot 200 is the first to survive the drop of slots 0 to 199, so its marker must turn up in
    // slot 0, with the new record last.
    v->replay[200].time = 4242;
    sample_at(1);
    EXPECT_EQ(v->replay_count, kTrackKeep + 2 - 200);
    EXPECT_EQ(v->replay[0].time, 4242);
    EXPECT_EQ(v->replay[kTrackKeep + 1 - 200].time, 1);
}

TEST_F(RecordTest, HitEventsAndOneShotFlags) {
    // One more event than a record's eight slots: parts 1 to 8 leave with the first record and
    // part 9 waits for the next.
    for (uint8_t part = 1; part <= 9; ++part) EXPECT_TRUE(vehicle_queue_hit_event(*v, part));
    v->horn_event = true;
    v->fired = true;
    sample_at(1);
    const VehicleStateRecord& first = v->replay[0];
    EXPECT_EQ(first.hit_events[0], 1);
    EXPECT_EQ(first.hit_events[7], 8);
    EXPECT_EQ(first.horn, 1);
    EXPECT_EQ(first.fired, 1);
    EXPECT_EQ(v->hit_event_count, 1);
    // The test resets neither flag, so the zeros below show that the first record consumed them.
    sample_at(300);
    const VehicleStateRecord& second = v->replay[1];
    EXPECT_EQ(second.hit_events[0], 9);
    EXPECT_EQ(second.hit_events[1], 0);
    EXPECT_EQ(second.horn, 0);
    EXPECT_EQ(second.fired, 0);
    EXPECT_EQ(v->hit_event_count, 0);
    // The queue is bounded.
    int taken = 0;
    while (vehicle_queue_hit_event(*v, 1) && taken < 1000) ++taken;
    // The queue was empty before the loop; its limit of 1000 ends the test even if no call is ever
    // refused.
    EXPECT_EQ(taken, 255);
}

TEST_F(RecordTest, TwinSailAndStationVariants) {
    v->twin_engines = 1;
    v->controls[kInputThrottle1] = 0.25f;
    v->controls[kInputThrottle2] = 0.75f;
    v->rpm_1 = 1000;
    v->rpm_2 = 2000;
    v->has_sails = 1;
    v->main_sheet_angle = 0.4f;
    v->selected_station = 2;
    v->station_aim_heading[1] = 0.3f;
    sample_at(1);
    const VehicleStateRecord& r = v->replay[0];
    // With twin engines the record reuses the rotor fields: the second throttle goes to
    // rotor_speed and rpm_2 to rotor_torque. With sails, fuel_left carries the main sheet angle.
    EXPECT_FLOAT_EQ(r.throttle, 0.25f);
    EXPECT_FLOAT_EQ(r.rotor_speed, 0.75f);
    EXPECT_FLOAT_EQ(r.rotor_torque, 2000);
    EXPECT_FLOAT_EQ(r.rpm, 1000);
    EXPECT_FLOAT_EQ(r.fuel_left, 0.4f);
    // Stations count from 1, so station 2 reads index 1.
    EXPECT_FLOAT_EQ(r.aim_heading, 0.3f);
    EXPECT_EQ(r.station, 2);
}

TEST_F(RecordTest, ClearEmptiesEverythingAndStopsReplay) {
    sample_at(1);
    v->replay_active = true;
    v->replay_index = 5;
    vehicle_clear_track(*v);
    EXPECT_EQ(v->track_a_count + v->track_b_count + v->replay_count, 0);
    EXPECT_EQ(v->replay[0].time, 0);
    EXPECT_FALSE(v->replay_active);
    EXPECT_EQ(v->replay_index, 0);
    // Only one tick after the first sample, a record is due again at once, so clearing also resets
    // the due times.
    sample_at(2);
    EXPECT_EQ(v->replay_count, 1);
}

}  // namespace
