// A null render device with a viewport of a chosen size, for the font and
// overlay tests; glyphs come from the built-in face so metrics are exact.
#pragma once

#include <memory>

#include "platform/render_device.h"
#include "platform/window.h"

struct NullDevice {
    /// Makes a null device of width x height pixels; `max_texture` (0 = default caps) limits texture sizes.
    explicit NullDevice(uint32_t width = 640, uint32_t height = 480, uint32_t max_texture = 0);
    ~NullDevice();

    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    std::unique_ptr<RenderDevice> device;
};

/// Switches every glyph face to the built-in one for the life of the object.
struct BuiltinGlyphs {
    BuiltinGlyphs();
    ~BuiltinGlyphs();
};
