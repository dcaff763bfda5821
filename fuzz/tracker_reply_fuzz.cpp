// fuzz-links: screens scene_gui app platform
// A tracker's list reply as the session windows read it, on hostile bytes: at
// most the sessions asked for, nothing read past the reply's length, every
// field terminated within its slot and free of the line and field breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screens/tracker_list_local.h"

namespace {

void check_field(const char* field, size_t size) {
    const void* end = std::memchr(field, 0, size);
    if (!end) std::abort();
    const size_t n = static_cast<size_t>(static_cast<const char*>(end) - field);
    if (std::memchr(field, '\n', n) || std::memchr(field, '\t', n)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kTrackerReplySize) size = kTrackerReplySize;
    // A copy of exactly the reply's bytes, so that a read past them is caught.
    std::vector<char> reply(data, data + size);
    constexpr int kCapacity = 8;
    static TrackerSession sessions[kCapacity + 1];
    sessions[kCapacity] = TrackerSession{};
    const int n = tracker_parse(reply.data(), reply.size(), sessions, kCapacity);
    if (n < 0 || n > kCapacity || sessions[kCapacity].name[0] != 0) std::abort();
    for (int i = 0; i < n; ++i) {
        const TrackerSession& s = sessions[i];
        check_field(s.hour, sizeof s.hour);
        check_field(s.minute, sizeof s.minute);
        check_field(s.address, sizeof s.address);
        check_field(s.note, sizeof s.note);
        check_field(s.name, sizeof s.name);
        check_field(s.port, sizeof s.port);
    }
    return 0;
}
