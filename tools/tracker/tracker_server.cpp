/*
 * Opens a loopback TCP listener and answers HTTP GET requests on it from a TrackerBook, one
 * connection after another. For each accepted connection the loop reads the request head, cuts the
 * target out of its first line, hands it to the book with the peer's address and the UTC time,
 * sends back the returned page and closes the connection. Nothing but the book and the count of
 * answers carries over between connections.
 */
#include "tracker_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "tracker_book.h"

namespace {

// Tested before each recv, so a head can end up to 1023 bytes past this.
constexpr size_t kHeadLimit = 8192;

// The request's head, up to its blank line; empty when the client sends none in time.
std::string read_head(int c) {
    // Without a receive timeout one silent client would block the loop for everyone.
    timeval wait{5, 0};
    (void)setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kHeadLimit) {
        const ssize_t got = recv(c, buf, sizeof buf, 0);
        if (got <= 0) break;
        head.append(buf, static_cast<size_t>(got));
    }
    return head;
}

// MSG_NOSIGNAL keeps a peer that has already closed from killing the process with SIGPIPE.
void reply(int c, const char* status, const std::string& body) {
    const std::string answer = std::string("HTTP/1.0 ") + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
}

}  // namespace

int tracker_listen(uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int yes = 1;
    (void)setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t n = sizeof a;
    // getsockname runs after bind, since only then is the port chosen for 0 known.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

int tracker_serve(int listener, TrackerBook& book, int max_requests) {
    int answered = 0;
    while (max_requests <= 0 || answered < max_requests) {
        sockaddr_in from{};
        socklen_t n = sizeof from;
        const int c = accept(listener, reinterpret_cast<sockaddr*>(&from), &n);
        if (c < 0) break;
        const std::string head = read_head(c);
        const size_t end = head.find("\r\n");
        const std::string line = head.substr(0, end == std::string::npos ? 0 : end);
        // "GET <target> HTTP/1.x"
        const size_t a = line.find(' '), b = line.rfind(' ');
        // Two distinct blanks are required. In "GET /path HTTP/1.0" they are at 3 and 9, so
        // substr(4, 5) yields "/path".
        if (line.rfind("GET ", 0) == 0 && a != b) {
            char address[INET_ADDRSTRLEN] = "";
            (void)inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
            const std::time_t now = std::time(nullptr);
            std::tm utc{};
            (void)gmtime_r(&now, &utc);
            reply(c, "200 OK", book.answer(line.substr(a + 1, b - a - 1), address, utc.tm_hour, utc.tm_min));
            ++answered;
        } else if (!head.empty()) {
            reply(c, "400 Bad Request", "");
        }
        close(c);
    }
    return answered;
}
