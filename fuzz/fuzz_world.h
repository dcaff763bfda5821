// A private world folder for the targets whose readers take files from disk:
// made once a process, current only while one input runs.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

struct FuzzWorld {
    std::filesystem::path folder, home = std::filesystem::current_path();

    /// The folder "quorlan_<name>_<pid>" in the temporary folder, with `inside` made below it.
    explicit FuzzWorld(const char* name, const char* inside = "")
        : folder(std::filesystem::temp_directory_path() /
                 ("quorlan_" + std::string(name) + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder / inside);
    }
    void enter() const { std::filesystem::current_path(folder); }
    void leave() const { std::filesystem::current_path(home); }
};

/// Writes a whole file; a target that cannot write its input stops at once.
inline void put_file(const std::filesystem::path& path, const void* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
