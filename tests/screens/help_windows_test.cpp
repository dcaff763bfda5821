// The keys window as a player reads it: every key is named once, with all its
// meanings by kind on that one entry.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "scene/gui/gui.h"
#include "screens/screens.h"

namespace {

// The text the keys window shows, built as the K key builds it.
std::string keys_window_text() {
    GuiWindow root;
    root.kind = kGuiMenuBar;  // in flight
    root.gui_open_window(keys_help_window_proc);
    GuiWindow* w = root.gui_find_window(keys_help_window_proc);
    if (!w) return "";
    for (int32_t i = 1; i <= w->child_count; ++i)
        if (const GuiControl* area = w->gui_child_at(i)->gui_find_control(kGuiTextArea))
            return area->text ? area->text : "";
    return "";
}

TEST(KeysWindow, NamesEveryKeyOnceWithItsMeaningsByKind) {
    const std::string text = keys_window_text();
    ASSERT_GT(text.size(), 1000u) << "the keys window shows its text";
    // An entry is "keys - meaning" at the start of a line; an indented line
    // goes on with the entry above it.
    std::map<std::string, std::string> entries;
    std::string last;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '_' || line.back() == ':') continue;
        if (line[0] == ' ') {
            ASSERT_FALSE(last.empty()) << "a continuation with no entry above: " << line;
            entries[last] += line;
            continue;
        }
        const size_t dash = line.find(" - ");
        ASSERT_NE(dash, std::string::npos) << "not an entry: " << line;
        last = line.substr(0, dash);
        EXPECT_EQ(entries.count(last), 0u) << last << " is listed twice:\n  " << entries[last] << "\n  " << line;
        entries[last] = line;
    }
    EXPECT_GT(entries.size(), 80u);
    // The keys whose meaning depends on the kind say which kind each meaning is for.
    struct Shared {
        const char* key;
        const char* meanings[4];
    } shared[] = {
        {"D", {"ballast tanks ( submarine )", "burner up ( balloon )", "Damage Tester", nullptr}},
        {"Shift + D", {"dock boat ( boat )", "( submarine )", "( balloon )", "Damage Tester"}},
        {"Control + S", {"save situation", "sweep wings", nullptr, nullptr}},
        {"G", {"gear", "running on/off ( hang glider, paraglider )", nullptr, nullptr}},
    };
    for (const Shared& s : shared) {
        ASSERT_EQ(entries.count(s.key), 1u) << s.key;
        for (const char* m : s.meanings) {
            if (!m) continue;
            EXPECT_NE(entries[s.key].find(m), std::string::npos) << s.key << ": " << m;
        }
    }
    EXPECT_EQ(entries.count("F8"), 1u);
}

}  // namespace
