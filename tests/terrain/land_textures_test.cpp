// Land volume textures: class images in their slices, white for the missing
// ones, and the sun's relighting baked into them.
#include <fstream>

#include "land_fixture.h"

namespace {

// Returns one 32-bit texel of a texture's given slice. A failed lock gives 0, which no test here
// expects, since each expected colour is opaque, so the failure shows up as a mismatch.
uint32_t texel(RenderDevice& d, TextureHandle t, int slice, int row, int column) {
    LockedBox box;
    if (!d.lock_box(t, 0, 0, box)) return 0;
    // The pitches count bytes, so slice and row are stepped on a byte pointer. Only the column is
    // indexed in 4-byte texels, after the cast.
    const auto* p = static_cast<const uint8_t*>(box.bits) + size_t(slice) * size_t(box.slice_pitch) +
                    size_t(row) * size_t(box.row_pitch);
    const uint32_t v = reinterpret_cast<const uint32_t*>(p)[column];
    d.unlock_box(t, 0);
    return v;
}

// The ASSERT leaves only this helper: when the lock fails the test is marked failed, but the
// caller runs on with the texel unchanged.
void set_texel(RenderDevice& d, TextureHandle t, int slice, int row, int column, uint32_t v) {
    LockedBox box;
    ASSERT_TRUE(d.lock_box(t, 0, 0, box));
    auto* p = static_cast<uint8_t*>(box.bits) + size_t(slice) * size_t(box.slice_pitch) +
              size_t(row) * size_t(box.row_pitch);
    reinterpret_cast<uint32_t*>(p)[column] = v;
    d.unlock_box(t, 0);
}

// Opaque grey with v in all three colour channels, so 100 gives 0xFF646464. v must stay within 0
// to 255, or its bits spill into the next channel.
uint32_t grey(int v) { return 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v); }

}  // namespace

class LandTextures : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "tex");
        land->texture_size = int32_t(kTestTextureSize);
        // Class 0 gets a picture that the tests write themselves, while class 1 names a file that
        // none of them creates. Tests that need only one class lower the count again.
        land->textures.class_count = 2;
        std::snprintf(land->textures.classes[0].image, kMediaNameSize, "red.png");
        std::snprintf(land->textures.classes[1].image, kMediaNameSize, "missing.jpg");
    }
};

TEST_F(LandTextures, ClassImagesFillTheirSlicesAtEveryLevel) {
    Image red;
    ASSERT_TRUE(make_image(red, 8, 8, kImageFormatA8R8G8B8));
    // Bytes lie in memory as blue, green, red, alpha, so offsets 2 and 3 make opaque red, read
    // back as 0xFFFF0000.
    for (size_t i = 0; i < red.bytes.size(); i += 4) red.bytes[i + 2] = red.bytes[i + 3] = 255;
    std::filesystem::create_directories("scenery/tex");
    ASSERT_TRUE(save_png("scenery/tex/red.png", red));
    // The file exists but cannot be decoded, which leads to the "Could not load" line below rather
    // than the "Could not find" one.
    write_text("scenery/tex/dense_red.png", "not an image");

    ASSERT_TRUE(land->land_load_textures());
    ASSERT_TRUE(land->land_load_dense_textures());
    RenderDevice& d = *app().device;
    // Every level is a texture of its own, so its description and texels are read at that
    // texture's level 0. The side halves each time: 64, 32, 16 and so on.
    for (int level = 0; level < kLandTextureLevels; ++level) {
        SurfaceDesc desc;
        ASSERT_TRUE(d.get_level_desc(land->land_textures[level], 0, desc));
        EXPECT_EQ(desc.width, kTestTextureSize >> level);
        EXPECT_EQ(desc.depth, 16u);
        EXPECT_EQ(texel(d, land->land_textures[level], 0, 1, 1), 0xFFFF0000u) << level;
        EXPECT_EQ(texel(d, land->land_textures[level], 1, 1, 1), 0xFFFFFFFFu) << "missing image: white";
    }
    EXPECT_EQ(texel(d, land->dense_texture, 0, 0, 0), 0xFFFFFFFFu) << "an unreadable detail image: white";
    const std::string log = log_text();
    EXPECT_NE(log.find("Could not find missing.jpg"), std::string::npos);
    EXPECT_NE(log.find("Could not load scenery\\tex\\dense_red.png"), std::string::npos);
    EXPECT_NE(log.find("Could not find dense.jpg"), std::string::npos);
}

// A class picture is kept at the land's texture size after its first load and
// read back from there by later loads; a kept copy of a changed picture, or a
// broken one, is made again from the picture (a broken one with a log line).
TEST_F(LandTextures, ClassPicturesAreKeptAtTheTextureSize) {
    land->textures.class_count = 1;
    const auto save_picture = [](uint32_t argb, uint32_t side) {
        Image picture;
        ASSERT_TRUE(make_image(picture, side, side, kImageFormatA8R8G8B8));
        for (size_t i = 0; i < picture.bytes.size(); i += 4) std::memcpy(&picture.bytes[i], &argb, 4);
        std::filesystem::create_directories("scenery/tex");
        ASSERT_TRUE(save_png("scenery/tex/red.png", picture));
    };
    // Matches on part of the file name: the picture, its 64-texel side and its 5 levels. The
    // iterator throws if the folder does not exist, so this is called only after a first load. An
    // empty string means no kept copy.
    const auto kept_file = []() -> std::string {
        for (const auto& e : std::filesystem::directory_iterator("cache/land"))
            if (e.path().string().find("red.png.64x5") != std::string::npos) return e.path().string();
        return {};
    };
    // EXPECT is used because ASSERT cannot stand in a lambda that returns a value. A failed load
    // is therefore reported, and the texel is still read.
    const auto load_and_read = [&](int level) {
        EXPECT_TRUE(land->land_load_textures());
        return texel(*app().device, land->land_textures[level], 0, 1, 1);
    };
    save_picture(0xFFFF0000u, 8);
    EXPECT_EQ(load_and_read(0), 0xFFFF0000u);
    const std::string kept = kept_file();
    ASSERT_FALSE(kept.empty()) << "the first load keeps the picture";
    // Level 0 and its four reductions, 4 bytes a texel, after a 40-byte header.
    const uintmax_t whole = 40 + 4 * (64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4);
    // The five levels hold 5456 texels, so the file is 40 + 21824 = 21864 bytes.
    EXPECT_EQ(std::filesystem::file_size(kept), whole);

    // The cases run in order on the same kept file, each starting from what the last one left. The
    // blue picture saved by the second is why the third and fourth expect blue, so they cannot be
    // reordered freely.
    const struct Case {
        const char* what;
        void (*change)(const std::string& kept);
        uint32_t expected;  // texel (1, 1) of slice 0 at level 2
        bool logged;        // the broken-copy line
    } cases[] = {
        {"a later load reads the kept copy",
         [](const std::string& k) {
             // Texel (1, 1) of level 2 in the kept copy made green: the load shows it.
             std::fstream f(k, std::ios::in | std::ios::out | std::ios::binary);
             // Skips the header and levels 0 and 1 (40 + 20480 bytes), then one row of 16 texels
             // and one texel more (68 bytes), landing at byte 20588. Opening for both reading and
             // writing leaves the rest of the file intact.
             f.seekp(40 + 4 * (64 * 64 + 32 * 32) + 4 * (16 + 1));
             const uint8_t green[4] = {0, 0xFF, 0, 0xFF};
             f.write(reinterpret_cast<const char*>(green), 4);
         },
         0xFF00FF00u, false},
        {"a changed picture is kept again",
         [](const std::string&) {
             Image blue;
             ASSERT_TRUE(make_image(blue, 16, 16, kImageFormatA8R8G8B8));
             // The new picture differs from the red one in size as well as colour. The old copy is
             // outdated but not broken, so no log line is expected.
             for (size_t i = 0; i < blue.bytes.size(); i += 4) blue.bytes[i] = blue.bytes[i + 3] = 0xFF;
             ASSERT_TRUE(save_png("scenery/tex/red.png", blue));
         },
         0xFF0000FFu, false},
        {"a short copy is made again",
         [](const std::string& k) { std::filesystem::resize_file(k, 1000); }, 0xFF0000FFu, true},
        {"a copy of another kind is made again",
         [](const std::string& k) {
             std::ofstream f(k, std::ios::binary | std::ios::trunc);
             // The length is exactly that of a good copy, so only the contents can show that the
             // file is wrong.
             f << std::string(size_t(40 + 4 * (64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4)), 'x');
         },
         0xFF0000FFu, true},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that a "is broken" line from an earlier case cannot satisfy or
        // spoil the check below.
        app().log.clear();
        c.change(kept);
        // Level 2 is read because the first case changes a texel only there.
        EXPECT_EQ(load_and_read(2), c.expected) << c.what;
        EXPECT_EQ(log_text().find("is broken") != std::string::npos, c.logged) << c.what << "\n" << log_text();
        EXPECT_EQ(std::filesystem::file_size(kept), whole) << c.what;
    }
}

TEST_F(LandTextures, BumpLightsByTheUnnormalisedSunVector) {
    land->textures.class_count = 1;
    // Without an image name the slice loads white. The loop below then overwrites slice 0 with
    // known greys.
    land->textures.classes[0].image[0] = '\0';
    ASSERT_TRUE(land->land_load_textures());
    ASSERT_TRUE(land->land_load_dense_textures());
    RenderDevice& d = *app().device;
    const int last = int(kTestTextureSize) - 1;
    for (TextureHandle t : {land->land_textures[0], land->dense_texture}) {
        for (int r = 0; r <= last; ++r)
            for (int c = 0; c <= last; ++c) set_texel(d, t, 0, r, c, grey(100));
        // One texel raised by 10 tilts the normal of its left neighbour. The texel to its right,
        // (0, 2), stays flat, so the slope is taken towards the next column and not the previous
        // one.
        set_texel(d, t, 0, 0, 1, grey(110));
        // The same step in the last row but one, to show what the last row, which has none after
        // it, does.
        set_texel(d, t, 0, last - 1, 6, grey(110));
    }
    Light sun;
    // The vector's length is about 2.24, so the two ways of lighting are told apart: used as it
    // is, texel (0, 0) becomes 67, while normalised it would be about 30.
    sun.direction = Vec3{2, -1, 0};  // L = (-2, 1, 0)
    scene_proxy().sun_light = &sun;
    scene_proxy().time_of_day = 15;
    // Products are cut down, not rounded: 100 * 0.679 = 67.9 gives 67, and 100 * 0.517 = 51.7
    // gives 51 in the dense volume.
    land->land_apply_bump();
    // The proxy holds a pointer to a local, so it is cleared before the light goes out of scope.
    scene_proxy().sun_light = nullptr;
    // Texel (0, 0): N = (30, 192, 0) / 194.3; f = (-60 + 192) / 194.3 = 0.679 (0.304 with L normalised).
    EXPECT_EQ(texel(d, land->land_textures[0], 0, 0, 0), grey(67));
    // On flat ground N = (0, 192, 0) and f = 192 / 192 = 1, so the grey is unchanged.
    EXPECT_EQ(texel(d, land->land_textures[0], 0, 0, 2), grey(100)) << "flat";
    // The last row takes the factors of the row above.
    EXPECT_EQ(texel(d, land->land_textures[0], 0, last - 1, 5), grey(67));
    // Row 63 is all 100, so by its own slope this texel would stay 100. The 67 can only come from
    // the factor of row 62.
    EXPECT_EQ(texel(d, land->land_textures[0], 0, last, 5), grey(67));
    EXPECT_EQ(texel(d, land->land_textures[0], 0, last, 4), grey(100));
    // The dense volume's flat normal is lower (128): f = (-60 + 128) / 131.5.
    EXPECT_EQ(texel(d, land->dense_texture, 0, 0, 0), grey(51));
    EXPECT_FLOAT_EQ(land->bump_time, 15);
}

// Where the class programs run the class and detail textures are arrays, which
// they read a layer at a time; a device without arrays gets volumes, which
// the same programs and the fixed-function stages read.
TEST_F(LandTextures, ClassTexturesAreArraysWhereTheClassProgramsReadThem) {
    ASSERT_TRUE(register_terrain_programs());
    // The array case depends on this program, so the test stops here if it is unavailable.
    ASSERT_TRUE(app().device->program_available(kLandClassPixelProgram));
    const struct Case {
        uint32_t array_layers;  // the device's
        TextureKind kind;
    } cases[] = {{256, TextureKind::texture_array}, {0, TextureKind::volume}};
    for (const Case& c : cases) {
        // A fresh land per case, replaced while the old device still exists. The neighbours'
        // pointer must follow at once, and the size and class count from SetUp have to be given
        // again.
        land.reset(new LandObject);
        neighbours().land = land.get();
        land->texture_size = int32_t(kTestTextureSize);
        land->textures.class_count = 1;
        app().device.reset();
        DeviceCaps caps = adapter->caps();
        caps.max_array_layers = c.array_layers;
        // The capabilities are set before the device is created, so that the new device is made
        // with this case's layer limit.
        adapter->set_caps(caps);
        app().device = adapter->create_device(&window, PresentParameters{});
        ASSERT_TRUE(app().device);
        ASSERT_TRUE(land->land_load_textures());
        ASSERT_TRUE(land->land_load_dense_textures());
        for (TextureHandle t : {land->land_textures[0], land->land_textures[kLandTextureLevels - 1], land->dense_texture}) {
            SurfaceDesc desc;
            ASSERT_TRUE(app().device->get_level_desc(t, 0, desc));
            EXPECT_EQ(desc.kind, c.kind) << c.array_layers;
            // For an array the depth is its layer count, so one check serves both kinds.
            EXPECT_EQ(desc.depth, uint32_t(kTextureSlices));
            EXPECT_EQ(texel(*app().device, t, 0, 0, 0), 0xFFFFFFFFu) << "a class without an image: white";
        }
    }
}
