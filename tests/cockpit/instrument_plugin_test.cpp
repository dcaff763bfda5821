// The instrument plug-in host with the small plug-ins the suite builds: which
// exports it calls and when, what it refuses to open, and what a repaint
// leaves in the picture.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cockpit/cockpit_fixture.h"
#include "cockpit/instrument_plugin_local.h"
#include "platform/dynlib.h"
#include "scene/gui/gui.h"

namespace {

// The counters every test plug-in keeps (its own C layout).
struct Calls {
    int32_t create, update, update_ex, destroy, pick, move, unpick;
    float x, y;
    const InstrumentFeeds* feeds;
    float heading;
    const InstrumentCanvas* kept;
};

class InstrumentPluginTest : public PanelTest {
protected:
    // instruments/<name>/instrument.so, a copy of the given file.
    static void install(const std::string& name, const char* library) {
        std::filesystem::create_directories("instruments/" + name);
        std::filesystem::copy_file(library, "instruments/" + name + "/instrument.so",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The installed copy's counters, through a handle of the test's own
    // (which keeps the library mapped after the host lets it go).
    Calls* calls_of(const std::string& name) {
        own = open_library(("instruments/" + name + "/instrument.so").c_str());
        return own ? static_cast<Calls*>(library_symbol(own, "instrument_test_calls")) : nullptr;
    }
    static bool still_loaded(const std::string& name) {
        void* h = dlopen(std::filesystem::absolute("instruments/" + name + "/instrument.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }
    void TearDown() override {
        host.instrument_plugin_unload();
        close_library(own);
        PanelTest::TearDown();
    }
    // The picture's pixel as 0xRRGGBB, read from the texture.
    uint32_t texel(int x, int y) {
        LockedRect r;
        RenderDevice& d = *app().device;
        if (!d.lock_rect(host.texture, 0, 0, nullptr, 0, r)) return 0xDEAD;
        uint16_t p;
        std::memcpy(&p, static_cast<const uint8_t*>(r.bits) + y * r.pitch + x * 2, 2);
        (void)d.unlock_rect(host.texture, 0, 0);
        return ((p >> 11) & 31) * 255 / 31 << 16 | ((p >> 5) & 63) * 255 / 63 << 8 | (p & 31) * 255 / 31;
    }
    CockpitInstrumentPlugin host;
    DynLibHandle own = nullptr;
};

// A full plug-in is created with the panel's feeds, repaints through the
// extended update only, receives the pointer and is deleted once.
TEST_F(InstrumentPluginTest, FullPluginTakesEveryCallOnceThroughTheExtendedUpdate) {
    install("dllfull", INSTRUMENT_TEST_PLUGIN_FULL);
    Calls* calls = calls_of("dllfull");
    ASSERT_TRUE(calls);
    bind_all();
    numbers[kFeedHeading] = 1.25f;
    ASSERT_TRUE(host.instrument_plugin_load_named(&panel.feeds, "dllfull"));
    EXPECT_EQ(calls->create, 1);
    EXPECT_EQ(static_cast<const void*>(calls->feeds), static_cast<const void*>(&panel.feeds));
    for (int i = 0; i < 3; ++i) host.instrument_plugin_update();
    EXPECT_EQ(calls->update_ex, 3);
    EXPECT_EQ(calls->update, 0);
    EXPECT_FLOAT_EQ(calls->heading, 1.25f);
    host.instrument_plugin_pick(0.25f, 0.75f);
    host.instrument_plugin_move(1, 0);
    host.instrument_plugin_unpick();
    EXPECT_EQ(calls->pick, 1);
    EXPECT_EQ(calls->move, 1);
    EXPECT_EQ(calls->unpick, 1);
    EXPECT_FLOAT_EQ(calls->x, 1);
    EXPECT_FLOAT_EQ(calls->y, 0);
    host.instrument_plugin_unload();
    host.instrument_plugin_unload();
    EXPECT_EQ(calls->destroy, 1);
    // Unloaded, nothing reaches the plug-in any more.
    host.instrument_plugin_update();
    host.instrument_plugin_pick(0, 0);
    EXPECT_EQ(calls->update_ex, 3);
    EXPECT_EQ(calls->pick, 1);
}

// What the plug-in paints is in the texture after the repaint; a handle kept
// past the call draws nothing.
TEST_F(InstrumentPluginTest, RepaintCopiesThePaintedPixelsIntoThePicture) {
    install("dllpaint", INSTRUMENT_TEST_PLUGIN_FULL);
    Calls* calls = calls_of("dllpaint");
    ASSERT_TRUE(calls);
    bind_all();
    ASSERT_TRUE(host.instrument_plugin_load_named(&panel.feeds, "dllpaint"));
    host.instrument_plugin_update();
    ASSERT_TRUE(static_cast<bool>(host.instrument_plugin_texture()));
    EXPECT_EQ(texel(0, 0), 0x0000FFu);
    EXPECT_EQ(texel(639, 479), 0x0000FFu);
    EXPECT_EQ(texel(25, 35), 0xFF0000u);
    EXPECT_EQ(texel(30, 35), 0x0000FFu);  // the rectangle's far edge is left out
    InstrumentCanvas* kept = const_cast<InstrumentCanvas*>(calls->kept);
    ASSERT_TRUE(kept);
    kept->ops->fill_rect(kept, 0, 0, 640, 480, 0xFFFFFF);
    host.instrument_plugin_update();
    EXPECT_EQ(texel(0, 0), 0x0000FFu);
}

// Without the extended update the plain one repaints; without delete the
// library is closed without a call.
TEST_F(InstrumentPluginTest, PlainUpdateAndNoDelete) {
    install("dllplain", INSTRUMENT_TEST_PLUGIN_PLAIN);
    Calls* calls = calls_of("dllplain");
    ASSERT_TRUE(calls);
    ASSERT_TRUE(host.instrument_plugin_load_named(&panel.feeds, "dllplain"));
    host.instrument_plugin_update();
    EXPECT_EQ(calls->update, 1);
    EXPECT_EQ(texel(0, 0), 0x00FF00u);
    close_library(own);
    own = nullptr;

    install("dllnodelete", INSTRUMENT_TEST_PLUGIN_NO_DELETE);
    ASSERT_TRUE(host.instrument_plugin_load_named(&panel.feeds, "dllnodelete"));
    EXPECT_TRUE(still_loaded("dllnodelete"));
    EXPECT_FALSE(still_loaded("dllplain"));
    host.instrument_plugin_unload();
    EXPECT_FALSE(still_loaded("dllnodelete"));
}

// A library without create_instrument is closed at once and nothing of it is
// bound; so is everything that is not a plug-in of a plain folder name.
TEST_F(InstrumentPluginTest, RefusesWhatCannotBeAPluginOfItsOwnFolder) {
    install("dllnocreate", INSTRUMENT_TEST_PLUGIN_NO_CREATE);
    EXPECT_FALSE(host.instrument_plugin_load_named(&panel.feeds, "dllnocreate"));
    EXPECT_FALSE(still_loaded("dllnocreate"));
    EXPECT_EQ(host.module, nullptr);
    EXPECT_EQ(host.pick_instrument, nullptr);
    EXPECT_EQ(host.update_instrument_ex, nullptr);

    // The full plug-in one folder up and beside, reachable only through names that leave the folder.
    install("dllfull", INSTRUMENT_TEST_PLUGIN_FULL);
    std::filesystem::copy_file(INSTRUMENT_TEST_PLUGIN_FULL, "instrument.so");
    write_text("instruments/dlltext/instrument.so", "not a library\n");
    const std::string long_name(300, 'd');
    for (const char* name : {"..", "../instruments/dllfull", "dllfull/..", "dll\\..\\dllfull", "", "dllmissing",
                             "dlltext", long_name.c_str()}) {
        EXPECT_FALSE(host.instrument_plugin_load_named(&panel.feeds, name)) << name;
        EXPECT_EQ(host.module, nullptr) << name;
        host.instrument_plugin_update();
        host.instrument_plugin_pick(0.5f, 0.5f);
        host.instrument_plugin_unpick();
    }
    EXPECT_TRUE(host.instrument_plugin_load_named(&panel.feeds, "dllfull"));
}

// What a plug-in display's window is handed as it is built.
InstrumentPluginSource g_handed;
int32_t record_handed(GuiWindow& w, int32_t message) {
    if (message == kGuiBuild) {
        const auto* source = static_cast<const InstrumentPluginSource*>(w.user[kInstrumentSourceSlot].ptr);
        g_handed = source ? *source : InstrumentPluginSource{};
    }
    return 0;
}

// The panel hands each plug-in display's window its own panel and the name as
// it stands, or none when it would have to be cut; the host loads what it is handed.
TEST_F(InstrumentPluginTest, EachDisplayWindowIsHandedItsPanelAndTheNameOnlyWhenItFits) {
    install("dllclock", INSTRUMENT_TEST_PLUGIN_FULL);
    display_window_procs()[DisplayKind::plugin] = record_handed;
    write_panel("p", {"dllclock", std::string("dll") + std::string(45, 'x')});
    ASSERT_TRUE(load("p"));
    ASSERT_EQ(panel.display_count, 2);
    EXPECT_EQ(g_handed.feeds, &panel.feeds);
    EXPECT_STREQ(g_handed.name, "");
    EXPECT_EQ(panel.display_windows[1]->user[kInstrumentSourceSlot].ptr, nullptr);  // nothing left pointing at the panel's
    panel.panel_open_display(0);
    EXPECT_STREQ(g_handed.name, "dllclock");
    EXPECT_TRUE(host.instrument_plugin_load(g_handed));
    EXPECT_EQ(static_cast<const void*>(host.user_data), static_cast<const void*>(&panel.feeds));
    display_window_procs() = DisplayWindowProcs{};
}

}  // namespace
