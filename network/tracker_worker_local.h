// The tracker's requests (announce, end, and the list of sessions), asked on
// a thread of their own so that a tracker that is slow or never answers does
// not hold the game: the frame step and the windows collect the answers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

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
    /// Asks `url` for its list on the worker, keeping at most `limit` bytes of
    /// the reply; a list asked earlier and not yet taken is forgotten.
    void tracker_ask_list(const char* url, size_t limit);
    /// Takes the list last asked for once it has come: whether the tracker
    /// answered, and its reply. False while it is out, or when none was asked.
    bool tracker_take_list(bool& answered, std::string& reply);

    /// Milliseconds the destructor waits for requests still out.
    static constexpr int kExitWaitMs = 1000;

    /// The queue the thread and the session share (internal).
    struct Shared;

private:
    /// Starts the thread with the first request (the mutex held).
    void start_thread();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

/// Tracker threads that have not ended, those left to a tracker that never
/// answered included.
int tracker_threads_running();
