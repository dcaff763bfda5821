// The mission script language: script text to opcodes and parameters, the
// bounds on words, prints and comments, and the rule steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "physics/physics.h"

namespace {

// The script is handed over with its length, so text containing null bytes reaches the parser
// whole.
std::unique_ptr<MissionScript> parse(const std::string& text) {
    auto s = std::make_unique<MissionScript>();
    mission_script_parse(*s, text.data(), text.size(), "test.txt");
    return s;
}

// One line of script, the opcode it must give and its four parameters; slots that an order does
// not fill are expected to be 0.
struct StepCase {
    const char* text;
    int32_t op;
    float p[4];
};

TEST(MissionScript, ScriptLinesToOpcodesAndParameters) {
    // For engage the slots are who (me 1, all 2), where (land 1, sea 2, air 3), range and fire.
    // For fly the first slot is the kind of target and the last the altitude; a waypoint may be a
    // letter, with b giving 2. Case does not matter. Numbers that are not finite, too large or
    // negative where a waypoint is wanted give 0, and the order itself is kept.
    const StepCase cases[] = {
        {"takeoff", kOpTakeoff, {0, 0, 0, 0}},
        {"Engage all air range 5 fire 2", kOpEngage, {2, 3, 5, 2}},
        {"engage me sea", kOpEngage, {1, 2, 0, 0}},
        {"engage land range 3", kOpEngage, {0, 1, 3, 0}},
        {"Disengage", kOpDisengage, {0, 0, 0, 0}},
        {"until altitude 3000", kOpUntil, {3, 3000, 0, 0}},
        {"until kills 2", kOpUntil, {4, 2, 0, 0}},
        {"until scramble 1", kOpUntil, {6, 1, 0, 0}},
        {"fly waypoint b altitude 2000", kOpFly, {2, 2, 0, 2000}},
        {"fly waypoint 3", kOpFly, {2, 3, 0, 0}},
        {"go waypoint 12", kOpFly, {2, 12, 0, 0}},
        {"fly heading 270", kOpFly, {1, 270, 0, 0}},
        {"fly position 7.5 46.25", kOpFly, {3, 7.5f, 46.25f, 0}},
        {"fly origin", kOpFly, {4, 0, 0, 0}},
        {"fly enemy", kOpFly, {6, 0, 0, 0}},
        {"bomb 2", kOpBomb, {2, 0, 0, 0}},
        {"landing", kOpLand, {0, 0, 0, 0}},
        {"turn right", kOpTurn, {2, 0, 0, 0}},
        {"turn around", kOpTurn, {0, 0, 0, 0}},
        {"lights on", kOpLights, {1, 0, 0, 0}},
        {"engine off", kOpEngine, {2, 0, 0, 0}},
        {"verbal on", kOpVerbal, {1, 0, 0, 0}},
        {"random 3 9", kOpRandom, {3, 9, 0, 0}},
        {"stay", kOpStay, {0, 0, 0, 0}},
        {"remove", kOpRemove, {0, 0, 0, 0}},
        {"bomb nan", kOpBomb, {0, 0, 0, 0}},
        {"fly heading 1e99", kOpFly, {1, 0, 0, 0}},
        {"fly waypoint 99999999999999999999", kOpFly, {2, 0, 0, 0}},  // no integer overflow: refused, 0
        {"fly waypoint -7", kOpFly, {2, 0, 0, 0}},
    };
    for (const StepCase& c : cases) {
        auto s = parse(c.text);
        // Stops the test on a wrong count, because the first opcode would mean nothing in an empty
        // script.
        ASSERT_EQ(s->step_count, 1) << c.text;
        EXPECT_EQ(s->opcodes[0], c.op) << c.text;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s->params[0][i], c.p[i]) << c.text << " p" << i;
    }
}

TEST(MissionScript, OptionalWordsAreReadAgain) {
    // An order may be followed by optional words. A word that does not fit goes back and is tried
    // as an order of its own, so "takeoff" in the place of "fire" becomes the third step instead
    // of being lost.
    auto s = parse("fly around\nengage land range 3 takeoff\nuntil nothing done");
    ASSERT_EQ(s->step_count, 5);
    EXPECT_EQ(s->opcodes[0], kOpFly);
    EXPECT_FLOAT_EQ(s->params[0][0], 0);
    EXPECT_EQ(s->opcodes[1], kOpEngage);
    EXPECT_EQ(s->opcodes[2], kOpTakeoff);
    EXPECT_EQ(s->opcodes[3], kOpUntil);  // "nothing" is read again and matches no order
    EXPECT_FLOAT_EQ(s->params[3][0], 0);
    EXPECT_EQ(s->opcodes[4], kOpDone);
    EXPECT_STREQ(s->file_name, "test.txt");
}

TEST(MissionScript, CommentsAndPrints) {
    // A comment skips its whole line, however long; the next line runs.
    auto s = parse("// " + std::string(400, 'x') + " land\ntakeoff\nprint   Hello pilot  \r\nstay");
    ASSERT_EQ(s->step_count, 3);
    EXPECT_EQ(s->opcodes[0], kOpTakeoff);
    EXPECT_EQ(s->opcodes[1], kOpPrint);
    // Blanks before the text are dropped and those after it kept; the carriage return is not part
    // of the text.
    EXPECT_STREQ(s->print_texts[0], "Hello pilot  ");
    EXPECT_EQ(s->opcodes[2], kOpStay);
    // A long print keeps 127 characters and drops the rest of its line.
    s = parse("print " + std::string(200, 'a') + " land\nstay");
    ASSERT_EQ(s->step_count, 2);
    EXPECT_EQ(std::string(s->print_texts[0]).size(), 127u);
    EXPECT_EQ(s->opcodes[1], kOpStay);
    // The 65th print stores nothing and its words run as orders.
    std::string many;
    for (int i = 0; i < kScriptPrints; ++i) many += "print x\n";
    s = parse(many + "print then land\n");
    // The count stops at the limit, and the last step is the "land" that followed the print
    // without room.
    EXPECT_EQ(s->print_count, kScriptPrints);
    EXPECT_EQ(s->opcodes[s->step_count - 1], kOpLand);
}

TEST(MissionScript, BoundedStepsAndWords) {
    std::string steps;
    // Ten orders more than the script can hold; the surplus is dropped and the count stops at the
    // limit.
    for (int i = 0; i < kScriptSteps + 10; ++i) steps += "stay ";
    EXPECT_EQ(parse(steps)->step_count, kScriptSteps);
    // A word longer than the buffer is cut to 255 characters: its tail names nothing.
    auto s = parse(std::string(5000, 'q') + "land stay");
    EXPECT_EQ(s->step_count, 1);
    EXPECT_EQ(s->opcodes[0], kOpStay);
    // The length of 14 keeps the bytes behind the first null. Null bytes do not separate words, so
    // they spoil "stay", which then matches no order, and takeoff is the one step left.
    s = parse(std::string("\0\0stay takeoff", 14));
    ASSERT_EQ(s->step_count, 1);
    EXPECT_EQ(s->opcodes[0], kOpTakeoff);
}

TEST(MissionScript, LoadingReplacesEverythingAndMissingFilesGiveAnEmptyScript) {
    auto s = parse("engage all air\nstay");
    s->current_step = 1;
    // The alarm lives outside the script and is reached by reference. It is set here, like
    // current_step above, so that the reset done by loading can be seen.
    mission_scramble_alarm() = true;
    mission_script_load(*s, "no_such_script_file.txt");
    EXPECT_EQ(s->step_count, 0);
    EXPECT_EQ(s->current_step, 0);
    EXPECT_FALSE(mission_scramble_alarm());
    mission_script_load(*s, "../etc/passwd");
    EXPECT_EQ(s->step_count, 0);
}

TEST(MissionScript, RuleStepsKeepEngagementUntilAndVerbal) {
    auto s = parse("engage all air range 5 fire 2\nuntil distance 2\nverbal on\nfly heading 90\ndone\ndisengage");
    bool disengaged = false;
    // A rule step returns true and moves current_step on, so repeated calls work through the rules
    // up to the next flying order.
    EXPECT_TRUE(mission_script_run_rule_step(*s, disengaged));
    EXPECT_TRUE(s->engage_on);
    // Ranges are written in nautical miles and stored in metres: 5 * 1852 = 9260.
    EXPECT_FLOAT_EQ(s->engage_range, 5 * 1852.0f);
    EXPECT_TRUE(mission_script_run_rule_step(*s, disengaged));
    EXPECT_FLOAT_EQ(s->until_distance, 2 * 1852.0f);
    EXPECT_TRUE(mission_script_run_rule_step(*s, disengaged));
    EXPECT_TRUE(s->verbal);
    EXPECT_FALSE(mission_script_run_rule_step(*s, disengaged));  // fly is not a rule step
    // A step that is not a rule returns false and leaves current_step where it was, at index 3,
    // for the flying code to carry out.
    EXPECT_EQ(s->current_step, 3);
    // Steps over the fly order by hand, as nothing in this test flies it.
    s->current_step = 4;
    EXPECT_TRUE(mission_script_run_rule_step(*s, disengaged));
    // "done" ends the until condition by setting its distance back to 0.
    EXPECT_FLOAT_EQ(s->until_distance, 0);
    EXPECT_TRUE(mission_script_run_rule_step(*s, disengaged));
    // Disengage reports through the reference argument as well as clearing engage_on, so the
    // caller learns of it in the same step.
    EXPECT_TRUE(disengaged);
    EXPECT_FALSE(s->engage_on);
    EXPECT_FALSE(mission_script_run_rule_step(*s, disengaged));  // past the end
}

}  // namespace
