// The kind of an object-list name, its modifier words and its colour tag:
// decided here once, when a line is read or the editor gives a name, so that
// the reader, the node maker, the tile and nested lists and the writers all
// read one answer.
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <string_view>

#include "terrain/terrain_local.h"

namespace {

// The kind tests in the order they are tried: the first that matches decides.
// "[Light]" needs its closing bracket, so "[LightArray]" never passes it; a
// tag beats a file name, ".wpn" and ".def" beat the kind words, and "patch"
// and "runway" are surfaces before "road" and "track" are strips.
constexpr struct {
    std::string_view text;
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
    std::string_view text;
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
    std::string_view tag;
    float r, g, b;
} kColourTags[] = {{"Red]", 1, 0, 0}, {"Green]", 0, 1, 0}, {"Blue]", 0, 0, 1}, {"White]", 1, 1, 1}};

constexpr size_t kKindCount = std::size(kKindTests);
constexpr size_t kWordCount = std::size(kWords);
constexpr size_t kTextCount = kKindCount + kWordCount + std::size(kColourTags);
static_assert(kTextCount <= 64, "one bit a text");

// The i-th text of the three tables, in table order.
constexpr std::string_view text_at(size_t i) {
    if (i < kKindCount) return kKindTests[i].text;
    i -= kKindCount;
    return i < kWordCount ? kWords[i].text : kColourTags[i - kWordCount].tag;
}

// The texts by their first character, one bit a text.
constexpr std::array<uint64_t, 256> kByFirst = [] {
    std::array<uint64_t, 256> m{};
    for (size_t i = 0; i < kTextCount; ++i) m[static_cast<unsigned char>(text_at(i)[0])] |= uint64_t{1} << i;
    return m;
}();

// The texts the name holds, in one pass over it: at each character only the
// texts that begin with it are compared, as every line of a list is sorted
// while it is read.
uint64_t texts_in(const char* name) {
    uint64_t found = 0;
    for (const char* c = name; *c; ++c)
        for (uint64_t m = kByFirst[static_cast<unsigned char>(*c)] & ~found; m; m &= m - 1) {
            const std::string_view t = text_at(size_t(std::countr_zero(m)));
            if (std::strncmp(c, t.data(), t.size()) == 0) found |= m & (~m + 1);
        }
    return found;
}

}  // namespace

ObjectSort sort_object_name(const char* name) {
    ObjectSort out;
    out.decided = true;
    if (!name) return out;
    const uint64_t found = texts_in(name);
    const uint64_t kinds = found & ((uint64_t{1} << kKindCount) - 1);
    if (kinds) out.kind = kKindTests[std::countr_zero(kinds)].kind;  // the first test that matches
    for (size_t i = 0; i < kWordCount; ++i)
        if ((found >> (kKindCount + i)) & 1) out.words |= kWords[i].word;
    const uint64_t tags = found >> (kKindCount + kWordCount);
    out.colour_tag = uint8_t(std::bit_width(tags));  // the last tag of the list that the name holds
    return out;
}

bool object_tag_colour(const ObjectSort& sort, float out[4]) {
    if (sort.colour_tag == 0 || sort.colour_tag > std::size(kColourTags)) return false;
    const auto& t = kColourTags[sort.colour_tag - 1];
    out[0] = t.r, out[1] = t.g, out[2] = t.b, out[3] = 1;
    return true;
}
