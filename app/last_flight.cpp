// The last flight, saved when the program closes or the world is left: a
// half-size picture of the view, the situation file and a logbook line. The
// same half-size picture serves the windows that save a situation.
#include <cstdint>
#include <vector>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_passes.h"
#include "app/scene_services.h"
#include "platform/image.h"
#include "platform/stop_request.h"

namespace {

// Back-buffer size in pixels: the parameters, or the viewport when they leave it to the window.
void back_buffer_size(RenderDevice& device, uint32_t& w, uint32_t& h) {
    w = device.present_parameters().back_buffer_width;
    h = device.present_parameters().back_buffer_height;
    if (!w || !h) {
        const Viewport vp = device.viewport();
        w = vp.width;
        h = vp.height;
    }
}

// Half the back buffer, as every saved situation's picture is.
bool render_half_view(Scene& scene, RenderDevice& device, TextureHandle& picture) {
    uint32_t w = 0, h = 0;
    back_buffer_size(device, w, h);
    return scene_render_to_texture(scene, picture, w / 2, h / 2);
}

// Reads the texture back and writes it as a JPEG; logged when it fails.
bool save_picture(RenderDevice& device, TextureHandle texture, const char* path) {
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    Image image;
    bool ok = device.read_pixels(texture_surface(texture), rgba, w, h) &&
              make_image(image, w, h, kImageFormatX8R8G8B8);
    if (ok) {
        // RGBA rows into the image's B, G, R, A bytes.
        for (size_t i = 0; i + 3 < rgba.size() && i + 3 < image.bytes.size(); i += 4) {
            image.bytes[i] = rgba[i + 2];
            image.bytes[i + 1] = rgba[i + 1];
            image.bytes[i + 2] = rgba[i];
            image.bytes[i + 3] = 0xFF;
        }
        ok = save_jpeg(path, image, kLastFlightJpegQuality);
    }
    if (!ok) log_printf("Failed to save %s", path);
    return ok;
}

}  // namespace

bool scene_proxy_render_view_picture(TextureHandle& texture) {
    Scene* scene = active_scene();
    RenderDevice* device = scene ? scene->application().device.get() : nullptr;
    return device && render_half_view(*scene, *device, texture);
}

bool scene_proxy_save_picture(TextureHandle texture, const char* path) {
    Scene* scene = active_scene();
    RenderDevice* device = scene ? scene->application().device.get() : nullptr;
    if (!device || !texture) {
        log_printf("Failed to save %s", path);
        return false;
    }
    return save_picture(*device, texture, path);
}

void save_last_flight(Scene& scene) {
    App& a = scene.application();
    // Only a world a completed start-up entered holds a flight worth keeping; one
    // whose load a stop request (Ctrl+C) cut short does not, and the last flight
    // kept before stays as it was.
    if (!scene.started || !a.adapter || a.front_end || a_load_was_stopped()) return;

    TextureHandle picture;
    RenderDevice* device = a.device.get();
    if (device && render_half_view(scene, *device, picture)) (void)save_picture(*device, picture, kLastFlightPicture);
    Pilot& pilot = *neighbours().pilot;
    if (!pilot.save_situation(kLastFlightSituation, kLastFlightDescription)) {
        log_printf("Failed to save %s", kLastFlightSituation);
    }
    // A flight without a vehicle enters no logbook line.
    if (scene.current_vehicle) pilot.append_logbook(scene.current_vehicle->vehicle_name());
    if (device && picture) device->release(picture);
}
