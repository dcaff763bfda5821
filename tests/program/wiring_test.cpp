// The program's own wiring, run as main runs it: every link promised so far is
// filled, and what waits for a later subsystem is listed by name. A subsystem
// that lands moves its entries from the waiting list to the filled one.
#include "program/wiring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <typeinfo>

#include "app/d3d_app.h"
#include "app/effects.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/screen_commands.h"
#include "app/vehicle_table.h"
#include "environment/environment.h"
#include "platform/render_programs.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/gui.h"
#include "scene/mesh_node.h"
#include "scene/gui/overlay.h"
#include "support/temp_folder.h"
#include "terrain/terrain.h"
#include "vehicle/vehicle.h"

namespace {

struct Entry {
    const char* name;
    bool (*filled)();
};

#define FACTORY(member) {"neighbour factory " #member, [] { return neighbour_factories().member != nullptr; }}
#define NEIGHBOUR(member) \
    {"neighbour " #member, [] { return neighbours().member != absent_neighbours().member; }}
#define KEY_WINDOW(window) \
    {"key window " #window, [] { return gui_links().key_windows[static_cast<int>(KeyWindow::window)] != nullptr; }}
#define LINK(table, member) {#table " " #member, [] { return table().member != nullptr; }}

// Whether the program's effect nodes make a node with `create` (sprays or smoke columns).
bool made_by(bool (EffectNodes::*create)(SceneFrame*, SceneFrame*&)) {
    SceneFrame parent;
    SceneFrame* node = nullptr;
    return (neighbours().effect_nodes->*create)(&parent, node) && node;
}

const Entry kFilled[] = {
    FACTORY(gui_construct),
    FACTORY(music_construct),
    FACTORY(land_construct),
    FACTORY(sky_construct),
    NEIGHBOUR(scenery_nodes),
    NEIGHBOUR(effect_nodes),
    FACTORY(sea_construct),
    NEIGHBOUR(loading_screen),
    FACTORY(panel_construct),
    FACTORY(earth_globe_construct),
    NEIGHBOUR(scene_nodes),
    LINK(gui_links, title_screen),
    LINK(gui_links, flight_menu),
    LINK(gui_links, quit),
    LINK(gui_links, message_box),
    NEIGHBOUR(pilot),
    {"in-flight layer of the GUI pass", [] { return typeid(flight_hud()) != typeid(FlightHud); }},
    KEY_WINDOW(keys_help),
    {"free flight window", [] { return gui_links().screen[29] != nullptr; }},
    {"crash window", [] { return gui_links().screen[33] != nullptr; }},
    FACTORY(vehicle_construct),
    {"vehicle readout for the heads-up display", [] {
         Vehicle* v = neighbour_factories().vehicle_construct ? neighbour_factories().vehicle_construct() : nullptr;
         const bool filled = v && v->vehicle_readout();
         delete v;
         return filled;
     }},
    {"model render path programs", [] {
         for (uint32_t n : {kVehicleVertexProgram, kVehiclePixelProgram, kVehicleShadowedVertexProgram,
                            kVehicleShadowedPixelProgram, kObjectShadowedVertexProgram, kObjectShadowedPixelProgram,
                            kDepthVertexProgram, kDepthPixelProgram, kHeightVertexProgram, kHeightPixelProgram,
                            kVisualVertexProgram, kVisualPixelProgram})
             if (!render_program_registered(n)) return false;
         return true;
     }},
    {"terrain, globe and vegetation programs", [] {
         for (uint32_t n : {kRefractionVertexProgram, kLayeredVertexProgram, kRefractionPixelProgram,
                            kLayeredPixelProgram, kLayeredShadowPixelProgram, kLandClassPixelProgram,
                            kGlobeVertexProgram, kHaloVertexProgram, kGlobePixelProgram,
                            kVegetationVertexProgram, kVegetationPixelProgram})
             if (!render_program_registered(n)) return false;
         return true;
     }},
    {"sky dome program", [] { return render_program_registered(kSkyDomeVertexProgram); }},
};

// Waiting for their subsystems (named in each group).
const Entry kWaiting[] = {
    // network (also the remote vehicles' step and the state records sent), editors
    FACTORY(net_construct),
    NEIGHBOUR(editor),
    // effects (sprays and smoke columns), objects (ground weapons), network (its kill report)
    {"effect nodes' sprays", [] { return made_by(&EffectNodes::create_sprinkle); }},
    {"effect nodes' smoke columns", [] { return made_by(&EffectNodes::create_smoke); }},
    NEIGHBOUR(ground_weapons),
    KEY_WINDOW(map),
    KEY_WINDOW(telescope),
    // situations: the file a flight ends with
    {"pilot's situation file", [] {
         TempFolder folder("quorlan_wiring_situation_");
         (void)neighbours().pilot->save_situation("situation.txt", "x");
         return std::filesystem::exists("situation.txt");
     }},
    // animals
    NEIGHBOUR(fauna),
    // objects: the weapons of the vehicles' stations
    NEIGHBOUR(weapons),
};

class WiringTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        app().log_path = nullptr;
        wire_program();
    }
};

TEST_F(WiringTest, EveryPromisedLinkIsFilled) {
    for (const Entry& e : kFilled) EXPECT_TRUE(e.filled()) << e.name << " is not wired";
}

TEST_F(WiringTest, WaitingLinksAreListedUntilTheirSubsystemLands) {
    for (const Entry& e : kWaiting)
        EXPECT_FALSE(e.filled()) << e.name << " is wired now: move it to the filled list";
}

// The scene builds its neighbours once, when it is first used: a factory set
// after that is never called, and the scene keeps the do-nothing object.
TEST_F(WiringTest, TheSceneIsBuiltByTheWiredFactories) {
    const Scene& s = scene();
    const struct {
        const char* name;
        bool built;
    } built[] = {
        {"sky", typeid(*s.sky) != typeid(Sky)},
        {"sea", typeid(*s.sea) != typeid(Sea)},
        {"land", typeid(*s.land) != typeid(Land)},
        {"earth globe", typeid(*s.earth_globe) != typeid(EarthGlobe)},
        {"panel", typeid(*s.panel) != typeid(Panel)},
        {"toolkit", typeid(*s.gui) != typeid(Gui)},
        {"music", typeid(*s.music) != typeid(Music)},
    };
    for (const auto& b : built) EXPECT_TRUE(b.built) << "the scene's " << b.name << " is the do-nothing object";
}

// A wrecked player's vehicle asks the program's own toolkit for the crash window.
TEST_F(WiringTest, VehicleScreenCommandReachesTheToolkit) {
    overlay().pending_screen_command = 0;
    hub_vehicle_world().request_screen_command(kScreenCommandCrash);
    EXPECT_EQ(overlay().pending_screen_command, kScreenCommandCrash);
    overlay().pending_screen_command = 0;
}

// The simulation options of lumo.ini, read as the program reads them, reach
// the physics settings of every vehicle's world.
TEST_F(WiringTest, SettingsFileReachesTheVehiclesPhysics) {
    TempFolder folder("quorlan_wiring_");
    std::FILE* f = std::fopen("lumo.ini", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("3\t[step_time]\n0\t[use_dampening]\n1\t[check_collision]\n0\t[check_interface]\n1\t[real_effects]\n", f);
    std::fclose(f);
    scene().read_settings();
    hub_world_begin_frame();
    const PhysicsSettings& s = hub_vehicle_world().settings;
    EXPECT_EQ(s.step_time_ms, 3);
    EXPECT_FALSE(s.use_dampening);
    EXPECT_TRUE(s.check_collision);
    EXPECT_FALSE(s.check_interface);
    EXPECT_TRUE(s.real_effects);

    f = std::fopen("lumo.ini", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("12\t[step_time]\n1\t[use_dampening]\n0\t[check_collision]\n1\t[check_interface]\n0\t[real_effects]\n", f);
    std::fclose(f);
    scene().read_settings();
    hub_world_begin_frame();
    EXPECT_EQ(s.step_time_ms, 12);
    EXPECT_TRUE(s.use_dampening);
    EXPECT_FALSE(s.check_collision);
    EXPECT_TRUE(s.check_interface);
    EXPECT_FALSE(s.real_effects);
}

}  // namespace
