#include "app/main_loop.h"

int frame_sleep_ms(float frame_time, int period_ms, int& previous_sleep) {
    // Float arithmetic on purpose: 0.01 s must count as 10 ms of work, not 9.
    float work = frame_time * 1000.0f - float(previous_sleep);
    if (!(work > 0)) work = 0;  // also catches a NaN frame time
    // A frame longer than the period sleeps 0; testing first keeps a huge
    // frame time from overflowing the integer conversion.
    int sleep = work >= float(period_ms) ? 0 : period_ms - int(work);
    if (sleep < 0) sleep = 0;
    previous_sleep = sleep;
    return sleep;
}
