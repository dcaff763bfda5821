// Helpers shared by the mesh family's nodes.
#include "app/neighbours.h"
#include "app/run.h"
#include "scene/mesh_node_local.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/scrambled_model.h"
#include "platform/render_programs.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_pass.h"

namespace {
// The resources the node passes draw with, and those last taken from the hub.
struct NodePasses {
    // Can also be set from outside, so a handle here need not be the hub's.
    NodePassResources resources;
    // Remembers which handles came from the hub, so that a release there can be told from a handle
    // set by other means.
    NodePassResources taken;
};
}  // namespace

// The copy from the hub happens only inside this call, so ask again for each use: a reference kept
// from earlier does not follow a released or swapped texture by itself.
NodePassResources& node_pass_resources() {
    NodePasses& passes = current_run().part<NodePasses>();
    NodePassResources& resources = passes.resources;
    // The hub's textures and targets once it has made them: the white texture of the
    // untextured subsets, the reflection cube (swapped at night), the bump and detail maps,
    // the caustic frames and the two shadow maps. What the hub has released is dropped here too; what was set
    // here otherwise (tests) stays.
    NodePassResources& taken = passes.taken;
    const SharedDeviceResources& s = shared_resources();
    auto take = [](TextureHandle& to, TextureHandle& last, const TextureHandle& from) {
        if (from) {
            to = last = from;
        } else if (last) {
            // If the hub gave texture A and has now released it, A is dropped here; if B was put
            // in its place meanwhile, B stays and only the memory of A is cleared.
            if (to == last) to = {};
            last = {};
        }
    };
    take(resources.white_texture, taken.white_texture, s.white_texture);
    take(resources.reflection_cube, taken.reflection_cube, s.reflection_cube);
    take(resources.bump_texture, taken.bump_texture, s.bump_texture);
    take(resources.dense_texture, taken.dense_texture, s.dense_texture);
    for (int i = 0; i < kWaveTextureCount; ++i) take(resources.wave_textures[i], taken.wave_textures[i], s.wave_textures[i]);
    take(resources.shadow_texture, taken.shadow_texture, s.targets.shadow_texture);
    take(resources.vehicle_shadow_texture, taken.vehicle_shadow_texture, s.targets.vehicle_shadow_texture);
    return resources;
}

// The app keeps ownership. The result can be null, which callers must test before using it.
RenderDevice* node_device() { return app().device.get(); }

TextureLoadFlags node_texture_flags() {
    TextureLoadFlags f;
    f.use_mipmaps = app().use_mipmaps != 0;
    f.keep_texture_format = app().keep_texture_format != 0;
    return f;
}

float node_ground_height(float x, float z) {
    const SceneProxy& p = scene_proxy();
    // The floor is the answer when the land query leaves h untouched.
    float h = p.terrain_floor;
    neighbours().land->ground_height(x, z, h);
    return h;
}

bool node_programs_available(uint32_t vertex_program, uint32_t pixel_program) {
    const uint32_t* shaders = shared_resources().shaders;
    const uint32_t* end = shaders + kSharedShaderCount;
    return std::find(shaders, end, vertex_program) != end && std::find(shaders, end, pixel_program) != end;
}

// Cuts to size - 1 characters and ends with a zero: "ABCDE" into 4 bytes gives "abc", and a null
// source gives an empty string. dst may equal src, as in node_night_name, because each character
// is read before its own place is written.
void node_copy_lower(char* dst, size_t size, const char* src) {
    if (!dst || size == 0) return;
    size_t i = 0;
    for (; src && src[i] && i + 1 < size; ++i)
        dst[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(src[i])));
    dst[i] = 0;
}

// Cuts at the last separator of either kind, leaving it out: "models/car/body.x" gives
// "models/car". A null path or a bare file name gives ".".
void node_folder_of(const char* path, char* out, size_t size) {
    if (!out || size == 0) return;
    const char* cut = nullptr;
    for (const char* p = path; p && *p; ++p)
        if (*p == '\\' || *p == '/') cut = p;
    if (!cut) {
        std::snprintf(out, size, ".");
        return;
    }
    std::snprintf(out, size, "%.*s", static_cast<int>(cut - path), path);
}

bool node_read_model(char* path, size_t size, std::vector<uint8_t>& data) {
    data.clear();
    if (!path || !path[0]) return false;
    // A file that is not found fails without a log line; only one that is found but cannot be read
    // is logged.
    if (!file_exists(path, size, ".xx")) return false;
    if (!read_model_file(path, data)) {
        log_printf("Failed to read model %s", path);
        return false;
    }
    return true;
}

// Lower-cases `name` in place even when it returns false. The path itself changes only once the
// variant is found: "car.x" becomes "car_n.x".
bool node_night_name(char* name, size_t size) {
    if (!name) return false;
    node_copy_lower(name, size, name);
    if (!scene_proxy().night) return false;
    if (std::strstr(name, "_n.")) return true;
    char* dot = std::strchr(name, '.');
    if (!dot) return false;
    char candidate[kModelPathSize];
    const int n = std::snprintf(candidate, sizeof candidate, "%.*s_n%s", static_cast<int>(dot - name), name, dot);
    // A candidate cut short would name another file, so it must fit both the local buffer and the
    // caller's.
    if (n < 0 || static_cast<size_t>(n) >= sizeof candidate || static_cast<size_t>(n) >= size) return false;
    // file_exists takes a writable buffer, so it gets a copy and `candidate` stays as built.
    char probe[kModelPathSize];
    std::snprintf(probe, sizeof probe, "%s", candidate);
    if (!file_exists(probe, sizeof probe)) return false;
    std::snprintf(name, size, "%s", candidate);
    return true;
}

void node_draw_selection(RenderDevice& device, bool selected, const Matrix& world, const Vec3& min, const Vec3& max) {
    if (!selected || app().render_all) return;
    device.set_transform(transform_world, world);
    device.set_render_state(rs_lighting, 0);
    // The drop is the node's absolute height: an origin offset of 100 and world._42 of 20 give
    // 120, so the centre line of an upright, unscaled node ends at local height -120.
    node_draw_bounds_box(device, min, max, scene_proxy().origin_offset[1] + world._42);
    // Lighting is set to 1, not to its earlier value, so call this where lighting is meant to be
    // on.
    device.set_render_state(rs_lighting, 1);
}

NodePrograms::NodePrograms(RenderDevice& device, uint32_t vertex_program, uint32_t pixel_program) : device_(device) {
    device_.set_vertex_shader(vertex_program);
    device_.set_pixel_shader(pixel_program);
}

// Sets both programs to 0 instead of restoring earlier ones, so these objects must not be nested:
// the end of an inner one would also switch off the outer one's programs.
NodePrograms::~NodePrograms() {
    device_.set_vertex_shader(0);
    device_.set_pixel_shader(0);
}

void node_set_height_constants(RenderDevice& device, const Matrix& world) {
    const SceneProxy& p = scene_proxy();
    set_vertex_matrix_constants(device, 0, world * p.pass_matrices[kHeightView] * p.pass_matrices[kHeightProjection]);
    // This is the height column of the world matrix, so its dot product with (x, y, z, 1) is the
    // absolute height plus the texture offset. Unrotated, with world._42 = 20, origin offset 100
    // and texture offset 5, a vertex at y = 3 gives 128.
    set_vertex_vector_constant(device, 4, world._12, world._22, world._32,
                               world._42 + p.origin_offset[1] + p.height_texture_offset);
}
