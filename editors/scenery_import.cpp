// The older scenery import as a whole: the question the title screen asks
// for each folder the land's scan found, then the description, the elevation
// pair and the folder's re-organisation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

namespace {

// The open question is over: Yes imports the folder, and a new scan lists it.
void finish_question(bool yes) {
    SceneryImportQuestions& q = editor_run().import_questions;
    if (!q.open || q.waiting.empty()) return;
    q.open = false;
    const SceneryImportQuestion asked = q.waiting.front();
    q.waiting.erase(q.waiting.begin());
    log_printf("Scenery Import Required: Ok to import the [%s] scenery - %s", asked.name.c_str(), yes ? "Yes" : "No");
    if (yes && import_old_scenery(asked.name.c_str(), asked.mode)) neighbours().land->land_scan_sceneries();
}

}  // namespace

int32_t scenery_import_answer_proc(GuiWindow& window, int32_t message) {
    (void)window;
    if (message == kGuiMessageBoxAnswer) finish_question(overlay().message_box_answer == 1);
    return 0;
}

namespace {

// Free Flight starts only at a side's runway: an imported scenery without
// runway files gets both, one start a line of its locations.txt, so that
// either side can start there. Files already there are left as they are.
void write_start_runways(const std::string& folder, const char* name) {
    const std::string allied = folder + "allied.txt", axis = folder + "axis.txt";
    if (path_exists(allied.c_str()) || path_exists(axis.c_str())) return;
    std::vector<uint8_t> data;
    if (!read_file((folder + "locations.txt").c_str(), data, 1 << 20)) {
        log_printf("Scenery %s: no locations.txt, so no start for Free Flight; add lines \"longitude latitude "
                   "heading name\" to its allied.txt or axis.txt",
                   name);
        return;
    }
    const std::string text(data.begin(), data.end());
    std::string runways;
    int count = 0;
    for (size_t at = 0; at < text.size() && count < 1024;) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        double v[3];
        char line[160];
        if (std::sscanf(text.substr(at, end - at).c_str(), "%lf %lf %lf", v, v + 1, v + 2) == 3 &&
            std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::fabs(v[0]) <= 360 &&
            std::fabs(v[1]) <= 90) {
            std::snprintf(line, sizeof line, "%f   %f   %.3f Start %d\n", v[0], v[1], v[2], ++count);
            runways += line;
        }
        at = end + 1;
    }
    if (count == 0) {
        log_printf("Scenery %s: locations.txt holds no start, so none for Free Flight", name);
        return;
    }
    if (!save_file_atomically(allied.c_str(), runways.data(), runways.size()) ||
        !save_file_atomically(axis.c_str(), runways.data(), runways.size())) {
        log_printf("Scenery %s: its start runways could not be written", name);
        return;
    }
    log_printf("Scenery %s: %d starts of its locations.txt written as both sides' runways", name, count);
}

}  // namespace

bool import_old_scenery(const char* name, int mode) {
    ImportContext c;
    if (!is_safe_name(name, sizeof c.name - 1)) {
        log_printf("Scenery import refused for the folder name %.60s", name);
        return false;
    }
    std::snprintf(c.name, sizeof c.name, "%s", name);
    const std::string folder = std::string("scenery\\") + name + "\\";
    std::vector<uint8_t> data;
    bool cfg = true;
    if (!read_file((folder + "scenery.cfg").c_str(), data, 1 << 16)) {
        cfg = false;
        if (!read_file((folder + "scenery.ini").c_str(), data, 1 << 16)) {
            log_printf("Scenery %s: no scenery.cfg or scenery.ini to import from", name);
            return false;
        }
    }
    if (!parse_scenery_description(reinterpret_cast<const char*>(data.data()), data.size(), cfg, c)) return false;
    scene_proxy_play_scene_sound(kSceneSoundBeep);
    if (mode == 0) {
        GridBounds box;
        if (!write_scenery_elevation(c, scene_proxy().terrain_floor, box)) return false;
    }
    scene_proxy_play_scene_sound(kSceneSoundBeep);
    if (!reorganise_scenery_folder(c, mode)) return false;
    write_start_runways(folder, name);
    scene_proxy_play_scene_sound(kSceneSoundMark);
    log_printf("Scenery %s imported", name);
    return true;
}

void queue_scenery_import(const char* name, int mode) {
    SceneryImportQuestions& q = editor_run().import_questions;
    if (!name || std::find(q.asked.begin(), q.asked.end(), name) != q.asked.end()) return;
    q.asked.emplace_back(name);
    q.waiting.push_back(SceneryImportQuestion{name, mode});
}

int waiting_scenery_imports() { return int(editor_run().import_questions.waiting.size()); }

void forget_scenery_import_questions() { editor_run().import_questions = SceneryImportQuestions{}; }

void ask_scenery_import_questions(GuiWindow& root) {
    const GuiWindowProc box_proc = gui_links().message_box;
    const GuiWindow* box = box_proc ? root.gui_find_window(box_proc) : nullptr;
    if (box && box->open) return;  // ours waits for its answer, or another window asks first
    // A box that went away without an answer (Escape, a rebuilt screen) was a No.
    finish_question(false);
    SceneryImportQuestions& q = editor_run().import_questions;
    if (q.waiting.empty()) return;
    char text[96];
    std::snprintf(text, sizeof text, "Ok to import the [%s] scenery", q.waiting.front().name.c_str());
    gui_message_box(root, &scenery_import_answer_window(), "Scenery Import Required", text, kMessageBoxQuestion, 0, "");
    q.open = true;
}
