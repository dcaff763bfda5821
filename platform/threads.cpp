/*
 * Runs a function on a thread that is joined at the latest when its owner is destroyed, and lets
 * threads signal each other through a flag read and written only under the event's mutex.
 */
#include "platform/threads.h"

#include <chrono>

Thread::~Thread() { join(); }

bool Thread::start(Function fn, void* arg) {
    if (thread_.joinable() || !fn) return false;
    thread_ = std::thread(fn, arg);
    return true;
}

void Thread::join() {
    if (thread_.joinable()) thread_.join();
}

void Event::set() {
    std::lock_guard<std::mutex> hold(lock_);
    set_ = true;
    if (manual_)
        changed_.notify_all();
    else
        changed_.notify_one();
}

void Event::reset() {
    std::lock_guard<std::mutex> hold(lock_);
    set_ = false;
}

bool Event::wait(uint32_t timeout_ms) {
    std::unique_lock<std::mutex> hold(lock_);
    bool signalled;
    if (timeout_ms == kWaitForever) {
        changed_.wait(hold, [this] { return set_; });
        signalled = true;
    } else {
        signalled = changed_.wait_for(hold, std::chrono::milliseconds(timeout_ms), [this] { return set_; });
    }
    // Cleared before the lock is released, so a second waiter on an auto-reset event finds it
    // unset.
    if (signalled && !manual_) set_ = false;
    return signalled;
}

bool Event::is_set() const {
    std::lock_guard<std::mutex> hold(lock_);
    return set_;
}
