// The pilot as the hub reaches it (the record the front end keeps): kills
// and score, the logbook and the situation file written when a flight ends.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

/// The pilot.
class Pilot {
public:
    virtual ~Pilot() = default;
    /// Adds to the kill count (may be negative).
    virtual void add_pilot_kills(int32_t delta) { (void)delta; }
    /// Adds to the score.
    virtual void add_pilot_score(int32_t delta) { (void)delta; }
    /// Appends a line for the flight in the named vehicle ("[NULL]" without one) to the logbook.
    virtual void append_logbook(const char* vehicle_name) { (void)vehicle_name; }
    /// Writes a situation file (content path) with a description; false when it fails.
    /// While absent there is nothing to write and nothing failed.
    virtual bool save_situation(const char* path, const char* description) {
        (void)path, (void)description;
        return true;
    }
};
