// The demo's scenery objects: the airfield at Brannock Field (runway,
// taxiway and apron surfaces, hangars, tower, windsock, approach and runway
// lights with a slope indicator, a beacon, a searchlight), the road and
// track to the village with its houses, church, farm, windmill and lights,
// trees, harbour lights and buoys in the bay, the surf on the beach; the tile
// lists of the automatic objects; the harbour's sub-scenery. Models are .x
// files built from primitives (with night variants whose windows are lit),
// textures are painted here.
#include "objects_content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image.h"
#include "platform/xfile.h"
#include "content_file.h"
#include "vehicle_shapes.h"

namespace {

constexpr double kPi = 3.14159265358979;

// ---- Textures ----

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float grain(uint32_t x, uint32_t y, uint32_t seed) { return float(hash(x, y, seed) & 0xFFFF) / 65535.0f; }

bool write_textures(const std::string& world, const std::string& demo) {
    // A light: a white core with a soft halo, all in alpha.
    const bool light = write_painted_dds(world + "/graphics/light.dds", 64, [](float u, float v, uint32_t, uint32_t) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        const float a = std::fmax(0.0f, 1 - r);
        return content_argb(std::fmin(1.0f, a * a * 1.6f + (r < 0.18f ? 1.0f : 0.0f)), 1, 1, 1);
    });
    // Asphalt with white edge and centre stripes across v (u runs along the runway).
    const auto asphalt = [](uint32_t x, uint32_t y) { return 0.24f + 0.06f * grain(x, y, 11); };
    const bool runway = write_painted_dds(demo + "/runway.dds", 256, [&](float u, float v, uint32_t x, uint32_t y) {
        float g = asphalt(x, y);
        const bool edge = v < 0.03f || v > 0.97f;
        const bool centre = std::fabs(v - 0.5f) < 0.012f && std::fmod(u * 40, 1.0f) < 0.5f;
        const bool threshold = (u < 0.02f || u > 0.98f) && std::fmod(v * 16, 1.0f) < 0.6f;
        if (edge || centre || threshold) g = 0.92f;
        return content_argb(1, g, g, g);
    });
    const bool taxiway = write_painted_dds(demo + "/taxiway_patch.dds", 128, [&](float, float v, uint32_t x, uint32_t y) {
        const float g = asphalt(x, y) + 0.03f;
        if (std::fabs(v - 0.5f) < 0.02f) return content_argb(1, 0.85f, 0.7f, 0.1f);
        return content_argb(1, g, g, g * 1.02f);
    });
    const bool apron = write_painted_dds(demo + "/apron_patch.dds", 128, [](float u, float v, uint32_t x, uint32_t y) {
        const float g = 0.55f + 0.06f * grain(x, y, 12) - (std::fmod(u * 8, 1.0f) < 0.02f || std::fmod(v * 8, 1.0f) < 0.02f ? 0.12f : 0);
        return content_argb(1, g, g, g * 0.97f);
    });
    const bool road = write_painted_dds(demo + "/road.dds", 128, [&](float u, float v, uint32_t x, uint32_t y) {
        const float g = asphalt(x, y) + 0.04f;
        if (std::fabs(v - 0.5f) < 0.015f && std::fmod(u * 2, 1.0f) < 0.5f) return content_argb(1, 0.9f, 0.9f, 0.85f);
        if (v < 0.04f || v > 0.96f) return content_argb(1, 0.42f, 0.38f, 0.3f);
        return content_argb(1, g, g, g);
    });
    const bool track = write_painted_dds(demo + "/track.dds", 128, [](float, float v, uint32_t x, uint32_t y) {
        const float n = grain(x, y, 13);
        const float rut = std::fabs(std::fabs(v - 0.5f) - 0.22f) < 0.05f ? 0.8f : 1.0f;
        const bool verge = v < 0.12f || v > 0.88f;
        if (verge) return content_argb(1, 0.3f + 0.1f * n, 0.42f + 0.1f * n, 0.2f);
        return content_argb(1, (0.5f + 0.1f * n) * rut, (0.4f + 0.08f * n) * rut, (0.28f + 0.06f * n) * rut);
    });
    // A broad-leaved tree: a crown of leafy blobs on a short trunk, cut out in alpha.
    const bool tree = write_painted_dds(demo + "/tree_array.dds", 128, [](float u, float v, uint32_t x, uint32_t y) {
        const float h = 1 - v;  // 0 at the foot
        const bool trunk = std::fabs(u - 0.5f) < 0.04f && h < 0.35f;
        const float dx = (u - 0.5f) / 0.42f, dy = (h - 0.6f) / 0.38f;
        const float edge = 1 - (dx * dx + dy * dy) + 0.25f * (grain(x / 6, y / 6, 14) - 0.5f);
        if (edge > 0) {
            const float n = grain(x, y, 15);
            const float shade = 0.55f + 0.45f * (0.5f - dx * 0.3f + dy * 0.3f) + 0.15f * n;
            return content_argb(1, 0.16f * shade, 0.36f * shade, 0.12f * shade);
        }
        if (trunk) return content_argb(1, 0.3f, 0.22f, 0.14f);
        return content_argb(0, 0.2f, 0.3f, 0.15f);
    });
    // The scenery editor's lists show at least two of each kind: a dirt road,
    // a grass strip, a rail track, a bush array and two decals in common\ or
    // beside the demo scenery's own.
    const bool dirt = write_painted_dds(world + "/common/dirt_road.dds", 128, [](float, float v, uint32_t x, uint32_t y) {
        const float n = grain(x, y, 16);
        if (v < 0.06f || v > 0.94f) return content_argb(1, 0.32f + 0.1f * n, 0.4f + 0.1f * n, 0.22f);
        return content_argb(1, 0.55f + 0.1f * n, 0.46f + 0.08f * n, 0.33f + 0.06f * n);
    });
    const bool strip = write_painted_dds(world + "/common/grass_runway.dds", 256, [](float u, float v, uint32_t x, uint32_t y) {
        const float n = grain(x, y, 17);
        const bool marker = (v < 0.04f || v > 0.96f) && std::fmod(u * 20, 1.0f) < 0.3f;
        if (marker) return content_argb(1, 0.95f, 0.95f, 0.92f);
        const float mown = std::fmod(u * 12, 1.0f) < 0.5f ? 1.0f : 0.9f;
        return content_argb(1, (0.25f + 0.08f * n) * mown, (0.48f + 0.1f * n) * mown, (0.16f + 0.05f * n) * mown);
    });
    const bool rail = write_painted_dds(world + "/common/rail_track.dds", 128, [](float u, float v, uint32_t x, uint32_t y) {
        const float n = grain(x, y, 18);
        if (std::fabs(std::fabs(v - 0.5f) - 0.18f) < 0.025f) return content_argb(1, 0.62f, 0.6f, 0.58f);
        if (std::fmod(u * 16, 1.0f) < 0.35f && std::fabs(v - 0.5f) < 0.3f) return content_argb(1, 0.35f, 0.25f, 0.16f);
        return content_argb(1, 0.45f + 0.12f * n, 0.43f + 0.12f * n, 0.4f + 0.1f * n);
    });
    const bool bush = write_painted_dds(world + "/common/bush_array.dds", 64, [](float u, float v, uint32_t x, uint32_t y) {
        const float dx = (u - 0.5f) / 0.46f, dy = ((1 - v) - 0.4f) / 0.4f;
        if (1 - (dx * dx + dy * dy) + 0.3f * (grain(x / 4, y / 4, 19) - 0.5f) <= 0) return content_argb(0, 0.2f, 0.3f, 0.1f);
        const float n = grain(x, y, 20);
        return content_argb(1, 0.2f + 0.1f * n, 0.34f + 0.12f * n, 0.12f);
    });
    const bool helipad = write_painted_dds(demo + "/helipad_decal.dds", 128, [](float u, float v, uint32_t, uint32_t) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        const bool ring = std::fabs(r - 0.85f) < 0.05f;
        const bool letter = (std::fabs(u - 0.36f) < 0.04f || std::fabs(u - 0.64f) < 0.04f || std::fabs(v - 0.5f) < 0.04f) &&
                            std::fabs(u - 0.5f) < 0.18f && std::fabs(v - 0.5f) < 0.25f;
        if (ring || letter) return content_argb(1, 0.95f, 0.95f, 0.95f);
        return content_argb(r < 0.8f ? 0.8f : 0.0f, 0.2f, 0.2f, 0.22f);
    });
    const bool arrow = write_painted_dds(world + "/common/arrow_decal.dds", 64, [](float u, float v, uint32_t, uint32_t) {
        const bool shaft = std::fabs(u - 0.5f) < 0.08f && v > 0.35f && v < 0.95f;
        const bool head = v <= 0.35f && v > 0.05f && std::fabs(u - 0.5f) < (v - 0.05f) * 1.2f;
        return content_argb(shaft || head ? 1.0f : 0.0f, 0.95f, 0.95f, 0.95f);
    });
    return light && runway && taxiway && apron && road && track && tree && dirt && strip && rail && bush && helipad &&
           arrow;
}

// ---- Models ----

constexpr ShapeColour kWhite{0.92f, 0.92f, 0.9f}, kGrey{0.55f, 0.56f, 0.58f}, kRoofRed{0.62f, 0.2f, 0.14f},
    kWall{0.86f, 0.8f, 0.68f}, kGlass{0.25f, 0.38f, 0.45f}, kOrange{0.95f, 0.45f, 0.08f}, kDark{0.2f, 0.2f, 0.22f},
    kStone{0.7f, 0.68f, 0.62f}, kGreenRoof{0.3f, 0.42f, 0.35f}, kYellow{0.95f, 0.8f, 0.1f}, kBeam{0.014f, 0.0133f, 0.0105f},
    kLitWindow{1, 0.78f, 0.42f}, kLitCab{0.75f, 0.95f, 0.8f};

// A pitched roof over a w x d box whose eaves stand at height h: ridge along x.
void roof(ShapeMesh& m, float w, float d, float h, float rise, ShapeColour c) {
    const Vec3 corners[8] = {{-w / 2, h, -d / 2}, {w / 2, h, -d / 2}, {w / 2, h + rise, 0}, {-w / 2, h + rise, 0},
                             {-w / 2, h, d / 2},  {w / 2, h, d / 2},  {w / 2, h + rise, 0}, {-w / 2, h + rise, 0}};
    m.slab(corners, c);
}

bool write_models(const std::string& world, const std::string& demo) {
    bool ok = true;
    const auto save = [&](const std::string& path, const ShapeFrame& root) { ok = write_shape(path, root) && ok; };

    ShapeFrame hangar;
    hangar.name = "hangar";
    hangar.mesh.box({0, 5, 0}, {40, 10, 30}, kGrey);
    hangar.mesh.lathe(matrix_rotation_y(float(kPi / 2)) * matrix_translation(-20, 10, 0), {0, 15, 40, 15}, 12,
                      kGrey, 1, 0.35f);
    hangar.mesh.box({0, 4, -15.1f}, {30, 8, 0.2f}, kDark);
    save(demo + "/hangar.x", hangar);

    // The buildings with windows have night variants ("_n" models, drawn
    // self-lit after dark): walls and roofs in the dark, windows lit.
    for (const bool night : {false, true}) {
        const auto dusk = [night](ShapeColour c) { return night ? ShapeColour{c.r * 0.1f, c.g * 0.1f, c.b * 0.12f} : c; };
        const ShapeColour window = night ? kLitWindow : kGlass;
        const std::string suffix = night ? "_n.x" : ".x";

        ShapeFrame tower;
        tower.name = "tower";
        tower.mesh.box({0, 8, 0}, {5, 16, 5}, dusk(kWhite));
        tower.mesh.box({0, 18, 0}, {7, 4, 7}, night ? kLitCab : kGlass);
        tower.mesh.box({0, 20.3f, 0}, {7.6f, 0.6f, 7.6f}, dusk(kDark));
        tower.mesh.box({0, 23, 0}, {0.3f, 5, 0.3f}, dusk(kWhite));
        save(demo + "/tower" + suffix, tower);

        ShapeFrame house;
        house.name = "house";
        house.mesh.box({0, 2.8f, 0}, {10, 5.6f, 7}, dusk(kWall));
        roof(house.mesh, 10.6f, 7.8f, 5.6f, 3, dusk(kRoofRed));
        for (float z : {-3.52f, 3.52f})
            for (float x : {-3.0f, 0.0f, 3.0f}) house.mesh.box({x, 3.2f, z}, {1.2f, 1.4f, 0.1f}, window);
        save(demo + "/house" + suffix, house);
    }

    ShapeFrame church;
    church.name = "church";
    church.mesh.box({0, 4, 0}, {20, 8, 10}, kStone);
    roof(church.mesh, 20.6f, 10.8f, 8, 5, kDark);
    church.mesh.box({-12, 10, 0}, {5, 20, 5}, kStone);
    church.mesh.lathe(matrix_rotation_x(float(-kPi / 2)) * matrix_translation(-12, 20, 0), {0, 3.4f, 9, 0.01f}, 4,
                      kGreenRoof);
    save(demo + "/church.x", church);

    // The windmill: a tapering tower with a cap, and four sails under a frame
    // of their own that the animation turns once every 120 ticks.
    ShapeFrame mill;
    mill.name = "mill";
    mill.mesh.lathe(matrix_rotation_x(float(-kPi / 2)), {0, 3.4f, 11, 2.3f}, 12, kWall);
    mill.mesh.lathe(matrix_rotation_x(float(-kPi / 2)) * matrix_translation(0, 11, 0), {0, 2.6f, 2.4f, 0.01f}, 12,
                    kDark);
    ShapeFrame& sails = mill.child("mill_sails", {0, 11.5f, -2.8f});
    sails.mesh.box({0, 0, 0}, {16, 1.5f, 0.15f}, kWhite);
    sails.mesh.box({0, 0, 0}, {1.5f, 16, 0.15f}, kWhite);
    sails.mesh.box({0, 0, 0.3f}, {0.6f, 0.6f, 0.8f}, kDark);
    std::string mill_x = shape_to_x(mill) + "AnimTicksPerSecond { 30; }\nAnimationSet turn {\n Animation {\n  { mill_sails }\n  AnimationKey { 0; 5;\n";
    for (int k = 0; k <= 4; ++k) {
        char key[96];
        const double half = 0.25 * kPi * k;  // half of k quarter turns about z
        std::snprintf(key, sizeof key, "   %d; 4; %.5f,0,0,%.5f;;%s\n", 30 * k, std::cos(half), std::sin(half),
                      k < 4 ? "," : ";");
        mill_x += key;
    }
    mill_x += "  }\n  AnimationKey { 2; 1; 0; 3; 0,11.5,-2.8;;; }\n }\n}\n";
    std::vector<uint8_t> mill_bytes;
    ok = xfile_text_to_binary(mill_x, mill_bytes) &&
         save_file_atomically((demo + "/mill_anim.x").c_str(), mill_bytes.data(), mill_bytes.size()) && ok;
    // The same turning mill under the names the editor's Animations list takes.
    for (const std::string& name : {demo + "/animation_mill.x", world + "/common/animation_sails.x"})
        ok = save_file_atomically(name.c_str(), mill_bytes.data(), mill_bytes.size()) && ok;

    // The farm: a barn and a silo as two frames the group drops onto the ground.
    ShapeFrame farm;
    farm.name = "farm";
    ShapeFrame& barn = farm.child("barn", {0, 0, 0});
    barn.mesh.box({0, 3.5f, 0}, {18, 7, 10}, {0.55f, 0.22f, 0.16f});
    roof(barn.mesh, 18.6f, 10.8f, 7, 3.5f, kDark);
    ShapeFrame& silo = farm.child("silo", {14, 0, 2});
    silo.mesh.lathe(matrix_rotation_x(float(-kPi / 2)), {0, 3, 12, 3, 14, 0.01f}, 12, kGrey);
    save(demo + "/farm_group.x", farm);

    // A fishing boat's wreck on the harbour floor, listing to port with its
    // mast broken off above the deck; the echo sounder shows it as a mark
    // above the bottom.
    ShapeFrame wreck;
    wreck.name = "wreck";
    const Matrix list = matrix_rotation_z(0.6f) * matrix_translation(0, 1.1f, 0);
    wreck.mesh.lathe(list, {-7, 0.2f, -5, 1.5f, 3, 1.8f, 6.5f, 0.3f}, 10, {0.34f, 0.22f, 0.15f}, 1.3f, 0.8f);
    wreck.mesh.lathe(matrix_rotation_x(float(-kPi / 2)) * matrix_rotation_z(0.6f) * matrix_translation(-0.9f, 2.2f, 1),
                     {0, 0.15f, 3.2f, 0.1f}, 6, {0.3f, 0.28f, 0.25f});
    save(demo + "/wreck.x", wreck);

    // The windsock: the wind turns and lifts the whole node, so the sock is a
    // model of its own (an orange cone streaming along +z from its ring at the
    // origin) and stands on a pole that stays upright (a name without
    // "windsock", which the wind would turn too).
    ShapeFrame pole;
    pole.name = "flagpole";
    pole.mesh.box({0, 4, 0}, {0.2f, 8, 0.2f}, kWhite);
    save(demo + "/flagpole.x", pole);
    ShapeFrame sock;
    sock.name = "windsock";
    sock.mesh.lathe(matrix_identity(), {0, 0.45f, 3.5f, 0.25f}, 10, kOrange);
    save(demo + "/windsock.x", sock);

    // The searchlight's beam: a long pale cone pointing up and out. It is
    // drawn additively, so nested cones of one faint colour make it brightest
    // at the lamp and fade it towards its end.
    ShapeFrame beam;
    beam.name = "beam";
    for (int k = 8; k >= 1; --k) {
        const float length = 50.0f * float(k);
        beam.mesh.lathe(matrix_rotation_x(float(-kPi / 3)), {0, 0.3f, length, 30 * length / 400}, 16, kBeam);
    }
    save(world + "/graphics/beam.x", beam);

    // A buoy floating: a float body with a cage and a lantern.
    ShapeFrame buoy;
    buoy.name = "buoy";
    buoy.mesh.lathe(matrix_rotation_x(float(-kPi / 2)), {-1, 0.01f, -0.6f, 1.1f, 0.6f, 1.1f, 0.9f, 0.4f}, 12,
                    {0.85f, 0.12f, 0.1f});
    buoy.mesh.box({0, 1.8f, 0}, {0.5f, 1.8f, 0.5f}, {0.85f, 0.12f, 0.1f});
    buoy.mesh.box({0, 2.9f, 0}, {0.3f, 0.4f, 0.3f}, kYellow);
    save(demo + "/buoy_float.x", buoy);
    return ok;
}

// ---- Beacon files ----

bool write_beacons(const std::string& world, const std::string& demo, const std::string& harbour) {
    // Steps: count, then (end time, on) pairs; sectors: count, then (start bearing, r, g, b); model flag.
    const bool wpt = save_file_atomically((world + "/common/blink_wpt.def").c_str(),
                                          "2  0.3 1  2.0 0\n0\n0\n", 21);
    const std::string airfield = "4  0.15 1  1.0 0  1.15 1  2.5 0\n2  0 255 255 255  3.14159 40 255 80\n0\n";
    const std::string sector = "2  3.0 1  4.0 0\n3  0 40 255 80  1.8 255 255 255  2.4 255 30 20\n0\n";
    const std::string buoy = "2  0.5 1  3.0 0\n0\n1 buoy_float  0 0 0  1 1 1  0 3.2 0  2 2 0\n";
    // A mast's red obstruction light, slow and steady, for the editor's Beacons list.
    const std::string mast = "2  1.0 1  2.0 0\n1  0 255 40 30\n0\n";
    return wpt && save_file_atomically((demo + "/blink_mast.def").c_str(), mast.data(), mast.size()) &&
           save_file_atomically((demo + "/airfield_beacon.def").c_str(), airfield.data(), airfield.size()) &&
           save_file_atomically((harbour + "/harbour_light.def").c_str(), sector.data(), sector.size()) &&
           save_file_atomically((demo + "/buoy.def").c_str(), buoy.data(), buoy.size()) &&
           // The buoy again under a name the editor's Beacons list shows: a beacon whose preview is its model.
           save_file_atomically((demo + "/blink_buoy.def").c_str(), buoy.data(), buoy.size());
}

// ---- Object lists ----

struct Lists {
    const ElevationHeader& d;
    std::string text;
    void add(const char* name, double xm, double zm, float h, float a, float b, float c, float e) {
        double lon = 0, lat = 0;
        demo_geo(d, xm, zm, lon, lat);
        char line[256];
        std::snprintf(line, sizeof line, "%s\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", name, lon, lat, double(h), double(a),
                      double(b), double(c), double(e));
        text += line;
    }
};

std::string relative(const char* name, float x, float z, float h, float a, float b, float c, float e) {
    char line[256];
    std::snprintf(line, sizeof line, "%s\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", name, double(x), double(z), double(h),
                  double(a), double(b), double(c), double(e));
    return line;
}

bool write_lists(const std::string& demo, const std::string& harbour, const ElevationHeader& d) {
    // The airfield: runway 09/27 from 20400 to 22800 m east at 9800 m north, 45 m wide, and 36/18 across it.
    const double west = 20400, north = 9800;
    Lists o{d, "\n// Brannock Field and the village of Tarrow\n\n"};
    o.add("runway.dds", west, north, 0, 0, 24, 1, 0.45f);
    // Runway 36, 30 m wide, from 9000 to 10500 m north at 22300 m east, along the northerly breeze.
    o.add("runway.dds", 22300, 9000, 0.05f, float(-kPi / 2), 15, 1, 0.3f);
    o.add("taxiway_patch.dds", west + 400, north + 110, 0, 0, 16, 1, 0.18f);
    o.add("apron_patch.dds", 21150, 10000, 0, 0, 3.2f, 1, 1.3f);
    o.add("hangars.txt", 21200, 10190, 0, 0, 1, 1, 1);
    o.add("tower.x", 21780, 10060, 0, 0, 1, 1, 1);
    o.add("flagpole.x", 20600, 9880, 0, 0, 1, 1, 1);
    o.add("windsock.x", 20600, 9880, 7.6f, 0, 1, 1, 1);
    o.add("[Blink]", 21780, 10060, 25.6f, 1.5f, 255, 20, 20);
    o.add("[Beam]", 21840, 10080, 0, 0, 1, 1, 1);
    o.add("airfield_beacon.def", 21720, 10120, 18, 0, 1, 1, 1);
    // Approach lights before the western threshold, a slope indicator beside it.
    o.add("[PathWhite]", west - 900, north, 0.5f, 0, 15, 885, 2.5f);
    o.add("[PathStrobe]", west - 600, north + 12, 0.5f, 0, 10, 585, 2);
    o.add("[PathVASI]", west + 300, north - 34, 0.5f, float(kPi / 2), 3, 18, 3);
    for (int i = 0; i < 6; ++i) o.add("[DecalGreen]", west - 2, north - 20 + 8 * i, 0.3f, 2, 0, 255, 0);
    for (int i = 0; i < 8; ++i) o.add("[DecalBlue]", west + 400 + 200 * i, north + 122, 0.3f, 1.2f, 0, 0, 255);
    // The road north to the village and a farm track west of the field.
    o.add("road.dds", 22900, 10000, 0, float(kPi / 2), 8, 900, 0.35f);
    o.add("track.dds", 20300, 10050, 0.15f, float(kPi * 0.6), 4, 600, -0.3f);
    o.text += "\n// The village\n";
    const double houses[][3] = {{22800, 10950, 0.2}, {22840, 11010, 1.1}, {22760, 11060, 0.4}, {22900, 11090, 2.0},
                                {22700, 10990, 1.6}, {22960, 11020, 0.9}, {22820, 11150, 0.1}, {22740, 11120, 2.6}};
    for (const auto& h : houses) o.add("house.x", h[0], h[1], 0, float(h[2]), 1, 1, 1);
    o.add("church.x", 22880, 11200, 0, 0.3f, 1, 1, 1);
    o.add("farm_group.x", 22400, 10700, 0, 0.8f, 1, 1, 1);
    o.add("mill_anim.x", 22700, 10850, 0, 0.3f, 1, 30, 0);
    o.add("[LightArray]", 22830, 11070, 160, 36, 255, 214, 150);
    // Smoke from a chimney of the village and a fire burning at the quarry to its west.
    o.add("[Smoke]", 22840, 11010, 9, 1.5f, 170, 170, 175);
    o.add("[Fire]", 21900, 11500, 0.5f, 2.5f, 0, 0, 0);
    o.add("tree_array.dds", 21400, 10550, 0, 70, 7, 11, 220);
    o.add("tree_array.dds", 20200, 9300, 0, 50, 6, 9, 160);
    o.add("[Thermal]", 23500, 11800, 0, 0, 80, 160, 2.5f);
    // Axis weapon sites at the east end of Tessaly Ridge, far from the
    // airfield and from the ridge's launch: a flak gun from the shared
    // weapons folder and a guided launcher from the scenery's own.
    o.text += "\n// Ridge defences\n";
    o.add("flak.wpn", 28400, 25950, 0, 2.8f, 1, 1, 1);
    o.add("sam.wpn", 28900, 25800, 0, 3.0f, 1, 1, 1);
    o.add("abs_harbour.txt", 0, 0, 0, 0, 1, 1, 1);
    // A wreck on the floor of Port Averly's harbour, a short way from the boats' start.
    o.add("wreck.x", 14260, 5860, 0, 0.7f, 1, 1, 1);
    o.add("surf.wav", 12100, 12150, 1, 0, 20, 20, 20);
    const std::string hangars = "\n// The hangar row, metres about its first hangar\n\n" +
                                relative("hangar.x", 0, 0, 0, 0, 1, 1, 1) + relative("hangar.x", 55, 0, 0, 0, 1, 1, 1) +
                                relative("hangar.x", 110, 0, 0, 0, 0.8f, 1, 0.8f);
    // The bay: buoys marking the channel into Port Averly.
    Lists bay{d, "\n// User objects saved in geographic coordinates\n\n"};
    for (int i = 0; i < 4; ++i) bay.add("buoy.def", 12200 + 500 * i, 5600 + 180 * i, 0, 0, 1, 1, 1);
    Lists harbour_list{d, "\n// Port Averly harbour\n\n"};
    harbour_list.add("harbour_light.def", 14300, 5200, 8, 0, 1, 1, 1);
    return save_file_atomically((demo + "/objects.txt").c_str(), o.text.data(), o.text.size()) &&
           save_file_atomically((demo + "/hangars.txt").c_str(), hangars.data(), hangars.size()) &&
           save_file_atomically((demo + "/abs_harbour.txt").c_str(), bay.text.data(), bay.text.size()) &&
           save_file_atomically((harbour + "/objects.txt").c_str(), harbour_list.text.data(),
                                harbour_list.text.size());
}

// The tile lists of the automatic objects: what stands on one tile of each class.
bool write_tile_lists(const std::string& demo) {
    const std::string forest = "\n// User objects saved in tile units at forest.jpg\n// Original tile size = 320\n\n" +
                               relative("tree_array.dds", 0.5f, 0.5f, 0, 40, 7, 12, 150);
    const std::string town = "\n// User objects saved in tile units at town.jpg\n// Original tile size = 320\n\n" +
                             relative("house.x", 0.3f, 0.4f, 0, 0.3f, 1, 1, 1) +
                             relative("house.x", 0.62f, 0.55f, 0, 1.9f, 1, 1, 1) +
                             relative("[LightArray]", 0.5f, 0.5f, 120, 12, 255, 210, 140);
    const std::string farmland = "\n// User objects saved in tile units at farmland.jpg\n// Original tile size = 320\n\n" +
                                 relative("farm_group.x", 0.4f, 0.6f, 0, 1.2f, 1, 1, 1);
    const std::string meadow = "\n// User objects saved in tile units at meadow.jpg\n// Original tile size = 320\n\n" +
                               relative("tree_array.dds", 0.7f, 0.3f, 0, 6, 6, 9, 60);
    const auto put = [&](const char* name, const std::string& text) {
        return save_file_atomically((demo + "/" + name).c_str(), text.data(), text.size());
    };
    return put("forest.txt", forest) && put("town.txt", town) && put("farmland.txt", farmland) &&
           put("meadow.txt", meadow);
}

// The surf on the west coast's beach: four seconds of low, rushing noise that
// swells twice like breaking waves and loops without a seam.
bool write_surf(const std::string& world) {
    constexpr double kSeconds = 4;
    const size_t n = size_t(kSeconds * kContentSoundRate);
    std::vector<int16_t> samples(n);
    ContentNoise noise;
    double low = 0;
    for (size_t i = 0; i < n; ++i) {
        low += 0.12 * (noise.next() - low);
        const double t = double(i) / double(n);
        const double swell = 0.35 + 0.65 * std::pow(std::sin(2 * kPi * t), 2);
        samples[i] = int16_t(std::lround(std::clamp(low * swell * 3.0, -1.0, 1.0) * 22000));
    }
    return write_wave_content(world.c_str(), "scenery\\demo\\surf.wav", samples);
}

}  // namespace

bool write_objects_content(const char* world_folder) {
    const std::string world = world_folder;
    const std::string demo = world + "/scenery/demo";
    const std::string harbour = demo + "/demo_harbour";
    std::vector<uint8_t> header_bytes;
    ElevationHeader d;
    if (!read_file((demo + "/demo.hdr").c_str(), header_bytes, 1 << 16) ||
        !parse_elevation_header(reinterpret_cast<const char*>(header_bytes.data()), header_bytes.size(), d)) {
        std::fprintf(stderr, "make_content: the demo scenery's header is needed for its objects\n");
        return false;
    }
    for (const std::string& f : {world + "/graphics", world + "/common", harbour})
        if (!make_folders(f.c_str())) {
            std::fprintf(stderr, "make_content: cannot create %s\n", f.c_str());
            return false;
        }
    return write_textures(world, demo) && write_models(world, demo) && write_beacons(world, demo, harbour) &&
           write_lists(demo, harbour, d) && write_tile_lists(demo) && write_surf(world);
}
