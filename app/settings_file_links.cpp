// The scene's settings steps: "lumo.ini" read at start-up and written at
// shutdown, with the camera's fields of view taken from the scene.
#include "app/scene.h"
#include "app/settings_file.h"
#include "platform/files.h"

namespace {

SettingsTargets scene_targets() {
    // Without a scene the fields of view have nowhere to go; they are kept here.
    static float spare_normal_fov = kCameraNormalFov, spare_fov = kCameraNormalFov;
    Scene* s = active_scene();
    return s ? program_settings_targets(&s->normal_fov, &s->fov) : program_settings_targets(&spare_normal_fov, &spare_fov);
}

}  // namespace

void link_settings_file(CoreLinks& links) {
    links.read_settings = [] {
        // Saves cut short by a kill leave their temporary files behind.
        (void)remove_stale_temporaries(kSettingsFileName);
        (void)read_settings_file(kSettingsFileName, scene_targets());
    };
    links.write_settings = [] { (void)write_settings_file(kSettingsFileName, scene_targets()); };
}
