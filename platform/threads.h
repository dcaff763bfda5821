// Threads, waitable events and a mutex for the work done beside the main
// thread: the loading workers, the picture prefetch, the land-texture decoders
// and the sound device's opening.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

/// Wait time meaning "until signalled".
inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

/// A worker thread running one function with one argument.
class Thread {
public:
    /// The function a thread runs.
    using Function = void (*)(void* arg);

    Thread() = default;
    ~Thread();  ///< joins a thread still running
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Starts `fn(arg)` on a new thread. False when a thread is already held.
    [[nodiscard]] bool start(Function fn, void* arg);
    /// Waits for the thread to end; harmless when none runs.
    void join();
    /// True from `start` until `join`.
    bool joinable() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

/// A Windows-style event: set, reset, and waits with a timeout. A manual-reset
/// event stays set until `reset`; an auto-reset event is cleared by the one
/// wait it releases.
class Event {
public:
    /// `manual_reset` chooses the kind; `initially_set` the first state.
    explicit Event(bool manual_reset = false, bool initially_set = false)
        : manual_(manual_reset), set_(initially_set) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Signals the event, waking the waiters (one for auto-reset).
    void set();
    /// Clears the event.
    void reset();
    /// Waits up to `timeout_ms` milliseconds (kWaitForever: no limit).
    /// True when the event was signalled, false on time-out.
    [[nodiscard]] bool wait(uint32_t timeout_ms);
    /// True when set, without waiting or clearing.
    bool is_set() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool manual_;
    bool set_;
};

/// A plain mutex; usable with std::lock_guard.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    /// Blocks until the calling thread owns the mutex.
    void lock() { m_.lock(); }
    /// Releases the mutex.
    void unlock() { m_.unlock(); }
    /// Takes the mutex when free; true when taken.
    [[nodiscard]] bool try_lock() { return m_.try_lock(); }

private:
    std::mutex m_;
};
