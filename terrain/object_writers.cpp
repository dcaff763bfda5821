// Saving scenery objects: a node turned back into the name and seven numbers
// of an object line, the user list, selections in geographic coordinates or
// in metres about the camera, the automatic list without the records deleted
// in the editor, and the tile list of the class under the camera. Every file
// is written whole to a temporary file and renamed over the old one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/key_file.h"
#include "platform/fault_lines.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "scene/anim_node.h"
#include "scene/light_node.h"
#include "scene/visual_node.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

constexpr const char* kGeographicHeader = "\n// User objects saved in geographic coordinates\n\n";
// Positions before the grid's south-west corner still give a tile fraction
// this many tiles out.
constexpr float kTilesBeforeGrid = 25;

// Replaces the first `part` of name with a single dot.
void drop_variant(char* name, const char* part) {
    char* at = std::strstr(name, part);
    if (!at) return;
    const char* rest = at + std::strlen(part);
    at[0] = '.';
    std::memmove(at + 1, rest, std::strlen(rest) + 1);
}

// What follows the last folder separator of a node's name.
void file_part(const char* name, char* out, size_t size) {
    const char* cut = name;
    for (const char* c = name; *c; ++c)
        if (*c == '\\' || *c == '/') cut = c + 1;
    const size_t n = std::min(std::strlen(cut), size - 1);
    std::memcpy(out, cut, n);
    out[n] = '\0';
}

// The light-sprite class by colour (0..1): white, red, green, blue or plain.
const char* decal_class(const float c[4]) {
    if (c[0] > 0.9f && c[1] > 0.9f && c[2] > 0.9f) return "[DecalWhite]";
    if (c[0] > 0.9f && c[1] < 0.1f && c[2] < 0.1f) return "[DecalRed]";
    if (c[1] > 0.9f && c[0] < 0.1f && c[2] < 0.1f) return "[DecalGreen]";
    if (c[2] > 0.9f && c[0] < 0.1f && c[1] < 0.1f) return "[DecalBlue]";
    return "[Decal]";
}

// The name of a line of lights: its flag, else its colour, else its own name.
const char* path_class(const ArraySettings& s, const char* own) {
    const float* c = s.colour;
    if (s.vasi) return "[PathVASI]";
    if (s.strobe) return "[PathStrobe]";
    if (c[0] > 0.9f && c[1] > 0.9f && c[2] > 0.9f) return "[PathWhite]";
    if (c[0] > 0.9f) return "[PathRed]";
    if (c[1] > 0.9f) return "[PathGreen]";
    if (c[2] > 0.9f) return "[PathBlue]";
    return own;
}

void set_three(float* v, float a, float b, float c) { v[0] = a, v[1] = b, v[2] = c; }

void set_scales(float* v, const SceneFrame& f) {
    set_three(v, f.scene_frame_scale_x(), f.scene_frame_scale_y(), f.scene_frame_scale_z());
}

// Fraction of a tile of size tile at scenery metres m, 0 up to 1.
float tile_fraction(float m, float tile) {
    if (!(tile > 0)) return 0;
    const float f = std::fmod(m / tile + kTilesBeforeGrid, 1.0f);
    return f >= 0 && f < 1 ? f : 0;
}

// A selection file's path: the name as given when it holds a folder (each
// part a safe name, so the file stays inside the scenery folder), else the
// name with the prefix.
bool selection_path(char* out, size_t size, const char* file, const char* prefix) {
    if (!file || !*file) return false;
    char name[kLandPathSize];
    if (std::strchr(file, '\\')) {
        if (std::snprintf(name, sizeof name, "%s", file) >= int(sizeof name)) return false;
        for (char* part = name; part;) {
            char* next = std::strchr(part, '\\');
            if (next) *next = '\0';
            const bool safe = is_safe_name(part);
            if (next) *next = '\\';
            if (!safe) return false;
            part = next ? next + 1 : nullptr;
        }
    } else {
        if (!is_safe_name(file) || std::snprintf(name, sizeof name, "%s%s", prefix, file) >= int(sizeof name))
            return false;
    }
    return current_scenery_path(out, size, name);
}

// Where the lines of saved nodes put them.
enum class LinePlace : uint8_t { geographic, about_camera, in_tile };

// Appends the line of every node that encodes, its position as `place` says.
void append_nodes(const LandObject& land, const std::vector<const SceneFrame*>& nodes, LinePlace place,
                  std::string& text) {
    for (const SceneFrame* n : nodes) {
        EncodedObject e;
        if (!land.land_encode_object(*n, e)) continue;
        float* v = e.v;
        switch (place) {
        case LinePlace::geographic:
            text += format_geo_object_line(e.name, e.longitude, e.latitude, v, kGeoLineDecimals);
            continue;
        case LinePlace::about_camera: v[0] = e.relative_x, v[1] = e.relative_z; break;
        case LinePlace::in_tile: v[0] = e.tile_u, v[1] = e.tile_v; break;
        }
        text += format_object_line(e.name, v);
    }
}

bool save_text(const char* path, const std::string& text) {
    if (save_file_atomically(path, text.data(), text.size())) return true;
    log_printf("Could not write %s", path);
    return false;
}

}  // namespace

bool LandObject::land_encode_object(const SceneFrame& node, EncodedObject& out) const {
    const SceneProxy& p = scene_proxy();
    out = EncodedObject{};
    const float x = node.scene_frame_pos_x(), y = node.scene_frame_pos_y(), z = node.scene_frame_pos_z();
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    out.x = x, out.z = z;
    land_scene_to_precise_geo(out.longitude, out.latitude, x, z);
    const Vec3 camera = camera_position(p);
    out.relative_x = x - camera.x, out.relative_z = z - camera.z;
    const float tile = float(land_tile_cells()) * cell_size;
    out.tile_u = tile_fraction(x + p.origin_offset[0], tile);
    out.tile_v = tile_fraction(z + p.origin_offset[2], tile);

    char own[kObjectNameSize];
    file_part(node.name, own, sizeof own);
    drop_variant(own, "_n.");
    if (node.type == kFrameMesh) drop_variant(own, "_b.");
    const char* name = own;
    float* v = out.v;
    v[2] = y - land_height_at(x, z);
    v[3] = node.scene_frame_heading();
    set_scales(v + 4, node);
    SceneryNodes& nodes = *neighbours().scenery_nodes;
    switch (node.type) {
    case kFrameArray: {
        ArraySettings s;
        if (!nodes.scenery_array_read(node, s)) break;
        if (s.line_mode) {
            v[3] = s.line_heading;
            set_three(v + 4, s.line_spacing, s.line_length, s.width);
            if (s.light_mode) name = path_class(s, own);
        } else if (s.light_mode) {
            v[2] = s.size, v[3] = float(s.count);
            set_three(v + 4, 255 * s.colour[0], 255 * s.colour[1], 255 * s.colour[2]);
            name = "[LightArray]";
        } else {
            v[3] = float(s.count);
            set_three(v + 4, s.width, s.height, s.size);
        }
        break;
    }
    case kFrameDecal: {
        DecalSettings s;
        if (!nodes.scenery_decal_read(node, s)) break;
        if (s.light_mode) {
            v[3] = s.width;
            set_three(v + 4, 255 * s.colour[0], 255 * s.colour[1], 255 * s.colour[2]);
            name = s.blink ? "[Blink]" : decal_class(s.colour);
        } else {
            v[3] = 0;
            set_three(v + 4, s.width, s.height, 1);
        }
        break;
    }
    case kFrameVisual: {
        const auto& strip = static_cast<const VisualNode&>(node);
        const float* s = strip.strip_params;
        const ObjectKind kind = sort_object_name(own).kind;
        if (kind == ObjectKind::patch || kind == ObjectKind::runway) break;
        if (kind == ObjectKind::track) v[2] = s[2];
        v[3] = s[1];
        set_three(v + 4, s[0], s[4], s[3]);
        break;
    }
    case kFrameAnim: {
        const auto& anim = static_cast<const AnimNode&>(node);
        set_three(v + 4, node.scene_frame_scale_x(), anim.speed, anim.trigger_distance);
        break;
    }
    case kFrameLight: {
        const Light& l = static_cast<const LightNode&>(node).light_record;
        v[3] = l.range;
        set_three(v + 4, l.diffuse.r, l.diffuse.g, l.diffuse.b);
        name = "[Light]";
        break;
    }
    case kFrameSmoke: {
        // Read back as the list makes it: the particle size, and the colour of smoke.
        SmokeSettings s;
        if (!neighbours().effect_nodes->effect_smoke_read(node, s)) break;
        v[3] = s.particle_size;
        set_three(v + 4, float(s.colour[0]), float(s.colour[1]), float(s.colour[2]));
        name = s.fire ? "[Fire]" : "[Smoke]";
        break;
    }
    case kFrameThermal:
        v[3] = 0;
        (void)neighbours().sky->sky_thermal_values(node, v[4], v[5], v[6]);
        name = "[Thermal]";
        break;
    case kFrameFloater:
        v[2] = y - (p.sea_level - p.origin_offset[1]);
        if (node.child_count > 0 && node.children[0]) set_scales(v + 4, *node.children[0]);
        break;
    default:
        if (std::strstr(own, "beam.x")) name = "[Beam]";
        break;
    }
    std::snprintf(out.name, sizeof out.name, "%s", name);
    for (int i = 2; i < kObjectValues; ++i)
        if (!std::isfinite(v[i])) return false;
    return out.name[0] != '\0';
}

// The user's nodes of the three object frames in child order: not automatic,
// not made by the land itself, and not of a sub-scenery's record.
std::vector<const SceneFrame*> LandObject::land_user_nodes() const {
    std::vector<const SceneFrame*> sub;
    for (int32_t i = 0; i < record_count; ++i) {
        const SceneryObjectRecord& r = records[size_t(i)];
        if (r.sub_scenery && r.node) sub.push_back(r.node);
    }
    std::sort(sub.begin(), sub.end());
    std::vector<const SceneFrame*> out;
    for (const SceneFrame* f : {objects_frame, transps_frame, visuals_frame}) {
        if (!f) continue;
        for (int32_t c = 0; c < f->child_count; ++c) {
            const SceneFrame* n = f->children[c];
            if (!n || n->automatic || n->editor_ignore || std::binary_search(sub.begin(), sub.end(), n)) continue;
            out.push_back(n);
        }
    }
    return out;
}

// The nodes a selection file holds: the editor's selection when it has any,
// else every user node.
std::vector<const SceneFrame*> LandObject::land_selected_nodes() const {
    const SceneProxy& p = scene_proxy();
    std::vector<const SceneFrame*> nodes = land_user_nodes();
    const int32_t selected = std::clamp(p.editor_selection_count, 0, kEditorSelectionSize);
    if (selected == 0) return nodes;
    const SceneFrame* const* first = p.editor_selection;
    std::erase_if(nodes, [&](const SceneFrame* n) { return std::find(first, first + selected, n) == first + selected; });
    return nodes;
}

void LandObject::note_made_line(SceneryObjectRecord& rec) {
    if (rec.automatic || rec.sub_scenery || rec.made >= 0 || !rec.node) return;
    EncodedObject e;
    if (!land_encode_object(*rec.node, e)) return;
    const SceneProxy& p = scene_proxy();
    e.x += p.origin_offset[0], e.z += p.origin_offset[2];
    rec.made = int32_t(made_lines.size());
    made_lines.push_back(e);
}

namespace {

// Shortest decimals (up to nine) that read back as the same float.
std::string number_text(float value) {
    char text[64] = {};
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

bool same_value(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)}); }

// A user record's line as it stands now: what the user changed on its node
// since it was made, the rest as the list gave it. What the wind or a spin
// turns (heading and scales of such nodes) is never the user's.
struct RecordLine {
    char name[kObjectNameSize] = {};
    float v[kObjectValues] = {};
    double longitude = 0, latitude = 0;
    bool name_changed = false, moved = false;
    bool changed[kObjectValues] = {};
    bool any() const {
        if (name_changed || moved) return true;
        for (bool c : changed)
            if (c) return true;
        return false;
    }
};

RecordLine record_line(const LandObject& land, const SceneryObjectRecord& r) {
    RecordLine out;
    std::memcpy(out.name, r.name, sizeof out.name);
    std::memcpy(out.v, r.v, sizeof out.v);
    float lon = 0, lat = 0;
    object_record_geo(land, r, lon, lat);
    out.longitude = lon, out.latitude = lat;
    EncodedObject e;
    if (!r.node || !land.land_encode_object(*r.node, e)) return out;
    const SceneProxy& p = scene_proxy();
    out.longitude = e.longitude, out.latitude = e.latitude;
    if (r.made < 0 || size_t(r.made) >= land.made_lines.size()) {
        std::memcpy(out.name, e.name, sizeof out.name);
        for (int i = 2; i < kObjectValues; ++i) out.v[i] = e.v[i], out.changed[i] = true;
        out.name_changed = out.moved = true;
        return out;
    }
    const EncodedObject& m = land.made_lines[size_t(r.made)];
    const SceneFrame& n = *r.node;
    const bool turned = n.windsock || n.windvane || n.spinning;
    out.moved = std::fabs(e.x + p.origin_offset[0] - m.x) > 1e-3f || std::fabs(e.z + p.origin_offset[2] - m.z) > 1e-3f;
    if (std::strcmp(e.name, m.name) != 0) {
        out.name_changed = true;
        std::memcpy(out.name, e.name, sizeof out.name);
    }
    for (int i = 2; i < kObjectValues; ++i) {
        if ((turned && i >= 3) || same_value(e.v[i], m.v[i])) continue;
        out.changed[i] = true;
        out.v[i] = e.v[i];
    }
    return out;
}

std::string full_line(const RecordLine& l) {
    char position[96];
    std::snprintf(position, sizeof position, "\t%.*f\t%.*f", kGeoLineDecimals, l.longitude, kGeoLineDecimals,
                  l.latitude);
    std::string text = l.name;
    text += position;
    for (int i = 2; i < kObjectValues; ++i) text += '\t' + number_text(l.v[i]);
    return text + '\n';
}

// The line as read with only the words the user changed written anew:
// separators, untouched numbers and anything after them stay as they were.
std::string edited_line(std::string_view whole, const RecordLine& l) {
    std::string words[1 + kObjectValues];
    char position[48];
    if (l.name_changed) words[0] = l.name;
    for (int word = 1; word <= 2 && l.moved; ++word) {
        std::snprintf(position, sizeof position, "%.*f", kGeoLineDecimals, word == 1 ? l.longitude : l.latitude);
        words[word] = position;
    }
    for (int i = 2; i < kObjectValues; ++i)
        if (l.changed[i]) words[i + 1] = number_text(l.v[i]);
    return key_file_replace_words(whole, words);
}

bool saved_in_user_list(const SceneryObjectRecord& r) { return !r.automatic && !r.sub_scenery; }

}  // namespace

std::string LandObject::land_user_list() const {
    // The records each line of the list as read placed (an include places many).
    std::vector<std::pair<int32_t, int32_t>> placed;
    std::vector<const SceneFrame*> known;
    for (int32_t i = 0; i < record_count; ++i) {
        const SceneryObjectRecord& r = records[size_t(i)];
        if (r.node) known.push_back(r.node);
        if (saved_in_user_list(r) && r.user_line >= 0) placed.emplace_back(r.user_line, i);
    }
    std::sort(placed.begin(), placed.end());
    std::sort(known.begin(), known.end());

    std::string text;
    TextCursor cursor(user_list_text.data(), user_list_text.size());
    const char* line = nullptr;
    size_t length = 0;
    const char* raw = cursor.p;
    auto next = placed.begin();
    for (int32_t index = 0; cursor.next_line(line, length); ++index) {
        const std::string_view whole(raw, size_t(cursor.p - raw));
        raw = cursor.p;
        while (next != placed.end() && next->first < index) ++next;
        auto last = next;
        while (last != placed.end() && last->first == index) ++last;
        if (next == last) {
            // A comment, or a line that placed nothing: kept as it is.
            text += whole;
            continue;
        }
        const bool single = last - next == 1 && !records[size_t(next->second)].sort.has(kWordList) &&
                            records[size_t(next->second)].name[0] != '\0';
        bool unchanged = true;
        std::vector<RecordLine> lines;
        for (auto k = next; k != last; ++k) {
            const SceneryObjectRecord& r = records[size_t(k->second)];
            if (!r.name[0]) {
                unchanged = false;
                continue;
            }
            lines.push_back(record_line(*this, r));
            if (lines.back().any()) unchanged = false;
        }
        if (unchanged) {
            text += whole;
        } else if (single && lines.size() == 1) {
            text += edited_line(whole, lines.front());
        } else {
            // An include with an object edited or deleted: what is left of it, line by line.
            for (const RecordLine& l : lines) text += full_line(l);
        }
        next = last;
    }
    if (!text.empty() && text.back() != '\n') text += '\n';

    // Objects the user added, or read from other lists, after the list.
    std::string added;
    for (int32_t i = 0; i < record_count; ++i) {
        const SceneryObjectRecord& r = records[size_t(i)];
        if (!saved_in_user_list(r) || r.user_line >= 0 || !r.name[0]) continue;
        added += full_line(record_line(*this, r));
    }
    std::vector<const SceneFrame*> fresh = land_user_nodes();
    std::erase_if(fresh, [&](const SceneFrame* n) { return std::binary_search(known.begin(), known.end(), n); });
    append_nodes(*this, fresh, LinePlace::geographic, added);
    if (user_list_text.empty() && (record_count != 0 || !added.empty())) text = kGeographicHeader;
    return text + added;
}

bool LandObject::land_save_objects_txt() {
    char path[kLandPathSize];
    if (!current_scenery_path(path, sizeof path, "objects.txt")) return false;
    return save_text(path, land_user_list());
}

namespace {

// A selection file: the selected (or all) user nodes in degrees, or in
// metres about the camera with the camera's position in its header.
bool save_selection(const LandObject& land, const char* file, bool about_camera) {
    char path[kLandPathSize];
    if (!selection_path(path, sizeof path, file, about_camera ? "rel_" : "abs_")) {
        log_printf("Selection file name refused: %.64s", file ? file : "");
        return false;
    }
    std::string text = kGeographicHeader;
    if (about_camera) {
        const Vec3 camera = camera_position(scene_proxy());
        float longitude = 0, latitude = 0;
        land.land_scene_to_geo(longitude, latitude, camera.x, camera.z);
        char origin[96];
        std::snprintf(origin, sizeof origin, "%f\t%f", double(longitude), double(latitude));
        text = "\n// User objects saved in meters relative to camera\n// Original position = ";
        text += origin;
        text += "\n\n";
    }
    append_nodes(land, land.land_selected_nodes(), about_camera ? LinePlace::about_camera : LinePlace::geographic,
                 text);
    return save_text(path, text);
}

}  // namespace

bool LandObject::land_save_abs_file(const char* file) { return save_selection(*this, file, false); }
bool LandObject::land_save_rel_file(const char* file) { return save_selection(*this, file, true); }

// The automatic list again without the entry lines whose records the editor
// deleted. Lines pair with records by the entry index kept when reading, so
// lines thinned out or naming includes (no record) are kept as they are.
bool LandObject::land_write_temp_objects() {
    char path[kLandPathSize];
    std::vector<uint8_t> bytes;
    if (!current_scenery_path(path, sizeof path, "auto_objects.txt") || !read_file(path, bytes, kMaxObjectListFile))
        return false;
    std::vector<uint8_t> deleted;
    for (int32_t i = 0; i < record_count; ++i) {
        const SceneryObjectRecord& r = records[size_t(i)];
        if (r.list_line < 0) continue;
        if (size_t(r.list_line) >= deleted.size()) deleted.resize(size_t(r.list_line) + 1, 0);
        if (!r.name[0]) deleted[size_t(r.list_line)] = 1;
    }
    std::string text;
    text.reserve(bytes.size());
    TextCursor cursor(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const char* line = nullptr;
    size_t length = 0;
    size_t entry = 0;
    const char* raw = cursor.p;  // lines are copied as they stand, line ends included
    FaultLines quiet(nullptr, 0);  // the reader logged this list's faults already
    while (cursor.next_line(line, length)) {
        const std::string_view whole(raw, size_t(cursor.p - raw));
        raw = cursor.p;
        ObjectEntry e;
        bool imported = false;
        const ObjectLine kind = parse_object_line(line, length, e, imported, &quiet);
        if (kind == ObjectLine::entry || kind == ObjectLine::refused) {
            const size_t k = entry++;
            if (k < deleted.size() && deleted[k]) continue;
        }
        text += whole;
        if (whole.back() != '\n') text += '\n';
    }
    return save_text(path, text);
}

int32_t LandObject::land_class_under_camera() const {
    const SceneProxy& p = scene_proxy();
    const Vec3 camera = camera_position(p);
    if (!class_map || !(cell_size > 0)) return -1;
    const float column = std::floor((p.origin_offset[0] + camera.x) / cell_size);
    const float row = std::floor((p.origin_offset[2] + camera.z) / cell_size);
    if (!(column >= 0 && column < float(columns) && row >= 0 && row < float(rows))) return -1;
    const uint8_t c = class_map[size_t(row) * size_t(columns) + size_t(column)];
    return c < textures.class_count ? c : -1;
}

bool LandObject::land_tile_file_name(char* out, size_t size) const {
    const int32_t c = land_class_under_camera();
    if (c < 0 || !out || size == 0) return false;
    const char* image = textures.classes[c].image;
    const size_t base = std::strcspn(image, ".");
    if (base == 0) return false;
    const int n = std::snprintf(out, size, "%.*s.txt", int(base), image);
    return n > 0 && size_t(n) < size;
}

bool LandObject::land_save_tile_file() {
    char name[kMediaNameSize + 8];
    char path[kLandPathSize];
    if (!land_tile_file_name(name, sizeof name) || !current_scenery_path(path, sizeof path, name)) {
        log_printf("No tile list saved: the camera is not over a texture class of the scenery's grid");
        return false;
    }
    char size_text[48];
    std::snprintf(size_text, sizeof size_text, "%g", double(float(land_tile_cells()) * cell_size));
    std::string text = "\n// User objects saved in tile units at ";
    text += textures.classes[land_class_under_camera()].image;
    text += "\n// Original tile size = ";
    text += size_text;
    text += "\n\n";
    append_nodes(*this, land_user_nodes(), LinePlace::in_tile, text);
    return save_text(path, text);
}
