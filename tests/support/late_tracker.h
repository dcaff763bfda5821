// A network session whose tracker answers a list request only when the test
// says so, as a real tracker answers on a later frame.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "app/faces/net_session.h"

struct LateTracker : NetSession {
    bool asked = false;             ///< a list was asked and not yet taken
    bool tracker_answered = false;  ///< the tracker has answered the request
    bool fetch_result = true;       ///< the answer is the reply, not a failure
    std::string reply;              ///< the tracker's page

    void net_tracker_ask_list(size_t) override { asked = true; }
    TrackerList net_tracker_list(char* buffer, size_t& length) override {
        if (!asked) return TrackerList::kNone;
        if (!tracker_answered) return TrackerList::kWaiting;
        asked = false;
        if (!fetch_result) return TrackerList::kFailed;
        length = std::min(length - 1, reply.size());
        std::memcpy(buffer, reply.data(), length);
        buffer[length] = 0;
        return TrackerList::kAnswered;
    }
};
