// "Index" in the keys window, in the program as main wires and starts it on
// the null window: it asks the window system to show the demo's help page,
// which lists every line the keys window shows; without a browser, or
// without the page, it says so in one log line and in a box on the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "headless_fixture.h"
#include "help_content.h"
#include "platform/files.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"

namespace {

std::string log_text() {
    std::vector<char> text(kLogBufferSize);
    app().log.copy_text(text.data(), text.size());
    return text.data();
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The text the keys window's text view shows.
std::string shown_text(GuiWindow& keys) {
    for (int32_t i = 1; i <= keys.child_count; ++i)
        if (const GuiControl* area = keys.gui_child_at(i)->gui_find_control(kGuiTextArea)) return area->text ? area->text : "";
    return "";
}

TEST(HelpIndex, IndexAsksForTheDemoPageOfTheKeysTheWindowShows) {
    TempFolder world("quorlan_help_index_");
    ASSERT_TRUE(write_help_content("."));
    ASSERT_TRUE(start_headless_program());
    GuiWindow& root = gui_root();
    root.gui_open_window(keys_help_window_proc);
    GuiWindow* keys = root.gui_find_window(keys_help_window_proc);
    ASSERT_NE(keys, nullptr);
    const std::string shown = shown_text(*keys);
    ASSERT_GT(shown.size(), 1000u) << "the keys window shows no text";

    // Every line of the window is a line of the page (none needs escaping).
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file("help\\index.htm", bytes));
    const std::string page(bytes.begin(), bytes.end());
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_NE(page.find("\n" + line + "\n"), std::string::npos) << "the page lacks \"" << line << "\"";
    }

    const int before = count(log_text(), "No web browser");
    press(*keys, control_with_text(*keys, "Index"));
    const std::string url = app().window->requests().url;
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
    EXPECT_EQ(url.substr(url.size() - std::strlen("/help/index.htm")), "/help/index.htm") << url;
    EXPECT_EQ(count(log_text(), "No web browser"), before + 1) << "the null window has no browser";
    EXPECT_FALSE(keys->open) << "the keys window stays open";
    // The screen says so too, with where the page is to open it by hand.
    const std::string page_path = url.substr(std::strlen("file://"));
    GuiWindow* box = shown_window(gui_links().message_box);
    ASSERT_NE(box, nullptr) << "no box says there is no browser";
    const std::string said = overlay().message_box_text;
    EXPECT_NE(said.find("No web browser"), std::string::npos) << said;
    EXPECT_NE(said.find(page_path), std::string::npos) << said;
    press(*box, control_with_text(*box, "OK"));
    EXPECT_FALSE(box->open);

    // Without the page: one line naming it, and nothing asked of the window.
    ASSERT_TRUE(delete_file("help\\index.htm"));
    ASSERT_TRUE(root.gui_toggle_window(keys_help_window_proc));
    press(*keys, control_with_text(*keys, "Index"));
    EXPECT_EQ(count(log_text(), "Failed to load help\\index.htm"), 1);
    EXPECT_TRUE(box->open) << "the box says the page is missing";
    EXPECT_NE(std::string(overlay().message_box_text).find("Failed to load help\\index.htm"), std::string::npos);
    EXPECT_EQ(app().window->requests().url, url);
    EXPECT_FALSE(keys->open);
    scene().scene_shutdown();
}

}  // namespace
