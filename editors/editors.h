// The editors and importers as the program wires them: the scenery editor
// neighbour that the land and the vehicle index call to convert older content,
// and the import questions the title screen asks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GuiWindow;
class SceneryEditor;

/// The program's scenery editor (its picks, drags and importers), one for the process.
SceneryEditor& scenery_editor();

/// An older scenery folder the land's scan offered for import.
struct SceneryImportQuestion {
    std::string name;  ///< the folder under "scenery\"
    int mode = 0;      ///< 0: no elevation pair; 1: an older description file beside one
};
/// The import questions of a run: those waiting (the open one first) and
/// every folder asked so far, which a later scan does not queue again.
struct SceneryImportQuestions {
    std::vector<SceneryImportQuestion> waiting;
    std::vector<std::string> asked;
    bool open = false;  ///< waiting.front() is in the message box
};

/// What the editors keep beyond their windows for the rest of the run: the
/// user's choices that the next opening shows again, the pause that the
/// vehicle editor's pages hold between them, the older sceneries' import
/// questions and the older vehicles converted. The program's stop puts it back to its defaults, so that the
/// next start asks again.
struct EditorRun {
    bool tool_tips_shown = true;      ///< Scenery Files: the buttons' tips shown under the pointer
    bool common_dialogs = false;      ///< Scenery Files: file dialogs in place of the message box's file questions
    bool objects_above_water = true;  ///< objects made and moved stay at or above the sea
    uint8_t holding_pages = 0;        ///< vehicle editor pages holding the simulation still, by bit
    uint8_t user_paused = 0;          ///< the pause the user had before the first page held it
    SceneryImportQuestions import_questions;
    std::vector<std::string> converted_vehicles;  ///< older vehicle folders converted at start-up, not yet told
};
/// The program's one set of them.
EditorRun& editor_run();

/// "Objects Design" (screen command 20): design mode with its object types
/// and files, Add, Delete and Clone, and the boxes and buttons of the drag tools.
int32_t objects_design_window_proc(GuiWindow& window, int32_t message);
/// "Objects Management" (screen command 21): stepping through the objects,
/// their drawing order, hiding and ignoring them, copying the viewed point.
int32_t objects_management_window_proc(GuiWindow& window, int32_t message);
/// "Scenery Files" (screen command 22): the current scenery's object lists
/// loaded, cleared and saved after a question each.
int32_t scenery_files_window_proc(GuiWindow& window, int32_t message);

/// "Scenery Texture Design" (the Design menu's Textures): the texture classes
/// of the current scenery edited live, saved to or reread from scenery.txt.
int32_t texture_design_window_proc(GuiWindow& window, int32_t message);
/// "Scenery Vegetation Design" (the Design menu's Vegetation): the vegetation
/// arrays and the classes they grow on, edited live, saved or reread.
int32_t vegetation_design_window_proc(GuiWindow& window, int32_t message);

/// Asks the next older scenery import question the land's scan left, as a
/// message box over the title screen `root` ("Scenery Import Required",
/// "Yes"/"No"), one folder at a time and each at most once a run. Yes imports
/// the folder and scans the scenery folders again, so that it is listed; No,
/// or a box closed without an answer, changes nothing and the next start asks
/// again. A headless run, where nobody presses a button, leaves the question
/// open: nothing changes. Called by the title screen every frame; it does
/// nothing while a message box is open or no question waits.
void ask_scenery_import_questions(GuiWindow& root);
/// Once no question is open over the title screen: a box for each older vehicle
/// folder converted at start-up, naming it and, while neither side list names it,
/// the line that puts it in Free Flight.
void tell_converted_vehicles(GuiWindow& root);

// ---- The vehicle editor's pages, opened by their screen commands ----

/// "Vehicle Properties" (screen command 26): the player's vehicle's editable values.
int32_t vehicle_properties_window_proc(GuiWindow& window, int32_t message);
/// "Vehicle Elements" (screen command 27): the player's vehicle's elements and their settings.
int32_t vehicle_elements_window_proc(GuiWindow& window, int32_t message);
/// "Add Vehicle Components" (screen command 28): components added, moved, removed and saved.
int32_t vehicle_components_window_proc(GuiWindow& window, int32_t message);
/// "Create a new vehicle" (screen command 32): a vehicle folder from a name, type and body.
int32_t new_vehicle_window_proc(GuiWindow& window, int32_t message);
