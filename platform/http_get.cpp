// The HTTP GET over libcurl. The reply is cut at the caller's room: the
// transfer stops there, as one read of that size would.
#include <curl/curl.h>

#include <cstring>

#include "platform/http_get.h"
#include "platform/platform_log.h"

namespace {

struct Room {
    char* out;
    size_t size;
    size_t used = 0;
};

size_t keep(char* data, size_t one, size_t count, void* user) {
    Room& room = *static_cast<Room*>(user);
    const size_t n = one * count;
    const size_t take = room.size - room.used < n ? room.size - room.used : n;
    if (take) std::memcpy(room.out + room.used, data, take);
    room.used += take;
    return take == n ? n : 0;  // a full room ends the transfer
}

bool curl_ready() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == 0;
    return ready;
}

}  // namespace

bool http_get(const char* url, const char* agent, char* reply, size_t& length) {
    Room room{reply, reply ? length : 0};
    length = 0;
    if (!url || !url[0] || !curl_ready()) return false;
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent ? agent : "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &room);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kHttpTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kHttpTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    length = room.used;
    // A transfer the full room stopped has still been opened and read.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && room.used == room.size)) {
        platform_log("http: %s: %s", url, curl_easy_strerror(result));
        return false;
    }
    return true;
}
