// One HTTP GET: the reply's first bytes, read once. The tracker of hosted
// network sessions is reached this way.
#pragma once

#include <cstddef>

/// Seconds an HTTP request may take in all before it is given up.
inline constexpr long kHttpTimeoutSeconds = 10;

/// Requests `url` with the user agent `agent` and the proxy the environment
/// names; keeps at most `length` bytes of the reply in `reply` (null or 0:
/// none) and sets `length` to how many it kept. False when the URL could not
/// be opened (no connection, a time-out, or an HTTP error status).
[[nodiscard]] bool http_get(const char* url, const char* agent, char* reply, size_t& length);
