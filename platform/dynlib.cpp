/*
 * Loads plug-in libraries with dlopen from content paths. open_library finds the name on disk
 * through resolve_path and hands the result to open_regular_library, which checks and opens it.
 * The handle then serves library_symbol until close_library, so addresses taken from it must not
 * be used afterwards.
 */
#include "platform/dynlib.h"

#include <cstring>
#include <dlfcn.h>
#include <string>

#include "platform/files.h"
#include "platform/platform_log.h"

namespace {

// dlopen searches the system paths for a name without '/': make every
// relative path explicit.
std::string explicit_path(const std::string& p) {
    if (p.empty() || p[0] == '/') return p;
    return "./" + p;
}

bool ends_with_dll(const std::string& s) {
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".dll";
}

// dlopen would wait on a FIFO named like a plug-in: only regular files are opened.
void* open_regular_library(const std::string& real) {
    if (!is_file(real.c_str())) {
        platform_log("Not a regular file, not opened: %s", real.c_str());
        return nullptr;
    }
    // RTLD_NOW binds the library's functions here, so a missing one fails the open instead of a
    // later call; RTLD_LOCAL keeps its symbols out of libraries loaded after it.
    void* lib = dlopen(explicit_path(real).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) platform_log("Cannot open library %s: %s", real.c_str(), dlerror());
    return lib;
}

}  // namespace

DynLibHandle open_library(const char* path) {
    if (!path || !*path) return nullptr;
    std::string given = path;
    if (ends_with_dll(given)) {
        // "Map.DLL" becomes "Map.so"; when that is not found or does not open, the name as given
        // is tried below.
        std::string so = given.substr(0, given.size() - 4) + ".so";
        bool found = false;
        std::string real = resolve_path(so.c_str(), &found);
        if (found)
            if (void* lib = open_regular_library(real)) return lib;
    }
    bool found = false;
    std::string real = resolve_path(path, &found);
    if (!found) {
        platform_log("Library not found: %s", path);
        return nullptr;
    }
    return open_regular_library(real);
}

void* library_symbol(DynLibHandle lib, const char* name) {
    if (!lib || !name) return nullptr;
    return dlsym(lib, name);
}

void close_library(DynLibHandle lib) {
    if (lib) dlclose(lib);
}
