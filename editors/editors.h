// The editors and importers as the program wires them: the scenery editor
// neighbour that the land and the vehicle index call to convert older content.
#pragma once

class SceneryEditor;

/// The program's scenery editor (its importers), one for the process.
SceneryEditor& scenery_editor();
