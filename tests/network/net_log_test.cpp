// The network's log budget on a stepped clock: a kind that keeps coming writes
// its first lines, then one count line a minute; a kind that rested a minute
// writes again; all kinds together are bounded in a minute too.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "network/net_log_local.h"
#include "platform/platform_log.h"

namespace {

std::mutex g_mutex;
std::vector<std::string> g_lines;

void keep(const char* line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.emplace_back(line);
}

struct Budget : ::testing::Test {
    void SetUp() override {
        g_lines.clear();
        set_platform_log_sink(keep);
    }
    void TearDown() override { set_platform_log_sink(nullptr); }
    // `count` lines of the kind "netplay: stranger %d" over `ms`, then the clock at `ms`.
    void lines(int count, uint32_t ms) {
        for (int i = 0; i < count; ++i) {
            log.net_log_step(now + ms * static_cast<uint32_t>(i) / static_cast<uint32_t>(count));
            log.net_log("netplay: stranger %d", i);
        }
        now += ms;
        log.net_log_step(now);
    }
    NetLog log;
    uint32_t now = 1000;
};

TEST_F(Budget, AKindThatKeepsComingIsCountedOnceAMinuteAndWritesAgainAfterAQuietMinute) {
    const struct {
        const char* what;
        int count;  // lines in the minute
        std::vector<std::string> written;
    } minutes[] = {
        {"the first minute: the first lines, then their count",
         1000,
         {"netplay: stranger 0", "netplay: stranger 1", "netplay: stranger 2", "netplay: stranger 3",
          "netplay: stranger 4", "netplay: 995 more like it in the last minute: stranger 999"}},
        {"while it goes on: only the count", 1000, {"netplay: 1000 more like it in the last minute: stranger 999"}},
        {"a quiet minute", 0, {}},
        {"then its first lines again", 2, {"netplay: stranger 0", "netplay: stranger 1"}},
    };
    for (const auto& m : minutes) {
        g_lines.clear();
        lines(m.count, kNetLogWindow);
        EXPECT_EQ(g_lines, m.written) << m.what;
    }
}

TEST_F(Budget, AllKindsTogetherWriteABoundedNumberOfLinesAMinute) {
    // Fifty kinds, as fifty call sites would make, each said once.
    static char kinds[50][32];
    for (int i = 0; i < 50; ++i) {
        std::snprintf(kinds[i], sizeof kinds[i], "netplay: kind %d", i);
        log.net_log_as(kinds[i], "%s", kinds[i]);
    }
    EXPECT_EQ(g_lines.size(), static_cast<size_t>(kNetLogWindowLines));
    EXPECT_EQ(g_lines.back(), "netplay: kind " + std::to_string(kNetLogWindowLines - 1));
    log.net_log_flush();
    ASSERT_EQ(g_lines.size(), 50u) << "each kind past the minute's lines has its count line";
    EXPECT_EQ(g_lines.back(), "netplay: 1 more like it in the last minute: kind 49");
}

}  // namespace
