// The live values a cockpit panel reads: 63 typed pointers in a fixed order,
// kept as one plain record. A binder (the current vehicle, or the scene for
// the free camera) points them at its own values; every entry it leaves
// alone reads a shared zero. Instrument plug-ins read the same record, so
// the order of the slots never changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/instrument_plugin.h"

/// Entries of the feed record.
inline constexpr int kPanelFeedCount = INSTRUMENT_FEED_COUNT;
// The slots themselves (PanelFeedSlot) are named in the plug-in interface,
// which plug-ins compile as C.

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
// Plug-ins read the record as the C layout they are compiled with.
static_assert(sizeof(PanelFeeds) == sizeof(InstrumentFeeds) && offsetof(PanelFeeds, entry) == 0);
