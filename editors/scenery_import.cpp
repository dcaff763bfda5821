// The older scenery import as a whole: the answer to its question, then the
// description, the elevation pair and the folder's re-organisation.
#include <cstdio>
#include <string>
#include <vector>

#include "app/d3d_app.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "platform/files.h"

namespace {

SceneryImportAnswer g_answer = SceneryImportAnswer::no;

}  // namespace

void set_scenery_import_answer(SceneryImportAnswer answer) { g_answer = answer; }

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
    scene_proxy_play_scene_sound(kSceneSoundMark);
    log_printf("Scenery %s imported", name);
    return true;
}

bool ask_import_old_scenery(const char* name, int mode) {
    log_printf("Scenery Import Required: Ok to import the [%.60s] scenery - %s", name,
               g_answer == SceneryImportAnswer::yes ? "Yes" : "No");
    if (g_answer != SceneryImportAnswer::yes) return false;  // nothing changes; the next start asks again
    return import_old_scenery(name, mode);
}
