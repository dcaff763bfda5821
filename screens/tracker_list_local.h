// A session tracker's list as the session windows read it: the reply is
// outside input, read within its length, line by line, every field cut to
// its slot.
#pragma once

#include <cstddef>

/// Bytes of a tracker reply that are read.
inline constexpr size_t kTrackerReplySize = 16384;
/// Sessions a reply lists at most.
inline constexpr int kTrackerSessions = 255;

/// One session of a tracker's list.
struct TrackerSession {
    char hour[8] = {};         ///< field 3
    char minute[8] = {};       ///< field 4
    char address[20] = {};     ///< field 5: the host's IPv4 address
    char note[64] = {};        ///< field 7
    char name[128] = {};       ///< field 8, "%20" read as a blank
    char port[10] = {};        ///< field 9
};

/// Reads the sessions of a reply (`length` bytes, no terminator needed) into
/// `out`; how many. A reply without "<pre>" lists none.
int tracker_parse(const char* reply, size_t length, TrackerSession* out, int capacity);

