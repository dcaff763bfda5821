// The demo world that the program's tests start in. Writing it takes seconds,
// tens of them under the sanitizers, and it is the same bytes every time: the
// first test of a test program writes it once beside that program, and every
// test copies it into its own folder.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "demo_world.h"
#include "support/temp_folder.h"

/// Puts the whole demo world under `folder`, the same bytes as
/// write_demo_world. The copy it takes from is written again when the test
/// program is newer than it (a rebuilt program may write other content); tests
/// running at once wait for the one that writes it. False (reported on stderr)
/// when the world cannot be written or copied.
[[nodiscard]] inline bool copy_demo_world(const char* folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return write_demo_world(folder);
    const fs::path kept = program.string() + ".world";
    const fs::path stamp = program.string() + ".world.stamp";
    const std::string built = std::to_string(fs::last_write_time(program, ec).time_since_epoch().count());
    const int lock = ::open((program.string() + ".world.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (ec || lock < 0) {
        if (lock >= 0) ::close(lock);
        return write_demo_world(folder);
    }
    bool ok = ::flock(lock, LOCK_EX) == 0;
    if (ok && read_text(stamp) != built) {
        fs::remove(stamp, ec);
        fs::remove_all(kept, ec);
        ok = write_demo_world(kept.c_str());
        if (ok) {
            std::ofstream out(stamp, std::ios::binary);
            out << built;
            ok = bool(out);
        }
    }
    ::close(lock);
    if (!ok) {
        std::fprintf(stderr, "the demo world could not be kept at %s\n", kept.c_str());
        return false;
    }
    fs::create_directories(folder, ec);
    fs::copy(kept, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "the demo world could not be copied to %s: %s\n", folder, ec.message().c_str());
        return false;
    }
    return true;
}
