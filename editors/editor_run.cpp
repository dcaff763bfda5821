// What the editors keep beyond their windows for the rest of the run.
#include "editors/editors.h"

EditorRun& editor_run() {
    static EditorRun run;
    return run;
}
