// The live values a cockpit panel reads: 63 typed pointers in a fixed order,
// kept as one plain record. A binder (the current vehicle, or the scene for
// the free camera) points them at its own values; every entry it leaves
// alone reads a shared zero. Instrument plug-ins read the same record, so
// the order of the slots never changes.
#pragma once

#include <cstdint>

/// Entries of the feed record.
inline constexpr int kPanelFeedCount = 63;

/// Slots of the feed record. Angles radians, lengths metres, speeds m/s;
/// bytes are 0 or 1, texts zero-terminated.
enum PanelFeedSlot : int {
    kFeedAutopilotOn = 0,      ///< byte
    kFeedLightsOn,             ///< byte
    kFeedEngineOn,             ///< byte
    kFeedStallWarning,         ///< byte
    kFeedParkingBrake,         ///< byte
    kFeedGearDown,             ///< byte
    kFeedCableAttached,        ///< byte: tow cable, hook line or anchor line
    kFeedFlapsStage,           ///< int 0..4
    kFeedSpoilersStage,        ///< int 0..6
    kFeedEngineRpm,            ///< float
    kFeedEngine1Rpm,           ///< float
    kFeedEngine2Rpm,           ///< float
    kFeedFuelFraction,         ///< float 0..1
    kFeedAngleOfAttack,        ///< float
    kFeedHeading,              ///< float
    kFeedPitch,                ///< float
    kFeedSideslip,             ///< float
    kFeedBank,                 ///< float
    kFeedAirspeed,             ///< float
    kFeedAltitude,             ///< float
    kFeedVerticalSpeed,        ///< float, smoothed
    kFeedTurnRate,             ///< float, rad/s, smoothed
    kFeedLoadFactor,           ///< float, g
    kFeedHeightAboveGround,    ///< float
    kFeedWaypoint,             ///< int, 0 none
    kFeedWaypointHeading,      ///< float
    kFeedWaypointDistance,     ///< float
    kFeedLongitude,            ///< float, degrees
    kFeedLatitude,             ///< float, degrees
    kFeedSceneryName,          ///< text
    kFeedVehicleName,          ///< text
    kFeedFlapsPosition,        ///< float 0..1
    kFeedBrakeInput,           ///< float
    kFeedSpoilersPosition,     ///< float
    kFeedTrimInput,            ///< float
    kFeedGearPosition,         ///< float 0 up .. 1 down
    kFeedRotorSpeed,           ///< float, rad/s
    kFeedRotorTorque,          ///< float
    kFeedRollInput,            ///< float -1..1
    kFeedPitchInput,           ///< float -1..1
    kFeedRudderInput,          ///< float -1..1
    kFeedThrottle,             ///< float 0..1
    kFeedThrottle1,            ///< float 0..1
    kFeedThrottle2,            ///< float 0..1
    kFeedPropPitch,            ///< float
    kFeedMixture,              ///< float
    kFeedReverse,              ///< byte
    kFeedBallast,              ///< float 0..1
    kFeedBallastFlow,          ///< float
    kFeedTemp,                 ///< float, envelope temperature
    kFeedVolume,               ///< float, envelope volume
    kFeedBowThruster,          ///< float
    kFeedSternThruster,        ///< float
    kFeedAutoSail,             ///< byte
    kFeedWindDirection,        ///< float
    kFeedWindSpeed,            ///< float
    kFeedSailsAngle,           ///< float, jib sheet angle
    kFeedSailbAngle,           ///< float, main sail sheet angle
    kFeedSailbLoad,            ///< float
    kFeedSailsLoad,            ///< float
    kFeedSailbReef,            ///< float
    kFeedSailsReef,            ///< float
    kFeedDocked,               ///< byte
};

/// What a slot points at.
enum class FeedKind : uint8_t { byte, integer, number, text };

/// The kind of slot 0..kPanelFeedCount-1 (number for any other value).
FeedKind panel_feed_kind(int slot);

/// The record itself. Entries are never null once a panel has reset them.
struct PanelFeeds {
    const void* entry[kPanelFeedCount] = {};

    uint8_t byte(int slot) const { return *static_cast<const uint8_t*>(entry[slot]); }
    int32_t integer(int slot) const { return *static_cast<const int32_t*>(entry[slot]); }
    float number(int slot) const { return *static_cast<const float*>(entry[slot]); }
    const char* text(int slot) const { return static_cast<const char*>(entry[slot]); }
};
