// The demo world that "make content" writes into the build's world folder,
// for the benchmarks that run on it.
#pragma once

#include <filesystem>

/// Makes the build's world folder the current folder; false when the demo
/// scenery is not there (content not made yet).
inline bool enter_demo_world() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path world = exe.parent_path().parent_path() / "world";
    if (!std::filesystem::is_directory(world / "scenery" / "demo", ec)) return false;
    std::filesystem::current_path(world, ec);
    return !ec;
}
