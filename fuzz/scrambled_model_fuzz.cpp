// fuzz-links: app platform
// Scrambled models (".xx") on hostile bytes: the start value is found from
// whatever the file begins with, the restored bytes scramble back to the
// input, and the restored model goes to the .x reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/scrambled_model.h"
#include "platform/platform_log.h"
#include "platform/xfile.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t start = restore_scrambled_model(bytes);
    std::vector<uint8_t> again = bytes;
    scramble_bytes(again, start);
    if (again != std::vector<uint8_t>(data, data + size)) std::abort();
    XFile file;
    if (file.open_memory(bytes.data(), bytes.size(), "fuzz.xx")) {
        for (uint32_t i = 0; i < file.top_level_count(); ++i)
            if (!file.top_level(i)) std::abort();
    }
    return 0;
}
