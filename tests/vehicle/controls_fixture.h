// A vehicle on a flat world with the scene's click, check and change sounds on
// the null sound device: what the key, button and cockpit commands wrote on the
// message line and which scene sound they played.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/app.h"
#include "app/scene.h"
#include "null_sound.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

class ControlsTest : public ::testing::Test {
protected:
    NullSoundScope sound;
    Scene scene{app(), NeighbourFactories{}};
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v;

    ControlsTest() {
        for (int s : {kCommandClick, kCommandCheck, kCommandChange}) scene.scene_sounds[s] = NullSoundScope::buffer();
        fresh(kAirplane);
        message_line()[0] = 0;
    }
    ~ControlsTest() override {
        for (SoundBuffer& b : scene.scene_sounds) sound_system().release_wave(b);
        vehicle_release_sounds(*v);
    }

    /// A new vehicle of the kind with its levers at 0 and the gear up.
    void fresh(int32_t type) {
        v = vehicle_from_elements("body [element]\npoint [element]\n-1 [y]\n", type, 0, 100, 0);
        for (float& c : v->controls) c = 0;
        v->gear_down = false;
    }
    /// The scene sound (kCommandClick, kCommandCheck, kCommandChange) that played since the
    /// last call, -1 none, -2 more than one; stops them all.
    int played() {
        int found = -1;
        for (int s : {kCommandClick, kCommandCheck, kCommandChange}) {
            SoundBuffer b = scene.scene_sounds[s];
            if (!NullSoundScope::playing(b)) continue;
            found = found == -1 ? s : -2;
            sound_system().stop_sound(b);
            sound_system().device().rewind(b);
        }
        return found;
    }
    /// Takes the message line and clears it.
    std::string message() {
        std::string m = message_line();
        message_line()[0] = 0;
        return m;
    }
    void key(uint32_t code, bool shift = false, bool ctrl = false, uint32_t message = msg_keydown) {
        WindowMessage m;
        m.message = message;
        m.wparam = code;
        vehicle_on_key(*v, world, m, shift, ctrl);
    }
};
