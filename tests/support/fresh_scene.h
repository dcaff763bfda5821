// The program's scene and hub as a test begins: fresh ones at the addresses
// everything reaches them by. A test that built a scene of its own (the sound
// probe) leaves no scene active once that one is gone, and the windows and the
// situation file find the player's panel and vehicle through the active scene;
// the windows read the scenery's name, the clock and the player's choices from
// the hub.
#pragma once

#include <new>

#include "app/scene.h"
#include "app/scene_proxy.h"

/// Builds the object `get` returns anew, in place, when the test's fixture is made.
template <typename T, T& (*get)()>
class FreshGlobal {
public:
    FreshGlobal() {
        T& object = get();
        object.~T();
        new (&object) T;
    }
    FreshGlobal(const FreshGlobal&) = delete;
    FreshGlobal& operator=(const FreshGlobal&) = delete;
};

/// A fresh, active program scene with the factories current when it is made.
/// Declare it before any member that keeps the neighbours the scene publishes
/// (a NeighboursScope).
using FreshProgramScene = FreshGlobal<Scene, scene>;
/// A fresh hub, as the program starts with.
using FreshSceneProxy = FreshGlobal<SceneProxy, scene_proxy>;
