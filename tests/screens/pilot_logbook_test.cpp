// The logbook window's Create Pilot: a logbook that cannot be made (its
// folder is a plain file) keeps the pilot selected before and says why; one
// that can be made selects the new pilot.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

// Types `name` into the Create Pilot box and answers it with OK.
void create_pilot(GuiWindow& w, const char* name) {
    press(w, control_with_text(w, "Create Pilot"));
    std::snprintf(overlay().message_box_default_text, sizeof overlay().message_box_default_text, "%s", name);
    overlay().message_box_answer = 1;
    w.gui_send(kGuiMessageBoxAnswer);
}

// The logbook window over a root panel, in a private folder, with Ada the pilot.
class PilotLogbookWindow : public testing::Test {
protected:
    void SetUp() override {
        app().log_path = nullptr;
        pilot_record_set_name("Ada");
        root.kind = kGuiPlainPanel;
        root.gui_open_window(pilot_logbook_window_proc);
        w = root.gui_find_window(pilot_logbook_window_proc);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        root.gui_close_window(pilot_logbook_window_proc);
        pilot_record_set_name("");
    }
    TempFolder folder{"quorlan_logbook_window_"};
    NeighboursScope scope;
    GuiWindow root;
    GuiWindow* w = nullptr;
};

TEST_F(PilotLogbookWindow, ALogbookThatCannotBeMadeIsSaidAndChangesNoPilot) {
    write_text("profiles", "a file where the folder should be");
    overlay().message_box_text[0] = '\0';
    create_pilot(*w, "Brunel");
    EXPECT_STREQ(overlay().message_box_text, "The logbook was not created:\nNot a directory");
    EXPECT_STREQ(pilot_record_name(), "Ada");
    EXPECT_TRUE(w->open);

    fs::remove("profiles");
    create_pilot(*w, "Brunel");
    EXPECT_STREQ(pilot_record_name(), "Brunel");
    EXPECT_TRUE(fs::exists("profiles/Brunel.txt"));
}

// A name that cannot become the logbook's file name is refused with its reason,
// in the box and in the log, and leaves the pilot as it was.
TEST_F(PilotLogbookWindow, ARefusedNameSaysWhy) {
    const std::string long_name(40, 'a');
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"", "it is empty"},
        {long_name.c_str(), "it is longer than 39 characters"},
        {"Ada/Brunel", "it holds '/', '\\' or ':'"},
        {"..", "it holds \"..\" or is \".\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app().log.clear();
        create_pilot(*w, c.name);
        EXPECT_EQ(std::string(overlay().message_box_text),
                  std::string("That name cannot be a pilot's name:\n") + c.why + ".");
        char log[512];
        app().log.copy_text(log, sizeof log);
        EXPECT_NE(std::string(log).find(std::string("not created: ") + c.why), std::string::npos) << log;
        EXPECT_STREQ(pilot_record_name(), "Ada");
    }
}

}  // namespace
