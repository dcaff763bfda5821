// The worker-thread protocol of the loading jobs. The main thread never
// leaves the wait loop before the worker ends, so the land is never used by
// both at once; the loading text and the quiet flag, which both threads
// touch, are shared under the hub's loading lock.
#include "app/loading_threads.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/d3d_app.h"
#include "app/scene_proxy.h"
#include "app/texture_load.h"
#include "platform/files.h"
#include "platform/threads.h"

namespace {

LoadingLinks g_links;

constexpr const char* kVisibleObjectsText = "Loading Visible Objects";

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

void show(const char* text) {
    if (g_links.show_text) g_links.show_text(text);
}

void begin_screen() {
    if (g_links.begin_loading_screen) g_links.begin_loading_screen();
}

void end_screen() {
    if (g_links.end_loading_screen) g_links.end_loading_screen();
}

void scenery_job(void* arg) {
    if (g_links.load_scenery) g_links.load_scenery(static_cast<const char*>(arg));
}

void visible_objects_job(void*) {
    if (g_links.create_visible_objects) g_links.create_visible_objects();
}

void object_list_job(void*) {
    SceneProxy& p = scene_proxy();
    show("Loading Object List");
    if (g_links.read_place_lists) g_links.read_place_lists();
    if (app().use_auto_obj && p.scenery_loaded && g_links.read_auto_objects && !g_links.read_auto_objects()) {
        if (g_links.generate_auto_objects) g_links.generate_auto_objects();
        (void)g_links.read_auto_objects();
    }
    if (g_links.read_objects) g_links.read_objects();
    run_loading_thread(true, kVisibleObjectsText);
    if (g_links.create_visible_objects) g_links.create_visible_objects();
    if (g_links.clear_editor_selection) g_links.clear_editor_selection();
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

LoadingLinks& loading_links() { return g_links; }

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
    while (!run.done.wait(kLoadingWaitStepMs)) {
        char text[kLoadingMessageSize];
        if (wait_text) std::snprintf(text, sizeof text, "%s", wait_text);
        else copy_loading_message(p, text, sizeof text);
        if (manage_quiet) set_loading_quiet(p, false);
        if (progress && g_links.show_progress) g_links.show_progress(text);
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
        if (g_links.release_land_objects) g_links.release_land_objects();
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
    show("Loading Land Textures");
    if (g_links.load_land_textures) g_links.load_land_textures();
    show("Loading Dense Textures");
    if (g_links.load_dense_textures) g_links.load_dense_textures();
    if (app().use_bump) {
        show("Applying Bump");
        if (g_links.apply_bump) g_links.apply_bump();
    }
    end_screen();
}
