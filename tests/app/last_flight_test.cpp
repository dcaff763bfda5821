// The last flight: a JPEG of half the back buffer, the situation file and a
// logbook line when a world is loaded; nothing from the front end.
#include "app/scene_services.h"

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
#include "scene_services_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBackWidth = 640, kBackHeight = 480;

// What the hooks were asked.
struct HookLog {
    uint32_t width = 0, height = 0;
    TextureHandle texture;
    bool picture_fails = false;
    std::vector<std::string> logbook;
};
HookLog& hook_log() {
    static HookLog log;
    return log;
}

// The view as a picture: red top half, blue bottom half.
bool fake_render_to_texture(Scene&, TextureHandle& texture, uint32_t w, uint32_t h) {
    HookLog& l = hook_log();
    l.width = w;
    l.height = h;
    texture = {};
    RenderDevice& d = *app().device;
    if (l.picture_fails || !d.create_texture(w, h, 1, usage_rendertarget, fmt_a8r8g8b8, pool_default, texture)) {
        texture = {};
        return false;
    }
    LockedRect r;
    if (!d.lock_rect(texture, 0, 0, nullptr, 0, r)) return false;
    for (uint32_t y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + size_t(y) * size_t(r.pitch));
        for (uint32_t x = 0; x < w; ++x) row[x] = y < h / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    }
    (void)d.unlock_rect(texture, 0, 0);
    l.texture = texture;
    return true;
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
        scene = std::make_unique<Scene>(app(), NeighbourFactories{});
        make_device();
        hook_log() = HookLog{};
        SceneServiceHooks& h = scene_service_hooks();
        h = SceneServiceHooks{};
        h.render_to_texture = fake_render_to_texture;
        neighbours().pilot = &pilot;
    }
    // The null 3D system with a back buffer of known size. A scene that still
    // exists when the device goes shuts down with it, so scenes come first.
    static void make_device() {
        D3DApp& a = app();
        a.direct3d = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        PresentParameters pp;
        pp.back_buffer_width = kBackWidth;
        pp.back_buffer_height = kBackHeight;
        a.device = a.direct3d->create_device(nullptr, pp);
        ASSERT_TRUE(a.device);
    }
    void TearDown() override {
        app().release_device();  // before the scene, so it does not shut down again
        scene.reset();
        scene_service_hooks() = SceneServiceHooks{};
        app().front_end = saved_front_end_;
    }
    fs::path picture() const { return world.root() / "situations" / "LastFlight.jpg"; }
    fs::path situation() const { return world.root() / "situations" / "LastFlight.txt"; }

    // The situation writer and the logbook.
    struct FakePilot : Pilot {
        bool save_situation(const char* path, const char* description) override {
            return fake_save_situation(path, description);
        }
        void append_logbook(const char* name) override { hook_log().logbook.push_back(name); }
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
    save_last_flight(*scene);

    EXPECT_EQ(hook_log().width, kBackWidth / 2);
    EXPECT_EQ(hook_log().height, kBackHeight / 2);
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
    EXPECT_FALSE(app().device->alive(hook_log().texture));  // the picture texture is released

    EXPECT_EQ(read_text(situation()), "This was the situation when the\nprogram was last closed.");
    EXPECT_EQ(hook_log().logbook, std::vector<std::string>{"Cub"});
}

TEST_F(LastFlightTest, TheScenesOwnPictureOfTheViewIsSaved) {
    scene_service_hooks().render_to_texture = SceneServiceHooks{}.render_to_texture;
    save_last_flight(*scene);
    Image decoded;
    ASSERT_TRUE(load_image_file(picture().c_str(), decoded));
    EXPECT_EQ(decoded.width, kBackWidth / 2);
    EXPECT_EQ(decoded.height, kBackHeight / 2);
}

TEST_F(LastFlightTest, WithoutAPictureTheSituationAndLogbookStillFollow) {
    hook_log().picture_fails = true;
    save_last_flight(*scene);
    EXPECT_FALSE(fs::exists(picture()));
    EXPECT_TRUE(fs::exists(situation()));
    EXPECT_EQ(hook_log().logbook, std::vector<std::string>{"[NULL]"});
}

TEST_F(LastFlightTest, SavedAtExitFromAWorldButNotFromTheFrontEnd) {
    for (const bool front_end : {true, false}) {
        SCOPED_TRACE(front_end ? "front end" : "world");
        fs::remove(picture());
        fs::remove(situation());
        hook_log().logbook.clear();
        scene.reset();
        scene = std::make_unique<Scene>(app(), NeighbourFactories{});
        if (!app().device) make_device();
        scene->started = 1;
        app().front_end = front_end;
        scene->scene_shutdown();
        EXPECT_FALSE(app().device);  // the shutdown went all the way
        EXPECT_EQ(fs::exists(situation()), !front_end);
        EXPECT_EQ(fs::exists(picture()), !front_end);
        EXPECT_EQ(hook_log().logbook.size(), front_end ? 0u : 1u);
    }
    // Without the 3D system nothing is saved either.
    app().front_end = 0;
    fs::remove(situation());
    save_last_flight(*scene);
    EXPECT_FALSE(fs::exists(situation()));
}

}  // namespace
