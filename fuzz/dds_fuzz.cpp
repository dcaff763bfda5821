// The image readers on hostile bytes: DDS directly, and JPEG, PNG and BMP
// through the loader; then the conversions a texture load runs.
#include <cstddef>
#include <cstdint>

#include "platform/image.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    Image image;
    if (!decode_dds(data, size, image, "fuzz")) return 0;
    // Keep the work per input small: conversions only for small images.
    if (image_total_size(image) > (size_t{1} << 20)) return 0;
    Image argb;
    if (convert_image(image, kImageFormatA8R8G8B8, argb)) {
        apply_color_key(argb, 0xFF000000u);
        (void)generate_mips(argb, 0);
    }
    ImageLoadOptions options;
    options.format = kImageFormatR5G6B5;
    options.levels = 0;
    Image shaped;
    (void)load_image_memory(data, size, options, shaped, "fuzz");
    std::vector<uint8_t> out;
    (void)encode_dds(image, out);
    return 0;
}
