#include "platform/fault_lines.h"

#include "platform/platform_log.h"

void FaultLines::finish() {
    if (file_ && count_ > shown_)
        platform_log("and %lld more like it in %s", static_cast<long long>(count_ - shown_), file_);
    count_ = 0;
}
