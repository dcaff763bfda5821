// A test that begins where the program begins: a fresh run (app/run.h), with
// nothing an earlier test in the same process left. The windows and the
// situation file find the player's panel and vehicle through the active
// scene, and read the scenery's name, the clock and the player's choices from
// the hub.
#pragma once

#include "app/run.h"
#include "app/scene.h"

/// Ends the run the test finds; the next use of any part begins a fresh one.
class FreshRun {
public:
    FreshRun() { end_run(); }
    FreshRun(const FreshRun&) = delete;
    FreshRun& operator=(const FreshRun&) = delete;
};

/// A fresh run whose scene is made now, active, with its neighbours published.
/// Declare it before any member that keeps the neighbours the scene publishes
/// (a NeighboursScope).
class FreshProgramScene : FreshRun {
public:
    FreshProgramScene() { (void)scene(); }
};
