/*
 * Ends a run of repeated log lines by reporting how many went unshown.
 */
#include "app/fault_lines.h"

#include "app/d3d_app.h"

void FaultLines::finish() {
    if (file_ && count_ > shown_)
        log_printf("and %lld more like it in %s", static_cast<long long>(count_ - shown_), file_);
    count_ = 0;
}
