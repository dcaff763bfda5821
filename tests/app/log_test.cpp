#include "app/app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace {

std::string text_of(const AppLog& log) {
    std::vector<char> buf(kLogBufferSize + 1);
    log.copy_text(buf.data(), buf.size());
    return buf.data();
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Some tests need a big object: AppLog holds its 64000-byte buffer inline.
std::unique_ptr<AppLog> make_log() { return std::make_unique<AppLog>(); }

TEST(AppLog, AFullLogEndsWithOneLineSayingSo) {
    auto log = make_log();
    const std::string full_line = std::string(kLogFullLine) + "\r\n";
    const std::string line98(98, 'x');  // 100 characters with CR LF
    for (int i = 0; i < 639; ++i) log->printf("%s", line98.c_str());
    // Room for the closing line stays free: 63900 + 64 + 35 = 63999 fits.
    log->printf("%s", std::string(62, 'y').c_str());
    ASSERT_EQ(log->length(), 63964u);

    log->printf("%s", "");  // even an empty line no longer fits with the closing line
    EXPECT_EQ(log->length(), 63999u);
    log->printf("%s", "1");  // the log has ended: dropped
    EXPECT_EQ(log->length(), 63999u);
    const std::string text = text_of(*log);
    EXPECT_EQ(text.substr(text.size() - full_line.size()), full_line);
    EXPECT_EQ(text.find(kLogFullLine), text.size() - full_line.size());  // said once

    // One character less of room: 63900 + 65 + 35 = 64000 would pass the limit.
    log->clear();
    for (int i = 0; i < 639; ++i) log->printf("%s", line98.c_str());
    log->printf("%s", std::string(63, 'y').c_str());
    EXPECT_EQ(log->length(), 63900u + full_line.size());
    EXPECT_EQ(text_of(*log).substr(63900), full_line);
}

TEST(AppLog, CutsOverlongLinesButKeepsTheLineEnd) {
    auto log = make_log();
    log->printf("%s", std::string(600, 'z').c_str());
    const std::string text = text_of(*log);
    ASSERT_EQ(text.size(), size_t(kLogLineSize - 1));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find_first_not_of('z'), text.size() - 2);
}

// Bytes of a damaged file reach the log through names and words: control
// characters are escaped, so each line stays one line and a terminal takes
// none of them as a command.
TEST(AppLog, ControlCharactersAreEscaped) {
    auto log = make_log();
    log->printf("Bad word %s in vehicle.cfg", "a\x1b[2Jb\r\nc\x7f\x01");
    EXPECT_EQ(text_of(*log), "Bad word a\\x1B[2Jb\\x0D\\x0Ac\\x7F\\x01 in vehicle.cfg\r\n");
    // Bytes 0x80-0xFF: a binary file's are escaped (lone bytes, cut or
    // overlong sequences, the C1 controls, surrogates); a name's UTF-8 stays.
    const struct {
        const char* in;
        const char* out;
    } high[] = {
        {"\xFF\xFE\x80", "\\xFF\\xFE\\x80"},
        {"\xC3", "\\xC3"},
        {"\xC3(", "\\xC3("},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xC2\x9B" "2J", "\\xC2\\x9B" "2J"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"Z\xC3\xBCrich \xE6\x9D\xB1 \xF0\x9F\x9A\x81", "Z\xC3\xBCrich \xE6\x9D\xB1 \xF0\x9F\x9A\x81"},
    };
    for (const auto& h : high) {
        log->clear();
        log->printf("%s", h.in);
        EXPECT_EQ(text_of(*log), std::string(h.out) + "\r\n") << h.out;
    }
    log->clear();
    log->printf("%s", std::string(600, '\x01').c_str());  // escaped, still cut to one line
    const std::string text = text_of(*log);
    EXPECT_LE(text.size(), size_t(kLogLineSize - 1));
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find('\x01'), std::string::npos);
}

TEST(AppLog, ACheckNamesTheStepThatFailed) {
    AppLog& log = app().log;
    log.clear();
    EXPECT_TRUE(check(true, "making the sea"));
    EXPECT_EQ(log.length(), 0u);
    EXPECT_FALSE(check(false, "creating the sea vertex buffer"));
    log_failure(nullptr);
    EXPECT_EQ(text_of(log), "creating the sea vertex buffer failed\r\na step failed\r\n");
    log.clear();
}

TEST(AppLog, LinesFromSeveralThreadsStayWhole) {
    auto log = make_log();
    constexpr int kThreads = 4, kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) log->printf("thread %d line %03d", t, i);
        });
    for (std::thread& th : threads) th.join();
    const std::string text = text_of(*log);
    EXPECT_EQ(text.size(), size_t(kThreads * kLines * 19));
    std::istringstream in(text);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_EQ(line.back(), '\r');
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override { path_ = (folder_.path() / kLogFileName).string(); }
    TempFolder folder_{"quorlan_log_", false};
    std::string path_;
};

TEST_F(LogFile, IsWrittenOnceWhenTheApplicationEnds) {
    {
        auto a = std::make_unique<App>();
        a->log_path = path_.c_str();
        a->log.printf("first %d", 1);
        EXPECT_FALSE(std::filesystem::exists(path_));  // nothing is written during the run
        a->write_log_at_exit();
        a->log.printf("%s", "after the write");
    }
    // The destructor did not write a second time.
    EXPECT_EQ(read_file(path_), "first 1\r\n");
    // No temporary file is left beside it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder_.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

uint32_t g_now = 5000;  // the log's clock in the tests below
uint32_t test_clock() { return g_now; }

// Once start-up ends the file follows the run, at most once a second, so a
// hang or a kill still leaves a log.
TEST_F(LogFile, KeptFileFollowsTheRunAtMostOnceASecond) {
    auto log = make_log();
    log->now_ms = test_clock;
    log->printf("%s", "start-up");
    EXPECT_FALSE(std::filesystem::exists(path_));  // not kept yet
    log->keep_written(path_.c_str());
    EXPECT_EQ(read_file(path_), "start-up\r\n");

    log->printf("%s", "failure one");  // within the second: waits
    g_now += kLogWritePeriodMs - 1;
    log->write_if_due();
    EXPECT_EQ(read_file(path_), "start-up\r\n");
    g_now += 1;
    log->write_if_due();  // the frame's call after the second
    EXPECT_EQ(read_file(path_), "start-up\r\nfailure one\r\n");

    g_now += kLogWritePeriodMs;
    log->printf("%s", "failure two");  // a second has passed: written at once
    EXPECT_EQ(read_file(path_), "start-up\r\nfailure one\r\nfailure two\r\n");

    std::filesystem::remove(path_);
    g_now += 10 * kLogWritePeriodMs;
    log->write_if_due();  // nothing new: nothing written
    EXPECT_FALSE(std::filesystem::exists(path_));
}

// Temporaries a killed run left beside the log are cleared once it is kept,
// whether or not the log itself was ever written; a young one (another run's
// write in progress) and a user's own dotted file stay.
TEST_F(LogFile, KeptLogClearsTheTemporariesOfKilledRuns) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path_).parent_path();
    const std::string stale = "." + std::string(kLogFileName) + ".a1b2c3";
    const std::string young = "." + std::string(kLogFileName) + ".d4e5f6";
    const std::string own = ".notes.backup";
    for (const std::string& name : {stale, young, own}) std::ofstream(folder / name) << "partial";
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(folder / stale, old);
    fs::last_write_time(folder / own, old);
    ASSERT_FALSE(fs::exists(path_));
    auto log = make_log();
    log->keep_written(path_.c_str());
    EXPECT_FALSE(fs::exists(folder / stale));
    EXPECT_TRUE(fs::exists(folder / young));
    EXPECT_TRUE(fs::exists(folder / own));
    EXPECT_TRUE(fs::exists(path_));
    log->keep_written(nullptr);
}

// A log that cannot be written still reaches someone: standard error gets
// the lines so far and every later one.
TEST_F(LogFile, UnwritableFileSendsTheLogToStandardError) {
    auto log = make_log();
    log->now_ms = test_clock;
    log->printf("%s", "Cannot write lumo.ini");
    const std::string missing = (folder_.path() / "gone" / kLogFileName).string();
    testing::internal::CaptureStderr();
    log->keep_written(missing.c_str());
    log->printf("%s", "a later line");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log->echoing());
    EXPECT_NE(err.find("Cannot write " + missing), std::string::npos) << err;
    EXPECT_NE(err.find("Cannot write lumo.ini"), std::string::npos) << err;
    EXPECT_NE(err.find("a later line"), std::string::npos) << err;
}

TEST_F(LogFile, AnEmptyLogGivesAnEmptyFileReplacingAnOldOne) {
    std::ofstream(path_) << "old log";
    {
        auto a = std::make_unique<App>();
        a->log_path = path_.c_str();
    }
    ASSERT_TRUE(std::filesystem::exists(path_));
    EXPECT_EQ(std::filesystem::file_size(path_), 0u);
}

// A world may ship its log as a link: each write replaces the link, and the
// file it named keeps what it held.
TEST_F(LogFile, ALinkedLogIsReplacedNotWrittenThrough) {
    TempFolder outside{"quorlan_log_outside_", false};
    const std::filesystem::path victim = outside.path() / "victim.txt";
    std::ofstream(victim) << "victim";
    std::filesystem::create_symlink(victim, path_);
    {
        auto a = std::make_unique<App>();
        a->log_path = path_.c_str();
        a->log.printf("%s", "a line");
        a->write_log_at_exit();
    }
    EXPECT_EQ(read_file(victim), "victim");
    EXPECT_FALSE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(read_file(path_), "a line\r\n");
}

}  // namespace
