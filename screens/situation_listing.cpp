// The situation files as the windows list, start and name them.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/screen_commands.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/situation_file_local.h"
#include "screens/situation_windows_local.h"
#include "screens/situation_world.h"

namespace {
// Numbers the save window proposes, "%03d".
constexpr int kSituationNumbers = 1000;
// Height of the camera over a minimal situation's scenery, metres.
constexpr float kMinimalCameraHeight = 2000.0f;
}  // namespace

// Joins the parts with nothing between them, so a non-empty sub must end in its own separator and
// the extension must bring its dot.
std::string situation_path(const char* sub, const char* name, const char* extension) {
    return std::string(kSituationFolder) + sub + name + extension;
}

std::vector<std::string> situation_names(const char* sub) {
    std::vector<FolderEntry> files;
    (void)list_folder(situation_path(sub, "*", ".txt").c_str(), files, ListKind::files);
    std::vector<std::string> names;
    for (const FolderEntry& f : files) {
        // Hidden files are a save's temporaries, never a situation.
        if (f.name.empty() || f.name[0] == '.') continue;
        // Without a dot, find gives npos and substr keeps the whole name.
        names.push_back(f.name.substr(0, f.name.find('.')));
    }
    // Byte order suits the zero-padded numbers: 009 comes before 010.
    std::sort(names.begin(), names.end());
    return names;
}

// Loading comes first because it can refuse; the flight record, description and music then stay
// untouched and refusal holds the reason.
bool situation_start(const char* path, const char* name, std::string& refusal) {
    if (!situation_load(situation_world(), path, &refusal)) return false;
    pilot_record_begin_flight(name);
    std::snprintf(scene_proxy().flight_description, sizeof scene_proxy().flight_description, "%s", name);
    scene_proxy_play_random_music();
    App& a = app();
    // Only a start from the front end asks for the flight menu; clearing the flag keeps the next
    // start from asking again.
    if (a.front_end) {
        overlay().pending_screen_command = kScreenCommandFlightMenu;
        a.front_end = 0;
    }
    return true;
}

// Gives the lowest unused number, so gaps are filled: with 000 and 002 on disk it returns 1.
int situation_free_number() {
    for (int n = 0; n < kSituationNumbers; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Situation number %03d", n);
        if (!is_file(situation_path("", name, ".txt").c_str())) return n;
    }
    // Reached only when 000 to 999 all exist, so this 0 names an existing file.
    return 0;
}

// Leaves an existing path alone. False means either that or a failed write, and only the failed
// write is logged.
bool situation_write_minimal(const char* scenery, float west, float south, float east, float north) {
    const std::string path = situation_path("", scenery, ".txt");
    if (path_exists(path.c_str())) return false;
    std::string text;
    situation_put_word(text, scenery, "[scenery]");
    text += "\n";
    // The reader takes the camera entries by position, not by key, so east, north and altitude
    // must keep this order.
    situation_put_position(text, (west + east) / 2, "[camera_east]");
    situation_put_position(text, (south + north) / 2, "[camera_north]");
    situation_put_real(text, kMinimalCameraHeight, "[camera_alt]");
    // The reader pairs these words as the time and date entries. The fifth key it meets is "was"
    // instead of "[time_offset]", so it sets the camera alone and takes the clock from the
    // computer.
    text += "\n@\nThis situation was saved by the program\n";
    if (!save_file_atomically(path.c_str(), text.data(), text.size())) {
        log_printf("Failed to save %s", path.c_str());
        return false;
    }
    return true;
}

void situation_show_refusal(GuiWindow& w, const std::string& refusal) {
    const std::string text = "The situation cannot be flown:\n" + refusal;
    gui_message_box(gui_root(), &w, "Load Situation", text.c_str(), kMessageBoxMessage, 0, "");
}
