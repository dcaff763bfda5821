// The texture classes and vegetation arrays of "scenery.txt" as the scenery
// editor changes them while the scenery shows: one class or array written,
// added or removed, the file read again or written back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "platform/files.h"
#include "terrain/terrain_local.h"

// The editor's structures and the table's rows hold their names in arrays of their own. The
// getters below copy a whole name field with memcpy, sized by the editor's side, so a longer
// editor field would read past the end of the table's.
static_assert(kLandMediaNameSize == size_t(kMediaNameSize), "the editor's names are the table's");

namespace {

// The array reference carries the field's size; snprintf cuts at it and writes the terminator.
void copy_name(char (&to)[kMediaNameSize], const char* from) {
    std::snprintf(to, sizeof to, "%s", from);
}

// A name the tables may hold: a plain file name that fits.
bool table_name(const char* name) {
    // Strictly less, since the terminator needs a place as well. The setters call this before they
    // touch a row, so a refused name changes nothing.
    return name && std::strlen(name) < size_t(kMediaNameSize) && is_safe_name(name);
}

// The mask without bit i, the bits above it moved down one.
uint32_t drop_class_bit(uint32_t mask, int32_t i) {
    // With mask 0x0D and i = 2, the bits below give 0x01, bit 3 moves down to bit 2 as 0x04, and
    // the result is 0x05.
    const uint32_t below = mask & ((uint32_t(1) << i) - 1);
    // For i = 31 nothing lies above, and a shift by 32 would be undefined for a 32-bit value.
    const uint32_t above = i >= 31 ? 0 : (mask >> (i + 1)) << i;
    return below | above;
}

}  // namespace

bool LandObject::land_texture_class(int32_t i, LandTextureClass& out) const {
    if (i < 0 || i >= textures.class_count) return false;
    const TextureClass& c = textures.classes[i];
    out.min_altitude = c.min_alt, out.max_altitude = c.max_alt;
    // Slopes leave in the table's own form, the file's slope times the cell size, squared.
    // land_set_texture_class stores them as given, so a caller must hand back the same form.
    out.min_slope = c.min_slope, out.max_slope = c.max_slope;
    out.probability = c.probability;
    std::memcpy(out.name, c.image, sizeof out.name);
    return true;
}

// An index equal to class_count adds a class at the end; a higher one would leave a gap and is
// refused. Just the table changes here, and land_apply_texture_classes has to follow before the
// terrain is assigned its classes anew.
bool LandObject::land_set_texture_class(int32_t i, const LandTextureClass& in) {
    if (i < 0 || i > textures.class_count || i >= kMaxTextureClasses) return false;
    if (!table_name(in.name)) {
        log_printf("Texture class name refused: %.64s", in.name);
        return false;
    }
    TextureClass& c = textures.classes[i];
    c.min_alt = in.min_altitude, c.max_alt = in.max_altitude;
    c.min_slope = in.min_slope, c.max_slope = in.max_slope;
    c.probability = in.probability;
    copy_name(c.image, in.name);
    if (i == textures.class_count) ++textures.class_count;
    return true;
}

bool LandObject::land_remove_texture_class(int32_t i) {
    if (i < 0 || i >= textures.class_count) return false;
    for (int32_t k = i; k + 1 < textures.class_count; ++k) textures.classes[k] = textures.classes[k + 1];
    textures.classes[--textures.class_count] = TextureClass{};
    // Classes above i have moved down one, so each array's mask moves with them: after class 1
    // goes, bit 3 becomes bit 2 and still means the same class. A mask that named just the removed
    // class ends as zero.
    for (int32_t k = 0; k < textures.array_count; ++k)
        textures.arrays[k].texture_bits = drop_class_bit(textures.arrays[k].texture_bits, i);
    return true;
}

// Kept apart from the setters, so several edits can share one reassignment. The detail update
// comes after the classes are assigned.
void LandObject::land_apply_texture_classes() {
    land_assign_texture_classes();
    terrain.terrain_update_lod();
}

bool LandObject::land_vegetation_array(int32_t i, LandVegetationArray& out) const {
    if (i < 0 || i >= textures.array_count) return false;
    const VegetationArray& a = textures.arrays[i];
    out.width = a.width, out.height = a.height, out.size = a.array_size, out.elements = a.elements;
    out.class_mask = a.texture_bits;
    std::memcpy(out.name, a.model, sizeof out.name);
    return true;
}

// Changes or, at index array_count, adds a row, and brings its scene object in line at once.
// textures.arrays[i] and vegetation[i] belong together throughout.
bool LandObject::land_set_vegetation_array(int32_t i, const LandVegetationArray& in) {
    if (i < 0 || i > textures.array_count || i >= kMaxVegetationArrays) return false;
    if (!table_name(in.name)) {
        log_printf("Vegetation array name refused: %.64s", in.name);
        return false;
    }
    VegetationArray& a = textures.arrays[i];
    a.width = in.width, a.height = in.height, a.array_size = in.size, a.elements = in.elements;
    a.texture_bits = in.class_mask;
    copy_name(a.model, in.name);
    if (i == textures.array_count) ++textures.array_count;
    // A row whose model is missing stays in the table (it is saved) without a scene object.
    if (!land_create_vegetation_array(i) && vegetation[i]) {
        (void)scene_frame_release(vegetation[i]);
        // Cleared after the release, since removing or reloading arrays releases whatever pointer
        // is still in the slot.
        vegetation[i] = nullptr;
    }
    // The range can just grow here: with 800 held, a size of 500 leaves it at 800. A reload starts
    // it from zero again.
    vegetation_range = std::max(vegetation_range, a.array_size);
    footprint_distance = vegetation_range;
    return true;
}

bool LandObject::land_remove_vegetation_array(int32_t i) {
    if (i < 0 || i >= textures.array_count) return false;
    // Released before the loop, which overwrites this slot with the next array's object.
    if (vegetation[i]) (void)scene_frame_release(vegetation[i]);
    const int32_t last = textures.array_count - 1;
    for (int32_t k = i; k < last; ++k) {
        textures.arrays[k] = textures.arrays[k + 1];
        // The objects move along with their rows; no object is made anew.
        vegetation[k] = vegetation[k + 1];
    }
    textures.arrays[last] = VegetationArray{};
    // After the shift the last two slots hold the same object, so the spare pointer is dropped
    // without a release.
    vegetation[last] = nullptr;
    textures.array_count = last;
    return true;
}

bool LandObject::land_reload_scenery_txt() {
    // land_read_scenery_txt empties the table before it opens the file, so a copy is needed to
    // fall back on. On failure the scene objects have not been touched and still match the
    // restored rows.
    const SceneryTextureTable kept = textures;
    if (!land_read_scenery_txt()) {
        log_printf("Could not read scenery.txt; the texture classes and vegetation stay as they were");
        textures = kept;
        return false;
    }
    // The nodes of the arrays read before go; the rows read now make theirs.
    for (SceneFrame*& node : vegetation)
        if (node) (void)scene_frame_release(node);
    // The largest size among the old rows must not carry over to a file with smaller ones.
    vegetation_range = 0;
    land_apply_texture_classes();
    land_create_vegetation(true);
    return true;
}

// Writes scenery.txt first and the texture map after it. With the map asked for, false can
// therefore mean that the text was saved and the map was not, as when there is no class_map.
bool LandObject::land_save_scenery_txt(bool with_texture_map) {
    char path[kLandPathSize];
    if (!current_scenery_path(path, sizeof path, "scenery.txt")) return false;
    const std::string text = format_scenery_txt(textures, cell_size);
    if (!save_file_atomically(path, text.data(), text.size())) {
        log_printf("Could not write %s", path);
        return false;
    }
    if (!with_texture_map) return true;
    if (!class_map || !current_scenery_path(path, sizeof path, "txt.bmp")) return false;
    const std::vector<uint8_t> bytes = encode_texture_map(class_map.get(), columns, rows);
    if (!save_file_atomically(path, bytes.data(), bytes.size())) {
        log_printf("Could not write %s", path);
        return false;
    }
    return true;
}
