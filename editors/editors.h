// The editors and importers as the program wires them: the scenery editor
// neighbour that the land and the vehicle index call to convert older content,
// and the import questions the title screen asks.
#pragma once

class GuiWindow;
class SceneryEditor;

/// The program's scenery editor (its importers), one for the process.
SceneryEditor& scenery_editor();

/// Asks the next older scenery import question the land's scan left, as a
/// message box over the title screen `root` ("Scenery Import Required",
/// "Yes"/"No"), one folder at a time and each at most once a run. Yes imports
/// the folder and scans the scenery folders again, so that it is listed; No,
/// or a box closed without an answer, changes nothing and the next start asks
/// again. A headless run, where nobody presses a button, leaves the question
/// open: nothing changes. Called by the title screen every frame; it does
/// nothing while a message box is open or no question waits.
void ask_scenery_import_questions(GuiWindow& root);
