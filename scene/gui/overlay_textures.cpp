// The overlay's texture and text loaders: image files and program resources
// into device textures.
#include "scene/gui/overlay.h"
#include "scene/gui/loading_screen.h"

#include <cstdio>
#include <cstring>

#include "app/texture_load.h"
#include "platform/image.h"
#include "platform/image_prefetch.h"
#include "platform/resources.h"

bool Overlay2D::overlay_load_texture_file(const char* file, TextureHandle& slot) {
    if (!device) return false;
    if (slot) device->release(slot);
    slot = {};
    if (!file) return false;
    return load_texture(device, file, slot);
}

namespace {
ResourceBytes picture_resource(int id) {
    const ResourceBytes res = find_resource("RCDATA", id);
    return res.data ? res : find_resource("BITMAP", id);
}
}  // namespace

bool Overlay2D::overlay_load_texture_resource(int id, TextureHandle& slot, bool keyed) {
    if (!device) return false;
    if (slot) device->release(slot);
    slot = {};
    const ResourceBytes res = picture_resource(id);
    if (!res.data) return false;
    // One level: the loading screen and the windows draw their pictures with
    // mip filtering off, so a chain would only cost its building and upload.
    ImageLoadOptions options;
    options.levels = 1;
    if (keyed) {
        options.format = kImageFormatA1R5G5B5;
        options.color_key = 0xFF000000;
    }
    Image image;
    char name[32];
    snprintf(name, sizeof name, "resource %d", id);
    if (!load_image_memory(res.data, res.size, options, image, name)) return false;
    return create_texture_from_image(device, image, slot);
}

void loading_screen_prefetch_picture() {
    const ResourceBytes res = picture_resource(kOverlayPictureResource);
    if (res.data) (void)prefetch_image_memory(res.data, res.size, "loading picture");
}

bool Overlay2D::overlay_load_text_resource(int id, char* buffer, size_t size) {
    const ResourceBytes res = find_resource("TEXT", id);
    if (!res.data || !buffer || size == 0) return false;
    const size_t n = res.size < size - 1 ? res.size : size - 1;
    memcpy(buffer, res.data, n);
    buffer[n] = 0;
    return true;
}
