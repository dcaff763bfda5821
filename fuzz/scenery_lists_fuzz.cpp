// fuzz-links: editors
// The older scenery's sound list and tile files on hostile bytes: every sound
// line written has its eight tab-separated columns and a name that is one
// safe path component; tile reading keeps to its budget and its name length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editors/editors_local.h"
#include "platform/files.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    const char* text = reinterpret_cast<const char*>(data);
    const std::string sounds = convert_sound_list(text, size);
    size_t start = 0;
    while (start < sounds.size()) {
        const size_t end = sounds.find('\n', start);
        if (end == std::string::npos) std::abort();
        const std::string line = sounds.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || !is_safe_name(line.substr(0, tab).c_str())) std::abort();
        size_t tabs = 0;
        for (char c : line) tabs += c == '\t';
        if (tabs != 7) std::abort();
        start = end + 1;
    }
    std::vector<TileEntry> entries;
    size_t budget = 64;
    (void)parse_tile_file(text, size, entries, budget);
    if (entries.size() + budget != 64) std::abort();
    for (const TileEntry& e : entries)
        if (e.name.empty() || e.name.size() > 31) std::abort();
    return 0;
}
