// The program's log as a test reads it: emptied when the capture starts, with
// the platform's lines (the readers' counted faults among them) routed into it
// as the program routes them, until the capture ends.
#pragma once

#include <string>

#include "app/app.h"
#include "platform/platform_log.h"

class LogCapture {
public:
    LogCapture() {
        app().log.clear();
        set_platform_log_sink(log_platform_line);
    }
    ~LogCapture() { set_platform_log_sink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The whole log so far.
    std::string text() const {
        std::string t(kLogBufferSize, '\0');
        app().log.copy_text(t.data(), t.size());
        return t.c_str();
    }
    /// How often `part` occurs in the log.
    int count(const std::string& part) const {
        const std::string t = text();
        int n = 0;
        for (size_t at = t.find(part); at != std::string::npos; at = t.find(part, at + part.size())) ++n;
        return n;
    }
};
