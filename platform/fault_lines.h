// The faults of one file logged a few at a time, so that one damaged list
// cannot fill the log and push later failures out of it.
#pragma once

#include <cstdint>

/// Faults of one file logged one by one before they are only counted.
inline constexpr int kShownFaultLines = 5;

/// Counts the faults of one file read: the first few are logged, and `finish` (or the destructor) adds one line with the
/// count of the rest: "and 99,995 more like it in navaids.txt". Every reader of outside files counts its faults
/// through one of these, so that no file can fill the log and push later lines out of it.
class FaultLines {
public:
    /// `file` names the file in the closing line; it must outlive this object.
    /// `shown` faults are shown before counting starts; with a null `file` and
    /// 0 shown, faults are only counted and nothing is logged.
    explicit FaultLines(const char* file, int shown = kShownFaultLines) : file_(file), shown_(shown) {}
    ~FaultLines() { finish(); }
    FaultLines(const FaultLines&) = delete;
    FaultLines& operator=(const FaultLines&) = delete;

    /// Counts one fault; true while it is among the first kShownFaultLines,
    /// which the caller then logs.
    [[nodiscard]] bool show() { return ++count_ <= shown_; }
    /// Counts one fault and logs its line (printf rules) while it is shown.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Faults counted so far.
    int64_t count() const { return count_; }
    /// Logs the count of the faults not shown (nothing when none), once.
    void finish();

private:
    const char* file_;
    int shown_;
    int64_t count_ = 0;
};
