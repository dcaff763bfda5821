// Numbers from outside input (files, peers, the user) checked before they are
// stored: every reader takes its numbers through this pair, so no NaN, no
// infinity and no out-of-range value reaches the game, and no float-to-int
// conversion can overflow.
#pragma once

#include <cstdint>

class FaultLines;

/// What a range check does with a finite number outside its range.
enum class OutOfRange : uint8_t {
    refuse,  ///< the number is refused: the target keeps its value
    clamp,   ///< the nearer end of the range is stored instead
};

/// Takes a number read from outside input as a float in [lo, hi]. A number
/// that is not finite is always refused; a finite one outside the range is
/// refused or clamped as `mode` says. A refusal or a clamp writes one log line
/// naming `what` (the key or field, with its file); a refused number leaves
/// `out` as it was. True when `out` was set. With `faults`, a refusal or a
/// clamp is logged only while the file's faults are still shown one by one.
[[nodiscard]] bool take_float_in_range(double value, float lo, float hi, float& out, const char* what,
                                       OutOfRange mode = OutOfRange::refuse, FaultLines* faults = nullptr);

/// The same for a whole number in [lo, hi]: the value is truncated toward
/// zero, and a value outside the range is never converted to an integer
/// type before it is checked.
[[nodiscard]] bool take_int_in_range(double value, int32_t lo, int32_t hi, int32_t& out, const char* what,
                                     OutOfRange mode = OutOfRange::refuse, FaultLines* faults = nullptr);
