// File-name services of the hub: the media lookup, night and destroyed
// variants of a name, the vehicle-folder prefix, and the pick ray.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/files.h"

namespace {

// First entry matching the pattern: its folder (as written in the pattern) and found name.
bool find_first(const std::string& pattern, std::string& result) {
    std::vector<FolderEntry> entries;
    if (!list_folder(pattern.c_str(), entries) || entries.empty()) return false;
    const size_t slash = pattern.find_last_of("\\/");
    // Listed entries carry bare names, so the pattern's folder part, separator included, is put
    // back: a match for "common\tree.x" becomes "common\" plus the entry's name.
    result = (slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1)) + entries[0].name;
    return true;
}

// Cuts the text to size - 1 characters and terminates it; a size of 0 writes nothing.
void copy_out(char* out, size_t size, const std::string& text) {
    if (size) std::snprintf(out, size, "%s", text.c_str());
}

// "x.ext" -> "x<tag>.ext" at the first '.', when that file exists.
bool insert_variant(char* name, size_t size, const char* tag) {
    const char* dot = std::strchr(name, '.');
    if (!dot) return false;
    const std::string variant = std::string(name, size_t(dot - name)) + tag + dot;
    // A variant of exactly size characters is refused too, since the terminator needs a byte. On
    // any failure name stays as it was.
    if (variant.size() >= size || !path_exists(variant.c_str())) return false;
    copy_out(name, size, variant);
    return true;
}

}  // namespace

// Tries the candidates in array order and returns the first match, so a file in the current
// scenery's folder overrides one of the same name in common or graphics. Without a match, or with
// an empty or null name, out receives the plain name and the result is false.
bool find_media_file(char* out, size_t size, const char* name) {
    if (!out || !size) return false;
    const std::string n = name ? name : "";  // out may be name
    const std::string scenery = std::string("scenery\\") + scene_proxy().scenery_name + "\\";
    const std::string candidates[] = {
        scenery + n, "common\\" + n, "graphics\\" + n,
        scenery + n + "x", "common\\" + n + "x", "graphics\\" + n + "x",  // scrambled models
        "sounds\\" + n,
    };
    std::string found;
    if (!n.empty())
        for (const std::string& c : candidates)
            if (find_first(c, found)) {
                copy_out(out, size, found);
                return true;
            }
    copy_out(out, size, n);
    return false;
}

// Prefixes only if the resulting folder exists; the file itself is not checked. With folder "f",
// "skin\a.bmp" is tested as "f\skin", while "skin" without a dot is tested as the folder "f\skin".
void scene_proxy_prefix_vehicle_folder(char* name, size_t size) {
    const char* folder = scene_proxy().vehicle_folder;
    if (!name || !*folder) return;
    const std::string prefixed = std::string(folder) + "\\" + name;
    std::string candidate = prefixed;
    // A file name: its folder is the vehicle folder, or a folder inside it.
    if (std::strchr(name, '.')) candidate = candidate.substr(0, candidate.find_last_of('\\'));
    if (is_directory(candidate.c_str())) copy_out(name, size, prefixed);
}

// Lower-cases name in place even by day, when the result is false. True means name is now a night
// name; one already holding "_n." is accepted without a check on disk.
bool night_texture_name(char* name, size_t size) {
    if (!name) return false;
    for (char* c = name; *c; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
    if (!scene_proxy().night) return false;
    if (std::strstr(name, "_n.")) return true;
    return insert_variant(name, size, "_n");
}

bool broken_model_name(char* name, size_t size) { return name && insert_variant(name, size, "_b"); }

namespace {
// Both sizes end up above zero, with or without a device, because screen_to_normalized divides by
// them.
void back_buffer(float& w, float& h) {
    w = h = 1;
    if (RenderDevice* d = app().device.get()) {
        const PresentParameters& pp = d->present_parameters();
        const Viewport vp = d->viewport();
        w = float(pp.back_buffer_width ? pp.back_buffer_width : vp.width);
        h = float(pp.back_buffer_height ? pp.back_buffer_height : vp.height);
        if (w <= 0) w = 1;
        if (h <= 0) h = 1;
    }
}
}  // namespace

bool screen_to_normalized(float& out_x, float& out_y, int x, int y) {
    float w, h;
    back_buffer(w, h);
    // On an 800-pixel width, x = 200 gives 2 * 200 / 800 - 1 = -0.5. The y result is negated
    // because pixel rows count downwards while normalized y points up.
    out_x = 2 * float(x) / w - 1;
    out_y = -(2 * float(y) / h - 1);
    return true;
}

bool scene_proxy_pick_ray(Vec3& direction, Vec3& origin, int x, int y, bool world) {
    SceneProxy& p = scene_proxy();
    float nx, ny;
    screen_to_normalized(nx, ny, x, y);
    if (world) {
        const Matrix projection = p.camera_projection ? *p.camera_projection : matrix_identity();
        const Matrix w = p.camera_world ? *p.camera_world : matrix_identity();
        // Dividing by the projection's scales gives the view-space point at depth 1. The world
        // direction is therefore not unit length: a distance t along it is a depth of t along the
        // camera's axis.
        const Vec3 v{nx / projection._11, ny / projection._22, 1};
        direction = Vec3{v.x * w._11 + v.y * w._21 + v.z * w._31, v.x * w._12 + v.y * w._22 + v.z * w._32,
                         v.x * w._13 + v.y * w._23 + v.z * w._33};
        origin = Vec3{w._41, w._42, w._43};
    } else {
        // Back through the very transforms the overlay pass draws the panel with.
        Matrix view, projection, inverse;
        overlay_panel_transforms(p.camera_aspect ? *p.camera_aspect : 1.0f, view, projection);
        if (!matrix_inverse(inverse, view * projection)) inverse = matrix_identity();
        // Normalized depth 0 is the near plane and 1 the far plane, so the ray starts on the near
        // plane. Unlike the world ray, this direction is normalized.
        origin = vec3_transform_coord(Vec3{nx, ny, 0}, inverse);
        direction = vec3_normalize(vec3_transform_coord(Vec3{nx, ny, 1}, inverse) - origin);
    }
    return true;
}

void overlay_panel_transforms(float aspect, Matrix& view, Matrix& projection) {
    view = matrix_identity();
    // The panel is one unit high and aspect units wide, centred on the axis: aspect 1.6 spans x
    // from -0.8 to 0.8 and y from -0.5 to 0.5.
    projection = matrix_ortho_lh(aspect > 0 ? aspect : 1.0f, 1.0f, 0.01f, 100.0f);
}

// Merges from into to, entry by entry, and descends into subfolders. A failed entry stays at its
// source while the rest still move, and the result is then false.
bool move_folder(const char* from, const char* to) {
    if (!from || !to || !*from || !*to) return false;
    // Links are never followed: nothing outside the world folder is moved.
    if (!is_movable_in_world(from) || !make_folders(to) || !is_movable_in_world(to)) return false;
    std::vector<FolderEntry> entries;
    (void)list_folder((std::string(from) + "\\*").c_str(), entries);
    bool all_moved = true;
    for (const FolderEntry& e : entries) {
        const std::string source = std::string(from) + "\\" + e.name;
        const std::string destination = std::string(to) + "\\" + e.name;
        if (!is_movable_in_world(source.c_str())) {
            all_moved = false;
        } else if (e.is_folder) {
            // The recursive call stands first so that an earlier failure cannot short-circuit it
            // and leave this folder unmoved.
            all_moved = move_folder(source.c_str(), destination.c_str()) && all_moved;
        } else if (path_exists(destination.c_str()) || !move_path(source.c_str(), destination.c_str())) {
            // A clash is left for the user to sort out rather than overwritten.
            log_printf("Failed to move %s", source.c_str());
            all_moved = false;
        }
    }
    // The source folder is deleted only after every listed entry has moved, so leftovers are kept.
    return all_moved && delete_folder(from);
}
