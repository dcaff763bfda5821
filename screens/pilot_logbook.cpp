// The "Pilot's Logbook" window: picks, creates and deletes pilots, lists the
// flights of the pilot's logbook with their totals, and shows a medal for
// every five kills.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/key_file.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// The current pilot's logbook file is parsed line by line, and each entry goes through a callback
// into the list while the totals add up. Apart from closing, the buttons only open a message box
// tagged with one of these requests. When its answer comes back, the request decides whether a
// pilot is selected, created, replaced or deleted, and a change that succeeds reads the file
// again. That reading also sets the kill count from which the medals are drawn.
enum LogbookBox : int32_t { kSelectBox = 1, kCreateBox = 2, kDeleteBox = 3, kReplaceBox = 4 };
constexpr int32_t kKillsPerMedal = 5;
// Limits the hours as well as the kills and the score of a single line.
constexpr long kMaxCount = 1000000;
// The flight list's columns. The handwriting face is not of fixed pitch: the
// heading and every row are padded to the same column starts.
constexpr int kColumns = 6;
constexpr const char* kColumnNames[kColumns] = {"Date", "Airplane", "Time", "Kills", "Score", "Desc"};
// Spaces between cells when the face cannot be measured (no device yet).
constexpr const char* kUnmeasuredGap = "   ";
// A row never grows past what the list shows.
constexpr size_t kMaxRow = 2 * kGuiTextSize + 128;
constexpr const char* kFirstTotals = "Total Time       Kills       Score";

// The build handler fills the control pointers, and activate compares the active control with them
// to tell which button was pressed.
struct LogbookState {
    GuiControl* select = nullptr;
    GuiControl* create = nullptr;
    GuiControl* remove = nullptr;
    GuiControl* close = nullptr;
    GuiControl* name = nullptr;
    GuiControl* totals = nullptr;
    GuiControl* medal = nullptr;
    GuiWindow* flights = nullptr;
    // Set by refresh from the file; it stays zero when no logbook can be read, and then no medals
    // are drawn.
    int32_t total_kills = 0;
    float medal_time = 0;
    char pending_name[kPilotTextSize] = {};  // a name to create over an existing logbook
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next blank-separated word of the line, cut to `size`; `p` moves past it.
void next_word(const char*& p, char* out, size_t size) {
    while (is_blank(*p)) ++p;
    size_t n = 0;
    while (*p && !is_blank(*p)) {
        // One place is kept for the terminator. The rest of a long word is skipped, not left over,
        // so the next call starts at the next column: with size 4, "abcdef" gives "abc" and `p`
        // stands after the "f".
        if (n + 1 < size) out[n++] = *p;
        ++p;
    }
    out[n] = '\0';
}

// A count of the file as an int, held to a range no flight reaches so the totals cannot overflow.
int32_t bounded_count(const char* word) {
    // A word that is no number gives 0. One too large for a long comes back as the nearest limit
    // of long, which the clamp then cuts as well, so "2500000" gives 1000000.
    const long v = std::strtol(word, nullptr, 10);
    return static_cast<int32_t>(v < -kMaxCount ? -kMaxCount : v > kMaxCount ? kMaxCount : v);
}

int32_t saturating_add(int32_t a, int32_t b) {
    // The clamp on single lines does not bound the sum: 2148 flights of 1000000 each pass the
    // largest int. Adding in 64 bits lets the result be cut instead of overflowing.
    const int64_t sum = int64_t(a) + b;
    return static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

}  // namespace

// Joins the cells into one line of text, padding with spaces until the measured width reaches the
// next column's start. The heading and the flight rows both go through here with the same face,
// which is what lines them up. A null cell leaves its column blank, and cells past the last column
// are ignored.
void logbook_row(const BitmapFont* face, const char* const cells[], int count, char* out, size_t size) {
    if (!out || size == 0) return;
    int32_t width = 0, height = 0;
    // A face whose space has no width counts as unmeasured: padding would never come nearer to the
    // column start and would run on to the row limit.
    const bool measured = face && face->bitmap_font_text_extent(" ", width, height) && width > 0;
    std::string row;
    for (int i = 0; i < count && i < kColumns; ++i) {
        if (i > 0 && !measured) row += kUnmeasuredGap;
        if (i > 0 && measured) {
            // One space always separates two cells, even when the cell before has already run past
            // the column start. With a space 4 wide, a row 30 wide and a column starting at 50,
            // this space makes 34 and the loop adds four more.
            row += ' ';
            while (row.size() < kMaxRow && face->bitmap_font_text_extent(row.c_str(), width, height) &&
                   width < kLogbookColumnStart[i])
                row += ' ';
        }
        row += cells[i] ? cells[i] : "";
    }
    std::snprintf(out, size, "%s", row.c_str());
}

namespace {

void add_item(const LogbookEntry& e, void* context) {
    GuiWindow* list = static_cast<GuiWindow*>(context);
    // Without a list the row is dropped, but the parser has already counted the flight in the
    // totals.
    if (!list) return;
    char hours[16], kills[16], score[16];
    std::snprintf(hours, sizeof hours, "%4.2f", static_cast<double>(e.hours));
    std::snprintf(kills, sizeof kills, "%d", e.kills);
    std::snprintf(score, sizeof score, "%d", e.score);
    const char* cells[kColumns] = {e.date, e.vehicle, hours, kills, score, e.description};
    // The list cuts items to its own size.
    char item[kMaxRow];
    logbook_row(overlay().game_font, cells, kColumns, item, sizeof item);
    list->gui_add_list_item(item);
}

// Reads the file anew for the current pilot. The list and the kill count are cleared before the
// file is tried, so a pilot without a readable logbook shows no flights and no medals of the pilot
// before.
void refresh(LogbookState& b) {
    char text[kGuiTextSize];
    std::snprintf(text, sizeof text, "Pilot's Name : %s", pilot_record_name());
    if (b.name) b.name->gui_set_text(text);
    if (b.flights) b.flights->gui_clear_list();
    b.total_kills = 0;
    char path[kPilotTextSize + 16];
    LogbookTotals totals;
    if (!logbook_path(pilot_record_name(), path, sizeof path) || !read_logbook(path, add_item, b.flights, totals))
        return;
    b.total_kills = totals.kills;
    std::snprintf(text, sizeof text, "Total Time = %4.2f      Kills = %d       Score = %d",
                  static_cast<double>(totals.hours), totals.kills, totals.score);
    if (b.totals) b.totals->gui_set_text(text);
}

// The heading and the totals line share this look. The text is set from the left and not centred
// because the padding of logbook_row counts from the left edge.
GuiControl* field(GuiWindow& w, float x1, float y1, float x2, float y2, const char* text) {
    GuiControl* c = gui_add_control_at(w, x1, y1, x2, y2, kGuiLabel, text);
    c->gui_set_control_scheme(1);
    c->outlined = 0;
    c->filled = 1;
    c->centred = 0;
    c->left = 1;
    return c;
}

void build(GuiWindow& w, LogbookState& b) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-1.22f, -1.22f, 1.22f, 1.25f, kGuiDialog);
    w.gui_set_title("Pilot's Logbook");
    b.select = gui_add_control_at(w, -1.15f, -1.15f, -0.65f, -1.0f, kGuiPushButton, "Select Pilot");
    b.create = gui_add_control_at(w, -0.55f, -1.15f, -0.05f, -1.0f, kGuiPushButton, "Create Pilot");
    b.remove = gui_add_control_at(w, 0.05f, -1.15f, 0.55f, -1.0f, kGuiPushButton, "Delete Pilot");
    b.close = gui_add_control_at(w, 0.65f, -1.15f, 1.15f, -1.0f, kGuiPushButton, "Close");
    b.name = gui_add_control_at(w, -1.0f, 0.95f, 1.0f, 1.05f, kGuiLabel, "Pilot's Name :");
    char heading[kMaxRow];
    logbook_row(overlay().game_font, kColumnNames, kColumns, heading, sizeof heading);
    field(w, -1.1f, 0.8f, 1.1f, 0.9f, heading);
    b.flights = gui_add_child_at(w, -1.1f, -0.8f, 1.1f, 0.8f, kGuiListBox);
    b.totals = field(w, -1.1f, -0.9f, 1.1f, -0.8f, kFirstTotals);
    // Only holds the medal's picture: the control is hidden and placed far outside the window, and
    // draw_medals draws the picture itself.
    b.medal = gui_add_control_at(w, 100.0f, 100.0f, 100.1f, 100.1f, kGuiPicture);
    b.medal->visible = 0;
    (void)screens_load_picture_file("profiles\\graphics\\medal.dds", b.medal->picture);
    // Must follow the creation of the labels and the list, since refresh skips those that are
    // still null.
    refresh(b);
    w.gui_use_game_font();
    w.draw_hook = 1;
}

void draw_medals(GuiWindow&, LogbookState& b) {
    if (b.total_kills <= 0 || !b.medal || !b.medal->picture) return;
    // Running time for the medals' movement; it advances only in frames that draw them.
    b.medal_time += scene_proxy().frame_time;
    float W = 0, H = 0;
    screens_half_size(W, H);
    Overlay2D& o = overlay();
    if (o.device) o.device->set_transform(transform_world, Matrix());
    // Whole division drops the remainder: 4 kills show no medal, 14 show two.
    const int32_t medals = b.total_kills / kKillsPerMedal;
    for (int32_t i = 0; i < medals; ++i) {
        const float x = 0.5f - W + 0.25f * static_cast<float>(i);
        // Stops the row half a unit before the right edge, however many medals were earned. With W
        // at 1.5 the first stands at -1.0 and the eighth at 0.75; a ninth would end at 1.2, past
        // the limit of 1.0.
        if (x + 0.2f > W - 0.5f) break;
        // Each medal is one radian ahead of the one before, so they move as a wave. Only this edge
        // moves, by 0.05 either way; the other stays at H - 0.1, so the picture stretches a
        // little.
        const float y = H - 0.7f + 0.05f * std::sin(static_cast<float>(i) + b.medal_time);
        o.overlay_draw_picture(x, y, x + 0.2f, H - 0.1f, 0xFFFFFFFF, b.medal->picture);
    }
}

// Why a name cannot be a pilot's: it becomes the logbook's file name.
std::string pilot_name_fault(const char* name) {
    // The length is tested first so that the text can name the limit. When unsafe_name_reason
    // finds nothing either, the path not fitting its buffer is the one cause left for logbook_path
    // to refuse.
    if (name && std::strlen(name) > size_t(kPilotNameSize - 1))
        return "it is longer than " + std::to_string(kPilotNameSize - 1) + " characters";
    const char* why = unsafe_name_reason(name, kPilotNameSize - 1);
    return why ? why : "the logbook's path is too long";
}

// Makes the pilot's empty logbook and selects the pilot; when it cannot be
// made the pilot stays as it was and a message box over `w` says why.
bool create_logbook(GuiWindow& w, const char* name) {
    char path[kPilotTextSize + 16];
    // Holds the reason for a refused name and is used only if logbook_path fails; a failed save
    // puts its own reason in its place.
    std::string why = pilot_name_fault(name);
    bool ok = logbook_path(name, path, sizeof path);
    if (ok) {
        (void)make_folder("profiles");
        // Cleared so that a value found after a failed save does not stem from an earlier call,
        // such as the make_folder above.
        errno = 0;
        // Saving zero bytes also empties a logbook that is already there, so callers must have
        // asked before they come here with an existing name.
        ok = save_file_atomically(path, "", 0);
        if (!ok) why = errno ? std::strerror(errno) : "the file cannot be made there";
    }
    if (!ok) {
        log_printf("Logbook of %s cannot be created: %s", name ? name : "", why.c_str());
        const std::string text = "The logbook was not created:\n" + why;
        gui_message_box(gui_root(), &w, "Create New Pilot", text.c_str(), kMessageBoxMessage, 0, "");
        return false;
    }
    // Comes last, so the pilot changes only once the file exists.
    pilot_record_set_name(name);
    return true;
}

// Carries out what the answered box asked for. Cases that break have changed the pilot or the file
// and lead to the refresh at the end; cases that return leave the window as it was, some after
// opening a further box.
void answer(GuiWindow& w, LogbookState& b) {
    Overlay2D& o = overlay();
    // Only the answer 1 goes ahead; with any other nothing changes.
    if (o.message_box_answer != 1) return;
    const char* value = o.message_box_default_text;
    char path[kPilotTextSize + 16];
    switch (message_box_request()) {
    case kSelectBox:
        if (!logbook_path(value, path, sizeof path)) return;
        pilot_record_set_name(value);
        break;
    case kCreateBox:
        if (!logbook_path(value, path, sizeof path)) {
            const std::string why = pilot_name_fault(value);
            log_printf("Pilot \"%.60s\" not created: %s", value ? value : "", why.c_str());
            const std::string text = "That name cannot be a pilot's name:\n" + why + ".";
            gui_message_box(gui_root(), &w, "Create New Pilot", text.c_str(), kMessageBoxMessage, 0, "");
            return;
        }
        if (is_file(path)) {
            // Creating a pilot that exists would empty the logbook: ask first.
            const size_t n = strnlen(value, sizeof b.pending_name - 1);
            std::memcpy(b.pending_name, value, n);
            b.pending_name[n] = '\0';
            char text[kMessageBoxTextSize];
            std::snprintf(text, sizeof text, "%s has a logbook.\nEmpty it and start again?", b.pending_name);
            gui_message_box(gui_root(), &w, "Create New Pilot", text, kMessageBoxQuestion, kReplaceBox, "");
            return;
        }
        if (!create_logbook(w, value)) return;
        break;
    case kReplaceBox:
        if (!create_logbook(w, b.pending_name)) return;
        break;
    case kDeleteBox: {
        char backup[kKeyFileLineSize + 32];
        if (!logbook_path(pilot_record_name(), path, sizeof path)) return;
        // Deleting moves the file into the backup folder under the same name instead of erasing
        // it.
        std::snprintf(backup, sizeof backup, "profiles\\backup\\%s.txt", pilot_record_name());
        (void)make_folder("profiles\\backup");
        // The pilot stays selected when the logbook could not be moved away.
        if (!move_path(path, backup)) {
            log_printf("Logbook %s not moved to %s", path, backup);
            return;
        }
        pilot_record_set_name("");
        break;
    }
    default: return;
    }
    refresh(b);
}

// Apart from closing the window, this only asks; the work is done in answer when the box reports
// back.
void activate(GuiWindow& w, const LogbookState& b) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == b.select) {
        gui_message_box(gui_root(), &w, "Select Pilot", "Select Pilot Name", kMessageBoxFileListBare, kSelectBox,
                        "profiles\\*.txt");
    } else if (c == b.create) {
        gui_message_box(gui_root(), &w, "Create New Pilot", "Input Name of Pilot", kMessageBoxTextEntry, kCreateBox,
                        "New Pilot");
    } else if (c == b.remove) {
        // With no pilot selected there is nothing to delete, so no question is asked.
        if (pilot_record_name()[0])
            gui_message_box(gui_root(), &w, "Delete Selected Pilot", pilot_record_name(), kMessageBoxQuestion,
                            kDeleteBox, "");
    } else if (c == b.close) {
        w.open = 0;
    }
}

void command(GuiWindow& w, LogbookState& b, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w, b); break;
    case kGuiReactivated: refresh(b); break;
    case kGuiMessageBoxAnswer: answer(w, b); break;
    default: break;
    }
}

constexpr GuiWindowTable<LogbookState> kTable{.build = build, .draw = draw_medals, .command = command};

}  // namespace

// Takes five words from each line and leaves the rest as the description; blanks and tabs separate
// alike. "D V 1.5 7 200 Night run" gives 1.5 hours, 7 kills, a score of 200 and "Night run".
// Missing words read as empty, so a short line still counts as a flight with zeros.
void parse_logbook(const char* text, size_t size, void (*each)(const LogbookEntry&, void*), void* context,
                   LogbookTotals& totals) {
    totals = LogbookTotals{};
    KeyFileCursor cursor(text, size);
    while (!cursor.at_end()) {
        char line[kKeyFileLineSize];
        cursor.next_line(line);
        LogbookEntry e;
        const char* p = line;
        next_word(p, e.date, sizeof e.date);
        // A line without a first word is blank and is not counted as a flight.
        if (e.date[0] == '\0') continue;
        next_word(p, e.vehicle, sizeof e.vehicle);
        char word[32];
        next_word(p, word, sizeof word);
        // Hours that cannot be read count as none, and the line's other fields are kept.
        if (!key_file_number(word, e.hours, kMaxCount)) e.hours = 0;
        next_word(p, word, sizeof word);
        e.kills = bounded_count(word);
        next_word(p, word, sizeof word);
        e.score = bounded_count(word);
        while (is_blank(*p)) ++p;
        std::snprintf(e.description, sizeof e.description, "%s", p);
        ++totals.flights;
        totals.hours += e.hours;
        totals.kills = saturating_add(totals.kills, e.kills);
        totals.score = saturating_add(totals.score, e.score);
        // The callback may be null when only the totals are wanted. The entry lives for this call
        // only, so a callback must copy what it wants to keep.
        if (each) each(e, context);
    }
}

bool read_logbook(const char* path, void (*each)(const LogbookEntry&, void*), void* context, LogbookTotals& totals) {
    // Cleared before the file is tried, so a false return leaves zeros and not the caller's old
    // values.
    totals = LogbookTotals{};
    std::vector<uint8_t> bytes;
    if (!path || !is_file(path) || !read_file(path, bytes)) return false;
    parse_logbook(reinterpret_cast<const char*>(bytes.data()), bytes.size(), each, context, totals);
    return true;
}

int32_t pilot_logbook_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
