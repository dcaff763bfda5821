/*
 * Sorts the feed slots by the type their pointer is read as, one kind for each accessor of
 * PanelFeeds.
 */
#include "app/panel_feeds.h"

FeedKind panel_feed_kind(int slot) {
    switch (slot) {
        case kFeedAutopilotOn: case kFeedLightsOn: case kFeedEngineOn: case kFeedStallWarning:
        case kFeedParkingBrake: case kFeedGearDown: case kFeedCableAttached: case kFeedReverse:
        case kFeedAutoSail: case kFeedDocked:
            return FeedKind::byte;
        case kFeedFlapsStage: case kFeedSpoilersStage: case kFeedWaypoint:
            return FeedKind::integer;
        case kFeedSceneryName: case kFeedVehicleName:
            return FeedKind::text;
        // Out-of-range slots land here too; a new slot that isn't a float needs its own case.
        default:
            return FeedKind::number;
    }
}
