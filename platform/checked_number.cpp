/*
 * Checks a double against a closed range and stores it as a float or a 32-bit integer. Both
 * functions test in the same order: a non-finite value is refused whatever the mode, a fitting one
 * is stored, and the rest are refused or clamped. The fault counter is asked only when there is
 * something to log, so accepted values do not touch it.
 */
#include "platform/checked_number.h"

#include <cmath>

#include "platform/fault_lines.h"
#include "platform/platform_log.h"

namespace {
const char* label(const char* what) { return what && *what ? what : "number"; }

// Whether this fault gets its own line: always without a file's count.
bool shown(FaultLines* faults) { return !faults || faults->show(); }
}  // namespace

bool take_float_in_range(double value, float lo, float hi, float& out, const char* what, OutOfRange mode,
                        FaultLines* faults) {
    if (!std::isfinite(value)) {
        if (shown(faults)) platform_log("%s: %g refused, not a finite number", label(what), value);
        return false;
    }
    // The bounds widen to double exactly, and rounding a value between two floats cannot carry it
    // past either.
    if (value >= lo && value <= hi) {
        out = static_cast<float>(value);
        return true;
    }
    if (mode == OutOfRange::refuse) {
        if (shown(faults)) platform_log("%s: %g refused, outside %g..%g", label(what), value, double(lo), double(hi));
        return false;
    }
    out = value < lo ? lo : hi;
    if (shown(faults)) platform_log("%s: %g clamped to %g", label(what), value, double(out));
    return true;
}

bool take_int_in_range(double value, int32_t lo, int32_t hi, int32_t& out, const char* what, OutOfRange mode,
                        FaultLines* faults) {
    if (!std::isfinite(value)) {
        if (shown(faults)) platform_log("%s: %g refused, not a finite number", label(what), value);
        return false;
    }
    // Truncated in double first: every int32 is exact there, and nothing is
    // converted to an integer until it is known to fit.
    const double whole = std::trunc(value);
    // The range applies to the truncated value: with 0..10, both -0.7 and 10.9 are accepted, as 0
    // and 10, without a log line.
    if (whole >= lo && whole <= hi) {
        out = static_cast<int32_t>(whole);
        return true;
    }
    if (mode == OutOfRange::refuse) {
        if (shown(faults)) platform_log("%s: %.0f refused, outside %d..%d", label(what), whole, lo, hi);
        return false;
    }
    out = whole < lo ? lo : hi;
    if (shown(faults)) platform_log("%s: %.0f clamped to %d", label(what), whole, out);
    return true;
}
