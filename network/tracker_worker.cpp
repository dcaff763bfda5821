// The tracker's worker: one thread, started with the first request, that
// takes the requests in order. It holds the shared state itself, so a session
// closed while a request hangs leaves it to end on its own.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "network/tracker_local.h"
#include "network/tracker_worker_local.h"

struct TrackerWorker::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> todo, failed;
    bool running = false;  // a thread serves the queue
    bool busy = false;     // a request is out
    bool stop = false;
    TrackerGet get = nullptr;
    void* context = nullptr;

    bool ask(const std::string& url, char* reply, size_t& length, TrackerGet g, void* c) {
        return g ? g(url.c_str(), reply, length, c) : tracker_http_get(url.c_str(), reply, length);
    }
};

namespace {

void serve(std::shared_ptr<TrackerWorker::Shared> s);

}  // namespace

TrackerWorker::TrackerWorker() : shared_(std::make_shared<Shared>()) {}

TrackerWorker::~TrackerWorker() {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->changed.wait_for(lock, std::chrono::milliseconds(kExitWaitMs),
                              [&] { return shared_->todo.empty() && !shared_->busy; });
    shared_->stop = true;
    shared_->changed.notify_all();
}

void TrackerWorker::tracker_ask(const char* url) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->todo.emplace_back(url ? url : "");
    if (!shared_->running) {
        shared_->running = true;
        std::thread(serve, shared_).detach();
    }
    shared_->changed.notify_all();
}

bool TrackerWorker::tracker_failed(char* url, size_t size) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->failed.empty()) return false;
    std::snprintf(url, size, "%s", shared_->failed.front().c_str());
    shared_->failed.pop_front();
    return true;
}

bool TrackerWorker::tracker_idle() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->todo.empty() && !shared_->busy;
}

void TrackerWorker::tracker_set_get(TrackerGet get, void* context) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->get = get;
    shared_->context = context;
}

bool TrackerWorker::tracker_get_now(const char* url, char* reply, size_t& length) {
    TrackerGet get;
    void* context;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        get = shared_->get;
        context = shared_->context;
    }
    return shared_->ask(url ? url : "", reply, length, get, context);
}

namespace {

void serve(std::shared_ptr<TrackerWorker::Shared> s) {
    std::unique_lock<std::mutex> lock(s->mutex);
    for (;;) {
        s->changed.wait(lock, [&] { return s->stop || !s->todo.empty(); });
        if (s->todo.empty()) break;  // stopped with nothing left
        const std::string url = s->todo.front();
        s->todo.pop_front();
        s->busy = true;
        const TrackerGet get = s->get;
        void* context = s->context;
        lock.unlock();
        char reply[1];
        size_t length = 0;  // the reply is not read
        const bool ok = s->ask(url, reply, length, get, context);
        lock.lock();
        s->busy = false;
        if (!ok) s->failed.push_back(url);
        s->changed.notify_all();
        if (s->stop && s->todo.empty()) break;
    }
    s->running = false;
}

}  // namespace
