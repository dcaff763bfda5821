// The log lines of steps that failed.
#include "app/app.h"

bool check(bool ok, const char* what) {
    if (!ok) log_failure(what);
    return ok;
}

void log_failure(const char* what) { app().log.printf("%s failed", what && what[0] ? what : "a step"); }
