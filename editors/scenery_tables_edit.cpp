// What the texture and vegetation windows share: the field being edited, the
// altitude at the slider's middle and the vegetation mask being edited, kept
// between openings; typed numbers; a table file's picture; their layout of
// lists, picture and buttons, and the two questions of their last buttons.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/file_helpers.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"

// Gives the two table windows one layout, one way to read typed values and one way to show a
// picked file. The builder fills a SceneryTablesLayout, and the later functions compare the active
// control or child with its pointers to see what the user chose. They return true when the event
// was theirs, so a window tries them first and handles the rest itself. The edit state belongs to
// the current run, so both windows work on the same object.
SceneryTablesEdit& scenery_tables_edit() { return current_run().part<SceneryTablesEdit>(); }

// A missing entry or missing text counts as 0. Leading digits are enough: "12.5m" gives 12.5,
// while "abc" gives 0.
float editor_entry_number(const GuiControl* entry) {
    if (!entry || !entry->text) return 0;
    const double v = std::atof(entry->text);
    // "nan", "inf" and numbers past a float read as 0, as any other non-number does.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return 0;
    return float(v);
}

// Compares text, not value: with "12.3" shown, typing "12.30" counts as a change, and retyping
// "12.3" does not.
bool editor_entry_typed(const GuiControl* entry, const std::string& shown) {
    return entry && shown != (entry->text ? entry->text : "");
}

void editor_show_table_picture(GuiControl* picture, const char* file, const char* other) {
    if (!picture || !file || !*file) return;
    char folder[kProxyNameSize + 16];
    std::snprintf(folder, sizeof folder, "scenery\\%s", scene_proxy().scenery_name);
    char path[300];
    // The search takes the bare file name in this buffer, and the preview then loads from the same
    // buffer. If nothing is found, the picture stays as it was.
    std::snprintf(path, sizeof path, "%s", file);
    if (!find_in_folders(path, sizeof path, folder, other)) return;
    editor_preview(picture, path);
}

void editor_build_tables_window(GuiWindow& w, const SceneryTablesCaptions& c, SceneryTablesLayout& out) {
    w.gui_clear_window();
    w.gui_build_frame(-0.55f, -1.2f, 0.55f, 1.03f, kGuiDialog);
    w.gui_set_title(c.title);
    // Resetting the layout after the window is cleared leaves no pointer from an earlier build in
    // it.
    out = SceneryTablesLayout{};
    gui_add_control_at(w, -0.52f, 0.82f, -0.03f, 0.9f, kGuiTitleText, c.available);
    out.available = gui_add_child_at(w, -0.52f, 0.3f, -0.03f, 0.82f, kGuiListBox);
    gui_add_control_at(w, 0.03f, 0.82f, 0.52f, 0.9f, kGuiTitleText, c.used);
    out.used = gui_add_child_at(w, 0.03f, 0.3f, 0.52f, 0.82f, kGuiListBox);
    // The space between these two buttons, which end at 0.14, and Apply, which starts at -0.62, is
    // left for each window's own fields.
    out.add = gui_add_control_at(w, -0.52f, 0.14f, -0.03f, 0.27f, kGuiPushButton, c.add);
    out.remove = gui_add_control_at(w, 0.03f, 0.14f, 0.52f, 0.27f, kGuiPushButton, c.remove);
    out.picture = gui_add_control_at(w, -0.52f, -1.12f, -0.03f, -0.62f, kGuiPicture, nullptr);
    out.name = gui_add_control_at(w, -0.52f, -0.7f, -0.03f, -0.62f, kGuiTitleText, c.name);
    out.name->text_colour[3] = 127;
    out.apply = gui_add_control_at(w, 0.03f, -0.74f, 0.52f, -0.62f, kGuiPushButton, "Apply Changes");
    out.save = gui_add_control_at(w, 0.03f, -0.91f, 0.52f, -0.79f, kGuiPushButton, "Save Changes");
    out.reload = gui_add_control_at(w, 0.03f, -1.08f, 0.52f, -0.96f, kGuiPushButton, "Reload Scenery");
}

// Only asks. The work is done when the answer comes back to the window with the tag given here, so
// true means no more than that the press was taken.
bool editor_ask_tables_question(GuiWindow& w, const GuiControl* c, const SceneryTablesLayout& layout) {
    if (!c) return false;
    if (c == layout.reload) {
        gui_message_box(gui_root(), &w, "Reload Scenery", "Reload scenery and lose modifications", 0,
                        kReloadSceneryTag, "");
        return true;
    }
    if (c == layout.save) {
        gui_message_box(gui_root(), &w, "Save Changes", "Save your changes in scenery file", 0, kSaveChangesTag, "");
        return true;
    }
    return false;
}

// Returns true for the available list even when no row is selected, so callers do not go on to
// test their own lists.
bool editor_show_available_pick(const GuiWindow* child, const SceneryTablesLayout& layout, const char* other) {
    if (!child || child != layout.available) return false;
    if (const char* file = gui_list_selection(layout.available)) {
        layout.name->gui_set_text(file);
        editor_show_table_picture(layout.picture, file, other);
    }
    return true;
}
