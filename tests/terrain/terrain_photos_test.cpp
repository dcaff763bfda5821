// Photo textures: reading "photos.txt", which near patches show which photo
// with which coordinates, the class-map marks, and bad entries.
#include <cmath>

#include "land_fixture.h"

namespace {

struct ParseCase {
    const char* what;
    const char* text;
    int count;
    int32_t clip;
    // One bit per bound: the cases with a single bound show west as 1 and east as 2, and 15 means
    // all four were read.
    uint8_t first_bounds;  // bounds_read of the first entry
    const char* first_name;
};

TEST(PhotosTxt, ReadsNamesBoundsAndTheClipKey) {
    // Bounds go to the entry being filled, which is entry 0 even before a name appears. So bounds
    // ahead of the first name belong to that name, and a lone west bound leaves a count of 0 but
    // bit 1 set in entry 0. A name that is too long still counts as an entry.
    const ParseCase cases[] = {
        {"one photo", "a.jpg [name]\n1 [west]\n2 [east]\n4 [north]\n3 [south]\n", 1, 0, 15, "a.jpg"},
        {"clip key", "1 [clip_photos]\na.jpg [name]\n", 1, 1, 0, "a.jpg"},
        {"a comment after the key skips the line", "a.jpg [name]\n1 [west] // edge\n2 [east]\n", 1, 0, 2, "a.jpg"},
        {"keys compared exactly", "a.jpg [Name]\nb.jpg [name]\n1 [West]\n", 1, 0, 0, "b.jpg"},
        {"bounds before the first name", "1 [west]\n2 [east]\na.jpg [name]\n4 [north]\n3 [south]\n", 1, 0, 15,
         "a.jpg"},
        {"no name line", "1 [west]\n", 0, 0, 1, ""},
        {"a name over 39 characters is left empty",
         "0123456789012345678901234567890123456789.jpg [name]\n", 1, 0, 0, ""},
        {"garbage", "\x01\x02[[]]\n[name\n]]\n[west]\n", 0, 0, 0, ""},
    };
    for (const ParseCase& c : cases) {
        // Fresh entries for each case, so names and bound bits from the case before cannot satisfy
        // the checks.
        PhotoEntry e[kMaxPhotos];
        int32_t clip = 0;
        const std::string text = c.text;
        EXPECT_EQ(parse_photos_txt(text.data(), text.size(), e, clip), c.count) << c.what;
        EXPECT_EQ(clip, c.clip) << c.what;
        EXPECT_EQ(e[0].bounds_read, c.first_bounds) << c.what;
        EXPECT_STREQ(e[0].name, c.first_name) << c.what;
    }
    // The first case's bounds land in their own fields.
    PhotoEntry e[kMaxPhotos];
    int32_t clip = 0;
    const std::string one = cases[0].text;
    ASSERT_EQ(parse_photos_txt(one.data(), one.size(), e, clip), 1);
    EXPECT_EQ(e[0].west, 1);
    EXPECT_EQ(e[0].east, 2);
    EXPECT_EQ(e[0].north, 4);
    EXPECT_EQ(e[0].south, 3);
}

TEST(PhotosTxt, EntriesAfterTheSixtyFourthAreNeverWritten) {
    std::string text;
    // Each west bound equals its entry's number, so a value that lands in the wrong entry shows.
    for (int i = 0; i < 70; ++i) text += "p" + std::to_string(i) + ".jpg [name]\n" + std::to_string(i) + " [west]\n";
    PhotoEntry e[kMaxPhotos + 1];
    // A sentinel one past the last entry the parser may fill; it must still be -7 afterwards.
    e[kMaxPhotos].west = -7;
    int32_t clip = 0;
    EXPECT_EQ(parse_photos_txt(text.data(), text.size(), e, clip), kMaxPhotos);
    EXPECT_STREQ(e[63].name, "p63.jpg");
    // The bounds of names 64 to 69 must be dropped with their names; if they fell into the last
    // entry, this would read 69.
    EXPECT_EQ(e[63].west, 63);
    EXPECT_EQ(e[kMaxPhotos].west, -7);
}

// A flat 512 x 512 grid of 30 m cells with the camera over its middle, so
// that near patch (j, k) covers grid rows 32 j .. and columns 32 k ...
class PhotoTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        app().use_photos = 1;
        give_grid(kSide, kSide, 30, std::vector<int16_t>(size_t(kSide) * kSide, 50));
        // Class 3 has bit 0x80 clear, so marked() starts from 0.
        classes.assign(size_t(kSide) * kSide, 3);
        land->land_pass_grid_to_terrain();
        // The terrain holds a plain pointer into the vector, so classes must not be resized during
        // a test.
        terrain().class_map = classes.data();
        place_camera(256 * 30, 500, 256 * 30);
    }
    void TearDown() override {
        // One test switches photos off, so the setting is put back here.
        app().use_photos = 1;
        LandTest::TearDown();
    }
    Terrain& terrain() { return land->terrain; }

    // Builds the patches and runs the first LOD update with these photos.
    void build(std::initializer_list<std::array<int32_t, 4>> rects, int32_t clip = 0) {
        Terrain& t = terrain();
        // Starting from 0 lets a test call build() again with other photos in place of the earlier
        // ones.
        t.photo_count = 0;
        for (const auto& r : rects) {
            // A rectangle is west column, south row, east column, north row, with the east and
            // north ends exclusive: 64 to 128 covers columns 64..127.
            std::copy(r.begin(), r.end(), t.photo_rect[t.photo_count]);
            std::snprintf(t.photo_names[t.photo_count], kPhotoNameSize, "missing%d.jpg", t.photo_count);
            ++t.photo_count;
        }
        t.clip_photos = clip;
        t.terrain_build_patches();
        t.terrain_reset_origin();
        t.rebuild = true;
        t.terrain_frame_move();
        // The tests work out patch (j, k) as starting at row 32 j and column 32 k, which holds
        // only while both offsets are 0.
        ASSERT_EQ(t.col_offset, 0);
        ASSERT_EQ(t.row_offset, 0);
        t.terrain_assign_photos();
    }
    // Patches are stored row by row, near_count to a row. The value is 0 for no photo, otherwise
    // the photo's index plus one.
    int32_t photo(int32_t j, int32_t k) { return terrain().photo_of_patch[size_t(j * terrain().near_count + k)]; }
    // u and v of a near patch's first (south-west) and last (north-east) vertex.
    std::array<float, 4> corners(int32_t j, int32_t k) {
        const TerrainPatch& p = *terrain().near_patch(j, k);
        auto* v = static_cast<TerrainVertex*>(app().device->lock(p.vertex_buffer, 0, 0, 0));
        // The values are copied out while the buffer is locked, because v must not be read after
        // the unlock.
        const std::array<float, 4> out{v[0].u, v[0].v, v[p.vertex_count - 1].u, v[p.vertex_count - 1].v};
        app().device->unlock(p.vertex_buffer);
        return out;
    }
    int marked() const {
        int n = 0;
        for (uint8_t c : classes) n += (c & 0x80) != 0;
        return n;
    }

    static constexpr int kSide = 512;
    std::vector<uint8_t> classes;
};

TEST_F(PhotoTest, PatchesInsideAPhotoSpanItFromWestToEastAndSouthToNorth) {
    build({{64, 32, 128, 96}});  // columns 64..127, rows 32..95: patches (1..2, 2..3)
    // The loops run one patch past the photo on every side, so a photo spilling over its edge is
    // caught.
    for (int32_t j = 0; j < 5; ++j)
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(photo(j, k), (j >= 1 && j <= 2 && k >= 2 && k <= 3) ? 1 : 0) << j << "," << k;
    // Patch (1, 2) starts at column 64, row 32, and patch (2, 3) ends at column 128, row 96, so
    // these two vertices are opposite corners of the photo.
    const auto sw = corners(1, 2), ne = corners(2, 3);
    EXPECT_NEAR(sw[0], 0, 1e-5);  // u 0 at the west edge
    EXPECT_NEAR(sw[1], 1, 1e-5);  // v 1 at the south edge
    EXPECT_NEAR(ne[2], 1, 1e-5);
    EXPECT_NEAR(ne[3], 0, 1e-5);
    EXPECT_EQ(marked(), 0) << "marks only with clipping";
}

TEST_F(PhotoTest, APartlyCoveredPatchTakesThePhotoUnlessClipped) {
    build({{80, 40, 100, 60}});
    EXPECT_EQ(photo(1, 2), 1);
    const auto c = corners(1, 2);
    // The patch starts at column 64, row 32, before the photo's 80 and 40: u is -16 / 20 = -0.8
    // and v is 1 + 8 / 20 = 1.4.
    EXPECT_NEAR(c[0], (64 - 80) / 20.0f, 1e-4);  // coordinates run outside 0..1
    EXPECT_NEAR(c[1], 1 - (32 - 40) / 20.0f, 1e-4);

    build({{80, 40, 100, 60}}, 1);
    EXPECT_EQ(photo(1, 2), 0);
    EXPECT_EQ(marked(), 0) << "no whole patch inside it";
}

TEST_F(PhotoTest, TheLaterOfTwoPhotosWinsWhereTheyOverlap) {
    // The overlap is columns 96..127 and rows 64..95, exactly patch (2, 3).
    build({{64, 32, 128, 96}, {96, 64, 160, 128}});
    EXPECT_EQ(photo(1, 2), 1);
    EXPECT_EQ(photo(2, 3), 2);
    EXPECT_EQ(photo(3, 4), 2);
    // The second photo starts at column 96, so u is 0 here; the first photo's mapping would give
    // (96 - 64) / 64 = 0.5.
    EXPECT_NEAR(corners(2, 3)[0], 0, 1e-5);
}

TEST_F(PhotoTest, ClippingMarksWholePatchesWhilePhotosAreOn) {
    // Columns 40..135, rows 10..100: whole patches over columns 64..127 and rows 32..95.
    build({{40, 10, 135, 100}}, 1);
    // Patch (0, 1) starts at column 32 and row 0, outside the photo's west and south edges; patch
    // (2, 4) runs to column 159, past its east edge.
    EXPECT_EQ(photo(0, 1), 0);
    EXPECT_EQ(photo(1, 2), 1);
    EXPECT_EQ(photo(2, 3), 1);
    EXPECT_EQ(photo(2, 4), 0);
    EXPECT_EQ(marked(), 64 * 64);
    EXPECT_NE(classes[size_t(32 * kSide + 64)] & 0x80, 0);
    // Row 31 lies inside the photo's rectangle but in a patch that is only partly covered, so
    // marks follow whole patches, not the rectangle.
    EXPECT_EQ(classes[size_t(31 * kSide + 64)] & 0x80, 0);

    app().use_photos = 0;
    // The patches are not rebuilt here, so this call itself has to clear the old marks and write
    // the plain coordinates back.
    terrain().terrain_assign_photos();
    EXPECT_EQ(marked(), 0);
    const auto c = corners(1, 2);
    EXPECT_NEAR(c[0], 0, 1e-5);  // the plain mapping again
    EXPECT_NEAR(c[1], 0, 1e-5);
}

TEST_F(PhotoTest, RectanglesOutsideTheGridAreMarkedOnlyInsideIt) {
    build({{-100, -64, 64, 64}, {480, 480, 9000, 9000}}, 1);
    // Inside the grid the first rectangle keeps columns and rows 0..63 and the second 480..511,
    // which is patch (15, 15): 4096 + 1024 marks.
    EXPECT_EQ(marked(), 64 * 64 + 32 * 32);
    EXPECT_EQ(photo(0, 0), 1);
    EXPECT_EQ(photo(15, 15), 2);
}

TEST_F(PhotoTest, BadEntriesAreSkippedWithALogLine) {
    // The scenery name selects the folder, so photos.txt is read from scenery/d.
    scene_proxy().scenery_name[0] = 'd';
    scene_proxy().scenery_name[1] = '\0';
    Terrain& t = terrain();
    t.west = 10, t.east = 10.2f, t.south = 45, t.north = 45.14f;
    write_text("scenery/d/photos.txt",
               "../up.jpg [name]\n10 [west]\n10.1 [east]\n45.1 [north]\n45 [south]\n"
               "nobound.jpg [name]\n10 [west]\n10.1 [east]\n45.1 [north]\n"
               "flat.jpg [name]\n10 [west]\n10.1 [east]\n45 [north]\n45 [south]\n"
               "huge.jpg [name]\n1e30 [west]\n10.1 [east]\n45.1 [north]\n45 [south]\n"
               "good.jpg [name]\n10.05 [west]\n10.1 [east]\n45.1 [north]\n45.05 [south]\n");
    ASSERT_TRUE(t.terrain_read_photos());
    // Three of the five entries go: one name has a path, one lacks its south bound, one has north
    // equal to south. The other two close up from index 0 in file order. The 1e30 bound does not
    // cost huge.jpg its place, though it is beyond any 32-bit integer and has to be limited.
    ASSERT_EQ(t.photo_count, 2);
    EXPECT_STREQ(t.photo_names[0], "huge.jpg");
    EXPECT_STREQ(t.photo_names[1], "good.jpg");
    // A bound far outside is held within reach of the grid, never wrapped.
    EXPECT_LE(std::abs(t.photo_rect[0][0]), 4 * kMaxGridSide);
    const std::string log = log_text();
    EXPECT_NE(log.find("not a plain file name"), std::string::npos);
    EXPECT_NE(log.find("nobound.jpg skipped"), std::string::npos);
    EXPECT_NE(log.find("flat.jpg skipped"), std::string::npos);
}

}  // namespace
