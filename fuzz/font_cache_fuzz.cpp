// fuzz-links: scene_gui app
// The glyph cache on hostile bytes: the first 3684 bytes become the ".ddx"
// glyph table, the rest the ".dds" texture, loaded on the null device. A
// cache that loads has a sane size and shrink and glyphs inside the texture.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <memory>

#include "platform/platform_log.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/bitmap_font.h"

namespace {
void quiet(const char*) {}

// A plain write: the fuzzer needs speed, not the durability of a save.
void put(const char* path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

struct NullDevice {
    Window window;
    std::unique_ptr<RenderAdapter> adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
    std::unique_ptr<RenderDevice> device;
    // The cache files live in a private folder, current only while an input
    // runs: the fuzzer writes its corpus relative to its own folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorlan_font_fuzz_" + std::to_string(::getpid()));
    std::filesystem::path home = std::filesystem::current_path();
    NullDevice() {
        std::filesystem::create_directories(folder / "graphics");
        if (!window.create(WindowBackend::null, "fuzz", 0, 0, 64, 64)) std::abort();
        PresentParameters params;
        params.back_buffer_width = params.back_buffer_height = 64;
        device = adapter->create_device(&window, params);
        if (!device) std::abort();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    static NullDevice* const null_device = new NullDevice;
    std::filesystem::current_path(null_device->folder);
    const size_t table = size < kFontCacheFileSize ? size : kFontCacheFileSize;
    put("graphics/fuzz.ddx", data, table);
    put("graphics/fuzz.dds", data + table, size - table);
    // One font for the whole run: the object is large. A load sets every field it keeps.
    static BitmapFont& font = *new BitmapFont;
    if (font.bitmap_font_load_cache(*null_device->device, "fuzz")) {
        if (!(font.scale > 0 && font.scale <= 1) || font.height == 0 || font.height > 1024) std::abort();
        for (const FontGlyph& g : font.glyphs)
            for (float f : {g.left, g.top, g.right, g.bottom})
                if (!(f >= 0 && f <= 1)) std::abort();
    }
    font.bitmap_font_release_device_objects();
    std::filesystem::current_path(null_device->home);
    return 0;
}
