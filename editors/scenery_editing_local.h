// The scenery object editor's own operations: the selection and its picks,
// drag editing, objects made, copied and deleted, the editor windows' shared
// parts, the Scenery Files window's file work and the previews; reached by
// the editor's windows, the tests and the benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/math3d.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_builders.h"

// ---- Scenery object editing ----

class SceneFrame;

/// Tool bits of the editor mode word: move along x, y and z, turn, scale,
/// and the bit that lets a press pick.
inline constexpr int32_t kEditMoveX = 1, kEditMoveY = 2, kEditMoveZ = 4, kEditRotate = 8, kEditScale = 16;
inline constexpr int32_t kEditPick = 256;
/// The mode word of design mode with no tool ticked.
inline constexpr int32_t kEditIdle = 512;
/// Window message: the editor's current object changed; numbered past the
/// toolkit's own messages, so that a window never reads it as one of them.
inline constexpr int32_t kGuiCurrentObjectChanged = kGuiCloseRequest + 1;

/// Adds node to the selection, marks it and makes it the current object;
/// refused (false, nothing written) with the selection full. Writes
/// "%d objects selected".
bool editor_select_object(SceneFrame* node);
/// Takes node out of the selection; false when it was not in it.
bool editor_deselect_object(SceneFrame* node);
/// Whether node is in the selection.
[[nodiscard]] bool editor_is_selected(const SceneFrame* node);
/// Empties the selection and clears every mark under the three object frames.
void editor_clear_selection_now();
/// Whether an ancestor of node is selected (node then goes with it).
[[nodiscard]] bool editor_ancestor_selected(const SceneFrame* node);
/// Puts fresh in old's place in the selection and makes it current; nothing
/// when old is not selected.
void editor_replace_selected(SceneFrame* old, SceneFrame* fresh);
/// The frame a pick of node selects: its group, its owner (a floating body's
/// model, a beacon's light or body) or itself.
[[nodiscard]] SceneFrame* editor_pick_resolve(SceneFrame* node);
/// The click pick at window pixel (x, y), Ctrl and Shift from the view control.
void editor_click_pick(int x, int y);
/// The rubber-band pick from the press to the pointer (window pixels), with
/// the program's scenery editor's band.
void editor_rectangle_pick(int x1, int y1, int x2, int y2);
/// A rubber band while its leaves are tested: normalised device coordinates
/// (x1 <= x2, y1 <= y2) and the camera's view times projection.
struct SelectionBand {
    float rect[4] = {};
    Matrix view_projection;
};
/// Sets the band from the press to the pointer (window pixels) and tests
/// every leaf of the object frames against it; the editor's leaf test is
/// editor_band_pick_node with the same band.
void editor_band_pick(SelectionBand& band, int x1, int y1, int x2, int y2);
/// The rubber band's leaf test of one frame.
void editor_band_pick_node(const SelectionBand& band, SceneFrame* node);
/// Objects Management's commands: step to the previous or next object of the
/// current one's frame, draw the selection first or last, hide or ignore it,
/// show or make pickable every object again.
void editor_select_previous();
void editor_select_next();
void editor_send_selection_back();
void editor_bring_selection_front();
void editor_hide_selection();
void editor_show_all_objects();
void editor_ignore_selection();
void editor_reset_all_objects();
/// Tells the open editor windows that the current object changed.
void editor_notify_current_object();

/// One drag step of the selection from (previous_x, previous_y) to (x, y),
/// window pixels, by the tool of the mode word; writes the live readout.
void editor_drag(int x, int y, int previous_x, int previous_y);
/// "%8.6fE   %8.6fN   %4.2fM" of node's longitude, latitude (degrees) and
/// height above the scene datum (metres).
void editor_format_position(const SceneFrame& node, char* text, size_t size);
/// The three axis boxes' captions for tool 1 (move), 2 (turn) or 3 (scale)
/// and the current object; each buffer at least 16 characters.
void editor_label_axis_boxes(int tool, char* x, char* y, char* z);

/// The point where the camera's view meets the ground (scene metres), water
/// lifting it to the sea surface when above_water is set.
[[nodiscard]] Vec3 editor_view_point(bool above_water);
/// Makes the object a name names (a kind tag in brackets, or a model,
/// texture, beacon or sound file) where the camera looks and selects it
/// alone; the selection stays empty when the name makes nothing.
void editor_add_object(const char* name);
/// Deletes the selected objects (nothing outside design mode).
void editor_delete_selection();
/// Replaces each selected object of a kind that copies by a lifted copy.
void editor_clone_selection();
/// Puts "%f   %f" of the viewed point's longitude and latitude on the clipboard.
void editor_copy_view_point();

/// Whether objects made and moved stay at or above the sea (true at start).
bool& editor_objects_above_water();

// ---- The editor windows' shared parts ----

class GuiControl;
class GuiWindow;

/// Half the width of the scenery editor's windows, units.
inline constexpr float kEditorHalfWidth = 0.33f;
/// Clears w and builds the editor windows' frame with its title, docked at
/// the screen's top right and shrunk on screens lower than 780 pixels.
void editor_build_window_frame(GuiWindow& w, const char* title);
/// Shows the preview of a content path in the picture control: a model's
/// thumbnail, a texture, or (a ".wav") the sound played; nothing for a tag.
void editor_preview(GuiControl* picture, const char* name);
/// Writes text to the message line, cut to fit.
void editor_write_message(const std::string& text);
/// After a save of `file`: `saved` on the message line, or "Failed to save
/// <file>: <reason>" with the system's reason the write left in errno (the
/// caller clears it before the save), also logged.
void editor_say_saved(bool ok, const std::string& saved, const char* file);
/// "Design mode enabled" and the message log shown.
void editor_enter_design_mode();
/// The selection cleared, design mode off, the message log hidden.
void editor_leave_design_mode();
/// The current object's short name (after its last backslash) into the name
/// caption and "%d objects selected - %s"; its full name, null without one.
const char* editor_current_object_changed(GuiControl* name);

// ---- Scenery Texture Design and Scenery Vegetation Design ----

/// What the two "scenery.txt" windows share and keep between openings.
struct SceneryTablesEdit {
    int32_t field = 0;             ///< 0 none, 1 min altitude, 2 max altitude, 3 min slope, 4 max slope, 5 probability
    float altitude_centre = 0;     ///< the altitude at the slider's middle, metres
    uint32_t class_mask = 0;       ///< the mask of the vegetation row being edited
};
/// The one set of that state.
SceneryTablesEdit& scenery_tables_edit();
/// The question tags of both windows' "Reload Scenery" and "Save Changes".
inline constexpr int32_t kReloadSceneryTag = 2, kSaveChangesTag = 3;
/// A typed number as the windows read it: atof, and 0 for one that is not finite.
[[nodiscard]] float editor_entry_number(const GuiControl* entry);
/// Whether the user changed an entry a window filled with `shown` (a value its list
/// shows rounded): only then does Apply set the value, so one never typed keeps its digits.
[[nodiscard]] bool editor_entry_typed(const GuiControl* entry, const std::string& shown);
/// Shows the picture of a texture or array file looked for in scenery\<current>,
/// then in `other`; the picture stays as it was when neither holds it.
void editor_show_table_picture(GuiControl* picture, const char* file, const char* other);
/// What the two windows' layouts share: the available files and the entries
/// used side by side, the add and remove buttons under them, the picture with
/// the name over it, and the apply, save and reload buttons.
struct SceneryTablesLayout {
    GuiWindow* available = nullptr;
    GuiWindow* used = nullptr;
    GuiControl* add = nullptr;
    GuiControl* remove = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* name = nullptr;
    GuiControl* apply = nullptr;
    GuiControl* save = nullptr;
    GuiControl* reload = nullptr;
};
/// The captions of one window's shared layout.
struct SceneryTablesCaptions {
    const char* title;
    const char* available;  ///< over the available files
    const char* used;       ///< over the entries used
    const char* add;
    const char* remove;
    const char* name;       ///< the name caption before anything is chosen
};
/// Clears w and builds the shared layout with those captions; the window adds
/// its own fields and fills both lists.
void editor_build_tables_window(GuiWindow& w, const SceneryTablesCaptions& captions, SceneryTablesLayout& out);
/// Asks "Reload Scenery" or "Save Changes" when c is that button of the layout
/// (the answer comes back under kReloadSceneryTag or kSaveChangesTag); false
/// for any other control.
bool editor_ask_tables_question(GuiWindow& w, const GuiControl* c, const SceneryTablesLayout& layout);
/// When child is the layout's available list: its pick's name in the name box and its
/// picture shown (found in the scenery, else in `other`), and true; false for another child.
bool editor_show_available_pick(const GuiWindow* child, const SceneryTablesLayout& layout, const char* other);

// ---- Scenery Files ----

/// Longest object-list line the last-entry scan reads, in characters; the
/// rest of a longer line counts as further lines.
inline constexpr size_t kObjectLineLength = 256;

/// The last entry of an object list: its line number (from 1) and its name
/// (the line up to its first blank or tab).
struct LastEntry {
    int32_t line = 0;  ///< 0 when the list has no non-empty line
    std::string name;
};
/// Finds the last non-empty line of an object list's text.
[[nodiscard]] LastEntry find_last_entry(const char* text, size_t size);
/// The text's lines 1 to keep (each with its newline), as the list reads
/// them; the rest is dropped.
[[nodiscard]] std::string first_lines(const char* text, size_t size, int32_t keep);
/// The file name a typed selection-file name saves to: ".txt" added when the
/// name holds none. False for a name with a separator, "..", a blank, or
/// empty or too long once prefixed.
[[nodiscard]] bool typed_object_file_name(const char* typed, std::string& out);
/// "scenery\<current>\<file>" of the current scenery; false without a scenery.
[[nodiscard]] bool scenery_file_path(const char* file, std::string& out);
/// Appends one line to the current scenery's "objects.txt" (made when
/// missing) through a temporary file; false when it cannot be written.
[[nodiscard]] bool append_user_objects_line(const std::string& line);
/// Writes "objects.txt" again with only its lines before `line`, through a
/// temporary file, when its last entry is still `expected`; false otherwise.
[[nodiscard]] bool remove_user_objects_from(int32_t line, const std::string& expected);

// ---- The open and save dialogs of object files ----

/// What the dialogs' path check found.
enum class ObjectDialogCheck { ok, blank, outside };
/// The refusals of a blank in the path and of a path outside the scenery.
inline constexpr const char* kObjectDialogBlankRefusal = "Path name or file name cannot contain spaces.";
inline constexpr const char* kObjectDialogFolderRefusal = "Select directory inside your scenery.";
/// Checks a chosen path: lower-cased, '/' read as '\\', no blank or tab, and
/// one plain file name directly inside `folder` ("scenery\\<current>\\");
/// `file` gets that name when it is ok, empty otherwise.
[[nodiscard]] ObjectDialogCheck object_dialog_path(const char* chosen, const char* folder, std::string& file);
/// Opens the open dialog over the scenery folder's "<prefix>*.txt" files;
/// its choice (or Cancel, answer 0) reaches Scenery Files under `tag`.
void object_file_open_dialog(const char* title, int32_t tag, const char* prefix);
/// Opens the save dialog offering "<default_name>.txt"; as the open dialog.
void object_file_save_dialog(const char* title, int32_t tag, const char* default_name);
/// The dialogs' window procedure (open or save, as last asked).
int32_t object_file_dialog_window_proc(GuiWindow& window, int32_t message);

// ---- Previews ----

struct TextureHandle;

/// Where a model with that own box (metres) stands in its preview: scaled by
/// 0.7 over its largest extent (at least 1 m), turned 0.75 rad about y and
/// -0.5 rad about x, and put 2 m ahead of the orthographic camera.
[[nodiscard]] Matrix thumbnail_placement(const Vec3& box_min, const Vec3& box_max);
/// Draws the model file (a content path) into a new 256 x 256 render-target
/// texture (any texture held is released first): cleared to transparent
/// black, the model lit by the preview light. False, with no texture, when
/// the model does not load; a texture that could be made but not drawn stays.
bool render_model_thumbnail(const char* path, TextureHandle& texture);
