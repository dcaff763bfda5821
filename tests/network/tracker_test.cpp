// The tracker requests: exact, encoded URLs with the tracker's user agent,
// checked against a small HTTP server on loopback; and who sends them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "network/tracker_local.h"
#include "tests/network/session_fixture.h"

namespace {

// Answers `count` requests on a loopback port with `reply`, keeping each request's head.
class LoopbackHttp {
public:
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
    // back for url(). The thread starts last, once the socket and reply_ it uses are ready.
    LoopbackHttp(int count, std::string reply) : reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            ADD_FAILURE() << "no loopback server";
        port_ = ntohs(a.sin_port);
        server_ = std::thread([this, count] {
            for (int i = 0; i < count; ++i) {
                // One connection is served at a time, so heads keeps the order of the requests. A
                // failed accept, as after the destructor's shutdown, ends the thread before
                // `count` is reached.
                const int c = accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                std::string head;
                char buf[2048];
                // A request can arrive in pieces, so reading goes on until the blank line that
                // ends the head. If the client closes or recv fails first, what came so far is
                // kept.
                while (head.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t got = recv(c, buf, sizeof buf, 0);
                    if (got <= 0) break;
                    head.append(buf, static_cast<size_t>(got));
                }
                // Stored before the answer is sent: heads has no lock, and a test reads it only
                // after its last request has returned.
                heads.push_back(head);
                // MSG_NOSIGNAL matters when the client closes early, as one with room for 16384 of
                // 40000 bytes may: the send then fails instead of raising SIGPIPE, which would end
                // the test process.
                const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(reply_.size()) +
                                           "\r\n\r\n" + reply_;
                (void)send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
                close(c);
            }
        });
    }
    ~LoopbackHttp() {
        // On Linux the shutdown wakes a thread blocked in accept; close alone may not, and the
        // join would then hang. This lets a test end with fewer requests than `count`.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        server_.join();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> heads;

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    std::string reply_;
    std::thread server_;
};

TEST(Tracker, RequestsAreEncodedAndCarryTheAgent) {
    // An empty session or port is sent as a placeholder word, and an end carries no fields even
    // when they are given. Reserved characters and each UTF-8 byte are escaped: "a&b=c" becomes
    // a%26b%3Dc.
    const struct {
        bool start;
        const char *name, *session, *port, *expected;
    } cases[] = {
        {true, "alpha", "Harbour run", "2502", "/t.cgi?Start&alpha&Harbour%20run&2502"},
        {true, "a&b=c", "", "", "/t.cgi?Start&a%26b%3Dc&no_scenery&no_port"},
        {true, "\xC3\xA9t\xC3\xA9", "x/y?z", "1", "/t.cgi?Start&%C3%A9t%C3%A9&x%2Fy%3Fz&1"},
        {false, "alpha", "s", "2502", "/t.cgi?End"},
    };
    LoopbackHttp server(static_cast<int>(std::size(cases)), "ok");
    for (const auto& c : cases) {
        char url[kTrackerRequestSize];
        ASSERT_TRUE(tracker_build_request(url, sizeof url, server.url("/t.cgi").c_str(), c.start, c.name, c.session,
                                          c.port));
        char reply[8] = {};
        // In: the room in reply, here 8. Out: the bytes read, here 2 for "ok".
        size_t length = sizeof reply;
        ASSERT_TRUE(tracker_http_get(url, reply, length)) << url;
        EXPECT_EQ(std::string(reply, length), "ok");
    }
    ASSERT_EQ(server.heads.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // rfind with position 0 can match only at the very start, so this is a prefix test on the
        // request line.
        EXPECT_EQ(server.heads[i].rfind(std::string("GET ") + cases[i].expected + " HTTP/1.1\r\n", 0), 0u)
            << server.heads[i];
        EXPECT_NE(server.heads[i].find("User-Agent: InetURL/1.0\r\n"), std::string::npos);
    }
    char url[64];
    EXPECT_FALSE(tracker_build_request(url, sizeof url, server.url("/t.cgi").c_str(), true, std::string(300, 'n').c_str(),
                                       "", "")) << "a request that does not fit is not cut";
}

TEST(Tracker, AReplyIsReadOnceUpToItsRoomAndNothingAnswersFalse) {
    LoopbackHttp server(1, std::string(40000, 'r'));
    char reply[16384];
    size_t length = sizeof reply;
    ASSERT_TRUE(tracker_http_get(server.url("/list").c_str(), reply, length));
    EXPECT_EQ(length, sizeof reply);
    // The first call overwrote length, so the room is set again. Nothing is expected to listen on
    // port 1, and the refused connection must bring length back to 0.
    length = sizeof reply;
    EXPECT_FALSE(tracker_http_get("http://127.0.0.1:1/none", reply, length));
    EXPECT_EQ(length, 0u);
}

// Who tells the tracker: a host that publishes, at start and at close; never a joiner.
TEST(Tracker, OnlyAPublishingHostAnnouncesAndEnds) {
    auto network = null_network_create();
    std::vector<std::string> urls;
    // Stands in for the HTTP get: it captures nothing, so it converts to a plain function pointer,
    // and the list comes through ctx. It records the URL and reports success with an empty reply.
    auto keep = [](const char* url, char*, size_t& n, void* ctx) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(url);
        return n = 0, true;
    };
    StubProgram host(network), joiner(network), quiet(network);
    for (StubProgram* p : {&host, &joiner, &quiet}) p->session->set_tracker_get(keep, &urls);
    host.session->net_set_tracker_url("http://127.0.0.1/t.cgi");
    ASSERT_TRUE(host.session->net_start_session(true, "alpha", "", "2602"));
    // Requests finish outside the calling thread, so urls is read only after the session concerned
    // is idle.
    const auto asked = [&](StubProgram& p) {
        while (!p.session->tracker_idle()) usleep(1000);
    };
    asked(host);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], "http://127.0.0.1/t.cgi?Start&alpha&no_scenery&2602");
    ASSERT_TRUE(joiner.session->net_start_session(false, "bravo", "127.0.0.1", "2602"));
    // The join needs frames from both sides before the joiner's session becomes active.
    for (int i = 0; i < 10; ++i) host.frame(), joiner.frame();
    ASSERT_TRUE(joiner.session->active);
    joiner.session->net_close_session();
    host.session->net_close_session();
    asked(joiner);
    asked(host);
    ASSERT_EQ(urls.size(), 2u) << "the joiner sent nothing";
    EXPECT_EQ(urls[1], "http://127.0.0.1/t.cgi?End");

    // An address too long to keep whole is not cut into another one.
    const std::string long_url = "http://127.0.0.1/" + std::string(300, 'u') + ".cgi";
    // The earlier address stays in force, neither replaced nor cleared.
    host.session->net_set_tracker_url(long_url.c_str());
    EXPECT_STREQ(host.session->net_tracker_url(), "http://127.0.0.1/t.cgi");

    quiet.session->net_set_tracker_enabled(false);
    ASSERT_TRUE(quiet.session->net_start_session(true, "quiet", "", "2603"));
    quiet.session->net_close_session();
    asked(quiet);
    EXPECT_EQ(urls.size(), 2u) << "\"Publish my IP\" off: no request at start or end";
}

// The session list comes through the worker: the window polls, and only the
// answer to the list asked last is given, once, cut to the caller's room.
TEST(Tracker, TheSessionListIsAskedOffTheFrameAndTakenOnce) {
    auto network = null_network_create();
    StubProgram p(network);
    p.session->set_tracker_get(nullptr, nullptr);
    const std::string list = "<pre>\ns\t1\t-\t09\t41\t192.0.2.7\t-\tpilot\tRun\t2600\n</pre>";
    // Room for two requests, though one may be all that comes; the destructor releases the waiting
    // thread.
    LoopbackHttp server(2, list);
    char reply[32];
    size_t length = sizeof reply;
    EXPECT_EQ(p.session->net_tracker_list(reply, length), TrackerList::kNone);

    p.session->net_set_tracker_url("http://127.0.0.1:1/none");
    // This address cannot answer, so if its result were handed out the loop below would end in
    // kFailed instead of kAnswered.
    p.session->net_tracker_ask_list(16384);
    p.session->net_set_tracker_url(server.url("/t.cgi").c_str());
    p.session->net_tracker_ask_list(16384);  // replaces the first if it has not started
    TrackerList state = TrackerList::kWaiting;
    // length is both room and result, so every poll resets it. The assignment yields length
    // itself, which the call can then write to.
    while ((state = p.session->net_tracker_list(reply, (length = sizeof reply))) == TrackerList::kWaiting)
        usleep(1000);
    ASSERT_EQ(state, TrackerList::kAnswered) << "only the last list asked is answered";
    // One byte of the 32 goes to the terminator, leaving 31 characters of the list;
    // tracker_http_get, by contrast, fills its whole room.
    EXPECT_EQ(length, sizeof reply - 1);
    EXPECT_EQ(std::string(reply), list.substr(0, sizeof reply - 1)) << "cut to the room, terminated";
    length = sizeof reply;
    EXPECT_EQ(p.session->net_tracker_list(reply, length), TrackerList::kNone) << "taken once";

    p.session->net_set_tracker_url("http://127.0.0.1:1/none");
    p.session->net_tracker_ask_list(16384);
    // A failure is also delivered through polling: kWaiting first if the worker is still busy,
    // then kFailed with no bytes.
    while ((state = p.session->net_tracker_list(reply, (length = sizeof reply))) == TrackerList::kWaiting)
        usleep(1000);
    EXPECT_EQ(state, TrackerList::kFailed);
    EXPECT_EQ(length, 0u);
}

}  // namespace
