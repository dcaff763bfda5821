// What the editors keep beyond their windows for the rest of the run.
#include "app/run.h"
#include "editors/editors.h"

EditorRun& editor_run() { return current_run().part<EditorRun>(); }
