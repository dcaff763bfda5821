// What the texture and vegetation windows share: the field being edited, the
// altitude at the slider's middle and the vegetation mask being edited, kept
// between openings; typed numbers; a table file's picture.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/file_helpers.h"
#include "app/scene_proxy.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"

SceneryTablesEdit& scenery_tables_edit() {
    static SceneryTablesEdit edit;
    return edit;
}

float editor_entry_number(const GuiControl* entry) {
    if (!entry || !entry->text) return 0;
    const double v = std::atof(entry->text);
    // "nan", "inf" and numbers past a float read as 0, as any other non-number does.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return 0;
    return float(v);
}

void editor_show_table_picture(GuiControl* picture, const char* file, const char* other) {
    if (!picture || !file || !*file) return;
    char folder[kProxyNameSize + 16];
    std::snprintf(folder, sizeof folder, "scenery\\%s", scene_proxy().scenery_name);
    char path[300];
    std::snprintf(path, sizeof path, "%s", file);
    if (!find_in_folders(path, sizeof path, folder, other)) return;
    editor_preview(picture, path);
}
