// The tracker's requests: the arguments are percent-encoded, so a blank or an
// '&' in a name cannot change the request.
#include <cstdio>
#include <cstring>
#include <string>

#include "network/tracker_local.h"
#include "platform/http_get.h"

namespace {

// Appends to `out` without clearing it, so the request grows piece by piece; a null text adds
// nothing.
void encode(std::string& out, const char* text) {
    static const char* hex = "0123456789ABCDEF";
    for (const char* c = text ? text : ""; *c; ++c) {
        // Where char is signed, a byte above 127 would be negative and index outside `hex`.
        const unsigned char u = static_cast<unsigned char>(*c);
        // strchr would also match the terminating zero, but the loop ends before `u` can be 0.
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || std::strchr("-_.~", u)) {
            out += static_cast<char>(u);
        } else {
            out += '%';
            // High half first: '&' is 0x26 and becomes "%26".
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
}

}  // namespace

bool tracker_build_request(char* out, size_t size, const char* tracker, bool start, const char* name,
                           const char* session, const char* port) {
    if (!out || size == 0 || !tracker || !tracker[0]) return false;
    std::string url = tracker;
    if (start) {
        url += "?Start&";
        // An empty name has no placeholder and leaves its field blank:
        // "?Start&&no_scenery&no_port".
        encode(url, name);
        url += '&';
        encode(url, session && session[0] ? session : "no_scenery");
        url += '&';
        encode(url, port && port[0] ? port : "no_port");
    } else {
        url += "?End";
    }
    // The terminator needs a byte too: with size 1024, 1023 characters fit and 1024 are refused,
    // leaving `out` untouched.
    if (url.size() >= size) return false;
    std::memcpy(out, url.c_str(), url.size() + 1);
    return true;
}

bool tracker_http_get(const char* url, char* reply, size_t& length) {
    return http_get(url, kTrackerAgent, reply, length);
}
