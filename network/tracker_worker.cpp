// The tracker's worker: one thread, started with the first request, that
// takes the requests in order. It holds the shared state itself, so a session
// closed while a request hangs leaves it to end on its own. Lists are numbered
// as they are asked: only the answer to the last one is kept.
#include <algorithm>
#include <atomic>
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
    struct Request {
        std::string url;
        unsigned list = 0;  // the list's number; 0 for an announce or an end
        size_t limit = 0;   // bytes of a list's reply kept
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Request> todo;
    std::deque<std::string> failed;
    unsigned list_asked = 0, list_done = 0, list_taken = 0;
    bool list_answered = false;
    std::string list_reply;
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

std::atomic<int> g_threads_running{0};

void serve(std::shared_ptr<TrackerWorker::Shared> s);

}  // namespace

int tracker_threads_running() { return g_threads_running.load(); }

TrackerWorker::TrackerWorker() : shared_(std::make_shared<Shared>()) {}

TrackerWorker::~TrackerWorker() {
    bool idle = false;
    {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        // Nobody is left to read a list: only the announcements are waited for.
        std::erase_if(shared_->todo, [](const Shared::Request& r) { return r.list != 0; });
        idle = shared_->changed.wait_for(lock, std::chrono::milliseconds(kExitWaitMs),
                                         [&] { return shared_->todo.empty() && !shared_->busy; });
        shared_->stop = true;
        shared_->changed.notify_all();
    }
    if (!thread_.joinable()) return;
    // An idle thread ends at once and is joined, so that nothing of it runs on
    // past its session (or into the program's exit); one that a tracker still
    // holds is left to end on its own.
    if (idle) thread_.join();
    else thread_.detach();
}

void TrackerWorker::start_thread() {
    if (shared_->running) return;
    shared_->running = true;
    g_threads_running.fetch_add(1);
    thread_ = std::thread(serve, shared_);
}

void TrackerWorker::tracker_ask(const char* url) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->todo.push_back({url ? url : "", 0, 0});
    start_thread();
    shared_->changed.notify_all();
}

void TrackerWorker::tracker_ask_list(const char* url, size_t limit) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    std::erase_if(shared_->todo, [](const Shared::Request& r) { return r.list != 0; });
    shared_->todo.push_back({url ? url : "", ++shared_->list_asked, limit});
    start_thread();
    shared_->changed.notify_all();
}

bool TrackerWorker::tracker_take_list(bool& answered, std::string& reply) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->list_asked == 0 || shared_->list_done != shared_->list_asked ||
        shared_->list_taken == shared_->list_done)
        return false;
    shared_->list_taken = shared_->list_done;
    answered = shared_->list_answered;
    reply.swap(shared_->list_reply);
    shared_->list_reply.clear();
    return true;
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

namespace {

void serve(std::shared_ptr<TrackerWorker::Shared> s) {
    std::unique_lock<std::mutex> lock(s->mutex);
    for (;;) {
        s->changed.wait(lock, [&] { return s->stop || !s->todo.empty(); });
        if (s->todo.empty()) break;  // stopped with nothing left
        const TrackerWorker::Shared::Request request = s->todo.front();
        s->todo.pop_front();
        s->busy = true;
        const TrackerGet get = s->get;
        void* context = s->context;
        lock.unlock();
        std::string reply(request.limit + 1, '\0');  // an announce's reply is not read
        size_t length = request.limit;
        const bool ok = s->ask(request.url, reply.data(), length, get, context);
        lock.lock();
        s->busy = false;
        if (request.list == 0) {
            if (!ok) s->failed.push_back(request.url);
        } else if (request.list == s->list_asked) {
            s->list_done = request.list;
            s->list_answered = ok;
            s->list_reply.assign(reply.data(), ok ? std::min(length, request.limit) : 0);
        }
        s->changed.notify_all();
        if (s->stop && s->todo.empty()) break;
    }
    s->running = false;
    lock.unlock();
    g_threads_running.fetch_sub(1);
}

}  // namespace
