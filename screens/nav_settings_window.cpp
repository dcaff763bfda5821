// "Navigation Settings": the scenery's navaids listed by table index, one put
// on the active panel's ADF, NAV 1 or NAV 2 radio, the tuned frequencies and
// the DME distances of NAV 1 and NAV 2. The panel decides which navaid a radio
// takes (it needs the instrument); the window only shows what it accepted.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/vehicle_index.h"
#include "scene/gui/gui.h"
#include "screens/nav_settings_local.h"
#include "screens/display_window_local.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

constexpr float kMetresPerMile = 1852.0f;

// User slots: the three frequency fields (radio - 1), the two DME fields, the list.
enum Slot : int { kSlotAdf = 0, kSlotNav1, kSlotNav2, kSlotDme1, kSlotDme2, kSlotList };
constexpr int kRadios[3] = {1, 2, 3};  // the panel's numbers of its ADF, NAV 1 and NAV 2 radios
constexpr float kRowY[3] = {0.25f, 0.1f, -0.05f};
constexpr const char* kRowNames[3] = {"ADF", "NAV 1", "NAV 2"};

GuiControl* field(const GuiWindow& w, int slot) { return static_cast<GuiControl*>(w.user[slot].ptr); }

GuiControl* add_field(GuiWindow& w, float x1, float y1, float x2, float y2, const char* text) {
    GuiControl* c = gui_add_control_at(w, x1, y1, x2, y2, kGuiComboField, text);
    c->bold = 1;
    c->gui_control_set_colour(63, 63, 63, 191);
    c->gui_control_set_third_colour(255, 127, 0, 255);
    for (int k = 0; k < 3; ++k) c->hover_text[k] = 255;
    return c;
}

void add_label(GuiWindow& w, float y1, const char* text) {
    GuiControl* c = gui_add_control_at(w, -0.69f, y1, -0.49f, y1 + 0.1f, kGuiLabel, text);
    c->bold = 1;
    c->gui_control_set_third_colour(255, 255, 255, 255);
}

// The frequency a radio's field shows: the tuned navaid's, else none.
void show_tuned(GuiWindow& w, int row) {
    const NavaidRecord* table = navaids();
    int navaid = -1;
    char text[32] = "000.00";
    if (scene_proxy_tuned_navaid(navaid, kRadios[row]) && navaid >= 0 && navaid < navaid_count())
        nav_settings_frequency_text(table[navaid].frequency, text, sizeof text);
    if (GuiControl* c = field(w, kSlotAdf + row)) c->gui_set_text(text);
}

void build(GuiWindow& w) {
    display_build_frame(w, -0.73f, -0.4f, 0.63f, 0.48f, "Navigation Settings");
    for (int row = 0; row < 3; ++row) {
        const float y = kRowY[row];
        add_label(w, y, kRowNames[row]);
        w.user[kSlotAdf + row].ptr = add_field(w, -0.43f, y, -0.22f, y + 0.1f, "000.00");
        display_add_key(w, -0.16f, y, 0.1f, y + 0.1f, "<< Select");
        show_tuned(w, row);
    }
    add_label(w, -0.2f, "DME 1/2");
    w.user[kSlotDme1].ptr = add_field(w, -0.43f, -0.2f, -0.22f, -0.1f, "0.0 nm");
    w.user[kSlotDme2].ptr = add_field(w, -0.16f, -0.2f, 0.1f, -0.1f, "0.0 nm");
    display_add_key(w, -0.16f, -0.35f, 0.1f, -0.25f, "Reset");
    display_add_key(w, -0.69f, -0.35f, -0.2f, -0.25f, "Calibrate Gyro/ADF");
    GuiWindow* list = gui_add_child_at(w, 0.17f, -0.35f, 0.59f, 0.35f, kGuiListBox);
    w.user[kSlotList].ptr = list;
    const NavaidRecord* table = navaids();
    const int32_t n = navaid_count();
    char text[96];
    for (int32_t i = 0; i < n; ++i) {
        nav_settings_item_text(table[i], text, sizeof text);
        list->gui_add_list_item(text);
        if (GuiControl* item = list->gui_find_control_last(kGuiListItem)) item->font2 = 1;
    }
    w.draw_hook = 1;
}

// The row of the "<< Select" button released, -1 for another control.
int select_row(const GuiWindow& w) {
    const GuiControl* c = w.gui_active_control();
    if (!c || !c->text) return -1;
    for (int row = 0; row < 3; ++row)
        if (c->kind == kGuiPushButton && c->y1 == kRowY[row] && c->x1 == -0.16f) return row;
    return -1;
}

void activate(GuiWindow& w) {
    const GuiControl* c = w.gui_active_control();
    if (!c || !c->text || c->kind != kGuiPushButton) return;
    if (const int row = select_row(w); row >= 0) {
        const auto* list = static_cast<const GuiWindow*>(w.user[kSlotList].ptr);
        const int32_t navaid = list ? list->gui_selected_list_index() : -1;
        if (navaid < 0 || navaid >= navaid_count()) return;
        const NavaidRecord& n = navaids()[navaid];
        if (!std::isfinite(n.frequency)) {
            log_printf("Navaid %.23s has no frequency and is not tuned", n.name);
            return;
        }
        if (!scene_proxy_tune_navaid(navaid, kRadios[row])) return;
        char text[32];
        nav_settings_frequency_text(n.frequency, text, sizeof text);
        field(w, kSlotAdf + row)->gui_set_text(text);
    } else if (w.gui_active_control_is("Reset")) {
        scene_proxy_clear_navaid_tuning();
        for (int row = 0; row < 3; ++row) field(w, kSlotAdf + row)->gui_set_text("000.00");
    } else if (w.gui_active_control_is("Calibrate Gyro/ADF")) {
        scene_proxy_reset_course_selectors();
    }
}

void draw(GuiWindow& w) {
    char text[32];
    for (int k = 0; k < 2; ++k) {
        float metres = 0;
        const bool reads = scene_proxy_navaid_reading(metres, kRadios[k + 1]);
        nav_settings_dme_text(reads, metres, text, sizeof text);
        if (GuiControl* c = field(w, kSlotDme1 + k)) c->gui_set_text(text);
    }
}

}  // namespace

void nav_settings_frequency_text(float frequency, char* out, size_t size) {
    if (!std::isfinite(frequency)) std::snprintf(out, size, "000.00");
    else std::snprintf(out, size, "%6.2f", double(frequency));
}

void nav_settings_dme_text(bool reads, float metres, char* out, size_t size) {
    if (reads && std::isfinite(metres)) std::snprintf(out, size, "%3.1f nm", double(metres / kMetresPerMile));
    else std::snprintf(out, size, "0.0 nm");
}

void nav_settings_item_text(const NavaidRecord& n, char* out, size_t size) {
    const char* kind = n.type == kNavaidAdf ? "ADF" : n.type == kNavaidVor ? "VOR" : n.type == kNavaidIls ? "ILS" : "---";
    // A frequency that is not a number shows as none; the item stays so that
    // the list's indexes remain the table's.
    const double f = std::isfinite(n.frequency) ? double(n.frequency) : 0.0;
    std::snprintf(out, size, "%s  %.23s  %06.2f", kind, n.name, f);
}

int32_t nav_settings_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window); break;
    case kGuiActivate: activate(window); break;
    case kGuiDrawHook: draw(window); break;
    default: break;
    }
    return 0;
}
