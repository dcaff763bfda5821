#include "app/texture_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/texture_load.h"
#include "platform/files.h"
#include "platform/image.h"
#include "texture_fixture.h"

namespace fs = std::filesystem;

namespace {

// The cache on a null render device; the current folder holds small images.
class TextureCacheTest : public TextureFixture {
protected:
    void TearDown() override {
        cache_.release_all(device.get());
        TextureFixture::TearDown();
    }
    // A 4 x 4 PNG: texel (0, 0) opaque black, (1, 0) the colour given, the rest grey.
    static void write_png(const char* path, uint32_t second = 0xFF1E3C5A) {
        Image img;
        ASSERT_TRUE(make_image(img, 4, 4, kImageFormatA8R8G8B8));
        for (uint32_t i = 0; i < 16; ++i) {
            uint32_t c = i == 0 ? 0xFF000000u : i == 1 ? second : 0xFF808080u;
            std::memcpy(&img.bytes[i * 4], &c, 4);
        }
        ASSERT_TRUE(save_png(path, img));
    }
    SurfaceDesc desc(TextureHandle t, uint32_t level = 0) {
        SurfaceDesc d;
        EXPECT_TRUE(device->get_level_desc(t, level, d));
        return d;
    }
    uint32_t texel(TextureHandle t, uint32_t x, uint32_t y) { return texel32(t, x, y); }
    bool load(const char* path, TextureHandle& out, int kind, bool use_cache = true) {
        return cache_.load_cached_texture(device.get(), flags_, path, out, kind, use_cache);
    }

    TextureCache cache_;
    TextureLoadFlags flags_;
};

TEST_F(TextureCacheTest, SharedTextureIsFreedOnlyByItsLastHolder) {
    write_png("a.png");
    TextureHandle first, second, other_kind;
    ASSERT_TRUE(load("a.png", first, kTextureKindPlain));
    ASSERT_TRUE(load("a.png", second, kTextureKindPlain));
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache_.reference_count(first), 2);
    ASSERT_TRUE(load("a.png", other_kind, kTextureKindKeyed));  // same name, other kind: other slot
    EXPECT_FALSE(other_kind == first);
    EXPECT_EQ(cache_.used_slots(), 2);

    TextureHandle kept = first;
    EXPECT_FALSE(cache_.release_cached_texture(device.get(), first));
    EXPECT_FALSE(bool(first));
    EXPECT_TRUE(device->alive(kept));
    EXPECT_TRUE(cache_.release_cached_texture(device.get(), second));
    EXPECT_FALSE(device->alive(kept));
    EXPECT_EQ(cache_.used_slots(), 1);
    TextureHandle none;
    EXPECT_TRUE(cache_.release_cached_texture(device.get(), none));

    // Without the cache flag every load is its own texture, released at once.
    TextureHandle a, b;
    ASSERT_TRUE(load("a.png", a, kTextureKindPlain, false));
    ASSERT_TRUE(load("a.png", b, kTextureKindPlain, false));
    EXPECT_FALSE(a == b);
    TextureHandle a_copy = a;
    EXPECT_TRUE(cache_.release_cached_texture(device.get(), a));
    EXPECT_FALSE(device->alive(a_copy));
    EXPECT_TRUE(cache_.release_cached_texture(device.get(), b));
}

TEST_F(TextureCacheTest, KindsChooseFormatLevelsAndTexels) {
    write_png("a.png");
    write_png("b.dds.png");  // a name containing ".dds" loads as A8R8G8B8 whatever the kind
    write_png("bright.png", 0xFF1E3C5A);  // (30, 60, 90)
    write_png("glow.png", 0xFFC8C8C8);    // (200, 200, 200)
    struct Case {
        const char* path;
        int kind;
        bool mipmaps, keep;
        uint32_t format, levels;
    } cases[] = {
        {"a.png", kTextureKindPlain, true, false, fmt_r5g6b5, 3},
        {"a.png", kTextureKindPlain, false, false, fmt_r5g6b5, 1},
        {"a.png", kTextureKindKeyed, true, false, fmt_a1r5g5b5, 3},
        {"a.png", kTextureKindPlain, false, true, fmt_a8r8g8b8, 1},  // the file's own format
        {"b.dds.png", kTextureKindKeyed, true, false, fmt_a8r8g8b8, 3},
        {"bright.png", kTextureKindBrightness, true, false, fmt_a8r8g8b8, 1},
        {"glow.png", kTextureKindGlow, true, false, fmt_a8r8g8b8, 1},
        {"a.png", kTextureKindRelief, true, false, fmt_a8r8g8b8, 1},
    };
    for (const Case& c : cases) {
        flags_.use_mipmaps = c.mipmaps;
        flags_.keep_texture_format = c.keep;
        TextureHandle t;
        ASSERT_TRUE(load(c.path, t, c.kind, false)) << c.path;
        SurfaceDesc d = desc(t);
        EXPECT_EQ(d.format, c.format) << c.path << " kind " << c.kind;
        EXPECT_EQ(d.levels, c.levels) << c.path << " kind " << c.kind;
        EXPECT_EQ(d.width, 4u);
        (void)cache_.release_cached_texture(device.get(), t);
    }

    TextureHandle t;
    ASSERT_TRUE(load("bright.png", t, kTextureKindBrightness));
    EXPECT_EQ(texel(t, 1, 0), 0x3CFFFFFFu);  // white with alpha (30 + 60 + 90) / 3 = 60
    EXPECT_EQ(texel(t, 0, 0), 0x00FFFFFFu);  // keyed black: alpha 0
    ASSERT_TRUE(load("glow.png", t, kTextureKindGlow));
    EXPECT_EQ(texel(t, 1, 0), 0xFFC8C8C8u);  // 600 / 2 limited to 255, colour kept
    ASSERT_TRUE(load("b.dds.png", t, kTextureKindKeyed));
    EXPECT_EQ(texel(t, 0, 0), 0xFF000000u);  // ".dds": no colour key
}

TEST_F(TextureCacheTest, FailedLoadIsTriedAgainOnceTheFileExists) {
    TextureHandle t;
    EXPECT_FALSE(load("late.png", t, kTextureKindPlain));
    EXPECT_FALSE(bool(t));
    EXPECT_EQ(cache_.used_slots(), 0);
    write_png("late.png");
    EXPECT_TRUE(load("late.png", t, kTextureKindPlain));
    EXPECT_EQ(cache_.reference_count(t), 1);

    // A corrupt file fails cleanly too.
    FILE* f = std::fopen("bad.png", "wb");
    std::fputs("\x89PNG\r\n\x1a\nshort", f);
    std::fclose(f);
    EXPECT_FALSE(load("bad.png", t, kTextureKindPlain));
}

TEST_F(TextureCacheTest, FileLargerThanTheDeviceIsRefusedFromItsHeader) {
    write_png("big.png");  // 4 x 4
    DeviceCaps caps = adapter->caps();
    caps.max_texture_width = caps.max_texture_height = 2;
    adapter->set_caps(caps);
    device.reset();
    PresentParameters params;
    params.back_buffer_width = params.back_buffer_height = 64;
    device = adapter->create_device(&window, params);
    ASSERT_NE(device, nullptr);
    TextureHandle t;
    for (int kind : {kTextureKindPlain, kTextureKindBrightness, kTextureKindRelief})
        EXPECT_FALSE(load("big.png", t, kind)) << kind;
    EXPECT_EQ(cache_.used_slots(), 0);
}

TEST_F(TextureCacheTest, FullCacheAndLongPathsLoadUncached) {
    write_png("a.png");
    std::vector<TextureHandle> held;
    // Fill every slot: one file under 1024 names.
    for (int i = 0; i < kTextureCacheSize; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "t%04d.png", i);
        if (i < 3) write_png(path);
        else fs::create_symlink("t0000.png", path);
        TextureHandle t;
        ASSERT_TRUE(load(path, t, kTextureKindPlain)) << i;
        held.push_back(t);
    }
    EXPECT_EQ(cache_.used_slots(), kTextureCacheSize);
    TextureHandle extra;
    ASSERT_TRUE(load("a.png", extra, kTextureKindPlain));  // works, uncached
    EXPECT_EQ(cache_.reference_count(extra), 0);
    EXPECT_EQ(cache_.used_slots(), kTextureCacheSize);
    TextureHandle extra_copy = extra;
    EXPECT_TRUE(cache_.release_cached_texture(device.get(), extra));
    EXPECT_FALSE(device->alive(extra_copy));

    // A freed slot is taken by the next load.
    EXPECT_TRUE(cache_.release_cached_texture(device.get(), held[5]));
    ASSERT_TRUE(load("a.png", extra, kTextureKindPlain));
    EXPECT_EQ(cache_.reference_count(extra), 1);

    // A path too long for a slot's name loads uncached.
    std::string long_path = std::string(130, 'x') + ".png";
    write_png(long_path.c_str());
    TextureHandle t1, t2;
    ASSERT_TRUE(load(long_path.c_str(), t1, kTextureKindPlain));
    ASSERT_TRUE(load(long_path.c_str(), t2, kTextureKindPlain));
    EXPECT_FALSE(t1 == t2);
    EXPECT_EQ(cache_.reference_count(t1), 0);
    EXPECT_TRUE(cache_.release_cached_texture(device.get(), t1));
    EXPECT_TRUE(cache_.release_cached_texture(device.get(), t2));

    cache_.release_all(device.get());
    EXPECT_EQ(cache_.used_slots(), 0);
    for (TextureHandle t : held) EXPECT_FALSE(device->alive(t));
}

TEST_F(TextureCacheTest, MarkersPickTheKindAndTheExtensionIsFound) {
    struct Case {
        const char* name;
        int kind;
    } kinds[] = {{"plain.bmp", 0}, {"a_b.bmp", 1}, {"a=b", 2}, {"a#b", 3}, {"a$b", 4}, {"Wing_$.BMP", 4},
                 {"x$_#", 4}, {"x#=_", 3}};
    for (const Case& c : kinds) EXPECT_EQ(texture_kind_from_name(c.name), c.kind) << c.name;

    write_png("models/wing_$.jpg");  // content is PNG; the loader goes by content
    TextureHandle t;
    EXPECT_EQ(cache_.load_texture_by_marker(device.get(), flags_, "Models", "Wing_$.BMP", t, true), 4);
    ASSERT_TRUE(bool(t));
    EXPECT_EQ(cache_.reference_count(t), 1);
    TextureHandle again;
    EXPECT_EQ(cache_.load_texture_by_marker(device.get(), flags_, "MODELS", "wing_$.bmp", again, true), 4);
    EXPECT_EQ(again, t);  // the same found path "models\wing_$.jpg"

    TextureHandle missing;
    EXPECT_EQ(cache_.load_texture_by_marker(device.get(), flags_, "models", "none_$.bmp", missing, true), 0);
    EXPECT_FALSE(bool(missing));
}

TEST_F(TextureCacheTest, ReliefTilesBumpAndFilledTextures) {
    // Relief: a flat grey area keeps a shade of (0 + 200 + 0) / 200 = 1.
    Image flat;
    ASSERT_TRUE(make_image(flat, 4, 4, kImageFormatA8R8G8B8));
    for (uint32_t i = 0; i < 16; ++i) {
        uint32_t c = 0xFF646464;
        std::memcpy(&flat.bytes[i * 4], &c, 4);
    }
    uint32_t brighter = 0xFF6E6E6E;  // right neighbour of (1, 0) is 30 brighter in sum
    std::memcpy(&flat.bytes[2 * 4], &brighter, 4);
    Image shaded = flat;
    shade_relief(shaded);
    uint32_t c11, c10;
    std::memcpy(&c11, &shaded.bytes[(1 * 4 + 1) * 4], 4);
    std::memcpy(&c10, &shaded.bytes[1 * 4], 4);
    EXPECT_EQ(c11, 0xFF646464u);
    // (30, 200, 0) / |.| dotted with (1, 1, 1) = 230 / 202.24 = 1.137: 100 -> 113.
    EXPECT_EQ(c10, 0xFF717171u);

    // Tiles: 8 x 4 into 2 columns and 1 row, element 0 the left half.
    Image wide;
    ASSERT_TRUE(make_image(wide, 8, 4, kImageFormatA8R8G8B8));
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            uint32_t c = x < 4 ? 0xFF0000FFu : 0xFFFF0000u;
            std::memcpy(&wide.bytes[(y * 8 + x) * 4], &c, 4);
        }
    ASSERT_TRUE(save_png("wide.png", wide));
    TextureHandle tiles[2];
    ASSERT_TRUE(load_texture_tiles(device.get(), "wide.png", tiles, 2, 1));
    EXPECT_EQ(desc(tiles[0]).width, 4u);
    EXPECT_EQ(texel(tiles[0], 3, 3), 0xFF0000FFu);
    EXPECT_EQ(texel(tiles[1], 0, 0), 0xFFFF0000u);
    EXPECT_FALSE(load_texture_tiles(device.get(), "missing.png", tiles, 2, 1));

    // Bump from a height map: left blue 10, right blue 15 gives U = 2.
    Image height;
    ASSERT_TRUE(make_image(height, 3, 1, kImageFormatA8R8G8B8));
    const uint32_t row[3] = {0xFF00000A, 0xFF000080, 0xFF00000F};
    std::memcpy(height.bytes.data(), row, 12);
    ASSERT_TRUE(save_png("height.png", height));
    TextureHandle bump;
    ASSERT_TRUE(load_bump_map(device.get(), "height.png", bump, false, false));
    EXPECT_EQ(desc(bump).format, fmt_v8u8);
    LockedRect locked;
    ASSERT_TRUE(device->lock_rect(bump, 0, 0, nullptr, lock_readonly, locked));
    auto* uv = static_cast<int8_t*>(locked.bits);
    EXPECT_EQ(uv[2], 2);   // texel 1: (15 - 10) / 2
    EXPECT_EQ(uv[3], 0);   // one row: above and below are itself
    EXPECT_EQ(uv[0], 56);  // texel 0 wraps: left is texel 2 (15), right 128: (128 - 15) / 2
    device->unlock_rect(bump, 0, 0);
    device->release(bump);

    TextureHandle white;
    ASSERT_TRUE(create_filled_texture(device.get(), white, 32, 32, true, 0xFFFFFF00));
    EXPECT_EQ(texel(white, 31, 31), 0xFFFFFF00u);
    device->release(white);
    for (TextureHandle t : tiles) device->release(t);
}

// The textures made from pictures share one budget whichever load makes
// them: one that would pass it is refused with a line naming it (before its
// decode too), a picture released gives its room back, and a new device
// starts with the whole budget.
TEST_F(TextureCacheTest, PicturesShareOneBudget) {
    // The program's device, which the question before a decode asks about.
    App& a = app();
    a.adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
    PresentParameters params;
    params.back_buffer_width = params.back_buffer_height = 64;
    a.device = a.adapter->create_device(nullptr, params);
    ASSERT_TRUE(a.device);
    RenderDevice* program = a.device.get();

    constexpr uint64_t kPicture = 256 * 256 * 4;
    set_picture_budget(4 * kPicture);
    Image picture;
    ASSERT_TRUE(make_image(picture, 256, 256, kImageFormatA8R8G8B8));
    TextureHandle held[4];
    for (TextureHandle& t : held) ASSERT_TRUE(create_texture_from_image(program, picture, t, "a.jpg"));
    a.log.clear();
    TextureHandle fifth;
    EXPECT_FALSE(create_texture_from_image(program, picture, fifth, "fifth.jpg"));
    EXPECT_FALSE(fifth);
    std::string log(kLogBufferSize, '\0');
    a.log.copy_text(log.data(), log.size());
    EXPECT_NE(log.find("Picture fifth.jpg refused: 1 MB more would pass the 1 MB all pictures share"), std::string::npos)
        << log.c_str();
    // Asked before decoding, the same answer: none while full, room once one goes.
    EXPECT_FALSE(picture_room(kPicture, "undecoded.jpg"));
    program->release(held[2]);
    EXPECT_TRUE(picture_room(kPicture, "undecoded.jpg"));
    EXPECT_TRUE(create_texture_from_image(program, picture, held[2], "again.jpg"));

    // Another device starts with the whole budget.
    TextureHandle first;
    EXPECT_TRUE(create_texture_from_image(device.get(), picture, first, "other.jpg"));
    device->release(first);
    set_picture_budget(kPictureBudget);
    a.release_device();
}

}  // namespace
