// Crew figures: the files (numbered without gaps, a missing model skipped,
// hostile text), the mapping of inputs to animation times, the thresholds
// that start an action, the idle loop's delay and its throttle-driven speed.
#include <cmath>
#include <filesystem>
#include <string>

#include "scene/scene.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

namespace fs = std::filesystem;

// A figure read from text with a bare animated model that counts as visible.
class Figure {
public:
    explicit Figure(const std::string& text) {
        crew_figure_parse(f, text.data(), text.size());
        EXPECT_EQ(anim_node_create(model), 0);
        model->visible = 1;
        f.model = model;
        for (int i = 0; i < kCrewInputs; ++i) f.inputs[i] = &inputs[i];
    }
    ~Figure() {
        f.model = nullptr;
        anim_node_release(model);
    }
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    void step(int32_t now, float dt = 0.02f) { crew_figure_update(f, now, dt); }

    CrewFigure f;
    AnimNode* model = nullptr;
    float inputs[kCrewInputs] = {};
};

TEST(CrewFigures, RollMapsOntoTheSteerRange) {
    struct Case {
        const char* extra;
        float roll, time;
    };
    const Case cases[] = {
        {"0 [auto_loop]", -1.0f, 0.0f}, {"0 [auto_loop]", 0.5f, 37.5f}, {"0 [auto_loop]", 1.0f, 50.0f},
        {"3 [scale_steer]", 0.5f, 37.5f},  // fmod(1.5, 1) = 0.5
        {"0 [auto_loop] 3 [scale_steer]", 0.5f, 50.0f},  // limited to the range
    };
    for (const Case& c : cases) {
        Figure fig(std::string("sailor 0 [steer0] 50 [steer1] ") + c.extra);
        fig.inputs[kCrewRoll] = c.roll;
        fig.step(100);
        EXPECT_FLOAT_EQ(fig.f.time, c.time) << c.extra << " " << c.roll;
        EXPECT_EQ(fig.f.last_tick, 100);
    }
}

TEST(CrewFigures, SmallChangesDoNotStartAnAction) {
    Figure fig("sailor 0 [steer0] 50 [steer1] 0 [auto_loop] 10 [throt0] 20 [throt1]");
    fig.step(10);
    EXPECT_FLOAT_EQ(fig.f.time, 0) << "nothing moves at the start";
    fig.inputs[kCrewRoll] = 0.02f;
    fig.step(20);
    EXPECT_FLOAT_EQ(fig.f.time, 0);
    fig.inputs[kCrewRoll] = 0.021f;
    fig.step(30);
    EXPECT_NEAR(fig.f.time, 25.525f, 1e-4f);
    // The throttle factor is the file's value; without it the throttle maps straight.
    fig.inputs[kCrewThrottleInput] = 1.0f;
    fig.step(40);
    EXPECT_FLOAT_EQ(fig.f.time, 20.0f);
}

TEST(CrewFigures, IdleLoopWaitsItsDelayAndFollowsTheThrottle) {
    Figure fig("sailor 0 [loop0] 1 [loop1] 2.5 [delay] 10 [fps]");
    fig.step(0, 0.05f);  // waits: the delay runs from tick 0
    EXPECT_FLOAT_EQ(fig.f.time, 0);
    fig.step(2501, 0.05f);
    EXPECT_FLOAT_EQ(fig.f.time, 0.5f);
    fig.step(2502, 0.06f);  // past loop1: back to loop0, the delay starts again
    EXPECT_FLOAT_EQ(fig.f.time, 0);
    EXPECT_EQ(fig.f.last_tick, 2502);
    fig.step(5000, 0.05f);
    EXPECT_FLOAT_EQ(fig.f.time, 0);
    fig.step(5003, 0.05f);
    EXPECT_FLOAT_EQ(fig.f.time, 0.5f);

    Figure rpm("sailor 0 [loop0] 1 [loop1] 10 [fps_rpm]");
    rpm.step(1000, 0.05f);
    EXPECT_FLOAT_EQ(rpm.f.time, 0) << "a throttle at 0 stands the loop still";
    rpm.inputs[kCrewThrottleInput] = 0.5f;
    rpm.step(2000, 0.05f);
    EXPECT_FLOAT_EQ(rpm.f.time, 0.25f);
}

TEST(CrewFigures, FilesAreNumberedWithoutGapsAndHostileTextStaysBounded) {
    TempFolder folder("quorlan_crew_");
    const fs::path boat = folder.path() / "vehicles" / "launch";
    fs::create_directories(boat);
    fs::create_directories(folder.path() / "pilots");
    write_text(folder.path() / "pilots" / "sailor.x", "xof 0303txt 0032\n");
    write_text(boat / "pilot0.cfg", "sailor 1 [x_pos] 2 [y_pos] 0 [z_pos]\n");
    write_text(boat / "pilot1.cfg", "nobody 1 [x_pos]\n");  // no model: skipped, the list goes on
    write_text(boat / "pilot2.cfg", "sailor -1 [x_pos]\n");
    write_text(boat / "pilot4.cfg", "sailor 5 [x_pos]\n");  // after a gap: never read
    VehicleObject v;
    std::snprintf(v.name, sizeof(v.name), "launch");
    v.scale_factor = 2;
    give_frames(v);
    vehicle_load_crew(v);
    ASSERT_EQ(v.crew_count, 2);
    EXPECT_FLOAT_EQ(v.crew[0]->position.x, 2) << "scaled";
    EXPECT_FLOAT_EQ(v.crew[1]->position.x, -2);
    EXPECT_EQ(v.crew[0]->model->parent, v.body_frame);
    EXPECT_EQ(v.crew[0]->inputs[kCrewRoll], &v.controls[kInputRoll]);
    for (CrewFigure*& c : v.crew) crew_figure_release(c);
    v.crew_count = 0;
    scene_frame_release(v.mass_frame);

    const std::string long_word(300, 'x');
    const std::string hostile[] = {"", long_word, "../../evil 1 [x_pos]", "a nan [steer0] 1e30 [steer1] inf [fps]",
                                   "a 1 " + long_word + " 2 [x_pos]", "a 5"};
    for (const std::string& text : hostile) {
        CrewFigure f;
        crew_figure_parse(f, text.data(), text.size());
        EXPECT_LT(std::strlen(f.model_name), sizeof(f.model_name));
        for (int r = 0; r < kCrewRanges; ++r) EXPECT_TRUE(std::isfinite(f.spans[r]) && std::isfinite(f.sums[r])) << text;
        EXPECT_TRUE(std::isfinite(f.position.x) && std::isfinite(f.fps)) << text;
    }
}

}  // namespace
