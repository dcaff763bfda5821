// The ties of a vehicle: the anchor, the tow cable and the hook it takes, and the
// dock lines. One table of (state, call) to the message line, the scene sound,
// what the cables hold and the flags.
#include <cmath>
#include <string>

#include "app/scene_frame.h"
#include "controls_fixture.h"

namespace {

// The rows reach the fixture's vehicles, world and keys from outside it.
class TiesTest : public ControlsTest {
public:
    using ControlsTest::key;
    using ControlsTest::message;
    using ControlsTest::v;
    using ControlsTest::world;
    std::unique_ptr<VehicleObject> other;  // a glider with a hook, second in the table
    RigidBody* hook = nullptr;             // the glider's hook, which a row may take away

    // The glider is built once and lives through all the rows, while the boat's part of this
    // set-up is repeated for each row. The weights differ, 1000 and 3000, so that a check can tell
    // whose weight a cable took.
    TiesTest() {
        fresh(kBoat);
        v->weight = 1000.0f;
        v->model_box_min = {-1, -1, -4}, v->model_box_max = {1, 1, 4};
        other = vehicle_from_elements("body [element]\n", kGlider, 0, 103, 0);
        other->weight = 3000.0f;
        world.table = {v.get(), other.get()};
        world.ground = 92.0f;  // the boat 8 m up
        // Kept apart because one row sets the glider's hook_cable to null; the loop puts it back
        // from here.
        hook = other->hook_cable;
    }
    // The glider is built here and not by fresh(), so its sounds are released here, before the
    // member itself is destroyed.
    ~TiesTest() override { vehicle_release_sounds(*other); }

    /// The boat tows the glider by its hook.
    void tow_other() {
        // Links the cable and sets both vehicles' flags by hand, so rows that start from a tow do
        // not lean on the calls under test.
        rigid_body_attach_element(*v->tow_cable, other->hook_cable);
        v->cable_out = other->hook_out = true;
    }
    /// Presses C on the vehicle; the message it left.
    std::string press_c() {
        key(vk_c);
        return message();
    }
};

// A tow cable can be tied to a frame or to another vehicle's element; only a mesh frame counts as
// an anchor. A missing cable or frame gives false.
bool anchored(const VehicleObject& x) {
    const SceneFrame* f = x.tow_cable ? x.tow_cable->attached_frame : nullptr;
    return f && f->type == kFrameMesh;
}
// Needs a tow cable to exist, unlike anchored(). Both kinds of tie and the flag must be gone, so a
// flag left behind fails the row.
bool holds_nothing(const VehicleObject& x) {
    return !x.tow_cable->attached_frame && !x.tow_cable->attached_element && !x.cable_out;
}
// A slot counts only when it has both its cable and its anchor, so a half-made line shows up as a
// missing one.
int lines(const VehicleObject& x) {
    int n = 0;
    for (int i = 0; i < kMaxDockCables; ++i) n += x.dock_cables[i] != nullptr && x.dock_anchors[i] != nullptr;
    return n;
}
bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// One case: setup brings the vehicles into a state, act makes the calls and returns their
// messages, after checks what is left. They are plain function pointers, so the lambdas capture
// nothing and reach everything through the TiesTest they are given.
struct Row {
    const char* what;
    void (*setup)(TiesTest&);
    std::string (*act)(TiesTest&);  // the messages left, one per step, joined by '|'
    const char* messages;
    int sound;  // kCommand*, -1 none
    bool (*after)(const TiesTest&);
};

void none(TiesTest&) {}
// ASSERT_TRUE needs a function returning void and leaves only that function, so after a failed
// anchoring the row's act still runs.
void anchor(TiesTest& t) { ASSERT_TRUE(vehicle_drop_anchor(*t.v, t.world)); }
// Mask 15 sets bits 0 to 3, one for each dock line.
void docked_and_anchored(TiesTest& t) {
    anchor(t);
    vehicle_set_dock_cables(*t.v, t.world, 15);
}

const Row kRows[] = {
    {"Shift+C over a tow lets the tow go, then anchors 8 m down on a 10 m rope", [](TiesTest& t) { t.tow_other(); },
     [](TiesTest& t) {
         t.key(vk_c, true);
         return t.message();
     },
     "Anchor Attached, Press C to release", kCommandCheck,
     [](const TiesTest& t) {
         // The tow must be gone on both sides, the cable's element and the glider's hook flag,
         // before the anchor counts. The stiffness equals the boat's weight, 1000, and the damping
         // a quarter of it, 250.
         const RigidBody& c = *t.v->tow_cable;
         return anchored(*t.v) && !c.attached_element && !t.other->hook_out && t.v->cable_out && !t.v->autopilot_on &&
                near(c.cable_rest_length, 10.0f) && c.cable_follow && c.cable_k == 1000.0f && c.cable_c == 250.0f &&
                near(c.attached_frame->scene_frame_pos().y, 92.0f);
     }},
    {"C three times on an anchored boat", anchor,
     [](TiesTest& t) {
         // Each press acts on the state the last one left: the first frees the anchor, and with
         // nothing held the next two lower and raise the hook.
         std::string said = t.press_c();
         said += "|" + t.press_c();
         return said + "|" + t.press_c();
     },
     "Cable released|Hook Down|Hook Up", kCommandCheck,
     [](const TiesTest& t) { return holds_nothing(*t.v); }},
    {"C on a docked boat undocks and keeps the anchor", docked_and_anchored,
     [](TiesTest& t) { return t.press_c(); }, "Boat is undocked", kCommandCheck,
     [](const TiesTest& t) { return !t.v->docked && lines(*t.v) == 0 && t.v->dock_cable_mask == 0 && anchored(*t.v); }},
    {"mask 5 makes the left lines only", none,
     [](TiesTest& t) {
         vehicle_set_dock_cables(*t.v, t.world, 5);
         return t.message();
     },
     "", kCommandCheck,
     [](const TiesTest& t) {
         const VehicleObject& b = *t.v;
         // A missing anchor becomes the zero vector, so the position checks below fail instead of
         // reading through null.
         const Vec3 bow = b.dock_anchors[0] ? b.dock_anchors[0]->scene_frame_pos() : Vec3{};
         // The anchor lies on the ground at 92, level with the box's front at z 4 and one metre
         // out from its side at x -1. The rest length equals the distance to the cable's start, so
         // the line begins neither slack nor stretched.
         return !b.docked && b.dock_cables[0] && !b.dock_cables[1] && b.dock_cables[2] && !b.dock_cables[3] &&
                near(bow.x, -2) && near(bow.z, 4) && near(bow.y, 92) && b.dock_cables[0]->transient &&
                !b.dock_cables[0]->cable_follow && b.dock_cables[0]->cable_c == 250.0f &&
                near(b.dock_cables[0]->cable_rest_length,
                     vec3_length(bow - b.dock_cables[0]->position));
     }},
    {"mask 15 after 5 adds the right lines and docks", [](TiesTest& t) { vehicle_set_dock_cables(*t.v, t.world, 5); },
     [](TiesTest& t) {
         vehicle_set_dock_cables(*t.v, t.world, 15);
         return t.message();
     },
     "", kCommandCheck, [](const TiesTest& t) { return t.v->docked && lines(*t.v) == 4; }},
    {"a mask above 15 keeps its four line bits", none,
     [](TiesTest& t) {
         // Only the low four bits count: 0x7FFFFFF5 & 15 = 5, the two left lines again.
         vehicle_set_dock_cables(*t.v, t.world, 0x7FFFFFF5);
         return t.message();
     },
     "", kCommandCheck, [](const TiesTest& t) { return !t.v->docked && lines(*t.v) == 2 && t.v->dock_cable_mask == 5; }},
    {"without a root body no line and no anchor", [](TiesTest& t) { vehicle_delete_elements(*t.v); },
     [](TiesTest& t) {
         // With the elements deleted there is nothing to tie a line to, so no cable or anchor is
         // made and no sound plays, yet the docked flag still follows the mask.
         vehicle_set_dock_cables(*t.v, t.world, 15);
         return t.message();
     },
     "", -1, [](const TiesTest& t) { return t.v->docked && lines(*t.v) == 0 && !t.v->dock_anchors[0]; }},
    {"the glider's hook reaches the boat's deck", none,
     [](TiesTest& t) {
         t.world.deck_is_vehicle = true;
         t.world.deck_owner = t.v.get();
         vehicle_attach_hook(*t.other, t.world);
         return t.message();
     },
     "Hook Attached", -1,
     [](const TiesTest& t) {
         // The glider makes the call, but the cable that holds it is the boat's. Its force limit
         // is the glider's weight, 3000, and its rest length the height between them, 103 - 100 =
         // 3.
         const RigidBody& c = *t.v->tow_cable;
         return c.attached_element == t.other->hook_cable && t.v->cable_out && t.other->hook_out && c.cable_follow &&
                c.cable_max_force == 3000.0f && near(c.cable_rest_length, 3.0f);
     }},
    {"the towed glider's C lets the boat's tow go", [](TiesTest& t) { t.tow_other(); },
     [](TiesTest& t) {
         // The call is made on the towed side, which holds no cable itself, so the release has to
         // reach the boat that does and clear the flags of both.
         const bool released = vehicle_release_cable(*t.other, t.world, true);
         return std::string(released ? "" : "not released ") + t.message();
     },
     "Cable released", kCommandCheck,
     [](const TiesTest& t) { return holds_nothing(*t.v) && !t.other->hook_out && !t.v->hook_out; }},
    {"a tie to the glider's hook takes the window's values, the boat's weight and starts the tow", none,
     [](TiesTest& t) {
         // Set so that its clearing can be seen; the loop switches the autopilot on for the same
         // reason.
         t.v->parking_brakes = true;
         const bool tied = vehicle_tie_cable(*t.v, t.other.get(), nullptr, VehicleCable{false, true, 500.0f, 20.0f});
         if (tied) vehicle_begin_tow(*t.v);
         return std::string(tied ? "" : "not tied ") + t.message();
     },
     "Cable attached, press C to release", kCommandCheck,
     [](const TiesTest& t) {
         // The four window values arrive as follow, rod, force limit and rest length. Stiffness
         // and damping come from the boat's 1000, not the glider's 3000.
         const RigidBody& c = *t.v->tow_cable;
         return c.attached_element == t.other->hook_cable && !c.cable_follow && c.cable_rod &&
                c.cable_max_force == 500.0f && c.cable_rest_length == 20.0f && c.cable_k == 1000.0f &&
                c.cable_c == 250.0f && t.v->cable_out && t.other->hook_out && !t.v->parking_brakes &&
                !t.v->autopilot_on;
     }},
    {"a tie to a vehicle without a hook ties nothing", [](TiesTest& t) { t.other->hook_cable = nullptr; },
     [](TiesTest& t) {
         const bool tied = vehicle_tie_cable(*t.v, t.other.get(), nullptr, VehicleCable{});
         return std::string(tied ? "tied " : "") + t.message();
     },
     "", -1, [](const TiesTest& t) { return holds_nothing(*t.v); }},
    {"a ground tow whose truck cannot be loaded keeps the tow it had", [](TiesTest& t) { t.tow_other(); },
     [](TiesTest& t) {
         // A failed ground tow must leave the earlier tow and its flag as they were, so nothing
         // may be released before the truck is there.
         const bool towed = vehicle_ground_tow(*t.v, t.world, VehicleCable{true, false, 500.0f, 50.0f}, 15.0f);
         return std::string(towed ? "towed " : "") + t.message();
     },
     "", -1,
     [](const TiesTest& t) { return t.v->tow_cable->attached_element == t.other->hook_cable && t.v->cable_out; }},
    {"a release with nothing held or holding says nothing", none,
     [](TiesTest& t) {
         const bool released = vehicle_release_cable(*t.v, t.world, true);
         return std::string(released ? "released " : "") + t.message();
     },
     "", -1, [](const TiesTest& t) { return holds_nothing(*t.v); }},
};

TEST_F(TiesTest, EachCallLeavesItsMessageSoundCablesAndFlags) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.what);
        fresh(kBoat);
        v->weight = 1000.0f;
        v->model_box_min = {-1, -1, -4}, v->model_box_max = {1, 1, 4};
        // Starts on in each row, so the rows that expect it off prove that the call cleared it.
        v->autopilot_on = true;
        other->hook_out = false;
        other->hook_cable = hook;
        world.table = {v.get(), other.get()};
        world.deck_is_vehicle = false;
        // Setup can leave a message and a sound of its own; both are read off before act, so that
        // only act's are compared.
        r.setup(*this);
        (void)message(), (void)played();
        EXPECT_EQ(r.act(*this), r.messages);
        EXPECT_EQ(played(), r.sound);
        EXPECT_TRUE(r.after(*this));
    }
}

// The key's own ties: Shift+D docks a boat with four lines and says so; undocking through
// the vehicle's face also lets go of the tow that holds it.
TEST_F(TiesTest, ShiftDDocksAndTheFaceUndocks) {
    key(vk_d, true);
    EXPECT_EQ(message(), "Boat is docked, press C to release");
    EXPECT_TRUE(v->docked);
    EXPECT_EQ(lines(*v), 4);
    v->vehicle_undock();
    EXPECT_FALSE(v->docked);
    EXPECT_EQ(lines(*v), 0);
}

}  // namespace
