// The editors and importers as the program wires them: the scenery editor
// neighbour that the land and the vehicle index call to convert older content.
#pragma once

class SceneryEditor;

/// The program's scenery editor (its importers), one for the process.
SceneryEditor& scenery_editor();

/// The answer the older scenery import's question gets until the question is
/// shown in the toolkit: No (nothing changes, the next start asks again)
/// unless a test or a start-up option says Yes.
enum class SceneryImportAnswer { no, yes };

/// Sets the answer every later question of the older scenery import gets.
void set_scenery_import_answer(SceneryImportAnswer answer);
