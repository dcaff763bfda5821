// One run of the program: from the wiring to the stop, the one owner of every
// object whose state lasts from one frame to the next (the application, the
// scene and its hub, the overlay, the neighbours, the window tables, the
// subsystems' run state). Each folder's accessor (app(), scene(), overlay()...)
// returns its part of the current run, made at its first use; ending the run
// destroys every part in the reverse order of their making, so the next run
// starts from nothing that this one left.
//
// The folders above app/ keep their own types; the run holds them without
// naming them. A part is a default-constructible type; a type is one part.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

/// The most kinds of part one run holds.
inline constexpr int kRunPartSlots = 160;

/// The number of a part type, given at its first use: the same in every run.
int run_part_number_next();

/// The number `T` holds a run's slot by.
template <typename T>
int run_part_number() {
    static const int number = run_part_number_next();
    return number;
}

/// Everything one run holds, each part made at its first use.
class ProgramRun {
public:
    ProgramRun() = default;
    /// Destroys every part, the last made first.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    /// The run's `T`, made now when this run has none yet. Any thread.
    template <typename T>
    T& part() {
        const int number = run_part_number<T>();
        void* object = slots_[number].object.load(std::memory_order_acquire);
        if (object) return *static_cast<T*>(object);
        return *static_cast<T*>(make(number, &construct<T>, &destroy<T>));
    }

    /// Parts made so far, 0..kRunPartSlots.
    int part_count() const;

private:
    using Construct = void* (*)();
    using Destroy = void (*)(void*);

    template <typename T>
    static void* construct() {
        return new T;
    }
    template <typename T>
    static void destroy(void* object) {
        delete static_cast<T*>(object);
    }

    // Makes part `number` unless another thread (or the part's own making)
    // just did; its constructor may make other parts first.
    void* make(int number, Construct construct, Destroy destroy);

    struct Slot {
        std::atomic<void*> object{nullptr};
        Destroy destroy = nullptr;
        bool making = false;
    };
    Slot slots_[kRunPartSlots];
    // The order the parts were finished in: each is destroyed before those made before it.
    int made_[kRunPartSlots] = {};
    int made_count_ = 0;
    std::recursive_mutex making_lock_;
};

/// The current run: made at its first use (the program's start, or a test's).
ProgramRun& current_run();
/// True while a run exists.
bool run_exists();
/// Destroys the current run and all it holds; the next use of any part makes a
/// fresh run. Main thread, with no worker left that reaches a part.
void end_run();
