// tracker [port] [requests]: a session tracker on 127.0.0.1 for trials by
// hand (port 8502 unless given, the port the game asks by default); it
// stops after that many requests when a count is given, else with Ctrl+C.
#include <cstdio>
#include <cstdlib>

#include "tracker_book.h"
#include "tracker_server.h"

int main(int argc, char** argv) {
    const long port_arg = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 8502;
    const long requests = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (port_arg < 0 || port_arg > 65535 || requests < 0) {
        std::fprintf(stderr, "usage: tracker [port] [requests]\n");
        return 2;
    }
    uint16_t port = static_cast<uint16_t>(port_arg);
    const int listener = tracker_listen(port);
    if (listener < 0) {
        std::fprintf(stderr, "tracker: cannot listen on 127.0.0.1:%u\n", static_cast<unsigned>(port));
        return 1;
    }
    std::printf("tracker: http://127.0.0.1:%u/cgi-bin/sessions.cgi\n", static_cast<unsigned>(port));
    std::fflush(stdout);
    TrackerBook book;
    (void)tracker_serve(listener, book, static_cast<int>(requests));
    return 0;
}
