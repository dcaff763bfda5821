/* Behaviour plug-ins for the host's tests, one shared object a variant:
 *   ANIMAL_TEST_NO_DELETE  exports create_animal and update_animal only;
 *   ANIMAL_TEST_SET_99     asks for animation entry 99 with time 100;
 *   ANIMAL_TEST_NAN        answers a position that is not a number on its second call;
 *   ANIMAL_TEST_REQUESTS   asks for the call every frame and to be removed on the third.
 * Every variant moves the animal 1 m along +x a call. A record whose dt is -1
 * at create is stamped instead: each field holds its own offset, so a test
 * can read the layout the plug-in was compiled with. */
#include <math.h>
#include <stdint.h>

#include "app/animal_record.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT void create_animal(AnimalRecord* r);
EXPORT void update_animal(AnimalRecord* r);
#ifndef ANIMAL_TEST_NO_DELETE
EXPORT void delete_animal(void);
#endif

static void stamp(AnimalRecord* r) {
    r->dt = 0, r->time_of_day = 4, r->sea_height = 8, r->ground_height = 12;
    r->air_velocity[0] = 16, r->air_velocity[1] = 20, r->air_velocity[2] = 24;
    r->night = 28, r->skinned = 29;
    r->viewer_position[0] = 32, r->viewer_position[1] = 36, r->viewer_position[2] = 40;
    r->position[0] = 44, r->position[1] = 48, r->position[2] = 52;
    r->pitch = 56, r->heading = 60, r->bank = 64, r->animation_set = 68, r->animation_time = 72;
    r->sound_request = 76, r->remove = 77;
    r->fps = 80, r->homing_constant = 84, r->min_angle_flap = 88, r->change_time = 92, r->loiter_prob = 96;
    r->min_alt = 100, r->max_alt = 104, r->min_vel = 108, r->max_vel = 112, r->rmin = 116, r->rmax = 120;
    r->plugin_data[0] = 124, r->plugin_data[ANIMAL_PLUGIN_DATA_SIZE - 1] = 0x7B;
}

EXPORT void create_animal(AnimalRecord* r) {
    if (!r) return;
    if (r->dt == -1) {
        stamp(r);
        return;
    }
    r->plugin_data[0] = 0; /* calls so far */
}

EXPORT void update_animal(AnimalRecord* r) {
    if (!r) return;
    r->plugin_data[0]++;
    r->position[0] += 1;
    r->sound_request = 0;
#ifdef ANIMAL_TEST_SET_99
    r->animation_set = 99;
    r->animation_time = 100;
#endif
#ifdef ANIMAL_TEST_NAN
    if (r->plugin_data[0] == 2) r->position[1] = NAN;
#endif
#ifdef ANIMAL_TEST_REQUESTS
    r->sound_request = 1;
    if (r->plugin_data[0] == 3) r->remove = 1;
#endif
}

#ifndef ANIMAL_TEST_NO_DELETE
EXPORT void delete_animal(void) {}
#endif
