// The worker-thread protocol of the loading jobs. The main thread never
// leaves the wait loop before the worker ends, so the land is never used by
// both at once; the loading text and the quiet flag, which both threads
// touch, are shared under the hub's loading lock.
#include "app/loading_threads.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/texture_load.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/threads.h"

namespace {

constexpr const char* kVisibleObjectsText = "Loading Visible Objects";
// Step of the main thread's wait between two chances to make texture storage, ms.
constexpr uint32_t kPrepareStepMs = 20;

struct JobRun {
    void (*job)(void*);
    void* arg;
    Event done{true, false};
};

void run_job(void* p) {
    JobRun* r = static_cast<JobRun*>(p);
    r->job(r->arg);
    r->done.set();
}

void show(const char* text) { neighbours().loading_screen->loading_text(text); }
void begin_screen() { neighbours().loading_screen->loading_begin(); }
void end_screen() { neighbours().loading_screen->loading_end(); }

void scenery_job(void* arg) { neighbours().land->land_load_scenery(static_cast<const char*>(arg)); }

void visible_objects_job(void*) { neighbours().land->land_create_visible_objects(); }

void object_list_job(void*) {
    SceneProxy& p = scene_proxy();
    Land& land = *neighbours().land;
    show("Loading Object List");
    land.land_read_place_lists();
    if (app().use_auto_obj && p.scenery_loaded && !land.land_read_auto_objects()) {
        land.land_generate_auto_objects();
        (void)land.land_read_auto_objects();
    }
    land.land_read_objects();
    // The objects are remade here on the worker: a loading job of its own would run a
    // second wait loop on this thread, which would touch the device and end the loading
    // screen away from the main thread.
    show("Releasing Land Objects");
    land.land_release_objects();
    show(kVisibleObjectsText);
    land.land_create_visible_objects();
    land.land_create_visible_objects();
    neighbours().editor->editor_clear_selection();
}

struct TextureJob {
    char path[kTexturePathChars + 1];
    TextureHandle out;
    bool loaded;
};

void texture_job(void* arg) {
    TextureJob* j = static_cast<TextureJob*>(arg);
    j->loaded = load_texture(app().device.get(), j->path, j->out);
}

}  // namespace

void set_loading_quiet(SceneProxy& proxy, bool quiet) {
    std::lock_guard<Mutex> hold(proxy.loading_lock);
    proxy.quiet = quiet ? 1 : 0;
}

void copy_loading_message(SceneProxy& proxy, char* out, int size) {
    if (!out || size <= 0) return;
    std::lock_guard<Mutex> hold(proxy.loading_lock);
    std::snprintf(out, size_t(size), "%s", proxy.loading_message);
}

void set_loading_message(SceneProxy& proxy, const char* text) {
    std::lock_guard<Mutex> hold(proxy.loading_lock);
    std::snprintf(proxy.loading_message, sizeof proxy.loading_message, "%s", text ? text : "");
}

int run_loading_job(void (*job)(void*), void* arg, const char* wait_text, bool manage_quiet, bool progress) {
    SceneProxy& p = scene_proxy();
    LoadDecodeBudget pictures;  // the job's pictures, whichever thread decodes them
    JobRun run{job, arg};
    // During the first step the worker's own messages draw at once.
    if (manage_quiet) set_loading_quiet(p, false);
    Thread worker;
    if (!worker.start(run_job, &run)) {
        log_printf("Loading thread could not start; loading here");
        job(arg);
        return -1;
    }
    int redraws = 0;
    // Between the redraws the device makes the storage of the textures the
    // worker has made so far, which the driver clears at length: done while
    // the worker still loads, it is not left to the first frame.
    RenderDevice* device = app().device.get();
    auto last_redraw = std::chrono::steady_clock::now();
    const auto redraw_step = std::chrono::milliseconds(kLoadingWaitStepMs);
    for (;;) {
        const auto since = std::chrono::steady_clock::now() - last_redraw;
        const auto left = since < redraw_step ? redraw_step - since : std::chrono::milliseconds(0);
        const auto step = std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(kPrepareStepMs));
        if (run.done.wait(uint32_t(std::chrono::ceil<std::chrono::milliseconds>(step).count()))) break;
        if (std::chrono::steady_clock::now() - last_redraw < redraw_step) {
            if (device) device->prepare_textures();
            continue;
        }
        last_redraw = std::chrono::steady_clock::now();
        char text[kLoadingMessageSize];
        if (wait_text) std::snprintf(text, sizeof text, "%s", wait_text);
        else copy_loading_message(p, text, sizeof text);
        if (manage_quiet) set_loading_quiet(p, false);
        if (progress) neighbours().loading_screen->loading_progress();
        else show(text);
        if (manage_quiet) set_loading_quiet(p, true);
        ++redraws;
    }
    worker.join();
    if (manage_quiet) set_loading_quiet(p, false);
    return redraws;
}

void load_scenery_threaded(const char* name) {
    SceneProxy& p = scene_proxy();
    if (!name || std::strlen(name) > size_t(kLoadingMessageSize - 1) || !is_safe_name(name, kLoadingMessageSize - 1)) {
        log_printf("Scenery name refused: %.60s", name ? name : "");
        return;
    }
    begin_screen();
    // The worker takes its own copy: the job's messages overwrite loading_message.
    char folder[kLoadingMessageSize];
    std::snprintf(folder, sizeof folder, "%s", name);
    set_loading_message(p, folder);
    (void)run_loading_job(scenery_job, folder, nullptr, true, false);
    end_screen();
}

void load_object_lists_threaded() {
    begin_screen();
    (void)run_loading_job(object_list_job, nullptr, nullptr, true, false);
    end_screen();
}

void run_loading_thread(bool release_first, const char* text) {
    begin_screen();
    if (release_first) {
        show("Releasing Land Objects");
        neighbours().land->land_release_objects();
    }
    (void)run_loading_job(visible_objects_job, nullptr, text ? text : "", true, false);
    end_screen();
}

void load_visible_objects_threaded(bool show_progress) {
    begin_screen();
    (void)run_loading_job(visible_objects_job, nullptr, kVisibleObjectsText, false, show_progress);
    end_screen();
}

bool load_texture_in_background(const char* path, TextureHandle& out, const char* text) {
    if (!path || std::strlen(path) > size_t(kTexturePathChars)) {
        log_printf("Texture path refused: %.60s", path ? path : "");
        return false;
    }
    TextureJob job{};
    std::snprintf(job.path, sizeof job.path, "%s", path);
    begin_screen();
    (void)run_loading_job(texture_job, &job, text ? text : "", true, false);
    end_screen();
    if (job.loaded) out = job.out;
    return job.loaded;
}

void scene_proxy_load_land_textures() {
    begin_screen();
    Land& land = *neighbours().land;
    show("Loading Land Textures");
    (void)land.land_load_textures();
    show("Loading Dense Textures");
    (void)land.land_load_dense_textures();
    if (app().use_bump) {
        show("Applying Bump");
        land.land_apply_bump();
    }
    end_screen();
}
