// The water, land and atmosphere settings windows: each slider maps out to its
// value and back to its position and label; the boxes and the water surface
// set their options; the actions a change asks of the sea and the land; and
// the tabs that lead on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "settings_fixture.h"

namespace {

SceneProxy& hub() { return scene_proxy(); }

// The buffer starts full of zeros and is cut at the first zero after the copy. At least one zero
// must survive copy_text: with none, find gives npos and resize throws std::length_error.
std::string log_text() {
    std::string text(kLogBufferSize, '\0');
    app().log.copy_text(text.data(), text.size());
    text.resize(text.find('\0'));
    return text;
}

/// The doubles a slider's value may land in.
struct Doubles {
    // References rather than copies, so a case's read function sees what the slider has just
    // written into the fixture's own recorders.
    RecordingSky& sky;
    RecordingSea& sea;
    RecordingLand& land;
};

// A slider moved to s: the value it sets, its label, and where the slider
// stands when the window is built again on that value.
struct SliderCase {
    const char* label;
    // Raw slider position handed to move(), on the 0..255 scale that the sweeps below use.
    float s;
    // A lambda without captures converts to this plain pointer. Values that live outside the three
    // doubles are read through hub() or app(), and such a lambda ignores its argument.
    float (*read)(const Doubles&);
    float value;
    // The whole label text that move() returns, number and unit included. It also names the case
    // in a failure trace.
    const char* shown;
    // Need not equal s. The rebuilt window works it out from the stored value, so a limited or
    // whole-number value comes back elsewhere: "Wave Length" moved to 0 stores 0.1 and then stands
    // at 1.
    float position;
};

class SettingsWindows : public SettingsWindowTest {
protected:
    Doubles doubles() { return {sky_, sea_, land_}; }

    // Each case on a fresh build; then the window built again stands on the value.
    template <size_t N>
    void expect_sliders(GuiWindowProc proc, const SliderCase (&cases)[N]) {
        for (const SliderCase& c : cases) {
            SCOPED_TRACE(c.shown);
            open(proc);
            EXPECT_EQ(move(c.label, c.s), c.shown);
            // The tolerance is relative with a small absolute floor: about 0.02 for an expected
            // 2000, and still 1e-6 where the expected value is 0, as for "Brightness" at 255.
            EXPECT_NEAR(c.read(doubles()), c.value, 1e-5f * std::fabs(c.value) + 1e-6f);
            // The second build has just the stored value to go by, so the position checked next
            // tests the way back from value to slider. Reading it without this open would merely
            // return the position the move left.
            open(proc);
            EXPECT_NEAR(position(c.label), c.position, 1e-3f);
        }
    }

    // Every value a window's sliders can set is finite, for every s in 0..255.
    void expect_finite_everywhere(GuiWindowProc proc, std::initializer_list<const char*> labels) {
        // The window is opened once for the whole sweep, so each slider runs while the earlier
        // ones stand at 255, where their own sweep ended.
        open(proc);
        for (const char* l : labels)
            for (int s = 0; s <= 255; ++s) {
                const std::string shown = move(l, static_cast<float>(s));
                ASSERT_EQ(shown.find("nan"), std::string::npos) << l << " " << s;
                const SceneProxy& h = hub();
                // Read afresh after each move and covering values of all three windows, so a
                // slider that upsets a value other than its own is caught as well.
                const float values[] = {h.fog_sea, h.sea_level, h.sea_colour[0], h.sea_colour[1], h.sea_colour[2],
                                        h.shadow_alt, h.objects_step, h.objects_max, h.objects_complexity,
                                        h.objects_density, h.current_x, h.current_z, sea_.settings.bump,
                                        sea_.settings.reflection, sea_.settings.swelling, sea_.settings.min_cell,
                                        sea_.settings.far_distance, settings_extras().sea_res, land_.detail,
                                        sky_.streak_volume, sky_.streak_intensity};
                for (float v : values) ASSERT_TRUE(std::isfinite(v)) << l << " " << s;
            }
    }
};

// ---- Water Settings ----

TEST_F(SettingsWindows, EachWaterSliderSetsItsValueAndLabel) {
    // The numbers follow from simple scales. Wave Polygons is s × 16, so 125 gives 2000. Swelling
    // and bump are s / 255, so 51 gives 0.2. Wave Length is s / 10 with 0.1 as its lowest value,
    // and its label fits sixteen times that, cut to a whole number: 10 reads 160 m and 0.1 reads 1
    // m. Brightness runs backwards: reflection is 1 at 0% and 0 at 100%.
    const SliderCase cases[] = {
        {"Wave Polygons", 125, [](const Doubles& d) { return d.sea.settings.far_distance; }, 2000, "Wave Polygons 500", 125},
        {"Wave Swelling", 51, [](const Doubles& d) { return d.sea.settings.swelling; }, 0.2f, "Wave Swelling 20%", 51},
        {"Water Bump", 255, [](const Doubles& d) { return d.sea.settings.bump; }, 1, "Water Bump 100%", 255},
        {"Underwater Visibility", 0, [](const Doubles&) { return hub().fog_sea; }, 1, "Underwater Visibility   1", 1},
        {"Underwater Visibility", 200, [](const Doubles&) { return hub().fog_sea; }, 200, "Underwater Visibility 200", 200},
        {"Wave Length", 0, [](const Doubles& d) { return d.sea.settings.min_cell; }, 0.1f, "Wave Length 1 m", 1},
        {"Wave Length", 100, [](const Doubles& d) { return d.sea.settings.min_cell; }, 10, "Wave Length 160 m", 100},
        {"Brightness", 0, [](const Doubles& d) { return d.sea.settings.reflection; }, 1, "Brightness 0%", 0},
        {"Brightness", 255, [](const Doubles& d) { return d.sea.settings.reflection; }, 0, "Brightness 100%", 255},
        {"Water Red", 255, [](const Doubles&) { return hub().sea_colour[0]; }, 1, "Water Red 255", 255},
        {"Water Blue", 51, [](const Doubles&) { return hub().sea_colour[2]; }, 0.2f, "Water Blue 51", 51},
    };
    expect_sliders(water_settings_window_proc, cases);
    // Still the 2000 of the first case, since none of the later cases moves "Wave Polygons". It
    // has to be checked before the sweep below, which moves that slider again.
    EXPECT_EQ(settings_extras().sea_res, 2000) << "the reach goes to the settings file too";
    // The colours are named without numbers until moved; the others show their values.
    open(water_settings_window_proc);
    EXPECT_STREQ(label("Water Green")->text, "Water Green");
    expect_finite_everywhere(water_settings_window_proc,
                             {"Wave Polygons", "Wave Swelling", "Water Bump", "Underwater Visibility", "Water Level",
                              "Wave Length", "Brightness", "Water Red", "Water Green", "Water Blue"});
}

TEST_F(SettingsWindows, WaterSlidersRebuildTheSeaAndTheLevelMovesFromItsBase) {
    open(water_settings_window_proc);
    (void)move("Wave Polygons", 10);
    // The counters add up over the whole test, so each expected number is the total of the moves
    // made so far.
    EXPECT_EQ(sea_.far_mesh_builds, 1);
    (void)move("Wave Swelling", 10);
    (void)move("Wave Length", 10);
    // One build for the swelling and one for the length.
    EXPECT_EQ(sea_.spectrum_builds, 2);
    (void)move("Water Bump", 10);
    (void)move("Brightness", 10);
    // One each for bump and brightness. The three sliders moved before them added nothing to this
    // count.
    EXPECT_EQ(sea_.lookup_builds, 2);
    (void)move("Water Green", 255);
    const GuiControl* swatch = control_with_text(window_, "Water Color");
    ASSERT_NE(swatch, nullptr);
    // Index 1 is the green part, which the move to 255 has just set; the swatch is repainted by
    // the slider itself, without a new build of the window.
    EXPECT_EQ(swatch->face[1], 255);
    EXPECT_EQ(swatch->face[3], 255);
    EXPECT_EQ(swatch->text_colour[0], 255) << "white as its third colour";

    // Each drag moves the level from where the last ended; the forecast's base is its own.
    const float forecast_level = hub().forecast[kForecastValues + 12];
    // Set behind the window's back. The release that follows takes this 3 as the base for the next
    // drag.
    hub().sea_level = 3;
    release("Water Level");
    EXPECT_EQ(land_.detail_updates, 1);
    // A release puts the slider back in the middle of 0..255, leaving equal room to raise or lower
    // the level.
    EXPECT_FLOAT_EQ(position("Water Level"), 127.5f);
    // The level is the base plus a quarter of the distance from the middle: 3 + (255 - 127.5) ×
    // 0.25 = 34.875, shown as 34.9.
    EXPECT_EQ(move("Water Level", 255), "Water Level 34.9");
    release("Water Level");
    (void)move("Water Level", 255);
    // The release made 34.875 the new base, so the same move adds 31.875 once more. Without that
    // release in between, the second move would have given 34.875 again.
    EXPECT_FLOAT_EQ(hub().sea_level, 66.75f);
    EXPECT_EQ(hub().forecast[kForecastValues + 12], forecast_level);
}

TEST_F(SettingsWindows, TheWaterSurfaceAndTheBoxesSetTheirOptions) {
    const struct {
        uint8_t refmap, refrac;
        const char* shown;
    } builds[] = {{0, 0, "Shaded"}, {0, 1, "Refract"}, {1, 0, "Reflect"}, {1, 1, "Ref+Ref"}};
    for (const auto& b : builds) {
        app().use_refmap = b.refmap, app().use_refrac = b.refrac;
        open(water_settings_window_proc);
        EXPECT_EQ(combo_text(), b.shown);
    }
    // The item number is refrac + 2 × refmap. The order makes each option go both on and off: the
    // list starts from the 1, 1 left by the loop above, and item 1 after item 2 must clear refmap
    // while it sets refrac.
    const struct {
        int item;
        uint8_t refmap, refrac;
    } choices[] = {{0, 0, 0}, {2, 1, 0}, {1, 0, 1}, {3, 1, 1}, {0, 0, 0}};
    for (const auto& c : choices) {
        choose(c.item);
        EXPECT_EQ(app().use_refmap, c.refmap) << c.item;
        EXPECT_EQ(app().use_refrac, c.refrac) << c.item;
    }
    // Any click copies the three boxes.
    app().use_waves = 1, app().use_caustics = 0, app().use_best_ref = 0;
    open(water_settings_window_proc);
    // The boxes are set by hand and just one of them is pressed, so the other two options can
    // change only if the click's handler copies them too.
    control_with_text(window_, "Show Waves")->on = 0;
    control_with_text(window_, "Objects in Refs")->on = 1;
    control_with_text(window_, "Show Caustics")->on = 1;
    press(window_, control_with_text(window_, "Show Caustics"));
    EXPECT_EQ(app().use_waves, 0);
    EXPECT_EQ(app().use_caustics, 1);
    EXPECT_EQ(app().use_best_ref, 1);
}

// ---- Land Settings ----

TEST_F(SettingsWindows, EachLandSliderSetsItsValueAndLabel) {
    // Land Polygons is s / 50, labelled in thousandths: 100 gives 2 and reads 2000. Shadow
    // Altitude stores s itself and its label turns metres into feet, 100 to 328. Update Step is s
    // × 20 and Object Visibility s × 100. Complexity and density are s / 255.
    const SliderCase cases[] = {
        {"Land Polygons", 100, [](const Doubles& d) { return d.land.detail; }, 2, "Land Polygons 2000", 100},
        {"Shadow Altitude", 100, [](const Doubles&) { return hub().shadow_alt; }, 100, "Shadow Altitude 328 ft", 100},
        {"Update Step", 50, [](const Doubles&) { return hub().objects_step; }, 1000, "Update Step 1000", 50},
        {"Object Visibility", 255, [](const Doubles&) { return hub().objects_max; }, 25500, "Object Visibility 25500", 255},
        {"Object Complexity", 51, [](const Doubles&) { return hub().objects_complexity; }, 0.2f, "Object Complexity 20 %", 51},
        {"Object Density", 255, [](const Doubles&) { return hub().objects_density; }, 1, "Object Density 100 %", 255},
    };
    expect_sliders(land_settings_window_proc, cases);
    // One move of "Land Polygons" among the cases gives one update; opening the window gives none.
    // This must come before the sweep below, which moves that slider 256 times.
    EXPECT_EQ(land_.detail_updates, 1) << "the polygons' slider updates the terrain's detail";
    expect_finite_everywhere(land_settings_window_proc, {"Land Polygons", "Shadow Altitude", "Update Step",
                                                         "Object Visibility", "Object Complexity", "Object Density"});
}

TEST_F(SettingsWindows, LandBoxesWithActionsRunThemThePlainOnesAreCopied) {
    const struct {
        const char* box;
        // A pointer to member lets one loop clear and check a different option of App for each
        // box.
        uint8_t App::*option;
        // How often each action must have run after a single press. "Vegetation" and "Aerial
        // Photos" both place the vegetation, but the photos are assigned for the second alone.
        int detail_updates, vegetation, photos, textures, lists;
    } cases[] = {
        {"Maximal Distance", &App::use_offset, 1, 0, 0, 0, 0},
        {"Bump Texture", &App::use_bump, 0, 0, 0, 1, 0},
        {"Generated Objects", &App::use_auto_obj, 0, 0, 0, 0, 1},
        {"Vegetation", &App::use_plants, 0, 1, 0, 0, 0},
        {"Aerial Photos", &App::use_photos, 0, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Brings the counters back to zero for each case. The assignment keeps the same object, so
        // references to it stay good.
        land_ = RecordingLand{};
        app().*c.option = 0;
        app().use_obj_shadow = 0;
        open(land_settings_window_proc);
        // A witness: this plain box is ticked but not pressed, so its option must still be 0 after
        // a box with an action is clicked.
        control_with_text(window_, "Object Shadows")->on = 1;
        GuiControl* b = control_with_text(window_, c.box);
        ASSERT_NE(b, nullptr);
        b->on = 1;
        press(window_, b);
        EXPECT_EQ(app().*c.option, 1);
        EXPECT_EQ(app().use_obj_shadow, 0) << "a box with an action stores only itself";
        EXPECT_EQ(land_.detail_updates, c.detail_updates);
        EXPECT_EQ(land_.vegetation_placements, c.vegetation);
        EXPECT_EQ(land_.photo_assignments, c.photos);
        EXPECT_EQ(land_.texture_loads, c.textures);
        EXPECT_EQ(land_.list_reads, c.lists);
    }
    // "Maximal Distance" overrides the slider's detail: 2.75 ticked, 1.75 not.
    open(land_settings_window_proc);
    (void)move("Land Polygons", 10);
    GuiControl* maximal = control_with_text(window_, "Maximal Distance");
    maximal->on = 1;
    press(window_, maximal);
    EXPECT_FLOAT_EQ(land_.detail, 2.75f);
    // The slider and its label follow the override: 2.75 × 50 = 137.5.
    EXPECT_FLOAT_EQ(position("Land Polygons"), 137.5f);
    EXPECT_STREQ(label("Land Polygons")->text, "Land Polygons 2750");
    maximal->on = 0;
    press(window_, maximal);
    EXPECT_FLOAT_EQ(land_.detail, 1.75f);

    // A plain box's click copies all five plain boxes and leaves the others.
    app().use_obj_shadow = 0, app().dynamic_shadows = 0, app().use_plants = 0;
    open(land_settings_window_proc);
    control_with_text(window_, "Object Shadows")->on = 1;
    // Ticked along with the plain boxes but not pressed. "Vegetation" has an action of its own, so
    // its option must stay 0 when a plain box is clicked.
    control_with_text(window_, "Vegetation")->on = 1;
    control_with_text(window_, "Dynamic Shadows")->on = 1;
    press(window_, control_with_text(window_, "Dynamic Shadows"));
    EXPECT_EQ(app().use_obj_shadow, 1);
    EXPECT_EQ(app().dynamic_shadows, 1);
    EXPECT_EQ(app().use_plants, 0);
}

TEST_F(SettingsWindows, ReleasedObjectSlidersLoadAndRecount) {
    open(land_settings_window_proc);
    // The starting counts come from the land double: 40 objects, of which 12 are visible before
    // anything is loaded.
    EXPECT_NE(control_with_text(window_, "Objects 40 - Visible 12"), nullptr);
    release("Object Visibility");
    EXPECT_EQ(land_.visible_loads, 1);
    EXPECT_EQ(land_.object_releases, 0) << "the present objects stay while the new ones load";
    EXPECT_NE(control_with_text(window_, "Objects 40 - Visible 13"), nullptr);
    release("Object Density");
    // The total is 1 after both releases, so changing the density reads the object list again
    // while changing the visibility did not.
    EXPECT_EQ(land_.list_reads, 1);
    // The double counts one more visible object for each load, so the expected text is built from
    // its counter and does not fix how many loads a density change makes.
    const std::string recount = "Objects 40 - Visible " + std::to_string(12 + land_.visible_loads);
    EXPECT_NE(control_with_text(window_, recount.c_str()), nullptr);
    const int loads = land_.visible_loads;
    release("Update Step");
    EXPECT_EQ(land_.visible_loads, loads) << "other sliders load nothing";
}

// ---- Atmospheric Settings ----

TEST_F(SettingsWindows, EachAtmosphereSliderSetsItsValueAndLabel) {
    // The density case needs the flow field shown: while it is hidden the slider sets nothing, as
    // the end of this test checks.
    app().see_field = 1;
    hub().current_x = hub().current_z = 0;
    // Frame Step is 8 + 0.3 × s in whole milliseconds: 255 gives 84.5, kept as 84, which comes
    // back as 76 / 0.3 = 253.333. Simulation Step is 0.4 × s held to 5..100: 0 is raised to 5,
    // which stands at 12.5, and 255 would give 102 but is held at 100, which stands at 250.
    const SliderCase cases[] = {
        {"Field Size", 50, [](const Doubles& d) { return d.sky.streak_volume; }, 50, "Field Size 50 m", 50},
        {"Field Density", 255, [](const Doubles& d) { return d.sky.streak_intensity; }, 1, "Field Density 100 %", 255},
        {"Frame Step", 0, [](const Doubles&) { return float(app().sleep_time); }, 8, "Frame Step 8 ms", 0},
        {"Frame Step", 255, [](const Doubles&) { return float(app().sleep_time); }, 84, "Frame Step 84 ms", 253.333f},
        {"Simulation Step", 0, [](const Doubles&) { return float(app().step_time); }, 5, "Simulation Step 5 ms", 12.5f},
        {"Simulation Step", 255, [](const Doubles&) { return float(app().step_time); }, 100, "Simulation Step 100 ms", 250},
    };
    expect_sliders(atmosphere_settings_window_proc, cases);

    // The current: a still one comes from atan2(0, 0) and keeps its direction while the window is open.
    hub().current_x = hub().current_z = 0;
    open(atmosphere_settings_window_proc);
    // The label names where the current comes from, half a turn from where it flows. atan2(0, 0)
    // is 0, so a still current reads 180.
    EXPECT_STREQ(label("Current From")->text, "Current From 180");
    // Speed is s / 25 in metres per second: 25 gives 1, which is 1.94 knots. Coming from 180 it
    // flows along positive z.
    EXPECT_EQ(move("Current Speed", 25), "Current Speed 1.9 kt");
    EXPECT_NEAR(hub().current_z, 1, 1e-6f);
    // The full slider is a whole turn: 63.75 / 255 × 360 = 90.
    EXPECT_EQ(move("Current From", 63.75f), "Current From 90");
    EXPECT_NEAR(hub().current_x, -1, 1e-6f) << "from the east, it flows west";
    (void)move("Current Speed", 0);
    // At speed 0 both parts of the current were zero, so the direction could not be recovered from
    // them. That x becomes -2 shows the window kept the 90 degrees itself.
    EXPECT_EQ(move("Current Speed", 50), "Current Speed 3.9 kt");
    EXPECT_NEAR(hub().current_x, -2, 1e-6f);
    open(atmosphere_settings_window_proc);
    // A new window has just the two parts to go by, and from (-2, 0) it must find the direction
    // and the speed again.
    EXPECT_NEAR(position("Current From"), 63.75f, 1e-3f);
    EXPECT_NEAR(position("Current Speed"), 50, 1e-3f);

    // The flow field hidden, its density does nothing, its label stays.
    app().see_field = 0;
    // Earlier moves have already filled the streaks, so the check compares with this count and not
    // with zero.
    const int fills = sky_.streak_fills;
    EXPECT_EQ(move("Field Density", 0), "Field Density 100 %");
    EXPECT_EQ(sky_.streak_intensity, 1);
    EXPECT_EQ(sky_.streak_fills, fills);
    expect_finite_everywhere(atmosphere_settings_window_proc,
                             {"Field Size", "Field Density", "Current From", "Current Speed"});
}

TEST_F(SettingsWindows, AtmosphereBoxesAndOtherOptions) {
    app().see_field = 0, app().use_glow = 1, app().see_thermals = 0;
    open(atmosphere_settings_window_proc);
    GuiControl* field = control_with_text(window_, "Show Flow Field");
    field->on = 1;
    // Ticked but not pressed. It waits through the flow field's click, which must not store it,
    // and is stored later by the click on "Atmospheric Glow".
    control_with_text(window_, "Show Thermals")->on = 1;
    press(window_, field);
    EXPECT_EQ(app().see_field, 1);
    EXPECT_EQ(app().see_thermals, 0) << "the flow field's box stores only itself";
    EXPECT_EQ(sky_.streak_regenerations, 1) << "new places as well as directions";
    // Unticked without a press, so the box now disagrees with its option. The next click must
    // leave see_field at 1.
    field->on = 0;
    control_with_text(window_, "Atmospheric Glow")->on = 0;
    press(window_, control_with_text(window_, "Atmospheric Glow"));
    EXPECT_EQ(app().use_glow, 0);
    EXPECT_EQ(app().see_thermals, 1);
    EXPECT_EQ(app().see_field, 1) << "the others leave the flow field's option";
    press(window_, control_with_text(window_, "Other Options >>"));
    EXPECT_EQ(overlay().pending_screen_command, kScreenCommandAdvancedWeather);
    EXPECT_FALSE(window_.open);
    // The weather is recorded once, by the button that leaves the window; the two box clicks
    // before it recorded nothing.
    EXPECT_EQ(net_.weather_records, 1);
}

// ---- All three ----

TEST_F(SettingsWindows, TabsLeadOnAndTheVideoTabSendsNothing) {
    const struct {
        GuiWindowProc proc;
        const char* tab;
        int32_t command;
        // How many times leaving by this tab records the weather. The "Video" tab is the one case
        // with none, though it closes the window and queues its command like the others.
        int records;
    } cases[] = {
        {water_settings_window_proc, "Water", kScreenCommandWaterSettings, 1},
        {water_settings_window_proc, "Land", kScreenCommandLandSettings, 1},
        {water_settings_window_proc, "Atmos", kScreenCommandAtmosphereSettings, 1},
        {water_settings_window_proc, "Vehicle", kScreenCommandVehicleOptions, 1},
        {water_settings_window_proc, "Video", kScreenCommandVideoProperties, 0},
        {land_settings_window_proc, "Water", kScreenCommandWaterSettings, 1},
        {atmosphere_settings_window_proc, "Land", kScreenCommandLandSettings, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        net_.weather_records = 0;
        // Cleared so that a command left by the case before cannot pass for this one's.
        overlay().pending_screen_command = 0;
        open(c.proc);
        press(window_, control_with_text(window_, c.tab));
        EXPECT_EQ(overlay().pending_screen_command, c.command);
        EXPECT_FALSE(window_.open);
        EXPECT_EQ(net_.weather_records, c.records);
    }
    EXPECT_EQ(control_with_text(window_, "Video"), nullptr) << "only the water window has a Video tab";
    // Without its window, "Vehicle" leaves the window open and says so.
    gui_links().screen[kScreenCommandVehicleOptions] = nullptr;
    open(land_settings_window_proc);
    net_.weather_records = 0;
    overlay().pending_screen_command = 0;
    // Emptied first, so the words looked for below must have been logged by this press.
    app().log.clear();
    press(window_, control_with_text(window_, "Vehicle"));
    EXPECT_TRUE(window_.open);
    EXPECT_EQ(overlay().pending_screen_command, 0);
    EXPECT_EQ(net_.weather_records, 0);
    EXPECT_NE(log_text().find("Vehicle Options"), std::string::npos);
    // Closing without a tab must record the weather once too, in each of the three windows.
    for (GuiWindowProc p : {water_settings_window_proc, land_settings_window_proc, atmosphere_settings_window_proc}) {
        open(p);
        net_.weather_records = 0;
        window_.gui_send(kGuiClose);
        EXPECT_EQ(net_.weather_records, 1);
    }
}

// What the windows change reaches the settings text written at shutdown, and
// reading that text back gives each value again.
TEST_F(SettingsWindows, ChangedOptionsReachTheSettingsFileAndAreReadBack) {
    // Both start at 0, so item 3 has to switch both on.
    app().use_refmap = app().use_refrac = 0;
    open(water_settings_window_proc);
    choose(3);
    control_with_text(window_, "Show Caustics")->on = 0;
    press(window_, control_with_text(window_, "Show Caustics"));
    (void)move("Wave Polygons", 200);
    open(land_settings_window_proc);
    GuiControl* plants = control_with_text(window_, "Vegetation");
    // Flipped from whatever it was, so the press makes a real change without the test knowing the
    // starting value.
    plants->on = !app().use_plants;
    press(window_, plants);
    (void)move("Land Polygons", 60);
    (void)move("Shadow Altitude", 77);
    (void)move("Object Density", 51);
    open(atmosphere_settings_window_proc);
    control_with_text(window_, "Layered Fog")->on = 0;
    press(window_, control_with_text(window_, "Layered Fog"));
    (void)move("Frame Step", 100);
    (void)move("Simulation Step", 50);

    // These two floats give the field-of-view entries somewhere to be read from and written to.
    // The targets hold their addresses, so they must live until parse_settings is done.
    float normal_fov = 0.8f, fov = 0.8f;
    const SettingsTargets targets = program_settings_targets(&normal_fov, &fov);
    // The text is made before the values are overwritten below, and the same targets serve for
    // writing and for reading back.
    const std::string text = format_settings(targets);
    const uint8_t plants_written = app().use_plants;
    const SceneProxy& h = hub();
    // Copied by value, because h refers to the live scene values, which are about to be
    // overwritten.
    const float shadow = h.shadow_alt, density = h.objects_density;
    app().use_refmap = app().use_refrac = app().use_caustics = 1, app().use_plants = !plants_written;
    app().use_layered = 1, app().sleep_time = app().step_time = 10;
    // Unlike what was written, 3200 and 1.2, so an entry that the reader skipped would show up as
    // 2000 or 2.8.
    settings_extras().sea_res = 2000, land_.detail = 2.8f;
    hub().shadow_alt = 50, hub().objects_density = 0.5f;
    parse_settings(text.data(), text.size(), targets);
    EXPECT_EQ(app().use_refmap, 1);
    EXPECT_EQ(app().use_refrac, 1);
    EXPECT_EQ(app().use_caustics, 0);
    EXPECT_EQ(app().use_plants, plants_written);
    EXPECT_EQ(app().use_layered, 0);
    // 8 + 0.3 × 100 = 38; the next three follow as 0.4 × 50 = 20, 16 × 200 = 3200 and 60 / 50 =
    // 1.2.
    EXPECT_EQ(app().sleep_time, 38);
    EXPECT_EQ(app().step_time, 20);
    EXPECT_EQ(settings_extras().sea_res, 3200);
    EXPECT_FLOAT_EQ(land_.detail, 1.2f);
    // 77 is a whole number and must survive the text exactly. The density, 51 / 255, is a fraction
    // and gets a tolerance.
    EXPECT_EQ(hub().shadow_alt, shadow);
    EXPECT_NEAR(hub().objects_density, density, 1e-6f);
}

TEST_F(SettingsWindows, ValuesThatAreNotNumbersShowAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Set before any window opens, so the values meet the code that builds labels and slider
    // positions, not a slider's move.
    hub().fog_sea = hub().sea_level = hub().shadow_alt = hub().objects_complexity = nan;
    hub().current_x = nan;
    sea_.settings.bump = nan;
    sky_.streak_intensity = nan;
    const struct {
        GuiWindowProc proc;
        const char* shown[2];
    } cases[] = {
        {water_settings_window_proc, {"Underwater Visibility   0", "Water Bump 0%"}},
        {land_settings_window_proc, {"Shadow Altitude 0 ft", "Object Complexity 0 %"}},
        {atmosphere_settings_window_proc, {"Field Density 0 %", "Current From 180"}},
    };
    for (const auto& c : cases) {
        open(c.proc);
        for (const char* s : c.shown) EXPECT_NE(control_with_text(window_, s), nullptr) << s;
        // Children are numbered from 1, hence the inclusive end. The position of each slider is
        // checked besides the labels, which also covers the sea level, a value with no label in
        // the table above.
        for (int32_t i = 1; i <= window_.child_count; ++i) {
            const GuiWindow* child = window_.gui_child_at(i);
            if (child->kind == kGuiHSlider) {
                EXPECT_TRUE(std::isfinite(child->gui_slider_value()));
            }
        }
    }
}

}  // namespace
