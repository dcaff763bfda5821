/*
 * Keeps a list of announced game sessions in memory and answers each request target with either a
 * change to that list or its listing as text. The query is split first and its arguments
 * percent-decoded after, so an encoded '&' stays inside its argument. Cleaning comes last, so a
 * decoded tab or line break cannot break the listing's rows.
 */
#include "tracker_book.h"

#include <algorithm>
#include <cstdio>

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A field of the page: no tab, line break or '<' (each would end a field, a
// line or the list), at most 100 characters.
std::string field(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (out.size() >= 100) break;
        out += (c == '\t' || c == '\r' || c == '\n' || c == '<') ? ' ' : c;
    }
    return out;
}

// Empty parts are kept, so even an empty text gives one part and args[0] in answer() exists.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == at) {
            parts.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    }
    return parts;
}

}  // namespace

std::string tracker_percent_decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it stays as it is: "%41" gives "A", "%4" remains
        // "%4".
        if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string TrackerBook::answer(const std::string& target, const std::string& client, int hour, int minute) {
    const size_t query = target.find('?');
    if (query == std::string::npos) return page();
    const std::vector<std::string> args = split(target.substr(query + 1), '&');
    if (args[0] == "End") {
        // Drops the client's sessions on every port; the reply is the same when there were none.
        std::erase_if(sessions_, [&](const BookedSession& s) { return s.address == client; });
        return "ok\n";
    }
    if (args[0] != "Start" || args.size() != 4) return page();
    BookedSession s;
    s.address = field(client);
    s.player = field(tracker_percent_decode(args[1]));
    s.name = field(tracker_percent_decode(args[2]));
    s.port = field(tracker_percent_decode(args[3]));
    s.hour = hour, s.minute = minute;
    // A repeated Start from the same address and port replaces its entry and moves it to the back,
    // so the front is the one announced longest ago and goes first when the book is full.
    std::erase_if(sessions_, [&](const BookedSession& b) { return b.address == s.address && b.port == s.port; });
    if (sessions_.size() >= kTrackerBookSessions) sessions_.erase(sessions_.begin());
    sessions_.push_back(s);
    return "ok\n";
}

std::string TrackerBook::page() const {
    std::string out = "<html><head><title>Sessions</title></head><body>\n<pre>\n";
    int n = 0;
    for (const BookedSession& s : sessions_) {
        std::string name;
        // Decoding turned "%20" into a space; the name column gets it back, while the player's
        // name keeps its spaces.
        for (char c : s.name) name += c == ' ' ? std::string("%20") : std::string(1, c);
        char times[32];
        std::snprintf(times, sizeof times, "%02d\t%02d", s.hour, s.minute);
        out += "session\t" + std::to_string(++n) + "\t-\t" + times + "\t" + s.address + "\t-\t" + s.player + "\t" +
               name + "\t" + s.port + "\n";
    }
    return out + "</pre>\n</body></html>\n";
}
