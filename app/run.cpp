#include "app/run.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/random.h"

namespace {
// The numbering of part types, shared by every run.
std::atomic<int> g_part_numbers{0};
// The current run; null between a run's end and the next use of a part.
std::atomic<ProgramRun*> g_run{nullptr};
std::mutex g_run_lock;

// A program that leaves without stopping its run (an exit from deep inside,
// a test program's end) still destroys it, after the statics made later.
void end_run_at_exit() { end_run(); }
}  // namespace

int run_part_number_next() {
    const int number = g_part_numbers.fetch_add(1);
    if (number >= kRunPartSlots) {
        // A build with more kinds of part than slots: a fault of the build, found by its first test.
        std::fprintf(stderr, "More than %d kinds of run part: raise kRunPartSlots\n", kRunPartSlots);
        std::abort();
    }
    return number;
}

ProgramRun::~ProgramRun() {
    // A part's destructor may reach a part not made before: that one is made
    // now, lands at the end of the order and goes next.
    while (made_count_ > 0) {
        Slot& slot = slots_[made_[--made_count_]];
        void* object = slot.object.load(std::memory_order_acquire);
        // The part stays reachable while its destructor runs, as a static's did.
        slot.destroy(object);
        slot.object.store(nullptr, std::memory_order_release);
    }
}

int ProgramRun::part_count() const { return made_count_; }

void* ProgramRun::make(int number, Construct construct, Destroy destroy) {
    std::lock_guard<std::recursive_mutex> hold(making_lock_);
    Slot& slot = slots_[number];
    if (void* object = slot.object.load(std::memory_order_acquire)) return object;
    // A part whose constructor reaches itself would be made twice.
    assert(!slot.making && "a run part reached itself while it was being made");
    if (slot.making) std::abort();
    slot.making = true;
    void* object = construct();
    slot.making = false;
    slot.destroy = destroy;
    made_[made_count_++] = number;
    slot.object.store(object, std::memory_order_release);
    return object;
}

ProgramRun& current_run() {
    if (ProgramRun* run = g_run.load(std::memory_order_acquire)) return *run;
    std::lock_guard<std::mutex> hold(g_run_lock);
    if (ProgramRun* run = g_run.load(std::memory_order_acquire)) return *run;
    static const bool registered = std::atexit(end_run_at_exit) == 0;
    (void)registered;
    ProgramRun* run = new ProgramRun;
    g_run.store(run, std::memory_order_release);
    // A run starts the game's random sequence afresh, as a process does, so
    // that a start plays the same wherever it falls in a process.
    msvc_srand(1);
    return *run;
}

bool run_exists() { return g_run.load(std::memory_order_acquire) != nullptr; }

void end_run() {
    ProgramRun* run = g_run.load(std::memory_order_acquire);
    if (!run) return;
    // The parts' destructors still reach the run they belong to.
    delete run;
    g_run.store(nullptr, std::memory_order_release);
}
