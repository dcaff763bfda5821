// "scenery.txt": the texture classes and vegetation arrays of a scenery, read
// leniently and written back in the same layout with its closing notes.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/key_file.h"
#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// The notes every written file ends with, as the file has always carried them.
constexpr const char* kSceneryNotes =
    "\n"
    "// description of scenery texture files\n"
    "\n"
    "num_textures, max_texture_width\n"
    "min_alt, max_alt, min_slope, max_slope, probability, texture_name\n"
    "...\n"
    "num_arrays\n"
    "width, height, array_size, elements, texture_bits, texture_name\n"
    "...\n"
    "\n"
    "Notes:\n"
    "\n"
    "texture_width is the maximum width in meters this texture can cover.\n"
    "probability is the brobability this texture is used even if conditions are met.\n"
    "texture_bits is a binary combination of power of two of texture index for\n"
    "which this array is active, for example if array is to be active for\n"
    "texture index 2 and 3 texture_bits = 4+8 = 0x0C\n"
    "\n";

bool read_float(TextCursor& cursor, float& out) {
    char word[kTextWordSize];
    if (!cursor.next_word(word, sizeof word)) return false;
    char* end = nullptr;
    (void)std::strtod(word, &end);
    // strtod just tells whether the word begins with a number; the value itself comes from
    // key_file_number, which can refuse the word as well.
    return end != word && key_file_number(word, out);
}

bool read_count(TextCursor& cursor, int32_t& out) {
    char word[kTextWordSize];
    if (!cursor.next_word(word, sizeof word)) return false;
    char* end = nullptr;
    (void)std::strtol(word, &end, 10);
    // Without this test a word with no number in it, such as a name in the wrong place, could pass
    // for a count.
    if (end == word) return false;
    out = leading_int(word);
    // A negative count fails, though out already holds it by then.
    return out >= 0;
}

bool read_mask(TextCursor& cursor, uint32_t& out) {
    char word[kTextWordSize];
    if (!cursor.next_word(word, sizeof word)) return false;
    char* end = nullptr;
    // Base 16 takes the word with or without its prefix: "0x0C" and "0C" are both 12, while a
    // plain "12" is 18.
    const unsigned long v = std::strtoul(word, &end, 16);
    if (end == word) return false;
    // Where unsigned long has 64 bits, this keeps the low 32.
    out = uint32_t(v);
    return true;
}

// A media name into a 40-byte field: cut to 39 characters, emptied when it
// could leave the media folders.
bool read_name(TextCursor& cursor, char (&out)[kMediaNameSize]) {
    char word[kTextWordSize];
    if (!cursor.next_word(word, sizeof word)) return false;
    if (std::strlen(word) >= sizeof out) log_printf("Scenery name cut to %d characters: %s", kMediaNameSize - 1, word);
    std::snprintf(out, sizeof out, "%.*s", int(sizeof out - 1), word);
    // Tested after the cut, on the name as it will be stored.
    if (!is_safe_name(out, kMediaNameSize - 1)) {
        log_printf("Scenery name refused: %s", out);
        out[0] = '\0';
    }
    // A refused name still counts as read, so the row and those after it are kept; just a missing
    // word makes the read fail.
    return true;
}

// The attribute lets the compiler check the arguments against the format, as it does for printf.
void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& out, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    // The return value is the full length wanted, so the append below is limited to the 255
    // characters the buffer can hold.
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) out.append(line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
}

// Undoes the scaling of parse_scenery_txt: a slope of 0.5 with cells of 100 is held as 2500, whose
// root 50 divided by 100 is 0.5 again. The cell size must be the one the table was read with.
float file_slope(float held, float cell) { return std::sqrt(held) / cell; }

// A refused (empty) name is written as a word that names no file, so that
// the row keeps its six fields.
const char* file_name(const char* name) { return name[0] ? name : "-"; }

}  // namespace

// Reads word by word, so line breaks in the file carry no meaning. On false, out may hold the rows
// read so far, and the caller has to discard them; land_read_scenery_txt does.
bool parse_scenery_txt(const char* text, size_t size, float cell_size, SceneryTextureTable& out) {
    out = SceneryTextureTable{};
    if (!text) return false;
    TextCursor cursor(text, size);
    int32_t count = 0;
    if (!read_count(cursor, count) || !read_float(cursor, out.max_texture_width)) return false;
    // Written as a negation so that a NaN is refused along with zero and negative widths.
    if (!(out.max_texture_width > 0)) return false;
    // The table has room for kMaxTextureClasses rows, so the loop below must not run to a larger
    // count from the file.
    out.class_count = count > kMaxTextureClasses ? kMaxTextureClasses : count;
    for (int i = 0; i < out.class_count; ++i) {
        TextureClass& c = out.classes[i];
        float min_slope = 0, max_slope = 0;
        if (!read_float(cursor, c.min_alt) || !read_float(cursor, c.max_alt) || !read_float(cursor, min_slope) ||
            !read_float(cursor, max_slope) || !read_float(cursor, c.probability) || !read_name(cursor, c.image))
            return false;
        // A slope of 0.2 with cells of 50 is held as 10 squared, 100. file_slope takes the root
        // again when the table is written.
        c.min_slope = (min_slope * cell_size) * (min_slope * cell_size);
        c.max_slope = (max_slope * cell_size) * (max_slope * cell_size);
        // Squaring can overflow even for a slope that was finite: 1e20 with cells of 100 would
        // need 1e44, beyond a float.
        if (!std::isfinite(c.min_slope) || !std::isfinite(c.max_slope)) return false;
    }
    if (!read_count(cursor, count)) return false;
    out.array_count = count > kMaxVegetationArrays ? kMaxVegetationArrays : count;
    for (int i = 0; i < out.array_count; ++i) {
        VegetationArray& a = out.arrays[i];
        if (!read_float(cursor, a.width) || !read_float(cursor, a.height) || !read_float(cursor, a.array_size) ||
            !read_float(cursor, a.elements) || !read_mask(cursor, a.texture_bits) || !read_name(cursor, a.model))
            return false;
    }
    // Reading ends with the last array row, so the closing notes are left unread.
    return true;
}

std::string format_scenery_txt(const SceneryTextureTable& t, float cell_size) {
    std::string out;
    // Both counts are brought into the table's range, and the same clamped values are written as
    // the counts and used by the loops, so the file has as many rows as it announces.
    const int classes = t.class_count < 0 ? 0 : (t.class_count > kMaxTextureClasses ? kMaxTextureClasses : t.class_count);
    const int arrays = t.array_count < 0 ? 0 : (t.array_count > kMaxVegetationArrays ? kMaxVegetationArrays : t.array_count);
    append(out, "%d\t%g\n", classes, double(t.max_texture_width));
    for (int i = 0; i < classes; ++i) {
        const TextureClass& c = t.classes[i];
        // The six fields in the order parse_scenery_txt reads them. %g keeps six significant
        // digits, so 1234.5678 is written as 1234.57.
        append(out, "%g\t%g\t%g\t%g\t%g\t%s\n", double(c.min_alt), double(c.max_alt),
               double(file_slope(c.min_slope, cell_size)), double(file_slope(c.max_slope, cell_size)),
               double(c.probability), file_name(c.image));
    }
    append(out, "\n%d\n", arrays);
    for (int i = 0; i < arrays; ++i) {
        const VegetationArray& a = t.arrays[i];
        // The mask is written in hexadecimal because read_mask reads base 16: classes 2 and 3 give
        // 0x0000000c.
        append(out, "%g\t%g\t%g\t%g\t0x%08x\t%s\n", double(a.width), double(a.height), double(a.array_size),
               double(a.elements), a.texture_bits, file_name(a.model));
    }
    out += kSceneryNotes;
    return out;
}

// Loads the table and sets the texture sizes that depend on it. The old table is gone as soon as
// this starts, and on failure an empty one remains, which is why land_reload_scenery_txt keeps a
// copy.
bool LandObject::land_read_scenery_txt() {
    textures = SceneryTextureTable{};
    char path[kLandPathSize];
    std::string text;
    if (!find_media_file(path, sizeof path, "scenery.txt") || !read_text_file(path, text)) return false;
    // cell_size must already be that of the scenery, as the slopes are scaled by it while they are
    // read.
    if (!parse_scenery_txt(text.data(), text.size(), cell_size, textures)) {
        textures = SceneryTextureTable{};
        return false;
    }
    scene_proxy().terrain_tile = textures.max_texture_width;
    // A slice is as tall as the device's textures allow, at most 1024 texels;
    // a volume texture cannot be larger than the device's volumes allow, and
    // every one of the five levels needs a texel.
    RenderDevice* device = app().device.get();
    // Starts at the largest size and is lowered by each limit that is known; a limit of zero
    // counts as not given. Limits of 512 for the height and 256 for the volume leave 256.
    texture_size = kMaxLandTextureSize;
    if (device) {
        const DeviceCaps& caps = device->caps();
        if (caps.max_texture_height > 0) texture_size = std::min(texture_size, int32_t(caps.max_texture_height));
        if (caps.max_volume_extent > 0) texture_size = std::min(texture_size, int32_t(caps.max_volume_extent));
    }
    if (app().max_volume_size > 0) texture_size = std::min(texture_size, app().max_volume_size);
    // Applied last, so it wins over the limits above: five levels need 1 << 4 = 16 texels, which
    // halve to 8, 4, 2 and 1.
    texture_size = std::max(texture_size, int32_t(1) << (kLandTextureLevels - 1));
    slice_count = kTextureSlices;
    return true;
}

// Writes the same text as land_save_scenery_txt but returns no result: a failed save is logged,
// and without a scenery path nothing happens.
void LandObject::land_write_scenery_txt() {
    char path[kLandPathSize];
    if (!current_scenery_path(path, sizeof path, "scenery.txt")) return;
    const std::string text = format_scenery_txt(textures, cell_size);
    if (!save_file_atomically(path, text.data(), text.size())) log_printf("Could not write %s", path);
}
