/*
 * Start and read report no tracker, and a read zeroes both angles.
 */
#include "platform/head_tracker.h"

bool head_tracker_start() { return false; }

bool head_tracker_read(float& yaw, float& pitch) {
    yaw = 0;
    pitch = 0;
    return false;
}

void head_tracker_stop() {}

const char* head_tracker_version() { return ""; }
