/* The record an animal flock shares with its behaviour plug-in: one C layout
 * that the host and the shared library both compile, 1148 bytes, packed,
 * little-endian, 32-bit floats and ints. The host allocates it, zero-fills it
 * and frees it; the plug-in keeps every state of its own in `plugin_data`, so
 * one loaded library serves any number of flocks.
 *
 * Positions are scene metres (y up), angles radians, heading from +z towards
 * +x. This header is C as well as C++. */
#pragma once

#include <stddef.h>
#include <stdint.h>

/** Size of the plug-in's own area, bytes. */
#define ANIMAL_PLUGIN_DATA_SIZE 1024

#pragma pack(push, 1)
/** One flock's record. "host" fields are written by the host before each
 * call; "plug-in" fields are the plug-in's answer. */
typedef struct AnimalRecord {
    float dt;                /**< host, every frame: frame time, s */
    float time_of_day;       /**< host, every frame: hours */
    float sea_height;        /**< host, every frame: scene y of the sea surface at the animal */
    float ground_height;     /**< host, every frame: scene y of the terrain at the animal */
    float air_velocity[3];   /**< host, every frame: air (under the sea: current) at the animal, m/s */
    uint8_t night;           /**< host, every frame: 1 at night */
    uint8_t skinned;         /**< host, at create: 1 when the model is skinned */
    uint8_t padding0[2];
    float viewer_position[3];  /**< host, at create and every frame: camera position */
    float position[3];       /**< host before each call, then plug-in: the animal's position */
    float pitch;             /**< plug-in: radians */
    float heading;           /**< plug-in: radians, from +z towards +x */
    float bank;              /**< plug-in: radians */
    int32_t animation_set;   /**< plug-in: entry of the host's set table to play */
    float animation_time;    /**< plug-in and host: the host writes back the wrapped value */
    uint8_t sound_request;   /**< plug-in: 1 plays the animal's call now */
    uint8_t remove;          /**< plug-in: 1 deletes this flock */
    uint8_t padding1[2];
    float fps;               /**< host at create ("[fps]"), then the plug-in's */
    float homing_constant;   /**< host, at create: "[homing_constant]" */
    float min_angle_flap;    /**< host, at create: "[min_angle_flap]", radians */
    float change_time;       /**< host, at create: "[change_time]", s */
    float loiter_prob;       /**< host, at create: "[loiter_prob]", 0..1 */
    float min_alt;           /**< host, at create: "[min_alt]", m */
    float max_alt;           /**< host, at create: "[max_alt]", m */
    float min_vel;           /**< host, at create: "[min_vel]", m/s */
    float max_vel;           /**< host, at create: "[max_vel]", m/s */
    float rmin;              /**< host, at create: "[rmin]", m */
    float rmax;              /**< host, at create: "[rmax]", m */
    uint8_t plugin_data[ANIMAL_PLUGIN_DATA_SIZE];  /**< the plug-in's own; the host never touches it */
} AnimalRecord;
#pragma pack(pop)

#ifdef __cplusplus
#define ANIMAL_RECORD_ASSERT(c, m) static_assert(c, m)
#else
#define ANIMAL_RECORD_ASSERT(c, m) _Static_assert(c, m)
#endif

ANIMAL_RECORD_ASSERT(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the record is little-endian");
ANIMAL_RECORD_ASSERT(sizeof(float) == 4 && sizeof(int32_t) == 4, "32-bit floats and ints");
ANIMAL_RECORD_ASSERT(sizeof(AnimalRecord) == 1148, "record size");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, dt) == 0, "dt");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, time_of_day) == 4, "time_of_day");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, sea_height) == 8, "sea_height");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, ground_height) == 12, "ground_height");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, air_velocity) == 16, "air_velocity");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, night) == 28, "night");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, skinned) == 29, "skinned");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, viewer_position) == 32, "viewer_position");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, position) == 44, "position");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, pitch) == 56, "pitch");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, heading) == 60, "heading");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, bank) == 64, "bank");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, animation_set) == 68, "animation_set");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, animation_time) == 72, "animation_time");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, sound_request) == 76, "sound_request");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, remove) == 77, "remove");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, fps) == 80, "fps");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, homing_constant) == 84, "homing_constant");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, min_angle_flap) == 88, "min_angle_flap");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, change_time) == 92, "change_time");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, loiter_prob) == 96, "loiter_prob");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, min_alt) == 100, "min_alt");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, max_alt) == 104, "max_alt");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, min_vel) == 108, "min_vel");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, max_vel) == 112, "max_vel");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, rmin) == 116, "rmin");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, rmax) == 120, "rmax");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, plugin_data) == 124, "plugin_data");

/* The soaring plug-in's own state at the start of `plugin_data`. */
#pragma pack(push, 1)
/** The soaring bird's state: a climb-and-glide cycle. */
typedef struct AnimalSoarState {
    int32_t state;           /**< 0 start climb, 1 climb, 2 start glide, 3 glide */
    float vertical_speed;    /**< m/s, climb rate (negative in the glide) */
    float horizontal_speed;  /**< m/s */
    float steer_bias;        /**< radians added to the heading error in the climb */
} AnimalSoarState;
#pragma pack(pop)

ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, plugin_data) + offsetof(AnimalSoarState, state) == 124, "state");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, plugin_data) + offsetof(AnimalSoarState, vertical_speed) == 128,
                     "vertical_speed");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, plugin_data) + offsetof(AnimalSoarState, horizontal_speed) == 132,
                     "horizontal_speed");
ANIMAL_RECORD_ASSERT(offsetof(AnimalRecord, plugin_data) + offsetof(AnimalSoarState, steer_bias) == 136,
                     "steer_bias");
ANIMAL_RECORD_ASSERT(sizeof(AnimalSoarState) <= ANIMAL_PLUGIN_DATA_SIZE, "soar state fits");
