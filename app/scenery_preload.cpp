#include "app/scenery_preload.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "app/d3d_app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/threads.h"

namespace {

// Step of the wait for the worker between two chances to make texture storage, ms.
constexpr uint32_t kFinishStepMs = 20;
// Time a title frame gives to making texture storage, microseconds: the
// driver clears each new storage, a land's worth takes hundreds of ms.
constexpr uint32_t kFrameStorageBudgetUs = 4000;

struct Preload {
    Thread worker;
    Event done{true, false};
    std::optional<LoadDecodeBudget> pictures;  // the load's pictures, whichever thread decodes them
    bool running = false;   // from the start until the worker is joined and its textures have storage
    bool loading = false;   // the worker has not been joined
    bool held = false;  // the worker's scenery is loaded and the hub says none is
    char name[kProxyNameSize] = {};
    uint8_t geographic = 0;
};

Preload& preload() {
    static Preload p;
    return p;
}

void load_job(void* arg) {
    Preload& p = *static_cast<Preload*>(arg);
    neighbours().land->land_load_scenery(p.name);
    p.done.set();
}

void prepare_textures() {
    if (RenderDevice* device = app().device.get()) device->prepare_textures();
}

// After the join: the messages draw again, and a scenery that loaded is
// held out of sight (the flight that takes it shows it).
void joined(Preload& p) {
    p.worker.join();
    p.loading = false;
    p.pictures.reset();
    SceneProxy& hub = scene_proxy();
    set_loading_quiet(hub, false);
    if (hub.scenery_loaded && std::strcmp(hub.scenery_name, p.name) == 0) {
        p.held = true;
        p.geographic = hub.geographic_scenery;
        hub.scenery_loaded = 0;
        hub.geographic_scenery = 0;
        hub.scenery_name[0] = '\0';
    } else {
        log_printf("Scenery %s was not loaded ahead", p.name);
    }
}

}  // namespace

bool scenery_preload_start(const char* name) {
    Preload& p = preload();
    if (p.running) return false;
    if (!name || std::strlen(name) >= sizeof p.name || !is_safe_name(name, sizeof p.name - 1)) {
        log_printf("Scenery name refused: %.60s", name ? name : "");
        return false;
    }
    p.held = false;
    std::snprintf(p.name, sizeof p.name, "%s", name);
    p.done.reset();
    // The worker's messages are only stored: the title screen stays as it is.
    set_loading_quiet(scene_proxy(), true);
    p.pictures.emplace();
    if (!p.worker.start(load_job, &p)) {
        p.pictures.reset();
        set_loading_quiet(scene_proxy(), false);
        log_printf("Scenery %s is not loaded ahead: no thread", name);
        return false;
    }
    p.running = p.loading = true;
    return true;
}

bool scenery_preload_running() { return preload().running; }

void scenery_preload_step() {
    Preload& p = preload();
    if (!p.running) return;
    if (p.loading && p.done.is_set()) joined(p);
    RenderDevice* device = app().device.get();
    const bool all = !device || device->prepare_textures_within(kFrameStorageBudgetUs);
    // Storage for every texture the finished load made: nothing is left for the first flight's frame.
    if (!p.loading && all) p.running = false;
}

void scenery_preload_finish() {
    Preload& p = preload();
    if (!p.running) return;
    if (p.loading) {
        while (!p.done.wait(kFinishStepMs)) prepare_textures();
        joined(p);
    }
    prepare_textures();
    p.running = false;
}

bool scenery_preload_take(const char* name) {
    scenery_preload_finish();
    Preload& p = preload();
    const bool take = p.held && name && std::strcmp(p.name, name) == 0;
    p.held = false;
    if (!take) return false;
    SceneProxy& hub = scene_proxy();
    std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "%s", p.name);
    hub.scenery_loaded = 1;
    hub.geographic_scenery = p.geographic;
    return true;
}

void scenery_preload_forget() {
    scenery_preload_finish();
    Preload& p = preload();
    if (!p.held) return;
    p.held = false;
    // The hub already says none is loaded; the land lets go of it too.
    neighbours().land->land_unload();
}
