// The scene's settings: "lumo.ini" read at start-up and written at shutdown,
// with the camera's fields of view taken from the scene itself.
#include "app/app.h"
#include "app/scene.h"
#include "app/settings_file.h"
#include "platform/files.h"

void Scene::read_settings() {
    // Saves cut short by a kill leave their temporary files behind: the
    // settings' beside the file a link may lead to, every other save's in the world.
    (void)remove_stale_temporaries(kSettingsFileName, 60, SaveLinks::follow_own);
    (void)remove_stale_temporaries_below(".");
    if (!is_file(kSettingsFileName)) {
        app().log.printf("No %s yet: the default settings are used", kSettingsFileName);
        return;
    }
    (void)read_settings_file(kSettingsFileName, program_settings_targets(&normal_fov, &fov));
}

void Scene::write_settings() {
    (void)write_settings_file(kSettingsFileName, program_settings_targets(&normal_fov, &fov));
}
