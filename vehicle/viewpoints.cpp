// Viewpoints: the eye points of a vehicle's cockpit view (pilot seat, second
// seat, tail camera ...) read from "views.cfg", chosen by the keys and the
// viewpoints window, added, deleted and saved back.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_frame.h"
#include "platform/checked_number.h"
#include "platform/files.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// views.cfg holds a few lines of numbers; anything larger is not a viewpoint list.
constexpr size_t kViewsFileMax = 64 * 1024;
// Eye points lie on the vehicle, metres from its origin as written in the file.
constexpr float kViewReach = 10000.0f;

void views_path(const VehicleObject& v, char (&path)[kVehicleFullNameSize + 32]) {
    std::snprintf(path, sizeof(path), "vehicles\\%s\\views.cfg", v.name);
}

// The next number of the text from `at` (white space skipped); false at the end or at a
// word that is not a number, which ends the list.
bool next_number(const char* text, size_t length, size_t& at, double& out) {
    while (at < length && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    if (at >= length) return false;
    char word[64];
    size_t n = 0;
    while (at < length && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != '\n') {
        if (n + 1 < sizeof(word)) word[n++] = text[at];
        ++at;
    }
    word[n] = 0;
    char* end = nullptr;
    out = std::strtod(word, &end);
    return end != word && *end == 0;
}

}  // namespace

void vehicle_parse_views_cfg(VehicleObject& v, const char* text, size_t length) {
    v.viewpoint_count = 0;
    v.current_viewpoint = 0;
    size_t at = 0;
    double number = 0;
    int32_t count = 0;
    if (!next_number(text, length, at, number)) return;
    // A negative count names no viewpoint; a larger one than the list holds reads the first ones.
    if (!(number > 0)) return;
    count = number > kMaxViewpoints ? kMaxViewpoints : static_cast<int32_t>(number);
    const float scale = v.scale_factor != 0.0f ? v.scale_factor : 1.0f;
    for (int32_t i = 0; i < count; ++i) {
        float xyz[3];
        for (float& c : xyz) {
            if (!next_number(text, length, at, number)) return;
            if (!take_float_in_range(number, -kViewReach, kViewReach, c, "views.cfg viewpoint")) return;
        }
        v.viewpoints[i] = Vec3{xyz[0], xyz[1], xyz[2]} * scale;
        v.viewpoint_count = i + 1;
    }
}

void vehicle_read_views_cfg(VehicleObject& v) {
    v.viewpoint_count = 0;
    v.current_viewpoint = 0;
    char path[kVehicleFullNameSize + 32];
    views_path(v, path);
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, kViewsFileMax)) return;
    vehicle_parse_views_cfg(v, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool vehicle_write_views_cfg(const VehicleObject& v) {
    const float scale = v.scale_factor != 0.0f ? v.scale_factor : 1.0f;
    const int32_t count = v.viewpoint_count < 0 ? 0 : (v.viewpoint_count > kMaxViewpoints ? kMaxViewpoints
                                                                                           : v.viewpoint_count);
    std::string text = std::to_string(count) + "\n";
    for (int32_t i = 0; i < count; ++i) {
        const Vec3 p = v.viewpoints[i] * (1.0f / scale);
        char line[96];
        std::snprintf(line, sizeof(line), "%g %g %g\n", static_cast<double>(p.x), static_cast<double>(p.y),
                      static_cast<double>(p.z));
        text += line;
    }
    char path[kVehicleFullNameSize + 32];
    views_path(v, path);
    if (save_file_atomically(path, text.data(), text.size())) return true;
    log_printf("Failed to save %s", path);
    return false;
}

void vehicle_add_viewpoint(VehicleObject& v) {
    if (!v.current_vehicle_flag || v.viewpoint_count >= kMaxViewpoints || !v.view_frame) return;
    const Matrix& m = v.view_frame->local;
    v.viewpoints[v.viewpoint_count++] = Vec3{m._41, m._42, m._43};
}

void vehicle_delete_viewpoint(VehicleObject& v, int index) {
    if (index < 0 || index >= v.viewpoint_count) return;
    for (int32_t i = index; i + 1 < v.viewpoint_count; ++i) v.viewpoints[i] = v.viewpoints[i + 1];
    --v.viewpoint_count;
}

void vehicle_select_viewpoint(VehicleObject& v, int index) {
    Vec3 eye{v.camera_x, v.camera_y, v.camera_z};
    if (index >= 0 && index < v.viewpoint_count) {
        eye = v.viewpoints[index];
        v.current_viewpoint = index;
    } else {
        v.current_viewpoint = 0;
    }
    if (v.view_frame) v.view_frame->scene_frame_set_position(eye.x, eye.y, eye.z);
}

void VehicleObject::vehicle_add_viewpoint() { ::vehicle_add_viewpoint(*this); }

void VehicleObject::vehicle_delete_viewpoint(int32_t index) { ::vehicle_delete_viewpoint(*this, index); }

void VehicleObject::vehicle_select_viewpoint(int32_t index) { ::vehicle_select_viewpoint(*this, index); }

bool VehicleObject::vehicle_write_views_cfg() { return ::vehicle_write_views_cfg(*this); }
