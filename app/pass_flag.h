// Setting one of the passes' shared flags (the application's `render_all`,
// `texture_pass`, `cockpit_pass` ..., the hub's `subset_filter` and
// `render_pass_kind`) for the length of a draw: the flag takes the value when
// the scope opens and its previous value back when the scope closes, so a draw
// inside another pass leaves that pass's flags as they were. Main thread only.
#pragma once

/// Holds a pass flag at a value for the life of the object.
template <typename Flag>
class ScopedPassFlag {
public:
    /// Sets `flag` to `value` until the object goes.
    template <typename Value>
    ScopedPassFlag(Flag& flag, Value value) : flag_(flag), saved_(flag) {
        flag_ = static_cast<Flag>(value);
    }
    /// Puts the value the flag had before back.
    ~ScopedPassFlag() { flag_ = saved_; }
    ScopedPassFlag(const ScopedPassFlag&) = delete;
    ScopedPassFlag& operator=(const ScopedPassFlag&) = delete;

private:
    Flag& flag_;
    Flag saved_;
};

template <typename Flag, typename Value>
ScopedPassFlag(Flag&, Value) -> ScopedPassFlag<Flag>;
