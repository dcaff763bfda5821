// The choices that outlive the windows they were made in.
#include "app/run.h"
#include "screens/screens.h"

WindowChoices& window_choices() { return current_run().part<WindowChoices>(); }
