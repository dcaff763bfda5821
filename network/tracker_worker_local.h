// The tracker's announce and end requests, asked on a thread of their own so
// that a tracker that is slow or never answers does not hold the game: the
// frame step collects the answers and says when one did not come.
#pragma once

#include <cstddef>
#include <memory>

/// How a request is carried out: over HTTP, or by a test from memory.
using TrackerGet = bool (*)(const char* url, char* reply, size_t& length, void* context);

/// The tracker requests of one session, carried out in order off the main thread.
class TrackerWorker {
public:
    /// Requests go over HTTP with the tracker's user agent until `tracker_set_get` says otherwise.
    TrackerWorker();
    /// Gives the requests still waiting a short while, then leaves the thread to finish alone.
    ~TrackerWorker();
    TrackerWorker(const TrackerWorker&) = delete;
    TrackerWorker& operator=(const TrackerWorker&) = delete;

    /// Asks `url` on the worker; the answer is read by `tracker_failed`.
    void tracker_ask(const char* url);
    /// Takes one finished request that failed: its URL into `url`; false when none failed.
    bool tracker_failed(char* url, size_t size);
    /// No request waits or runs.
    bool tracker_idle() const;
    /// Makes the requests go through `get` with `context` (null: over HTTP).
    void tracker_set_get(TrackerGet get, void* context);
    /// Carries out a request at once on the calling thread, through the same `get`.
    bool tracker_get_now(const char* url, char* reply, size_t& length);

    /// Milliseconds the destructor waits for requests still out.
    static constexpr int kExitWaitMs = 1000;

    /// The queue the thread and the session share (internal).
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
