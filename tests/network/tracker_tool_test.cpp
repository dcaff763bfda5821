// The tools folder's small tracker, talked to over loopback as the session
// talks to any tracker: an announce lists the session with the fields the
// windows read, a second host's session joins it, an end takes the host's away.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "network/tracker_local.h"
#include "tracker_book.h"
#include "tracker_server.h"

namespace {

TEST(TrackerTool, AnnounceListAndEndOverHttp) {
    uint16_t port = 0;
    const int listener = tracker_listen(port);
    ASSERT_GE(listener, 0);
    TrackerBook book;
    std::thread server([&] { (void)tracker_serve(listener, book, 4); });
    const std::string tracker = "http://127.0.0.1:" + std::to_string(port) + "/cgi-bin/sessions.cgi";
    const auto get = [](const std::string& url) {
        std::string reply(16384, '\0');
        size_t length = reply.size() - 1;
        EXPECT_TRUE(tracker_http_get(url.c_str(), reply.data(), length)) << url;
        reply.resize(length);
        return reply;
    };
    char url[kTrackerRequestSize];
    ASSERT_TRUE(tracker_build_request(url, sizeof url, tracker.c_str(), true, "pilot", "Harbour run", "2600"));
    EXPECT_EQ(get(url), "ok\n");
    const std::string page = get(tracker);
    const size_t pre = page.find("<pre>\n");
    ASSERT_NE(pre, std::string::npos) << page;
    const std::string line = page.substr(pre + 6, page.find('\n', pre + 6) - pre - 6);
    // Fields 3 and 4 the time, 5 the address, 7 the player, 8 the name with "%20", 9 the port.
    const size_t address = line.find("\t127.0.0.1\t-\tpilot\tHarbour%20run\t2600");
    EXPECT_NE(address, std::string::npos) << line;
    EXPECT_EQ(line.substr(0, 9), "session\t1");
    ASSERT_TRUE(tracker_build_request(url, sizeof url, tracker.c_str(), false, "", "", ""));
    EXPECT_EQ(get(url), "ok\n");
    EXPECT_EQ(get(tracker).find("session\t"), std::string::npos) << "the host's session ended";
    server.join();
    close(listener);
}

TEST(TrackerTool, FieldsKeepTheListReadable) {
    TrackerBook book;
    (void)book.answer("/t?Start&a%09b&x%0Ay%3Cz&1", "10.0.0.1", 9, 5);
    (void)book.answer("/t?Start&only&two", "10.0.0.2", 9, 5);  // not an announce: the list
    ASSERT_EQ(book.sessions().size(), 1u);
    const std::string page = book.page();
    EXPECT_NE(page.find("09\t05\t10.0.0.1\t-\ta b\tx%20y%20z\t1\n"), std::string::npos) << page;
    EXPECT_EQ(tracker_percent_decode("%4"), "%4");
    EXPECT_EQ(tracker_percent_decode("%41%zz"), "A%zz");
}

}  // namespace
