// The vehicle's sound slots on the null sound device: which slots loop, play
// once or stop for a vehicle state, at what frequency, by the local and the
// remote law; the start and stop sounds and the Mach-cone boom once; the files
// each slot falls back to and the bad files it refuses.
#include <cmath>
#include <cstring>
#include <string>

#include "app/app.h"
#include "null_sound.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

// Each slot's buffer in the fixture is made at this rate, so an expected frequency is the voice's
// pitch scaled by it: the half-rpm engine's 12500 Hz is a pitch of 1.25.
constexpr uint32_t kRate = 10000;  // the slots' sample rate: frequency = pitch x rate

// Holds one vehicle with nothing but a body element, a flat world and the null device. The scope
// is declared first, so it is constructed before the buffers are made and destroyed after the
// vehicle is gone; keep that order when adding members.
class SoundsTest : public ::testing::Test {
protected:
    NullSoundScope scope;
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v = vehicle_from_elements("body [element]\n", kAirplane, 0, 100, 0);

    // Both handle arrays get the same buffer for a slot, so play state read through sounds and
    // placement read through sounds_3d describe one voice.
    SoundsTest() {
        // Made first on a fresh device: slot i plays on the null backend's voice i + 1.
        for (int i = 0; i < kVehicleSoundSlots; ++i) v->sounds[i] = v->sounds_3d[i] = NullSoundScope::buffer(kRate);
        // With both flags equal the first update sees no change of the engine; a difference here
        // would play the start or stop sound and upset the counts in the start and stop test.
        v->previous_engine_on = v->engine_on;
        // A new vehicle has an airspeed and a reference speed of 10, which would sound the wind
        // slot. A reference speed of 0 keeps it stopped, as the "reference speed 0" row checks.
        v->ref_speed = 0;  // no wind unless a case asks for it
    }
    // The destructor body runs before the members are destroyed, so the slots are released while
    // the device still exists.
    ~SoundsTest() override { vehicle_release_sounds(*v); }

    // Maps a slot to its voice by creation order, so slot 0 is voice 1. A buffer made on the
    // device before the constructor's loop would shift the mapping and make every test here read
    // the wrong voice.
    const NullSoundBackend::Voice& voice(int slot) { return *NullSoundScope::backend().voice(slot + 1); }
    bool playing(int slot) { return NullSoundScope::playing(v->sounds[slot]); }
    // The play state is asked first, so a looped flag left on a stopped voice does not count as
    // looping.
    bool looping(int slot) { return playing(slot) && voice(slot).looped; }
    // Reads the voice's pitch whether or not it is playing, so a frequency check means something
    // only beside a check of the state. The rows that expect a stopped slot leave their frequency
    // at 0 for this reason.
    float hertz(int slot) { return voice(slot).pitch * kRate; }
};

// One vehicle state and what one slot should do for it. The setup changes only what the row is
// about, on top of the neutral state the test restores before each row, so rows do not depend on
// their order.
struct SoundRow {
    const char* what;
    int32_t type;
    bool remote;
    // A plain function pointer, so the lambdas in the table cannot capture; whatever they need
    // must come from the vehicle or the world passed in.
    void (*setup)(VehicleObject&, FlatVehicleWorld&);
    int slot;
    enum { stopped, once, looped } state;
    float hertz;  // 0: not checked
};

// The engine rows agree on 25000 Hz at full power: half rpm gives 12500, a remote power level of
// 0.2 gives 5000, and 0.03 would give 750, which is under the 1000 Hz floor and so stops. Turf
// gives 5000 at a ground speed of 1, so a speed of 30 would pass 20000 and is capped there.
// Several states appear twice, with the type or the local and remote law swapped, to pin down
// which of them decides.
const SoundRow kRows[] = {
    {"engine at half rpm", kAirplane, false, [](VehicleObject& v, FlatVehicleWorld&) { v.rpm = 0.5f * v.rpm_max; },
     kSoundEngine, SoundRow::looped, 12500},
    {"engine idle below 1000 Hz", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.rpm = 0.03f * v.rpm_max; }, kSoundEngine, SoundRow::stopped, 0},
    {"engine rpm not a number stops it", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.rpm = NAN; }, kSoundEngine, SoundRow::stopped, 0},
    {"engine rpm_max 0", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.rpm = 100, v.rpm_max = 0; }, kSoundEngine, SoundRow::stopped, 0},
    {"remote engine by power level", kAirplane, true,
     [](VehicleObject& v, FlatVehicleWorld&) { v.rpm = 0, v.power_levels[0] = 0.2f; }, kSoundEngine,
     SoundRow::looped, 5000},
    {"turf while rolling", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.on_ground = true, v.ground_speed = 1; }, kSoundTurf,
     SoundRow::looped, 5000},
    {"turf capped at 20 kHz", kAuto, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.on_ground = true, v.ground_speed = 30; }, kSoundTurf,
     SoundRow::looped, 20000},
    {"no turf for a foot-launched pilot", kHangGlider, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.on_ground = true, v.ground_speed = 1; }, kSoundTurf,
     SoundRow::stopped, 0},
    {"walk while running", kHangGlider, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.on_ground = true, v.ground_speed = 1; }, kSoundWalk,
     SoundRow::looped, 5000},
    {"wave on water", kBoat, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.on_water = true, v.ground_speed = 2; }, kSoundWave,
     SoundRow::looped, 2000},
    {"boat wind by the apparent wind", kBoat, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.true_airspeed = 5, v.airspeed = 0; }, kSoundWind,
     SoundRow::looped, 5000},
    {"remote boat wind by airspeed", kBoat, true,
     [](VehicleObject& v, FlatVehicleWorld& w) {
         // The two speeds differ so that the row shows which one is used: a true airspeed of 5
         // gives 5000 Hz in the local boat row, while an airspeed equal to the reference speed
         // gives 6125 Hz, as in the "wind law" row. The camera is under water, which silences the
         // local plane's wind but not this one.
         v.true_airspeed = 5, v.airspeed = 10, v.ref_speed = 10, w.camera_above_water = false;
     }, kSoundWind, SoundRow::looped, 5000 * 1.225f},
    {"wind law", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.airspeed = 20, v.ref_speed = 20; }, kSoundWind, SoundRow::looped,
     5000 * 1.225f},
    {"no wind under water", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld& w) { v.airspeed = 20, v.ref_speed = 20, w.camera_above_water = false; },
     kSoundWind, SoundRow::stopped, 0},
    {"reference speed 0", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.airspeed = 20, v.ref_speed = 0; }, kSoundWind, SoundRow::stopped, 0},
    {"stall", kAirplane, true, [](VehicleObject& v, FlatVehicleWorld&) { v.stall = true; }, kSoundStall,
     SoundRow::once, 0},
    {"overstress only locally", kAirplane, true, [](VehicleObject& v, FlatVehicleWorld&) { v.overstress = true; },
     kSoundStress, SoundRow::stopped, 0},
    {"skid locally", kAuto, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.root_body->events[kEventSkid] = true; }, kSoundSkid,
     SoundRow::once, 0},
    {"skid never remotely", kAuto, true,
     [](VehicleObject& v, FlatVehicleWorld&) { v.root_body->events[kEventSkid] = true; }, kSoundSkid,
     SoundRow::stopped, 0},
    {"hard water entry splashes", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.root_body->events[kEventWaterEntry] = true, v.load_factor = 3; },
     kSoundSplash, SoundRow::once, 0},
    {"soft water entry", kAirplane, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.root_body->events[kEventWaterEntry] = true, v.load_factor = 1; },
     kSoundBowWave, SoundRow::once, 0},
    {"rotor", kHelicopter, false, [](VehicleObject& v, FlatVehicleWorld&) { v.rotor_speed = 30; }, kSoundRotor,
     SoundRow::looped, 10500},
    {"rotor of a plane", kAirplane, false, [](VehicleObject& v, FlatVehicleWorld&) { v.rotor_speed = 30; },
     kSoundRotor, SoundRow::stopped, 0},
    {"vario climb", kGlider, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.vario_climb = 0.5f, v.velocity = Vec3{0, 2, 0}; }, kSoundBeep,
     SoundRow::once, 17000},
    {"vario sink", kGlider, false,
     [](VehicleObject& v, FlatVehicleWorld&) { v.vario_sink = -1, v.velocity = Vec3{0, -3, 0}; }, kSoundBuzzer,
     SoundRow::once, 18000},
    {"horn until its end time", kAuto, false,
     [](VehicleObject& v, FlatVehicleWorld& w) { v.horn_end_time = w.frame.tick_ms + 500; }, kSoundHorn,
     SoundRow::looped, 0},
    {"horn over", kAuto, false,
     [](VehicleObject& v, FlatVehicleWorld& w) { v.horn_end_time = w.frame.tick_ms - 1; }, kSoundHorn,
     SoundRow::stopped, 0},
    {"flow while lit", kBalloon, false, [](VehicleObject& v, FlatVehicleWorld&) { v.flow_active = true; },
     kSoundFlow, SoundRow::looped, 0},
};

TEST_F(SoundsTest, VehicleStatesPlayTheirSlotsAtTheirFrequencies) {
    for (const SoundRow& r : kRows) {
        SCOPED_TRACE(r.what);
        // Loops started by the previous row would otherwise still be playing and could satisfy or
        // spoil this row's check.
        vehicle_stop_sounds(*v);
        // Setups raise single events on the root body, and a skid or water entry left over would
        // sound again in later rows.
        for (bool& e : v->root_body->events) e = false;
        // Supplies the constructed rpm_max and vario thresholds, since some rows overwrite them:
        // "engine rpm_max 0" would otherwise leave the engine silent in the rows after it.
        const VehicleObject fresh;
        v->type = r.type, v->rpm = 0, v->rpm_max = fresh.rpm_max, v->on_ground = v->on_water = false;
        v->ground_speed = v->airspeed = v->true_airspeed = v->ref_speed = v->rotor_speed = 0;
        v->power_levels[0] = 0, v->stall = v->overstress = v->flow_active = false, v->velocity = Vec3{0, 0, 0};
        v->vario_climb = fresh.vario_climb, v->vario_sink = fresh.vario_sink, v->horn_end_time = 0;
        // Two rows put the camera under water, so it is raised again before each setup.
        world.camera_above_water = true;
        // Must follow the whole reset, or the row's own values would be wiped.
        r.setup(*v, world);
        if (r.remote) {
            vehicle_update_remote_sounds(*v, world);
        } else {
            vehicle_update_sounds(*v, world);
        }
        switch (r.state) {
            case SoundRow::stopped: EXPECT_FALSE(playing(r.slot)); break;
            // Playing alone is not enough: a slot that loops by mistake would also be playing, so
            // the looped flag must be clear.
            case SoundRow::once: EXPECT_TRUE(playing(r.slot) && !voice(r.slot).looped); break;
            case SoundRow::looped: EXPECT_TRUE(looping(r.slot)); break;
        }
        // Only rows that name a frequency are compared, within 1 Hz because the pitch is a float
        // scaled by the rate.
        if (r.hertz > 0) {
            EXPECT_NEAR(hertz(r.slot), r.hertz, 1.0f);
        }
    }
}

// Counts the plays on each voice over three phases: engine unchanged, switched on, switched off.
// Several frames follow each change, so a sound tied to the state instead of the change would be
// counted more than once.
TEST_F(SoundsTest, StartAndStopPlayOncePerChangeOfTheEngine) {
    auto starts = [this] { return voice(kSoundStart).play_calls; };
    auto stops = [this] { return voice(kSoundStop).play_calls; };
    for (int frame = 0; frame < 3; ++frame) vehicle_update_sounds(*v, world);
    EXPECT_EQ(starts() + stops(), 0);
    v->engine_on = true;
    for (int frame = 0; frame < 3; ++frame) {
        vehicle_update_sounds(*v, world);
        // A play wrongly requested in the next frame then finds the voice silent, not still busy
        // with the first one.
        NullSoundScope::backend().advance(1.0);  // each play runs out
    }
    EXPECT_EQ(starts(), 1);
    v->engine_on = false;
    for (int frame = 0; frame < 3; ++frame) vehicle_update_sounds(*v, world);
    EXPECT_EQ(stops(), 1);
    // The counts accumulate over the test, so a start count still at 1 shows that switching off
    // did not replay the start sound.
    EXPECT_EQ(starts(), 1);
}

TEST_F(SoundsTest, TheMachConeSilencesOutsideAndBoomsOnceOnEntry) {
    world.frame.low_altitude = true;
    v->mach = 2;  // cone half-angle 30 degrees: inside when the camera is within 60 degrees behind
    // At full rpm the engine would loop, so its silence abeam can come only from the cone.
    v->rpm = v->rpm_max;
    v->mass_frame->scene_frame_set_position(0, 100, 0);
    // The axes and the position are read from the vehicle's frames just below, so the transform is
    // brought up to date first.
    v->mass_frame->scene_frame_update_transform();
    Vec3 side, up, forward;
    vehicle_body_axes(*v, side, up, forward);
    world.camera_position = v->mass_frame->scene_frame_pos() + 500.0f * side;  // abeam: outside
    vehicle_update_sounds(*v, world);
    EXPECT_FALSE(playing(kSoundEngine));
    EXPECT_FALSE(playing(kSoundExplode));
    world.camera_position = v->mass_frame->scene_frame_pos() - 500.0f * forward;  // behind: inside
    // The camera stays inside for three frames and each play runs out between them, so a count of
    // 1 means the boom belongs to the crossing and not to being inside.
    for (int frame = 0; frame < 3; ++frame) {
        vehicle_update_sounds(*v, world);
        NullSoundScope::backend().advance(1.0);
    }
    EXPECT_EQ(voice(kSoundExplode).play_calls, 1);
    EXPECT_TRUE(looping(kSoundEngine));
    v->cockpit = 1;  // the pilot hears no boom
    // The same place that silenced the engine at the start; only the cockpit flag differs, and the
    // engine keeps looping.
    world.camera_position = v->mass_frame->scene_frame_pos() + 500.0f * side;
    vehicle_update_sounds(*v, world);
    EXPECT_TRUE(looping(kSoundEngine));
}

// The vehicle is at z 0 and the camera at z -50, so the engine is placed 50 ahead of the listener.
// With the cockpit flag set the offset no longer follows the camera: the wind sits at x 0, z 1.
TEST_F(SoundsTest, ThePlayersSoundsSitAtTheListenerOthersWhereTheyAre) {
    world.camera_position = Vec3{0, 100, -50};
    vehicle_update_sounds(*v, world);
    EXPECT_NEAR(sound_system().device().settings_3d(v->sounds_3d[kSoundEngine]).position.z, 50, 1e-3f);
    v->cockpit = 1;
    vehicle_update_sounds(*v, world);
    const Sound3d s = sound_system().device().settings_3d(v->sounds_3d[kSoundWind]);
    EXPECT_EQ(s.position.z, 1);
    EXPECT_EQ(s.position.x, 0);
}

TEST_F(SoundsTest, SilentWhileSoundIsOffOrNotReady) {
    v->rpm = v->rpm_max;
    sound_system().sound_on = 0;
    vehicle_update_sounds(*v, world);
    EXPECT_FALSE(playing(kSoundEngine));
    // The switch belongs to the shared sound system and not to the fixture, so it is put back for
    // later tests. The check above is an EXPECT, so this line is reached even when it fails.
    sound_system().sound_on = 1;
}

// ---- Loading ----

std::string log_text() {
    // Sized to the whole log buffer; returning its data builds a string up to the terminator,
    // which outlives the vector.
    std::vector<char> text(kLogBufferSize);
    app().log.copy_text(text.data(), text.size());
    return text.data();
}

// The engine files have different sample rates, so the rate of the loaded buffer tells which file
// was chosen: 11025 the vehicle's own, 22050 the common one, 44100 the jet's.
TEST(VehicleSoundLoad, OwnFileElseCommonElseTheMotorsFileAndBadFilesLeaveTheSlotEmpty) {
    const TempFolder folder("quorlan_vehicle_sounds_");
    NullSoundScope scope;
    std::filesystem::create_directories("vehicles/own");
    std::filesystem::create_directories("sounds");
    ASSERT_TRUE(write_test_wave("vehicles/own/engine.wav", 11025));
    ASSERT_TRUE(write_test_wave("sounds/engine.wav", 22050));
    ASSERT_TRUE(write_test_wave("sounds/jet_engine.wav", 44100));
    ASSERT_TRUE(write_test_wave("sounds/wind.wav", 8000, 1, 8));      // 8-bit is fine
    ASSERT_TRUE(write_test_wave("sounds/horn.wav", 96000));           // so is 96 kHz
    ASSERT_TRUE(write_test_wave("sounds/wave.wav", 22050, 2));        // stereo cannot be placed
    write_text("sounds/stall.wav", "");
    write_text("sounds/beep.wav", "not a wave file at all");

    auto v = vehicle_from_elements("body [element]\n", kHelicopter, 0, 0, 0);
    std::snprintf(v->name, sizeof(v->name), "own");
    EXPECT_TRUE(vehicle_load_sound(*v, "engine.wav", kSoundEngine, 10));
    EXPECT_EQ(sound_system().device().sample_rate(v->sounds[kSoundEngine]), 11025u);
    // No folder exists under this name, so the load falls back from the vehicle's own file to the
    // shared ones.
    std::snprintf(v->name, sizeof(v->name), "other");
    RigidBody rotor;
    v->main_rotor = &rotor;  // a rotorcraft sounds like a jet
    EXPECT_TRUE(vehicle_load_sound(*v, "engine.wav", kSoundEngine, 10));
    EXPECT_EQ(sound_system().device().sample_rate(v->sounds[kSoundEngine]), 44100u);
    // The type is still a helicopter, yet the common engine file is loaded, so the rotor pointer
    // makes the choice. Clearing it also keeps the vehicle from pointing at a local that is
    // destroyed before it.
    v->main_rotor = nullptr;
    EXPECT_TRUE(vehicle_load_sound(*v, "engine.wav", kSoundEngine, 10));
    EXPECT_EQ(sound_system().device().sample_rate(v->sounds[kSoundEngine]), 22050u);
    EXPECT_EQ(sound_system().device().settings_3d(v->sounds_3d[kSoundEngine]).min_distance, 10);
    EXPECT_TRUE(sound_system().device().settings_3d(v->sounds_3d[kSoundEngine]).head_relative);
    EXPECT_TRUE(vehicle_load_sound(*v, "wind.wav", kSoundWind, 5));
    EXPECT_TRUE(vehicle_load_sound(*v, "horn.wav", kSoundHorn, 100));

    struct Bad {
        const char* file;
        int slot;
    };
    // In turn a stereo file, an empty one, text that is no wave, and a file that does not exist.
    for (Bad b : {Bad{"wave.wav", kSoundWave}, Bad{"stall.wav", kSoundStall}, Bad{"beep.wav", kSoundBeep},
                  Bad{"missing.wav", kSoundSkid}}) {
        SCOPED_TRACE(b.file);
        // Emptied for each file, so the message found below must come from this load.
        app().log.clear();
        EXPECT_FALSE(vehicle_load_sound(*v, b.file, b.slot, 1));
        EXPECT_FALSE(v->sounds[b.slot]);
        EXPECT_NE(log_text().find("Failed to load sounds\\"), std::string::npos);
    }
    // The slot one past the end and the one below 0. The same file loaded well above, so the slot
    // number alone causes the refusal.
    EXPECT_FALSE(vehicle_load_sound(*v, "wind.wav", kVehicleSoundSlots, 1));
    EXPECT_FALSE(vehicle_load_sound(*v, "wind.wav", -1, 1));
    // Only engine, wind and horn are filled by now, so this update walks over many empty slots.
    vehicle_update_sounds(*v, *std::make_unique<FlatVehicleWorld>());  // empty slots are skipped
    vehicle_release_sounds(*v);
}

}  // namespace
