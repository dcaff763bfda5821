// The kind of an object-list name, its modifier words and its colour tag:
// decided here once, when a line is read or the editor gives a name, so that
// the reader, the node maker, the tile and nested lists and the writers all
// read one answer.
#include <cstring>
#include <iterator>

#include "terrain/terrain_local.h"

namespace {

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// The kind tests in the order they are tried: the first that matches decides.
// "[Light]" needs its closing bracket, so "[LightArray]" never passes it; a
// tag beats a file name, ".wpn" and ".def" beat the kind words, and "patch"
// and "runway" are surfaces before "road" and "track" are strips.
constexpr struct {
    const char* text;
    ObjectKind kind;
} kKindTests[] = {
    {"[Fire]", ObjectKind::fire},         {"[Smoke]", ObjectKind::smoke},
    {"[Light]", ObjectKind::light},       {"[Path", ObjectKind::path},
    {"[LightArray]", ObjectKind::light_array},
    {"[Blink]", ObjectKind::blink},       {"[Decal", ObjectKind::light_decal},
    {"[Beam]", ObjectKind::beam},         {"[Thermal]", ObjectKind::thermal},
    {".wpn", ObjectKind::weapon},         {".def", ObjectKind::beacon},
    {"array", ObjectKind::array},         {"decal", ObjectKind::decal},
    {"patch", ObjectKind::patch},         {"runway", ObjectKind::runway},
    {"road", ObjectKind::road},           {"track", ObjectKind::track},
    {"group", ObjectKind::group},         {"anim", ObjectKind::anim},
    {"float", ObjectKind::floater},       {".wav", ObjectKind::sound},
};

constexpr struct {
    const char* text;
    ObjectWord word;
} kWords[] = {
    {"fixed", kWordFixed},         {"water", kWordWater},     {"line", kWordLine},
    {"windsock", kWordWindsock},   {"windvane", kWordWindvane}, {"surface", kWordSurface},
    {"spin", kWordSpin},           {"night", kWordNight},     {"dark", kWordDark},
    {"Strobe]", kWordStrobe},      {"VASI]", kWordVasi},      {"[Decal]", kWordPlainDecal},
    {"runway", kWordRunway},       {"patch", kWordPatch},     {".txt", kWordList},
    {"abs_", kWordAbsolute},
};

// Colour tags of path and decal light names, a later match replacing an earlier one.
constexpr struct {
    const char* tag;
    float r, g, b;
} kColourTags[] = {{"Red]", 1, 0, 0}, {"Green]", 0, 1, 0}, {"Blue]", 0, 0, 1}, {"White]", 1, 1, 1}};

}  // namespace

ObjectSort sort_object_name(const char* name) {
    ObjectSort out;
    out.decided = true;
    if (!name) return out;
    for (const auto& t : kKindTests)
        if (contains(name, t.text)) {
            out.kind = t.kind;
            break;
        }
    for (const auto& w : kWords)
        if (contains(name, w.text)) out.words |= w.word;
    for (size_t i = 0; i < std::size(kColourTags); ++i)
        if (contains(name, kColourTags[i].tag)) out.colour_tag = uint8_t(i + 1);
    return out;
}

bool object_tag_colour(const ObjectSort& sort, float out[4]) {
    if (sort.colour_tag == 0 || sort.colour_tag > std::size(kColourTags)) return false;
    const auto& t = kColourTags[sort.colour_tag - 1];
    out[0] = t.r, out[1] = t.g, out[2] = t.b, out[3] = 1;
    return true;
}
