// fuzz-links: network screens scene_gui app platform
// The tracker's reply over its HTTP transport: a server on loopback answers a
// list request with the hostile bytes as its whole response (status line,
// headers and body). The transport keeps within the buffer it is given, and
// the list read from what it kept keeps within its slots.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "network/tracker_local.h"
#include "screens/tracker_list_local.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    check(fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 1) == 0 &&
          getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0);
    const std::string answer(reinterpret_cast<const char*>(data), size);
    std::thread server([fd, &answer] {
        const int c = accept(fd, nullptr, nullptr);
        if (c < 0) return;
        char head[2048];
        (void)recv(c, head, sizeof head, 0);
        (void)send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(c);
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/cgi-bin/sessions.cgi";
    std::vector<char> reply(kTrackerReplySize + 1, 0);
    size_t length = kTrackerReplySize;
    const bool got = tracker_http_get(url.c_str(), reply.data(), length);
    server.join();
    close(fd);
    check(length <= kTrackerReplySize);
    if (!got) return 0;
    TrackerSession sessions[8];
    const int count = tracker_parse(reply.data(), length, sessions, 8);
    check(count >= 0 && count <= 8);
    for (int i = 0; i < count; ++i) {
        check(std::memchr(sessions[i].name, 0, sizeof sessions[i].name) != nullptr);
        check(std::memchr(sessions[i].port, 0, sizeof sessions[i].port) != nullptr);
        check(std::memchr(sessions[i].address, 0, sizeof sessions[i].address) != nullptr);
    }
    return 0;
}
