// fuzz-links: editors
// The older scenery's bitmap reader on hostile files: it reads only inside the
// file and writes only rows of the 1024 x 1024 buffer it is given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "editors/editors_local.h"
#include "platform/files.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    static const std::string path = "/tmp/quorlan_bmp_rows_fuzz_" + std::to_string(::getpid()) + ".bmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    static std::vector<uint8_t> buffer(1024 * 1024);
    int width = 0, height = 0;
    if (read_bmp_rows(path.c_str(), buffer.data(), &width, &height) &&
        (width < 1 || width > 1024 || height < 1 || height > 1024))
        std::abort();
    return 0;
}
