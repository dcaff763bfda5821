// An instrument plug-in as its window reaches it: one loaded plug-in with the
// picture it paints. The operations do nothing by default, so this class as
// it stands is the absent host, and the cockpit's own folder derives from it;
// the program's factory (`NeighbourFactories::instrument_plugin_construct`)
// makes the real one.
#pragma once

#include "platform/render_device.h"

/// One plug-in instrument's host; its window owns it, and deleting it unloads the plug-in.
class InstrumentPlugin {
public:
    virtual ~InstrumentPlugin() = default;
    /// Loads the plug-in of the display being opened (the panel and the
    /// instrument's folder name the panel recorded); true only when its
    /// `create_instrument` was found and called.
    virtual bool instrument_plugin_load() { return false; }
    /// Lets the plug-in paint its picture once and copies it to the texture.
    virtual void instrument_plugin_update() {}
    /// A press, drag or release on the picture; x and y 0..1 from the lower-left corner, y up.
    virtual void instrument_plugin_pick(float x, float y) { (void)x, (void)y; }
    virtual void instrument_plugin_move(float x, float y) { (void)x, (void)y; }
    virtual void instrument_plugin_unpick() {}
    /// The 640 x 480 picture as last painted; none before the first repaint.
    virtual TextureHandle instrument_plugin_texture() const { return {}; }
};
