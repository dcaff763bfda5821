// The session tracker: the requests that announce and end a hosted session.
#pragma once

#include <cstddef>

/// The tracker asked when the trackers file names none: the small tracker
/// of the tools folder on this machine.
inline constexpr const char* kDefaultTrackerUrl = "http://127.0.0.1:8502/cgi-bin/sessions.cgi";
/// The user agent the tracker requests carry.
inline constexpr const char* kTrackerAgent = "InetURL/1.0";
/// Bytes of a tracker request URL, with the terminator.
inline constexpr size_t kTrackerRequestSize = 1024;
/// The announce request ("?Start&name&session&port", the session "no_scenery"
/// and the port "no_port" when empty) when `start`, else the end request
/// ("?End"); every argument percent-encoded. False when it does not fit.
[[nodiscard]] bool tracker_build_request(char* out, size_t size, const char* tracker, bool start, const char* name,
                                         const char* session, const char* port);

/// The request over HTTP with the tracker's user agent; at most `length` bytes of the reply kept.
[[nodiscard]] bool tracker_http_get(const char* url, char* reply, size_t& length);
