/*
 * Sets up the null window, adapter and device for the tests, and ties the built-in glyphs to the
 * lifetime of an object.
 */
#include "overlay_fixture.h"

#include "app/app.h"
#include "platform/glyphs.h"

NullDevice::NullDevice(uint32_t width, uint32_t height, uint32_t max_texture) {
    app().log_path = nullptr;  // the fonts log through the program's log; keep it off the disk
    (void)window.create(WindowBackend::null, "test", 0, 0, static_cast<int>(width), static_cast<int>(height));
    adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
    // The limit goes into the adapter's caps before the device is created from it.
    if (max_texture) {
        DeviceCaps caps = adapter->caps();
        caps.max_texture_width = caps.max_texture_height = max_texture;
        adapter->set_caps(caps);
    }
    PresentParameters params;
    params.back_buffer_width = width;
    params.back_buffer_height = height;
    device = adapter->create_device(&window, params);
}

// The device goes before the adapter and window it was made from.
NullDevice::~NullDevice() { device.reset(); }

BuiltinGlyphs::BuiltinGlyphs() { glyphs_use_builtin(true); }
BuiltinGlyphs::~BuiltinGlyphs() { glyphs_use_builtin(false); }
