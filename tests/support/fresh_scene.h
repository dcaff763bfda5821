// The program's scene as a test begins: a fresh one at the address everything
// reaches it by, and the active scene again. A test that built a scene of its
// own (the sound probe) leaves no scene active once that one is gone, and the
// windows and the situation file find the player's panel and vehicle through
// the active scene.
#pragma once

#include <new>

#include "app/scene.h"
#include "app/scene_proxy.h"

/// Makes the program's scene a fresh, active one with the factories current
/// when it is made. Declare it before any member that keeps the neighbours the
/// scene publishes (a NeighboursScope).
class FreshProgramScene {
public:
    FreshProgramScene() {
        Scene& s = scene();
        s.~Scene();
        new (&s) Scene;
    }
    FreshProgramScene(const FreshProgramScene&) = delete;
    FreshProgramScene& operator=(const FreshProgramScene&) = delete;
};

/// Makes the hub the windows read (the scenery's name, the clock, the player's
/// choices) a fresh one, as the program starts with.
class FreshSceneProxy {
public:
    FreshSceneProxy() {
        SceneProxy& hub = scene_proxy();
        hub.~SceneProxy();
        new (&hub) SceneProxy;
    }
    FreshSceneProxy(const FreshSceneProxy&) = delete;
    FreshSceneProxy& operator=(const FreshSceneProxy&) = delete;
};
