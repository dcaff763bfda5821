// An instrument plug-in as its window reaches it: one loaded plug-in with the
// picture it paints. The operations do nothing by default, so this class as
// it stands is the absent host, and the cockpit's own folder derives from it;
// the program's factory (`NeighbourFactories::instrument_plugin_construct`)
// makes the real one.
#pragma once

#include "platform/render_device.h"

struct PanelFeeds;

/// Size of a plug-in instrument's folder name with its terminator.
inline constexpr int kPluginNameSize = 40;

/// What a plug-in instrument's host loads: the instrument's folder under
/// "instruments" and the feeds of the panel it sits on. The panel fills one
/// for each plug-in display it opens and hands it to the display's window.
struct InstrumentPluginSource {
    const PanelFeeds* feeds = nullptr;     ///< the panel's feeds the plug-in reads; null: none
    char name[kPluginNameSize] = {};      ///< folder name; empty: nothing to load
};

/// The user slot of a plug-in display's window through which its panel hands
/// the window the display's `InstrumentPluginSource` while the window is built;
/// the window copies what it keeps, and the slot is empty after the build.
inline constexpr int kInstrumentSourceSlot = 100;

/// One plug-in instrument's host; its window owns it, and deleting it unloads the plug-in.
class InstrumentPlugin {
public:
    virtual ~InstrumentPlugin() = default;
    /// Loads the plug-in `source` names for its panel; true only when its
    /// `create_instrument` was found and called.
    virtual bool instrument_plugin_load(const InstrumentPluginSource& source) {
        (void)source;
        return false;
    }
    /// Lets the plug-in paint its picture once and copies it to the texture.
    virtual void instrument_plugin_update() {}
    /// A press, drag or release on the picture; x and y 0..1 from the lower-left corner, y up.
    virtual void instrument_plugin_pick(float x, float y) { (void)x, (void)y; }
    virtual void instrument_plugin_move(float x, float y) { (void)x, (void)y; }
    virtual void instrument_plugin_unpick() {}
    /// The 640 x 480 picture as last painted; none before the first repaint.
    virtual TextureHandle instrument_plugin_texture() const { return {}; }
};
