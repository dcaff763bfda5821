// A ship's hull pictures, each rendered once per vehicle folder and kept as a
// file there: "profile.dds" (the side view, from which the bow line at each
// height and the catamaran test come) and "deck.dds" (the hull below deck
// height seen from below, drawn as a quad over the hull before the sea so the
// water does not show inside it).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/texture_load.h"
#include "platform/files.h"
#include "platform/image.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Turns a hull's rendered pictures into data the vehicle keeps. The profile path loads or renders
// a picture, scans its pixels into hull_profile and then tests the hull's proportions. The deck
// path leaves a texture in deck_texture, which the draw method uses until the delete function
// releases it and removes its file, so that the next make renders afresh. Both paths try the
// folder's file first and go on with the rendered picture when it cannot be saved.
std::string folder_file(const VehicleObject& v, const char* file) {
    return std::string("vehicles\\") + v.name + "\\" + file;
}

// A picture of the device (render-target surface or texture) into a one-level A8R8G8B8 image.
bool read_picture(RenderDevice& d, TextureHandle picture, Image& out) {
    if (!make_image(out, kPictureSize, kPictureSize, kImageFormatA8R8G8B8)) return false;
    LockedRect r;
    if (!d.lock_rect(picture, 0, 0, nullptr, lock_readonly, r) || !r.bits) return false;
    const size_t row = size_t(kPictureSize) * 4;
    // Rows are copied one by one because the device's pitch may be wider than the packed rows of
    // the image.
    for (uint32_t y = 0; y < kPictureSize; ++y)
        std::memcpy(out.bytes.data() + y * row, static_cast<const uint8_t*>(r.bits) + size_t(y) * size_t(r.pitch), row);
    d.unlock_rect(picture, 0, 0);
    return true;
}

// Saves a picture made in memory; a folder that cannot be written keeps it in memory only.
bool keep_picture(const std::string& path, const Image& image) {
    if (save_dds(path.c_str(), image)) return true;
    log_printf("Failed to write %s: the picture stays in memory", path.c_str());
    return false;
}

// Compares the model box's x extent with its z extent: 6 by 12 gives 0.5 and passes, 3 by 12 gives
// 0.25 and does not. The flag is only ever set here, never cleared.
void test_catamaran(VehicleObject& v) {
    const Vec3 size = v.model_box_max - v.model_box_min;
    const float ratio = std::fmax(size.x, 1.0f) / std::fmax(size.z, 1.0f);
    if (ratio > 0.4f && v.has_sails) v.has_catamaran = 1;
}

// The field order must match the vertex format set in vehicle_draw_deck: position, colour, one
// texture coordinate pair.
struct DeckVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

}  // namespace

// Finds the rightmost non-zero pixel of each row and turns its column into a z within the body's
// box. With a box from -10 to 41 a column is 0.2 wide, so column 200 gives 30. A row without such
// a pixel keeps its earlier entry.
bool vehicle_scan_profile(VehicleObject& v, const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height) {
    if (!pixels || width != kPictureSize || height != kPictureSize || pitch < int32_t(4 * kPictureSize)) return false;
    float zmin = 0, zmax = 0;
    if (v.body_frame) zmin = v.body_frame->box_min.z, zmax = v.body_frame->box_max.z;
    const float step = (zmax - zmin) / 255.0f;
    for (uint32_t i = 0; i < kPictureSize; ++i) {
        const uint8_t* row = pixels + size_t(i) * size_t(pitch);
        for (int j = int(kPictureSize) - 1; j >= 0; --j) {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * j, 4);
            if (pixel == 0) continue;
            // The picture's top row goes to the last entry, so the index grows with height.
            v.hull_profile[kPictureSize - 1 - i] = float(j) * step + zmin;
            break;
        }
    }
    return true;
}

void vehicle_make_profile_texture(VehicleObject& v) {
    if (v.type != kBoat && v.type != kSub) return;
    if (!is_safe_name(v.name, kVehicleNameSize - 1)) return;
    const std::string path = folder_file(v, "profile.dds");
    Image image;
    if (!load_image_file(path.c_str(), image)) {
        RenderDevice* device = app().device.get();
        TextureHandle surface;
        render_profile_picture(v.body_frame, surface);
        const bool made = device && surface && read_picture(*device, surface, image);
        // The pixels are already copied into the image, so the surface goes whether or not the
        // read worked.
        if (device) device->release(surface);
        if (!made) return;
        // A saved picture is read back and the scan uses what the file holds; an unsaved one is
        // scanned from memory.
        if (keep_picture(path, image) && !load_image_file(path.c_str(), image)) return;
    }
    // The scan gets only a pointer and a pitch, so the buffer's length has to be checked here.
    if (image.format != kImageFormatA8R8G8B8 || image.bytes.size() < image_level_size(image.format, image.width, image.height)) {
        log_printf("%s is not a 256 x 256 picture of 32-bit pixels: the hull profile stays", path.c_str());
        return;
    }
    if (!vehicle_scan_profile(v, image.bytes.data(), int32_t(image.width * 4), image.width, image.height)) {
        log_printf("%s is not a 256 x 256 picture of 32-bit pixels: the hull profile stays", path.c_str());
        return;
    }
    test_catamaran(v);
}

void vehicle_make_deck_texture(VehicleObject& v) {
    RenderDevice* device = app().device.get();
    if (!v.hide_water || !device || !is_safe_name(v.name, kVehicleNameSize - 1)) return;
    const std::string path = folder_file(v, "deck.dds");
    if (load_texture(device, path.c_str(), v.deck_texture)) return;
    const float h = v.vehicle_deck_level();
    const float height = v.body_frame ? v.body_frame->box_max.y - v.body_frame->box_min.y : 0.0f;
    TextureHandle picture;
    // The deck level is passed as a share of the hull's height: 3 of 12 gives 0.25. The lower
    // limit of 1 avoids dividing by zero.
    render_deck_picture(v.body_frame, picture, h / std::fmax(height, 1.0f));
    if (!picture) return;
    Image image;
    if (read_picture(*device, picture, image) && keep_picture(path, image) &&
        load_texture(device, path.c_str(), v.deck_texture)) {
        device->release(picture);
        return;
    }
    // Some step of saving or reloading failed, so the vehicle takes over the rendered picture
    // itself and must not release it here.
    v.deck_texture = picture;
}

void vehicle_delete_deck_texture(VehicleObject& v) {
    if (RenderDevice* device = app().device.get()) device->release(v.deck_texture);
    v.deck_texture = TextureHandle{};
    if (is_safe_name(v.name, kVehicleNameSize - 1)) (void)delete_file(folder_file(v, "deck.dds").c_str());
}

void VehicleObject::vehicle_draw_deck() {
    RenderDevice* device = app().device.get();
    if (!device || !mass_frame || !mass_frame->visible || !body_frame) return;
    vehicle_render_model();
    const float h = vehicle_deck_level();
    const Vec3 &lo = model_box_min, &hi = model_box_max;
    constexpr uint32_t kShade = 0x01000000u;  // alpha 1 of 255, black
    // Corners are in triangle strip order, with u following x and v following z.
    const DeckVertex quad[4] = {{hi.x, h, lo.z, kShade, 1, 0},
                                {lo.x, h, lo.z, kShade, 0, 0},
                                {hi.x, h, hi.z, kShade, 1, 1},
                                {lo.x, h, hi.z, kShade, 0, 1}};
    device->set_transform(transform_world, body_frame->world);
    device->set_texture(0, deck_texture);
    device->set_fvf(fvf_xyz | fvf_diffuse | fvf_tex1);
    (void)device->draw_primitive_up(prim_triangle_strip, 2, quad, sizeof(DeckVertex));
    device->set_texture(0, TextureHandle{});
}
