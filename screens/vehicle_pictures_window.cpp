// The vehicle pictures window: a full-screen grid of the installed vehicles'
// pictures, two rows of seven, filtered by seven category buttons and slid
// sideways by two arrows. Resting on a picture shows the vehicle's
// description, configuration and elements; pressing it puts that vehicle at
// the camera in place of the current one. "Remove Vehicle" takes the current
// vehicle away.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/neighbours.h"
#include "app/faces/net_session.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/vehicle_windows_local.h"

namespace {

// Shows fourteen entries at a time from one of seven lists of positions in the vehicle type table,
// and acts on what is hovered or pressed. build lays out the controls and sorts the table into the
// lists; after that update does one thing per call: run a slide, refill the pictures or follow the
// pointer. Arrows and category buttons only set fields of PicturesWindow, which slide and
// refresh_pictures carry out on later updates. The caption of a picture doubles as its state: it
// names the vehicle whose picture was last asked for, and the hover and press code read the name
// back from it.
constexpr int kColumns = 7;
constexpr int kPictures = 2 * kColumns;
constexpr const char* kEmpty = "Empty";
constexpr const char* kRemoveCaption = "Remove\nVehicle";
constexpr int kTextSize = 16384;

struct Category {
    const char* caption;
    int32_t bitmap;
};
// Row j belongs to category j + 1, the number vehicle_category returns, so the order here must
// match its cases. All Types has to stay last, because build_lists puts each vehicle into the last
// list.
const Category kCategories[kVehicleCategories] = {
    {"Fixed Wing", 247}, {"Rotary Wing", 254}, {"Marine", 251}, {"Land", 249},
    {"Flex wing", 253},  {"Balloon", 250},     {"All Types", 262},
};

struct PicturesWindow {
    // Geometry of this build, toolkit units.
    float x0 = 0, y0 = 0, w = 0, h = 0, m = 0, sx = 0, sy = 0;
    std::vector<int> lists[kVehicleCategories];  // index positions by category
    // List position shown by the top left picture. Positions run down a column before moving
    // right, so two of them make one column.
    int scroll = 0;
    float offset = 0;  // 0..1 of a slide
    // List positions a slide moves by: 2 is one column, 12 is six.
    int step = 2;
    // Growth of offset per second: at 1 a slide takes a second, while a pressed arrow, at 4 and
    // starting from 0.2, is done in 0.2 s.
    float speed = 1;
    // update tests these in the order forward, back, refresh, so pictures are refilled only when
    // no slide is running.
    bool forward = false, back = false, refresh = true;
    int hovered = 0;  // 1-based control index, 0 none
    // Grid order, top row first: pictures[7] is the left end of the second row. slide rotates the
    // pointers within a row, so the order in which the window got its controls says nothing of
    // their columns later.
    GuiControl* pictures[kPictures] = {};
    GuiControl* buttons[kVehicleCategories] = {};
    GuiControl* left_arrow = nullptr;
    GuiControl* right_arrow = nullptr;
    GuiControl* remove = nullptr;
    GuiWindow* description = nullptr;
    GuiWindow* configuration = nullptr;
    GuiWindow* elements = nullptr;
};

// The filter chosen last, kept for the run: clamped, as anything may have set it.
int shown_category() { return std::clamp(window_choices().vehicle_pictures_category, 1, kVehicleCategories); }

const std::vector<int>& current_list(PicturesWindow& ui) { return ui.lists[shown_category() - 1]; }
int list_length(PicturesWindow& ui) { return static_cast<int>(current_list(ui).size()); }

float column_x(PicturesWindow& ui, int column) { return ui.x0 + static_cast<float>(column) * (2 * ui.m + ui.w); }

void place_picture(PicturesWindow& ui, GuiControl& c, float x1) {
    c.x1 = x1;
    c.x2 = x1 + ui.w;
}

GuiControl* add_picture(GuiWindow& w, float x1, float y1, float x2, float y2, const char* caption) {
    GuiControl* c = gui_add_control_at(w, x1, y1, x2, y2, kGuiPicture, caption);
    c->hit_enabled = 1;
    c->hover_sensitive = 1;
    return c;
}

void build_lists(PicturesWindow& ui) {
    for (std::vector<int>& l : ui.lists) l.clear();
    const VehicleTypeEntry* types = vehicle_types();
    // The count lives in the shared scene proxy, so it is held to the slots of the table before it
    // serves as a loop bound.
    const int n = std::clamp(scene_proxy().vehicle_type_count, 0, kVehicleTypeSlots);
    for (int i = 0; i < n; ++i) {
        const int c = vehicle_category(types[i].type);
        // Categories 1 to 6 go to lists 0 to 5. A type for which vehicle_category returns 0
        // appears under All Types alone.
        if (c >= 1 && c < kVehicleCategories) ui.lists[c - 1].push_back(i);
        ui.lists[kVehicleCategories - 1].push_back(i);
    }
}

void build(GuiWindow& w, PicturesWindow& ui) {
    float sx = 0, sy = 0;
    screens_half_size(sx, sy);
    ui.sx = sx, ui.sy = sy;
    // A column takes w + 2m = 0.24 sx, so seven of them run from -0.825 sx to 0.815 sx. The gap of
    // 2m lets a hovered picture grow by m on each side without touching its neighbour.
    ui.x0 = -0.825f * sx, ui.y0 = 0.75f * sy, ui.w = 0.2f * sx, ui.h = 0.2f * sy, ui.m = 0.02f * sx;
    // A rebuild must end a slide in progress and forget the hovered index: a stale one would make
    // follow_pointer shrink a new control that was never enlarged.
    ui.scroll = 0, ui.offset = 0, ui.step = 2, ui.speed = 1;
    ui.forward = ui.back = false, ui.refresh = true, ui.hovered = 0;
    w.gui_clear_window();
    w.open = 1;
    w.gui_init_window(-sx, -sy, sx, sy, kGuiDialog);
    GuiControl* panel = gui_add_control_at(w, -0.98f * sx, -0.9f * sy, 0.98f * sx, 0.85f * sy, kGuiPanel);
    panel->gui_control_set_colour(0, 128, 255, 128);
    GuiControl* close = gui_add_control_at(w, 0.92f * sx, 0.78f * sy, 0.96f * sx, 0.83f * sy, kGuiCloseButton);
    close->gui_control_set_colour(255, 255, 0, 192);
    close->hover_sensitive = 1;
    for (const auto& [text, y1, y2] : {std::tuple{"Press image to select your vehicle", 0.8f, 0.82f},
                                       std::tuple{"Press image to select type of vehicle", -0.87f, -0.85f}}) {
        GuiControl* l = gui_add_control_at(w, -0.95f * sx, y1 * sy, 0.95f * sx, y2 * sy, kGuiLabel, text);
        l->bold = 1;
        l->gui_control_set_third_colour(255, 255, 255, 255);
    }
    ui.remove = add_picture(w, 0.8f * sx, -0.8f * sy, 0.95f * sx, -0.6f * sy, kRemoveCaption);
    ui.remove->multi_line = 1;
    (void)screens_load_picture(kPictureRemoveVehicle, ui.remove->picture);
    ui.description = gui_add_prose_at(w, -0.95f * sx, -0.55f * sy, -0.1f * sx, 0.25f * sy);
    ui.configuration = gui_add_child_at(w, -0.05f * sx, -0.55f * sy, 0.45f * sx, 0.25f * sy, kGuiTextView);
    ui.elements = gui_add_child_at(w, 0.5f * sx, -0.55f * sy, 0.95f * sx, 0.25f * sy, kGuiTextView);
    // The arrows keep a fixed width of 0.15 units, 0.1 in from the screen's edge; unlike the other
    // controls they do not widen with sx.
    ui.left_arrow = add_picture(w, 0.1f - sx, 0.4f * sy, 0.25f - sx, 0.65f * sy, "<");
    ui.right_arrow = add_picture(w, sx - 0.25f, 0.4f * sy, sx - 0.1f, 0.65f * sy, ">");
    for (GuiControl* a : {ui.left_arrow, ui.right_arrow}) {
        a->gui_control_set_text_colour(255, 255, 0, 192);
        a->outlined = 0;
    }
    for (int i = 0; i < kPictures; ++i) {
        const int c = i % kColumns, r = i / kColumns;
        const float y2 = ui.y0 - static_cast<float>(r) * (2 * ui.m + ui.h);
        ui.pictures[i] = add_picture(w, column_x(ui, c), y2 - ui.h, column_x(ui, c) + ui.w, y2, kEmpty);
        ui.pictures[i]->gui_control_set_third_colour(255, 255, 0, 255);
        ui.pictures[i]->hover_text[0] = ui.pictures[i]->hover_text[1] = ui.pictures[i]->hover_text[2] = 255;
        ui.pictures[i]->gui_set_text("");
    }
    for (int j = 0; j < kVehicleCategories; ++j) {
        // The pitch is 2.5m + w = 0.25 sx, so the seventh button ends at 0.75 sx, short of the
        // Remove Vehicle picture at 0.8 sx.
        const float x1 = -0.95f * sx + static_cast<float>(j) * (2.5f * ui.m + ui.w);
        ui.buttons[j] = add_picture(w, x1, -0.8f * sy, x1 + ui.w, -0.6f * sy, kCategories[j].caption);
        (void)screens_load_picture(kCategories[j].bitmap, ui.buttons[j]->picture);
    }
    build_lists(ui);
    w.update = 1;
}

// The vehicle a picture shows now: its index position, -1 past the list.
int vehicle_of_picture(PicturesWindow& ui, int i) {
    const int p = picture_list_position(ui.scroll, i);
    return p >= 0 && p < list_length(ui) ? current_list(ui)[static_cast<size_t>(p)] : -1;
}

// Reloads only the controls whose caption differs from the vehicle they should show. After a full
// one-column slide the rotated controls already carry the right names, so just the column that
// came round, two pictures, is loaded.
void refresh_pictures(PicturesWindow& ui) {
    const VehicleTypeEntry* types = vehicle_types();
    for (int i = 0; i < kPictures; ++i) {
        GuiControl& c = *ui.pictures[i];
        const int v = vehicle_of_picture(ui, i);
        const char* caption = v >= 0 ? types[v].name : kEmpty;
        if (std::strcmp(c.text ? c.text : "", caption) != 0) {
            (void)screens_load_picture_file(nullptr, c.picture);  // releases it
            if (v >= 0) {
                char path[128];
                std::snprintf(path, sizeof path, "vehicles\\%s\\vehicle.jpg", caption);
                (void)screens_load_picture_file(path, c.picture);
            }
            c.gui_set_text(caption);
        }
        // Done for unchanged captions too: a slide can leave a control outside the grid, and this
        // brings it back to its column.
        place_picture(ui, c, column_x(ui, i % kColumns));
    }
    ui.refresh = false;
}

// A slide moves the pictures by half a step of columns; at its end the
// pictures take their new places (each keeping its texture) and the scroll
// moves within the category's list.
void slide(PicturesWindow& ui, bool forward) {
    // Capped at 1 so that a long frame cannot carry the pictures past their end position.
    ui.offset = std::min(1.0f, ui.offset + ui.speed * scene_proxy().frame_time);
    // Two list positions make a column, hence the 0.5: step 12 at offset 0.5 shifts by three
    // columns, to the left when going forward.
    const float shift = (forward ? -1.0f : 1.0f) * ui.offset * 0.5f * static_cast<float>(ui.step);
    for (int i = 0; i < kPictures; ++i)
        place_picture(ui, *ui.pictures[i], ui.x0 + (static_cast<float>(i % kColumns) + shift) * (2 * ui.m + ui.w));
    if (ui.offset < 1) return;
    // Forward by one column, the control of column 1 becomes row[0] and that of column 0 wraps
    // round to row[6]. Back by six columns rotates by 7 - 6 = 1, which takes the control of column
    // 0 to column 6, where the slide has just moved it.
    const int columns = ui.step / 2 % kColumns;
    for (int r = 0; r < 2; ++r) {
        GuiControl** row = ui.pictures + r * kColumns;
        if (forward) std::rotate(row, row + columns, row + kColumns);
        else std::rotate(row, row + (kColumns - columns) % kColumns, row + kColumns);
    }
    ui.offset = 0;
    ui.scroll = slide_scroll(ui.scroll, ui.step, list_length(ui), forward);
    // With both flags down the next update refills the pictures. If the pointer still rests on an
    // arrow, follow_pointer starts another slide after that.
    ui.forward = ui.back = false;
    ui.refresh = true;
}

// A negative amount undoes an earlier positive one, so the calls must pair up. Index 0, meaning
// nothing hovered, and an index beyond the controls change nothing.
void grow(GuiWindow& w, int index, float by) {
    if (index < 1 || index > w.control_count) return;
    GuiControl* c = w.gui_control_at(index);
    c->x1 -= by, c->y1 -= by, c->x2 += by, c->y2 += by;
}

// A vehicle's three files, each with its word when missing.
void show_files(PicturesWindow& ui, const char* name) {
    // One buffer serves all four reads, so the tests of text[0] count on read_text_file leaving it
    // empty when a file gives nothing; otherwise the text of the file before would be shown again.
    std::vector<char> text(kTextSize);
    char path[128];
    std::snprintf(path, sizeof path, "vehicles\\%s\\readme.txt", name);
    read_text_file(path, text.data(), kTextSize);
    if (!text[0]) std::snprintf(text.data(), kTextSize, "%s :\n\nNo description found", name);
    ui.description->gui_set_text(text.data());
    std::snprintf(path, sizeof path, "vehicles\\%s\\vehicle.cfg", name);
    read_text_file(path, text.data(), kTextSize);
    ui.configuration->gui_set_text(text.data());
    std::snprintf(path, sizeof path, "vehicles\\%s\\components.cfg", name);
    read_text_file(path, text.data(), kTextSize);
    // components.cfg has no pane of its own: it follows vehicle.cfg in the configuration pane.
    if (text[0]) ui.configuration->gui_append_text(text.data());
    std::snprintf(path, sizeof path, "vehicles\\%s\\elements.cfg", name);
    read_text_file(path, text.data(), kTextSize);
    if (!text[0]) std::snprintf(text.data(), kTextSize, "%s :\n\nNo elements found", name);
    ui.elements->gui_set_text(text.data());
}

// Searches by pointer because slide reorders the array. Arrows, buttons and a null control give
// -1.
int picture_index(PicturesWindow& ui, const GuiControl* c) {
    for (int i = 0; i < kPictures; ++i)
        if (ui.pictures[i] == c) return i;
    return -1;
}

void follow_pointer(GuiWindow& w, PicturesWindow& ui) {
    const int hovered = w.hovered_control;
    // Only a change of control gets in here, so a vehicle's files are read once per visit of the
    // pointer and not at each update.
    if (hovered != ui.hovered) {
        screens_click();
        grow(w, ui.hovered, -ui.m);
        grow(w, hovered, ui.m);
        ui.hovered = hovered;
        const GuiControl* c = hovered ? w.gui_control_at(hovered) : nullptr;
        if (c && picture_index(ui, c) >= 0 && c->text && std::strcmp(c->text, kEmpty) != 0) show_files(ui, c->text);
    }
    // Looked at even without a change, so a pointer left on an arrow keeps starting one-column
    // slides until the end of the list.
    const GuiControl* c = hovered ? w.gui_control_at(hovered) : nullptr;
    if (c == ui.left_arrow && ui.scroll >= 1) ui.back = true, ui.step = 2, ui.speed = 1;
    else if (c == ui.right_arrow && ui.scroll < list_length(ui) - 2) ui.forward = true, ui.step = 2, ui.speed = 1;
}

void update(GuiWindow& w, PicturesWindow& ui) {
    if (ui.forward) slide(ui, true);
    else if (ui.back) slide(ui, false);
    else if (ui.refresh) refresh_pictures(ui);
    else follow_pointer(w, ui);
}

// The vehicle pressed, once its folder is known to be there: the current
// vehicle makes way (a full table has room then) and the new one is put at
// the camera and seated. The other players hear of both.
void choose_vehicle(const char* name) {
    if (!name || std::strcmp(name, kEmpty) == 0 || !name[0]) return;
    char folder[128];
    std::snprintf(folder, sizeof folder, "vehicles\\%s", name);
    // Both checks come before the removal, so a name that fails them does not cost the player the
    // current vehicle.
    if (!find_vehicle_type(name) || !is_directory(folder)) {
        log_printf("Vehicle picture %.60s: no such vehicle folder", name);
        return;
    }
    remove_player_vehicle_telling_peers();
    if (!scene_proxy_add_vehicle_at_camera(name)) return;
    if (Vehicle* v = player_vehicle()) neighbours().net->net_send_new_vehicle(*v);
}

// Pressing an arrow starts a fast slide of six columns, where hovering moves one. An arrow at its
// limit matches none of the later branches and starts nothing: with 20 vehicles the right arrow
// works at scroll 7 but not at 8.
void activate(GuiWindow& w, PicturesWindow& ui) {
    const GuiControl* c = w.gui_active_control();
    if (c == ui.left_arrow && ui.scroll > 0) {
        ui.back = true, ui.offset = 0.2f, ui.step = 12, ui.speed = 4;
    } else if (c == ui.right_arrow && ui.scroll < list_length(ui) - 12) {
        ui.forward = true, ui.offset = 0.2f, ui.step = 12, ui.speed = 4;
    } else if (c == ui.remove) {
        remove_player_vehicle_telling_peers();
    } else if (const int i = picture_index(ui, c); i >= 0) {
        choose_vehicle(c->text);
    } else {
        for (int j = 0; j < kVehicleCategories; ++j)
            if (c && c == ui.buttons[j]) window_choices().vehicle_pictures_category = j + 1, ui.scroll = 0, ui.refresh = true;
    }
    // Takes the enlargement off before a slide or refill sets x1 and x2 to the plain width;
    // shrinking afterwards would leave the control too small. With hovered at 0, follow_pointer
    // enlarges it afresh once the pictures have settled.
    grow(w, ui.hovered, -ui.m);
    ui.hovered = 0;
}

void command(GuiWindow& w, PicturesWindow& ui, int32_t message) {
    if (message == kGuiActivate) activate(w, ui);
}

constexpr GuiWindowTable<PicturesWindow> kTable{.build = build, .update = update, .command = command};

}  // namespace

// Returns a 1-based row of kCategories, or 0 for a type without a button of its own: 9 gives 2,
// Rotary Wing, and 14 gives 0.
int vehicle_category(uint8_t stored_type) {
    switch (stored_type) {
    case 3: case 4: case 5: return 1;          // ultralight, glider, airplane
    case 8: case 9: return 2;                  // autogyro, helicopter
    case 11: case 12: return 3;                // boat, submarine
    case 10: return 4;                         // car
    case 1: case 2: case 6: case 7: return 5;  // hang glider, para glider, trike, paraplane
    case 13: return 6;                         // balloon
    default: return 0;
    }
}

// Fills the grid column by column: with scroll 4, picture 9 (third column, second row) shows
// position 4 + 2 * 2 + 1 = 9. The 7 must equal kColumns, and the factor 2 is the number of rows.
int picture_list_position(int scroll, int picture) { return scroll + 2 * (picture % 7) + picture / 7; }

// Going forward stops at list_length - step: with 20 vehicles, a step of 12 from scroll 4 ends at
// min(16, 8) = 8. The outer max keeps a list shorter than the step at 0.
int slide_scroll(int scroll, int step, int list_length, bool forward) {
    if (!forward) return std::max(0, scroll - step);
    return std::max(0, std::min(scroll + step, list_length - step));
}

int32_t vehicle_pictures_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
