// The instrument plug-in host: one shared object from an instrument's folder,
// bound for its window's life, painting a 640 x 480 canvas that is copied to
// the window's texture after each repaint.
#pragma once

#include "app/faces/instrument_host.h"
#include "app/instrument_plugin.h"
#include "app/panel_feeds.h"
#include "platform/dynlib.h"

struct Canvas;

/// The cockpit's host of one plug-in. See app/instrument_host.h for the operations.
class CockpitInstrumentPlugin final : public InstrumentPlugin {
public:
    CockpitInstrumentPlugin() = default;
    ~CockpitInstrumentPlugin() override;
    CockpitInstrumentPlugin(const CockpitInstrumentPlugin&) = delete;
    CockpitInstrumentPlugin& operator=(const CockpitInstrumentPlugin&) = delete;

    // See: InstrumentPlugin
    bool instrument_plugin_load(const InstrumentPluginSource& source) override;
    void instrument_plugin_update() override;
    void instrument_plugin_pick(float x, float y) override;
    void instrument_plugin_move(float x, float y) override;
    void instrument_plugin_unpick() override;
    TextureHandle instrument_plugin_texture() const override;

    /// Loads "instruments\<name>\instrument.so" (or .dll) for the given feeds.
    /// The name must be a plain folder name; a library without
    /// `create_instrument` is closed at once. True when it was created.
    bool instrument_plugin_load_named(const PanelFeeds* feeds, const char* name);
    /// Calls `delete_instrument` when exported, closes the library and
    /// releases the picture; every entry point is null afterwards. Twice is harmless.
    void instrument_plugin_unload();

    const PanelFeeds* user_data = nullptr;  ///< the panel's feeds, handed to the plug-in
    Canvas* canvas = nullptr;               ///< what the plug-in paints, R5G6B5
    /// The handle the plug-in paints through. It lives as long as the host, so
    /// that one a plug-in keeps past a repaint still reads as a handle: one
    /// whose canvas is gone, drawing nothing.
    InstrumentCanvas handle{};
    TextureHandle texture;                  ///< the picture shown, R5G6B5, managed
    RenderDevice* device = nullptr;         ///< the device `texture` belongs to
    DynLibHandle module = nullptr;
    InstrumentCreateFn create_instrument = nullptr;
    InstrumentUpdateFn update_instrument = nullptr;
    InstrumentDeleteFn delete_instrument = nullptr;
    InstrumentPickFn pick_instrument = nullptr;
    InstrumentPickFn move_instrument = nullptr;
    InstrumentUnpickFn unpick_instrument = nullptr;
    InstrumentUpdateExFn update_instrument_ex = nullptr;

private:
    void forget_entry_points();
    bool make_picture();
};
