// The last flight: a JPEG of half the back buffer, the situation file and a
// logbook line when a world is loaded; nothing from the front end.
#include "app/scene_services.h"
#include "support/null_neighbours.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image.h"
#include "platform/render_device.h"
#include "platform/stop_request.h"
#include "scene_services_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBackWidth = 640, kBackHeight = 480;

// What the sky drew into and what the logbook was told.
struct DrawLog {
    uint32_t width = 0, height = 0;
    TextureHandle texture;
    std::vector<std::string> logbook;
};
DrawLog& draw_log() {
    static DrawLog log;
    return log;
}

// A sky that paints the whole view as a picture of known colours: red top
// half, blue bottom half. The null device fills a render target on a clear.
struct PictureSky : Sky {
    void sky_render() override { paint(); }
    void sky_render_space() override { paint(); }
    static void paint() {
        RenderDevice& d = *app().device;
        const Surface target = d.render_target(0);
        SurfaceDesc desc;
        if (target.kind != Surface::Kind::texture || !d.get_level_desc(target.texture, 0, desc)) return;
        DrawLog& l = draw_log();
        l.texture = target.texture;
        l.width = desc.width;
        l.height = desc.height;
        const Viewport saved = d.viewport();
        Viewport half;
        half.width = desc.width;
        half.height = desc.height / 2;
        d.set_viewport(half);
        d.clear(clear_target, 0xFFFF0000u, 1.0f, 0);
        half.y = half.height;
        half.height = desc.height - half.y;
        d.set_viewport(half);
        d.clear(clear_target, 0xFF0000FFu, 1.0f, 0);
        d.set_viewport(saved);
    }
};

TestFactories picture_factories() {
    TestFactories f;
    f.sky = []() -> Sky* { return new PictureSky; };
    return f;
}

bool fake_save_situation(const char* path, const char* description) {
    FILE* f = open_file(path, "w");
    if (!f) return false;
    std::fputs(description, f);
    std::fclose(f);
    return true;
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LastFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(world.root() / "situations");
        saved_front_end_ = app().front_end;
        app().front_end = 0;
        scene = std::make_unique<Scene>(app(), picture_factories());
        make_device();
        draw_log() = DrawLog{};
        neighbours().pilot = &pilot;
    }
    // The null 3D system with a back buffer of known size. A scene that still
    // exists when the device goes shuts down with it, so scenes come first.
    static void make_device(uint32_t width = kBackWidth, uint32_t height = kBackHeight) {
        App& a = app();
        a.adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        PresentParameters pp;
        pp.back_buffer_width = width;
        pp.back_buffer_height = height;
        a.device = a.adapter->create_device(nullptr, pp);
        ASSERT_TRUE(a.device);
    }
    void TearDown() override {
        app().release_device();  // before the scene, so it does not shut down again
        scene.reset();
        app().front_end = saved_front_end_;
    }
    fs::path picture() const { return world.root() / "situations" / "LastFlight.jpg"; }
    fs::path situation() const { return world.root() / "situations" / "LastFlight.txt"; }

    // The situation writer and the logbook.
    struct FakePilot : Pilot {
        bool save_situation(const char* path, const char* description) override {
            return fake_save_situation(path, description);
        }
        void append_logbook(const char* name) override { draw_log().logbook.push_back(name); }
    };
    NeighboursScope neighbours_scope;
    FakePilot pilot;
    TempWorld world;
    std::unique_ptr<Scene> scene;
    uint8_t saved_front_end_ = 0;
};

TEST_F(LastFlightTest, PictureIsHalfTheBackBufferAndTheFilesAreWritten) {
    auto* cub = new ServiceVehicle(4);
    scene->vehicles[0] = cub;
    scene->vehicle_count = 1;
    scene->current_vehicle = cub;
    scene->started = 1;  // a world a completed start-up entered
    save_last_flight(*scene);

    EXPECT_EQ(draw_log().width, kBackWidth / 2);
    EXPECT_EQ(draw_log().height, kBackHeight / 2);
    Image decoded, argb;
    ASSERT_TRUE(load_image_file(picture().c_str(), decoded));
    EXPECT_EQ(decoded.width, kBackWidth / 2);
    EXPECT_EQ(decoded.height, kBackHeight / 2);
    // Colours and rows as drawn: red above, blue below (B, G, R, A bytes).
    ASSERT_TRUE(convert_image(decoded, kImageFormatA8R8G8B8, argb));
    const uint8_t* top = &argb.bytes[(size_t(argb.width) * 40 + 100) * 4];
    const uint8_t* bottom = &argb.bytes[(size_t(argb.width) * 200 + 100) * 4];
    EXPECT_GT(top[2], 200);
    EXPECT_LT(top[0], 60);
    EXPECT_GT(bottom[0], 200);
    EXPECT_LT(bottom[2], 60);
    EXPECT_FALSE(app().device->alive(draw_log().texture));  // the picture texture is released

    EXPECT_EQ(read_text(situation()), "This was the situation when the\nprogram was last closed.");
    EXPECT_EQ(draw_log().logbook, std::vector<std::string>{"Cub"});
}

TEST_F(LastFlightTest, ALinkedPictureIsReplacedNotWrittenThrough) {
    TempFolder outside{"quorlan_picture_outside_", false};
    const fs::path victim = outside.path() / "victim.jpg";
    write_text(victim, "victim");
    fs::create_directories(picture().parent_path());
    fs::create_symlink(victim, picture());
    scene->started = 1;  // a world a completed start-up entered
    save_last_flight(*scene);
    EXPECT_EQ(read_text(victim), "victim");
    EXPECT_FALSE(fs::is_symlink(picture()));
    Image decoded;
    EXPECT_TRUE(load_image_file(picture().c_str(), decoded));
}

TEST_F(LastFlightTest, WithoutAPictureTheSituationStillFollows) {
    // Half of a one-pixel back buffer is no picture at all.
    app().release_device();
    make_device(1, 1);
    scene->started = 1;  // a world a completed start-up entered
    save_last_flight(*scene);
    EXPECT_FALSE(fs::exists(picture()));
    EXPECT_TRUE(fs::exists(situation()));
    // No vehicle was flown: no logbook line, and never one for "[NULL]".
    EXPECT_TRUE(draw_log().logbook.empty());
}

// Saved at exit from a world, not from the front end, nor from a world whose
// load a stop request (Ctrl+C) cut short: the last flight kept stays.
TEST_F(LastFlightTest, SavedAtExitFromAWorldButNotFromTheFrontEnd) {
    const struct {
        const char* what;
        bool front_end, load_stopped, saved;
    } cases[] = {{"front end", true, false, false}, {"world", false, false, true}, {"cut load", false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool front_end = c.front_end;
        if (c.load_stopped) {
            request_stop();
            ASSERT_TRUE(load_stopped());
        }
        fs::remove(picture());
        fs::remove(situation());
        draw_log().logbook.clear();
        scene.reset();
        scene = std::make_unique<Scene>(app(), picture_factories());
        if (!app().device) make_device();
        scene->started = 1;
        app().front_end = front_end;
        scene->scene_shutdown();
        clear_stop_request();
        EXPECT_FALSE(app().device);  // the shutdown went all the way
        EXPECT_EQ(fs::exists(situation()), c.saved);
        EXPECT_EQ(fs::exists(picture()), c.saved);
        EXPECT_TRUE(draw_log().logbook.empty());  // no vehicle flown
    }
    // Without the 3D system nothing is saved either.
    app().front_end = 0;
    fs::remove(situation());
    save_last_flight(*scene);
    EXPECT_FALSE(fs::exists(situation()));
    // Nor before a start-up has completed, the device there or not.
    fs::remove(picture());
    make_device();
    scene->started = 0;
    save_last_flight(*scene);
    EXPECT_FALSE(fs::exists(situation()));
    EXPECT_FALSE(fs::exists(picture()));
}

}  // namespace
