#include "platform/stop_request.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>

#include "platform/platform_log.h"

namespace {
// Lock-free, so a signal handler may set it.
std::atomic<bool> g_stop{false};
std::atomic<bool> g_stop_logged{false};  // loads said once that they end
static_assert(std::atomic<bool>::is_always_lock_free);

void on_signal(int) { g_stop.store(true); }
}  // namespace

void install_stop_request_handlers() {
    // SDL would otherwise install its own handlers, which only post a quit
    // event that nobody reads while a load keeps the main thread busy.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action{};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stop_requested() { return g_stop.load(std::memory_order_relaxed); }

bool load_stopped() {
    if (!stop_requested()) return false;
    if (!g_stop_logged.exchange(true)) platform_log("The program is stopping: loads end here");
    return true;
}

bool a_load_was_stopped() { return g_stop_logged.load(); }

void request_stop() { g_stop.store(true); }

void clear_stop_request() {
    g_stop.store(false);
    g_stop_logged.store(false);
}
