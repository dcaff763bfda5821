// The choices that outlive the windows they were made in.
#include "screens/screens.h"

WindowChoices& window_choices() {
    static WindowChoices choices;
    return choices;
}
