// fuzz-links: editors
// The Scenery Files window's scan of the user list and its typed-name check
// on hostile bytes: the last entry found is a line of the text whose name
// holds no blank or tab, the lines before it keep the text's start, and a
// typed name accepted is one file name ending in ".txt"; a path the file
// dialogs accept is one plain file name of the scenery folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editors/editors_local.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    const char* text = reinterpret_cast<const char*>(data);
    const LastEntry last = find_last_entry(text, size);
    if (last.line < 0 || size_t(last.line) > size) std::abort();
    if (last.line == 0 && !last.name.empty()) std::abort();
    if (last.name.find_first_of(" \t") != std::string::npos) std::abort();
    if (last.name.size() > kObjectLineLength) std::abort();
    if (last.line > 0) {
        const std::string before = first_lines(text, size, last.line - 1);
        const std::string through = first_lines(text, size, last.line);
        if (through.size() <= before.size() || through.compare(0, before.size(), before) != 0) std::abort();
        if (find_last_entry(before.data(), before.size()).line >= last.line) std::abort();
    }
    const std::string typed(text, size);
    std::string name;
    if (typed_object_file_name(typed.c_str(), name)) {
        if (name.find(".txt") == std::string::npos || name.find_first_of("\\/ \t") != std::string::npos ||
            name.find("..") != std::string::npos)
            std::abort();
    }
    std::string file;
    const ObjectDialogCheck check = object_dialog_path(typed.c_str(), "scenery\\demo\\", file);
    if ((check == ObjectDialogCheck::ok) != !file.empty()) std::abort();
    if (check == ObjectDialogCheck::ok &&
        (file.find_first_of("\\/ \t") != std::string::npos || file.find("..") != std::string::npos))
        std::abort();
    return 0;
}
