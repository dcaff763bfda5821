// The scenery editor as the program wires it: the picks and drags of design
// mode, and the importers, which convert older content on first use.
#include <cstdio>

#include "app/faces/editor.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "scene/gui/gui.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "platform/files.h"
#include "app/app.h"

namespace {

class EditorsSceneryEditor final : public SceneryEditor {
public:
    // See: SceneryEditor
    void editor_pick_at(int x, int y) override { editor_click_pick(x, y); }
    // See: SceneryEditor
    void editor_drag_selection(int x, int y, int previous_x, int previous_y) override {
        editor_drag(x, y, previous_x, previous_y);
    }
    // See: SceneryEditor
    void editor_window_pick() override {
        const SceneView v = scene_view();
        rectangle_pick(v.press_x, v.press_y, v.press_x + int(v.drag_x), v.press_y + int(v.drag_y));
    }
    // See: SceneryEditor
    void editor_window_pick_node(SceneFrame* frame) override { editor_band_pick_node(band_, frame); }
    // See: SceneryEditor
    void editor_clear_selection() override { editor_clear_selection_now(); }
    // See: SceneryEditor
    void editor_import_navaids(float west, float east, float north, float south) override {
        const char* scenery = scene_proxy().scenery_name;
        if (!is_safe_name(scenery)) {
            log_printf("Navaids not imported: scenery name %.60s", scenery);
            return;
        }
        char path[kProxyNameSize + 32];
        std::snprintf(path, sizeof path, "scenery\\%s\\navaids.txt", scenery);
        (void)import_navaids(kNavaidDatabasePath, path, GeoBox{west, east, north, south});
    }
    // See: SceneryEditor
    bool editor_ask_import_scenery(const char* folder, int old_configuration) override {
        queue_scenery_import(folder, old_configuration);
        return false;  // asked once the title screen runs; a scan after its Yes lists it
    }
    // See: SceneryEditor
    bool editor_convert_old_vehicle_config(const char* folder) override { return convert_old_vehicle_folder(folder); }

    void rectangle_pick(int x1, int y1, int x2, int y2) { editor_band_pick(band_, x1, y1, x2, y2); }

    GuiWindow& import_answers() {
        import_answers_.procedure = scenery_import_answer_proc;
        return import_answers_;
    }

private:
    // The band of the pick under way: the frames hand its leaves back one by one.
    SelectionBand band_;
    // The import questions' message box hands its answers here; never shown.
    GuiWindow import_answers_;
};

EditorsSceneryEditor& the_editor() { return current_run().part<EditorsSceneryEditor>(); }

}  // namespace

SceneryEditor& scenery_editor() { return the_editor(); }

void editor_rectangle_pick(int x1, int y1, int x2, int y2) { the_editor().rectangle_pick(x1, y1, x2, y2); }

GuiWindow& scenery_import_answer_window() { return the_editor().import_answers(); }
