// fuzz-links: editors
// The older object list flattener on hostile lists: the input is split at its
// first NUL into objects.txt and a list "a.txt" it may name, itself or the
// other, nested or not. Every line it writes is a name and seven
// tab-separated values (a bracketed kind or a safe file name first), and a
// list naming itself ends within the reading budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "editors/editors_local.h"
#include "platform/files.h"
#include "platform/platform_log.h"

namespace {

void quiet(const char*) {}

// A private world folder with "scenery\\fz\\": the lists are read relative to
// the current folder, which is this one only while an input runs (libFuzzer
// writes its corpus relative to where it started).
const std::filesystem::path& world() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path w =
            std::filesystem::temp_directory_path() / ("quorlan_list_fuzz_" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::create_directories(w / "scenery" / "fz", ec);
        return w;
    }();
    return folder;
}

struct InWorld {
    InWorld() : home(std::filesystem::current_path(ec)) { std::filesystem::current_path(world(), ec); }
    ~InWorld() { std::filesystem::current_path(home, ec); }
    std::error_code ec;
    std::filesystem::path home;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    const InWorld in_world;
    if (in_world.ec) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(data, 0, size);
    const size_t first = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
    const size_t second = nul ? size - first - 1 : 0;
    if (!save_file_atomically("scenery/fz/objects.txt", text, first) ||
        !save_file_atomically("scenery/fz/a.txt", text + size - second, second))
        return 0;
    ImportContext c;
    std::strcpy(c.name, "fz");
    c.dlat = 0.0002f, c.dlon = 0.0003f;
    std::string out;
    std::vector<std::string> lists;
    (void)flatten_old_object_list(c, out, lists);
    if (out.compare(0, std::strlen(kImportedBlock), kImportedBlock) != 0) std::abort();
    size_t start = std::strlen(kImportedBlock);
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        if (end == std::string::npos) std::abort();
        const std::string line = out.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) std::abort();
        const std::string name = line.substr(0, tab);
        if (name[0] != '[' && !is_safe_name(name.c_str())) std::abort();
        size_t tabs = 0;
        for (char ch : line) tabs += ch == '\t';
        if (tabs != 7) std::abort();
        start = end + 1;
    }
    return 0;
}
