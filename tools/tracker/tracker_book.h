// A small session tracker for trials on one machine: it keeps the sessions
// hosts announce and answers the list request with a page in the format the
// game reads. tools/tracker/main.cpp serves it over HTTP on loopback.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// Sessions the tracker keeps at most; the oldest goes first when a new one comes.
inline constexpr size_t kTrackerBookSessions = 255;

/// One announced session.
struct BookedSession {
    std::string address;  ///< the host's address as the connection showed it
    std::string player;   ///< the host's player name
    std::string name;     ///< the session name
    std::string port;     ///< the session's port text
    int hour = 0, minute = 0;  ///< UTC time of the announcement
};

/// The tracker's sessions and its answers.
class TrackerBook {
public:
    /// Answers one GET request target ("/path", "/path?Start&player&session&port"
    /// or "/path?End") from a client address at a UTC time; returns the body of
    /// the reply. A start replaces the client's session on the same port; an
    /// end removes every session of the client; anything else lists them.
    std::string answer(const std::string& target, const std::string& client, int hour, int minute);
    /// The list page: the sessions between "<pre>" and "</pre>", a line each of
    /// tab-separated fields (3 hour, 4 minute, 5 address, 7 player, 8 session
    /// with blanks as "%20", 9 port).
    std::string page() const;
    const std::vector<BookedSession>& sessions() const { return sessions_; }

private:
    std::vector<BookedSession> sessions_;
};

/// Decodes "%xx" escapes; a broken escape stays as it is.
std::string tracker_percent_decode(const std::string& text);
