// The animals' internals: one flock of "animals\<name>" with what its
// animal.cfg sets, its model in one of three forms (skinned, frame-animated
// or a two-pose morph), its call, and either the built-in behaviour or a
// behaviour plug-in bound for the flock's whole life.
//
// The built-in behaviour roams a square box of half-width rmax about the
// viewer at a random altitude (a flyer), depth (a swimmer) or on the ground
// (a walker), turns towards the viewer with a random gain, flaps or walks,
// loiters, and pauses with a call when the viewer comes close.
//
// Lengths are metres, angles radians (heading from +z towards +x), times
// seconds unless a name says ms. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/faces/animal.h"
#include "app/animal_record.h"
#include "platform/dynlib.h"
#include "platform/math3d.h"
#include "platform/sound.h"

class AnimNode;
class MeshNode;
class SkinNode;

/// Size of a flock's folder name, terminating zero included.
inline constexpr int kAnimalNameSize = 40;
/// Entries of the animation-set table.
inline constexpr int kAnimalSetSlots = 12;
/// Largest animal.cfg read, bytes.
inline constexpr size_t kMaxAnimalFileSize = 16 * 1024;
/// Longest word of an animal.cfg kept, characters (the rest of a longer one is skipped).
inline constexpr int kAnimalWordLength = 63;
/// Smallest box half-width rmax may give, metres (a smaller one would wrap every frame).
inline constexpr float kAnimalMinRmax = 1.0f;

/// Entries of the set table by what the built-in behaviour plays.
enum AnimalSet : int32_t { kAnimalSetWalk = 0, kAnimalSetPause = 1, kAnimalSetLoiter = 2 };

/// One entry of the set table: the model's set and its period.
struct AnimalSetEntry {
    float set = 0;     ///< index of the set in the model
    float period = 0;  ///< seconds; 0 for an unfilled entry
};

/// The plug-in's three entry points, each taking the flock's record.
using AnimalCreateFn = void (*)(AnimalRecord*);
using AnimalUpdateFn = void (*)(AnimalRecord*);
using AnimalDeleteFn = void (*)();

/// One flock. See the file comment.
class Flock : public Animal {
public:
    Flock() = default;
    /// Releases the models, the frame and the sound, then the plug-in:
    /// delete_animal, the record, the library, in that order.
    ~Flock() override;
    const char* animal_kind() const override { return name; }
    Flock(const Flock&) = delete;
    Flock& operator=(const Flock&) = delete;

    // See: Animal.
    void animal_update() override;
    void animal_apply_sound_volume() override;
    void animal_stop_sound() override;

    /// Loads "animals\<name>": the file, the first choices, the frame and its
    /// model, the place about the viewer, the call and the plug-in. True when
    /// a model was loaded; a refused name loads nothing and sets `remove`.
    bool animal_load(const char* animal_name);
    /// One frame of the built-in behaviour.
    void animal_update_builtin();
    /// One frame through the plug-in.
    void animal_update_plugin();
    /// Advances the model's animation to `time`, wraps `time` by one period
    /// and places the call at the animal.
    void animal_advance_animation(float& time);
    /// Fills the set table from the skinned model's sets; false without a controller.
    bool animal_find_animation_sets();
    /// The table entry to play: entry 0 for an index outside the filled entries.
    int32_t animal_valid_set(int32_t set) const;
    /// Starts the current set's model set.
    void animal_play_current_set();
    /// New target altitude, speed, homing gain and flap rate.
    void animal_choose();
    /// The flap rate of the present speed.
    float animal_flap_rate() const;
    /// Binds "animals\<name>\animal.dll" when it loads and has the three
    /// exports: a fresh record with the create fields, then create_animal.
    void animal_bind_plugin();
    /// delete_animal, the record, the library, in that order; harmless unbound.
    void animal_unbind_plugin();

    // ---- Refreshed every frame ----
    float ground_height = 0;  ///< scene y of the terrain under the animal
    float sea_height = 0;     ///< scene y of the sea surface under the animal
    float level = 0;          ///< height the built-in behaviour steers to
    Vec3 step;                ///< offset to the viewer, then direction; after the animation: the call's position
    Vec3 sound_velocity;      ///< velocity relative to the listener, m/s
    Vec3 drift;               ///< drift by wind or current this frame (m); with a plug-in, the wind (m/s)
    uint32_t next_pause_time = 0;  ///< tick (ms) before which no pause starts

    // ---- The model ----
    uint8_t skinned = 0, morph = 0, frame_animated = 0;
    int32_t current_set = 0;                          ///< entry of the set table playing
    int32_t set_count = 0;                            ///< entries filled (0..kAnimalSetSlots)
    AnimalSetEntry sets[kAnimalSetSlots];
    MeshNode* morph_base = nullptr;                   ///< child of the frame
    MeshNode* morph_pose1 = nullptr;                  ///< without parent
    MeshNode* morph_pose2 = nullptr;                  ///< without parent
    AnimNode* anim_node = nullptr;                    ///< child of the frame
    SkinNode* skin_node = nullptr;                    ///< child of the frame
    SoundBuffer call;                                 ///< none without a sound

    // ---- Set by animal.cfg (defaults as a new flock has them) ----
    uint8_t night = 1;           ///< also out at night
    uint8_t under_water = 0;     ///< swims: the larger altitude is below 0
    uint8_t ground = 0;          ///< walks: both altitudes are 0
    char name[kAnimalNameSize] = {};
    float flap_rate = 1.0f;      ///< animation time gained per second of flight
    float fps = 1.0f;            ///< "[fps]"
    float speed = 10.0f;         ///< m/s
    float turn_rate = 0;         ///< radians added to the heading per frame
    float target_altitude = 75.0f;  ///< above ground or sea, or below the sea for a swimmer
    float heading = 0;           ///< -pi..pi
    float homing_constant = 0.25f;  ///< "[homing_constant]"
    float homing_gain = 0.25f;   ///< drawn at each choice
    float min_angle_flap = 0.01f;   ///< "[min_angle_flap]": largest turn rate of straight flight
    float change_timer = 0;      ///< s since the last choice
    float change_time = 10.0f;   ///< "[change_time]", s
    float loiter_prob = 0.5f;    ///< "[loiter_prob]", 0..1
    float min_alt = 75.0f, max_alt = 75.0f;  ///< "[min_alt]", "[max_alt]"
    float min_vel = 5.0f, max_vel = 5.0f;    ///< "[min_vel]", "[max_vel]", m/s
    float rmin = 10.0f;          ///< "[rmin]": calls inside this distance
    float rmax = 100.0f;         ///< "[rmax]": half-width of the box about the viewer
    float animation_time = 0;
    float viewer_distance = 0;   ///< horizontal, to the viewer

    // ---- The plug-in (all null unbound) ----
    AnimalRecord* record = nullptr;
    DynLibHandle library = nullptr;
    AnimalCreateFn create_animal = nullptr;
    AnimalDeleteFn delete_animal = nullptr;
    AnimalUpdateFn update_animal = nullptr;

private:
    void blend_morph(float t);
    void update_builtin_motion();
    void update_straight_flight();
    void update_call();
};

/// Reads an animal.cfg text into the flock: word pairs "<value> [key]", keys
/// in any case, unknown keys skipped; then the kind flags. A value that is not
/// finite keeps the default (one log line); rmax is raised to kAnimalMinRmax
/// and rmin to 0.
void animal_file_parse(Flock& flock, const char* text, size_t length);
/// Reads "animals\<name>\animal.cfg"; false (defaults kept) when it is missing.
bool read_animal_cfg(Flock& flock);
/// Wraps an angle into -pi..pi by one turn (above pi tested first).
float animal_wrap(float angle);
