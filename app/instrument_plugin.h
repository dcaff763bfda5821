/* The instrument plug-in interface: what a shared object in an instrument's
 * folder ("instruments\<name>\instrument.so") exports and what it is handed.
 * The header is C as well as C++, so that a plug-in links nothing of the
 * game: it reads the panel's live values through the feed record and paints
 * through the drawing table of the canvas handle.
 *
 * Exports, all C functions looked up by name (only create_instrument is
 * required):
 *   void create_instrument(const InstrumentFeeds* feeds);   once, after loading
 *   void update_instrument(InstrumentCanvas* canvas);       each repaint, unless the next one is exported
 *   void update_instrument_ex(const InstrumentFeeds* feeds, InstrumentCanvas* canvas);
 *   void delete_instrument(void);                           once, before unloading
 *   void pick_instrument(float x, float y);                 a press on the picture
 *   void move_instrument(float x, float y);                 a drag that began on the picture
 *   void unpick_instrument(void);                           the release after a press
 * x and y run 0 to 1 across the picture from its lower-left corner, y up.
 * A repaint comes at most every 30 ms; the canvas handle is valid only
 * during the call that receives it. */
#pragma once

#include <stdint.h>

/** Version of the canvas handle's layout and drawing table. */
#define INSTRUMENT_CANVAS_ABI 1
/** Size of the picture a plug-in paints, pixels. */
#define INSTRUMENT_CANVAS_WIDTH 640
#define INSTRUMENT_CANVAS_HEIGHT 480
/** Entries of the feed record. */
#define INSTRUMENT_FEED_COUNT 63

/** Slots of the feed record. Angles radians, lengths metres, speeds m/s;
 * bytes are 0 or 1, texts zero-terminated. */
enum PanelFeedSlot {
    kFeedAutopilotOn = 0,      /**< byte */
    kFeedLightsOn,             /**< byte */
    kFeedEngineOn,             /**< byte */
    kFeedStallWarning,         /**< byte */
    kFeedParkingBrake,         /**< byte */
    kFeedGearDown,             /**< byte */
    kFeedCableAttached,        /**< byte: tow cable, hook line or anchor line */
    kFeedFlapsStage,           /**< int 0..4 */
    kFeedSpoilersStage,        /**< int 0..6 */
    kFeedEngineRpm,            /**< float */
    kFeedEngine1Rpm,           /**< float */
    kFeedEngine2Rpm,           /**< float */
    kFeedFuelFraction,         /**< float 0..1 */
    kFeedAngleOfAttack,        /**< float */
    kFeedHeading,              /**< float */
    kFeedPitch,                /**< float */
    kFeedSideslip,             /**< float */
    kFeedBank,                 /**< float */
    kFeedAirspeed,             /**< float */
    kFeedAltitude,             /**< float */
    kFeedVerticalSpeed,        /**< float, smoothed */
    kFeedTurnRate,             /**< float, rad/s, smoothed */
    kFeedLoadFactor,           /**< float, g */
    kFeedHeightAboveGround,    /**< float */
    kFeedWaypoint,             /**< int, 0 none */
    kFeedWaypointHeading,      /**< float */
    kFeedWaypointDistance,     /**< float */
    kFeedLongitude,            /**< float, degrees */
    kFeedLatitude,             /**< float, degrees */
    kFeedSceneryName,          /**< text */
    kFeedVehicleName,          /**< text */
    kFeedFlapsPosition,        /**< float 0..1 */
    kFeedBrakeInput,           /**< float */
    kFeedSpoilersPosition,     /**< float */
    kFeedTrimInput,            /**< float */
    kFeedGearPosition,         /**< float 0 up .. 1 down */
    kFeedRotorSpeed,           /**< float, rad/s */
    kFeedRotorTorque,          /**< float */
    kFeedRollInput,            /**< float -1..1 */
    kFeedPitchInput,           /**< float -1..1 */
    kFeedRudderInput,          /**< float -1..1 */
    kFeedThrottle,             /**< float 0..1 */
    kFeedThrottle1,            /**< float 0..1 */
    kFeedThrottle2,            /**< float 0..1 */
    kFeedPropPitch,            /**< float */
    kFeedMixture,              /**< float */
    kFeedReverse,              /**< byte */
    kFeedBallast,              /**< float 0..1 */
    kFeedBallastFlow,          /**< float */
    kFeedTemp,                 /**< float, envelope temperature */
    kFeedVolume,               /**< float, envelope volume */
    kFeedBowThruster,          /**< float */
    kFeedSternThruster,        /**< float */
    kFeedAutoSail,             /**< byte */
    kFeedWindDirection,        /**< float */
    kFeedWindSpeed,            /**< float */
    kFeedSailsAngle,           /**< float, jib sheet angle */
    kFeedSailbAngle,           /**< float, main sail sheet angle */
    kFeedSailbLoad,            /**< float */
    kFeedSailsLoad,            /**< float */
    kFeedSailbReef,            /**< float */
    kFeedSailsReef,            /**< float */
    kFeedDocked                /**< byte */
};

/** The panel's live values: one pointer a slot, never null while a plug-in
 * runs. A slot's value type is the one its comment names. */
typedef struct InstrumentFeeds {
    const void* entry[INSTRUMENT_FEED_COUNT];
} InstrumentFeeds;

typedef struct InstrumentCanvas InstrumentCanvas;

/** Drawing on the picture. Pixels with (0, 0) at the top-left corner, y down;
 * colours 0xRRGGBB. Each repaint starts as a fresh device context would:
 * black pen one pixel wide, white brush, black text on opaque white, the
 * default font, identity transform; the pixels are those of the last repaint. */
typedef struct InstrumentCanvasOps {
    /** The pen for outlines; width 0 draws one pixel wide, visible 0 the null pen. */
    void (*select_pen)(InstrumentCanvas* c, int visible, int width, uint32_t colour);
    /** The brush for filled shapes; visible 0 the null brush. */
    void (*select_brush)(InstrumentCanvas* c, int visible, uint32_t colour);
    /** The font for text: cell height in pixels (6..128), bold when non-zero. */
    void (*select_font)(InstrumentCanvas* c, int pixel_height, int bold);
    /** Text colour, and the colour behind text cells with whether it is painted. */
    void (*set_text_colour)(InstrumentCanvas* c, uint32_t colour);
    void (*set_background)(InstrumentCanvas* c, uint32_t colour, int opaque);
    /** Moves the current position; draws a line with the pen to (x, y), the end pixel left out. */
    void (*move_to)(InstrumentCanvas* c, int x, int y);
    void (*line_to)(InstrumentCanvas* c, int x, int y);
    /** Fills with the brush and outlines with the pen, from (x1, y1) up to (x2, y2). */
    void (*rectangle)(InstrumentCanvas* c, int x1, int y1, int x2, int y2);
    void (*ellipse)(InstrumentCanvas* c, int x1, int y1, int x2, int y2);
    /** Fills from (x1, y1) up to (x2, y2) with a colour, no outline. */
    void (*fill_rect)(InstrumentCanvas* c, int x1, int y1, int x2, int y2, uint32_t colour);
    /** Code page 1252 text with its first cell's top-left corner at (x, y); length < 0: up to the zero. */
    void (*text_out)(InstrumentCanvas* c, int x, int y, const char* text, int length);
    /** World transform: x' = x m[0] + y m[2] + m[4], y' = x m[1] + y m[3] + m[5]. */
    void (*set_transform)(InstrumentCanvas* c, const float m[6]);
    void (*get_transform)(InstrumentCanvas* c, float m[6]);
} InstrumentCanvasOps;

/** The handle a repaint receives. */
struct InstrumentCanvas {
    uint32_t abi_version;            /**< INSTRUMENT_CANVAS_ABI */
    int32_t width, height;           /**< pixels */
    const InstrumentCanvasOps* ops;  /**< never null */
    void* host;                      /**< the host's own; a plug-in never touches it */
};

typedef void (*InstrumentCreateFn)(const InstrumentFeeds* feeds);
typedef void (*InstrumentUpdateFn)(InstrumentCanvas* canvas);
typedef void (*InstrumentUpdateExFn)(const InstrumentFeeds* feeds, InstrumentCanvas* canvas);
typedef void (*InstrumentDeleteFn)(void);
typedef void (*InstrumentPickFn)(float x, float y);
typedef void (*InstrumentUnpickFn)(void);
