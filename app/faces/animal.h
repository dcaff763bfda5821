// An animal flock as the scene reaches it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

class SceneFrame;

/// One animal flock. The scene creates it on the heap and deletes it.
class Animal {
public:
    virtual ~Animal() = default;
    /// Per-frame update (plug-in or built-in flight).
    virtual void animal_update() {}

    /// Sets the flock's sound volume from the sound settings.
    virtual void animal_apply_sound_volume() {}
    /// Stops the flock's sound.
    virtual void animal_stop_sound() {}
    /// The flock's kind: its folder name under "animals\"; empty while absent.
    virtual const char* animal_kind() const { return ""; }

    uint8_t remove = 0;           ///< the flock or its plug-in asks to be removed
    SceneFrame* frame = nullptr;  ///< the flock's frame (models; its render operation draws them)
};

/// The animals' subsystem: makes the flocks the table holds.
class Fauna {
public:
    virtual ~Fauna() = default;
    /// A new flock on the heap with "animals\<name>" loaded (whether or not it
    /// loads); the table deletes it. Null while absent: no flock is added.
    virtual Animal* fauna_create_flock(const char* name) {
        (void)name;
        return nullptr;
    }
};
