/* The soaring bird: a behaviour plug-in for an animal flock. The bird climbs
 * in a circle about the viewer with fast flapping, calls at the start of each
 * climb, glides down with its wings still once it is high enough and climbs
 * again when it is low. It asks to be removed when it strays more than a
 * kilometre from the viewer along any axis.
 *
 * Every state of a bird lives in its record (AnimalSoarState at the start of
 * `plugin_data`); the library's only state is its own random generator, so
 * one loaded library serves every flock of its kind. Built as C against libc
 * and libm alone; only the three entry points are exported. */
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "app/animal_record.h"

#define EXPORT __attribute__((visibility("default")))

/* The entry points the host resolves by name. */
EXPORT void create_animal(AnimalRecord* r);
EXPORT void update_animal(AnimalRecord* r);
EXPORT void delete_animal(void);

enum { START_CLIMB = 0, CLIMB = 1, START_GLIDE = 2, GLIDE = 3 };

static const float kPi = 3.14159265358979323846f;
/* Beyond this distance from the viewer along any axis the bird asks to go, metres. */
static const float kStrayDistance = 1000.0f;
/* The flapping keys of the climb run to this animation time; the glide pose is held at the second. */
static const float kClimbAnimationEnd = 40.0f;
static const float kGlidePose = 50.0f;

/* The library's own generator, apart from the host's: the same sequence as
 * the host's kind, seeded with 1 when the library loads. */
static uint32_t random_state = 1;

static float random_unit(void) {
    random_state = random_state * 214013u + 2531011u;
    return (float)((random_state >> 16) & 0x7FFF) / 32767.0f;
}

static AnimalSoarState load_state(const AnimalRecord* r) {
    AnimalSoarState s;
    memcpy(&s, r->plugin_data, sizeof s);
    return s;
}

static void store_state(AnimalRecord* r, const AnimalSoarState* s) { memcpy(r->plugin_data, s, sizeof *s); }

/* One step of flight along the heading with the air, the animation advanced
 * (wrapped in the climb, held at the glide pose in the glide), and the turn
 * by the heading error towards or across the viewer. */
static void motion_step(AnimalRecord* r, const AnimalSoarState* s, int climbing) {
    const float t = r->dt;
    r->position[0] += (sinf(r->heading) * s->horizontal_speed + r->air_velocity[0]) * t;
    r->position[2] += (cosf(r->heading) * s->horizontal_speed + r->air_velocity[2]) * t;
    r->position[1] += (s->vertical_speed + r->air_velocity[1]) * t;

    r->animation_time += r->fps * t;
    if (climbing) {
        if (r->animation_time > kClimbAnimationEnd) r->animation_time -= kClimbAnimationEnd;
    } else if (r->animation_time > kGlidePose) {
        r->animation_time = kGlidePose;
    }

    const float dx = r->position[0] - r->viewer_position[0];
    const float dy = r->position[1] - r->viewer_position[1];
    const float dz = r->position[2] - r->viewer_position[2];
    if (fabsf(dx) > kStrayDistance || fabsf(dy) > kStrayDistance || fabsf(dz) > kStrayDistance) r->remove = 1;

    /* From the viewer to the bird; the bias in the climb turns the flight
     * towards the viewer into a spiral about it. */
    const float bearing = atan2f(dx, dz);
    const float error = climbing ? sinf(r->heading + s->steer_bias - bearing) : sinf(r->heading - bearing);
    r->heading += error * t;
    r->bank = -error;
    if (r->heading > kPi)
        r->heading -= 2 * kPi;
    else if (r->heading < -kPi)
        r->heading += 2 * kPi;
}

EXPORT void create_animal(AnimalRecord* r) {
    if (!r) return;
    r->heading = (1 - 2 * random_unit()) * kPi;
    AnimalSoarState s = load_state(r);
    s.state = START_CLIMB;
    store_state(r, &s);
    r->animation_time = random_unit() * kClimbAnimationEnd;
}

EXPORT void update_animal(AnimalRecord* r) {
    if (!r) return;
    r->sound_request = 0;
    AnimalSoarState s = load_state(r);
    /* The height the cycle turns at is measured from the sea where it is as high as the ground. */
    const float base = r->sea_height >= r->ground_height ? r->sea_height : r->ground_height;
    switch (s.state) {
        case START_CLIMB:
            r->fps = 150;
            s.horizontal_speed = r->min_vel;
            s.vertical_speed = r->min_vel;
            s.steer_bias = (1 - 2 * random_unit()) * kPi / 2;
            r->pitch = -0.5f;
            /* A viewer under the water does not hear the call. */
            if (r->viewer_position[1] > r->sea_height) r->sound_request = 1;
            s.state = CLIMB;
            break;
        case CLIMB:
            motion_step(r, &s, 1);
            if (r->position[1] > base + r->max_alt) s.state = START_GLIDE;
            break;
        case START_GLIDE:
            r->fps = 50;
            s.horizontal_speed = r->max_vel;
            r->pitch = 0;
            s.vertical_speed = -0.25f * r->max_vel;
            s.state = GLIDE;
            break;
        default:
            motion_step(r, &s, 0);
            if (r->position[1] < base + r->min_alt) s.state = START_CLIMB;
            break;
    }
    store_state(r, &s);
}

EXPORT void delete_animal(void) {}
