/*
 * Checks a looping scene sound on the null sound backend. The fixture restarts the sound system
 * and writes a short wave file before each test. The tests load a file into a node, move the node
 * or release the device, then run a frame move, which is where playback starts and stops.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include "app/sound_system.h"
#include "objects/objects_local.h"
#include "objects/objects_fixture.h"

namespace {

class SoundNodeTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        SoundSystem& s = sound_system();
        s.release_sound();
        s.backend_kind = SoundBackendKind::null;
        ASSERT_TRUE(s.init_sound());
        write_file("surf.wav", wave_bytes(2000));
    }
    void TearDown() override {
        sound_system().release_sound();
        ObjectsTest::TearDown();
    }
};

// Radius 10: plays nearer than 150 m, stops beyond; a bigger scale carries farther.
TEST_F(SoundNodeTest, PlaysLoopedWithinFifteenRadii) {
    SoundNode* n = nullptr;
    ASSERT_EQ(sound_node_create(n), 0);
    n->scene_frame_scale(10, 10, 10);
    ASSERT_TRUE(n->sound_node_load_wav("surf.wav"));
    EXPECT_STREQ(n->name, "surf.wav");
    EXPECT_GE(n->radius, 10);
    // Taken from the radius the node ends up with. The distances to the camera are reach - 10,
    // reach - 1, reach + 1, reach + 150 and reach - 50, so the last one also checks that a stopped
    // sound starts again.
    const float reach = kSoundReachRadii * n->radius;
    SoundDevice& d = sound_system().device();
    for (float z : {reach - 60, reach - 51, reach - 49, reach + 100, reach - 100}) {
        n->scene_frame_set_position(0, 2, z);  // the camera stands at z = -50
        n->scene_frame_frame_move();
        EXPECT_EQ(d.is_playing(n->buffer), z + 50 < reach) << z + 50;
    }
    sound_node_release(n);
}

TEST_F(SoundNodeTest, StaysSilentWithoutDeviceOrFile) {
    SoundNode* n = nullptr;
    ASSERT_EQ(sound_node_create(n), 0);
    EXPECT_FALSE(n->sound_node_load_wav("nothing.wav"));
    n->scene_frame_frame_move();
    EXPECT_EQ(n->playing, 0);
    sound_system().release_sound();
    EXPECT_FALSE(n->sound_node_load_wav("surf.wav"));  // no device: no buffer
    EXPECT_FALSE(n->buffer);
    n->scene_frame_frame_move();
    sound_node_release(n);
}

}  // namespace
