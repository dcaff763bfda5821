/* Instrument plug-ins for the host's tests, one shared object a variant:
 *   INSTRUMENT_TEST_FULL       exports all seven functions;
 *   INSTRUMENT_TEST_PLAIN      no update_instrument_ex;
 *   INSTRUMENT_TEST_NO_DELETE  no delete_instrument;
 *   INSTRUMENT_TEST_NO_CREATE  everything but create_instrument.
 * Each counts its calls in `instrument_test_calls`, which a test reads by
 * opening the same library. A repaint fills the picture blue with a red
 * 10 x 10 square at (20, 30); the plain update paints green instead. */
#include <stdint.h>

#include "app/instrument_plugin.h"

#define EXPORT __attribute__((visibility("default")))

typedef struct InstrumentTestCalls {
    int32_t create, update, update_ex, destroy, pick, move, unpick;
    float x, y;                     /* the last pick or move */
    const InstrumentFeeds* feeds;   /* what create received */
    float heading;                  /* feed 14 at the last repaint */
    const InstrumentCanvas* kept;   /* the last handle, kept against the rules */
} InstrumentTestCalls;

EXPORT InstrumentTestCalls instrument_test_calls;

static void paint(InstrumentCanvas* c, uint32_t colour) {
    c->ops->fill_rect(c, 0, 0, c->width, c->height, colour);
    c->ops->select_pen(c, 0, 0, 0);
    c->ops->select_brush(c, 1, 0xFF0000);
    c->ops->rectangle(c, 20, 30, 30, 40);
    instrument_test_calls.kept = c;
}

#ifndef INSTRUMENT_TEST_NO_CREATE
EXPORT void create_instrument(const InstrumentFeeds* feeds) {
    instrument_test_calls.create++;
    instrument_test_calls.feeds = feeds;
}
#endif

EXPORT void update_instrument(InstrumentCanvas* c) {
    instrument_test_calls.update++;
    paint(c, 0x00FF00);
}

#ifndef INSTRUMENT_TEST_PLAIN
EXPORT void update_instrument_ex(const InstrumentFeeds* feeds, InstrumentCanvas* c) {
    instrument_test_calls.update_ex++;
    instrument_test_calls.heading = *(const float*)feeds->entry[kFeedHeading];
    paint(c, 0x0000FF);
}
#endif

#ifndef INSTRUMENT_TEST_NO_DELETE
EXPORT void delete_instrument(void) { instrument_test_calls.destroy++; }
#endif

EXPORT void pick_instrument(float x, float y) {
    instrument_test_calls.pick++;
    instrument_test_calls.x = x, instrument_test_calls.y = y;
}

EXPORT void move_instrument(float x, float y) {
    instrument_test_calls.move++;
    instrument_test_calls.x = x, instrument_test_calls.y = y;
}

EXPORT void unpick_instrument(void) { instrument_test_calls.unpick++; }
