// The cockpit panel: its feeds, loading and unloading, the per-frame update,
// mouse picks and knob drags, the display windows and editing.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "cockpit/cockpit_local.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/mesh_node.h"
#include "scene/visual_node.h"

namespace {

// The shared values every feed reads until a binder points it elsewhere.
const uint8_t kZeroByte = 0;
const int32_t kZeroInt = 0;
const float kZeroFloat = 0;
const char kEmptyText[1] = {};

// Farthest distance at which a panel is drawn, metres.
constexpr float kPanelDrawDistance = 50;
// Material specular cap while instruments load.
constexpr float kInstrumentSpecular = 0.25f;

// Whole degrees of an angle for the knob texts: truncated, 360 added below 0.
int knob_degrees(float radians) {
    float d = radians * kDegreesPerRadian;
    // Converting a non-finite or huge float to int is undefined, so such angles become 0 before
    // the cast.
    if (!std::isfinite(d) || std::fabs(d) > 1.0e6f) d = 0;
    int whole = static_cast<int>(d);
    // One turn at most is added, so the angle has to arrive wrapped. -1.5 degrees truncates to -1
    // and gives 359, while -0.2 truncates to 0 and stays 0.
    if (whole < 0) whole += 360;
    return whole;
}

// A knob's angle is built from its previous value, so a NaN let in once would stay for good; it
// restarts from 0 instead.
float wrap_knob(float a) { return std::isfinite(a) ? wrap_angle(a) : 0.0f; }

// Loads with mip-maps off and specular capped, as instrument faces want.
struct InstrumentLoadState {
    App& a = app();
    // Initialised before the constructor's body clears the setting, so it holds the caller's
    // value. It reads a, which therefore has to be declared first.
    uint8_t mipmaps = a.use_mipmaps;
    InstrumentLoadState() {
        a.use_mipmaps = 0;
        a.max_specular = kInstrumentSpecular;
    }
    // Runs on every way out of the scope. The mip-map setting returns to its saved value, but the
    // specular cap is put to 1 and not to what it was.
    ~InstrumentLoadState() {
        a.use_mipmaps = mipmaps;
        a.max_specular = 1.0f;
    }
};

// The surface flag matters for the radar and the autopilot alone, which have a marine and an
// aircraft window. A type without a window gives null.
GuiWindowProc window_proc(int type, bool surface) {
    const DisplayWindowProcs& t = display_window_procs();
    switch (type) {
        case kTypeDgMap: return t[DisplayKind::map];
        case kTypeDgGps: return t[DisplayKind::gps];
        case kTypeDgRadar: return t[surface ? DisplayKind::marine_radar : DisplayKind::mfd_radar];
        case kTypeDgHud: return t[DisplayKind::hud];
        case kTypeDgAp: return t[surface ? DisplayKind::marine_autopilot : DisplayKind::aviation_autopilot];
        case kTypeDgNav: return t[DisplayKind::nav_settings];
        case kTypeDgEcho: return t[DisplayKind::echo_sounder];
        case kTypeDll: return t[DisplayKind::plugin];
        default: return nullptr;
    }
}

}  // namespace

// The table belongs to the current run. window_proc reads it while a panel loads, so its entries
// have to be filled before that.
DisplayWindowProcs& display_window_procs() { return current_run().part<DisplayWindowProcs>(); }

Panel* cockpit_panel_construct() { return new CockpitPanel; }

CockpitPanel::CockpitPanel() { panel_reset_feeds(); }

CockpitPanel::~CockpitPanel() { panel_unload(); }

// Gives each slot the address of a constant of its own kind, so a feed nobody has bound reads as
// zero or empty text and readers need no null test.
void CockpitPanel::panel_reset_feeds() {
    for (int i = 0; i < kPanelFeedCount; ++i) {
        switch (panel_feed_kind(i)) {
            case FeedKind::byte: feeds.entry[i] = &kZeroByte; break;
            case FeedKind::integer: feeds.entry[i] = &kZeroInt; break;
            case FeedKind::number: feeds.entry[i] = &kZeroFloat; break;
            case FeedKind::text: feeds.entry[i] = kEmptyText; break;
        }
    }
}

// Keeps the address and not the value, so what is bound has to live until the slot is rebound or
// the feeds are reset. A bad slot, a null or a kind that differs from the slot's is refused and
// the earlier binding stays.
bool CockpitPanel::panel_bind(int slot, const void* value, FeedKind kind) {
    if (slot < 0 || slot >= kPanelFeedCount || !value || panel_feed_kind(slot) != kind) return false;
    feeds.entry[slot] = value;
    return true;
}

// This and the three binders below take the kind from the pointer's type and drop the result, so a
// mismatched slot simply keeps what it had.
void CockpitPanel::panel_bind_feed(int slot, const float* value) { (void)panel_bind(slot, value, FeedKind::number); }

void CockpitPanel::panel_bind_text_feed(int slot, const char* text) { (void)panel_bind(slot, text, FeedKind::text); }

void CockpitPanel::panel_bind_byte_feed(int slot, const uint8_t* value) { (void)panel_bind(slot, value, FeedKind::byte); }

void CockpitPanel::panel_bind_int_feed(int slot, const int32_t* value) { (void)panel_bind(slot, value, FeedKind::integer); }

bool CockpitPanel::panel_load_under_frame(const char* name, SceneFrame* parent) {
    std::snprintf(folder, sizeof folder, "%s", name ? name : "");
    return panel_load_under(parent);
}

bool CockpitPanel::panel_load(const char* name) {
    // A reload may pass the panel's own folder buffer. Comparing the pointers avoids printing the
    // buffer onto itself, which is undefined for snprintf.
    if (name != folder) std::snprintf(folder, sizeof folder, "%s", name ? name : "");
    return panel_load_under(nullptr);
}

// Both loaders end here. The old panel is dropped first, because read_panel_cfg writes instrument
// pointers from index 0 without freeing what was there. Dropping it also resets the feeds, so
// binders have to run after the load.
bool CockpitPanel::panel_load_under(SceneFrame* parent) {
    panel_unload();
    // Taken once per load: the windows opened below, and those added later, choose their marine or
    // aircraft form by this copy.
    surface = scene_proxy().surface_panel;
    if (!scene_frame_create_child(parent, frame, folder)) return false;
    // The name is checked before a path is made from it. The frame already exists by then; a
    // refusal leaves it without instruments until the next unload.
    if (!is_safe_name(folder, kPanelFolderSize - 1)) {
        log_printf("Bad panel folder \"%s\"", folder);
        return false;
    }
    char path[2 * kPanelWordSize];
    std::snprintf(path, sizeof path, "panels\\%s", folder);
    scene_proxy_prefix_vehicle_folder(path, sizeof path);
    if (!read_panel_cfg(path)) return false;

    frame->scene_frame_set_position(x, y, z);
    frame->scene_frame_set_rotation(beta, alfa, gama);
    frame->max_distance = kPanelDrawDistance;
    {
        // Lives to the end of this block, so the lowered settings cover the panel model and the
        // instruments but not the display windows opened further down.
        InstrumentLoadState state;
        MeshNode* model = nullptr;
        if (mesh_node_create_child(frame, model) == 0) {
            model->scene_frame_scale(scale, scale, scale);
            model->scene_frame_translate_local(xpos, ypos, zpos);
            char model_path[3 * kPanelWordSize];
            std::snprintf(model_path, sizeof model_path, "%s\\panel.x", path);
            // A panel without a model file is accepted silently. One that fails to load is logged,
            // and the load goes on either way.
            if (path_exists(model_path) && !model->mesh_node_load(model_path)) log_printf("Failed to load %s", model_path);
        }
        for (int i = 0; i < count; ++i) load_instrument(*instruments[i], frame, this);
    }
    if (visual_node_create_child(frame, readout_node) == 0) {
        readout_node->scene_frame_set_position(0, 0, -0.01f * scale);
        readout_node->radius = 25;
        readout_node->user_data = this;
        readout_node->render_callback = draw_panel_readouts;
    }
    frame->scene_frame_compute_radius();

    // -1 marks a slot as free. panel_open_display hands the slots out first come, first served, so
    // the order of instruments in panel.cfg decides which one becomes NAV1.
    adf_slot = ils_slot = nav1_slot = nav2_slot = -1;
    display_count = readout_count = 0;
    for (int i = 0; i < count; ++i) panel_open_display(i);
    panel_read_effects_cfg(frame, path);
    return true;
}

void CockpitPanel::close_display_windows() {
    for (int k = 0; k < display_count; ++k) {
        GuiWindow* w = display_windows[k];
        if (!w) continue;
        // The procedure hears of the close while its window still exists, so it can let go of what
        // it holds there before the delete.
        if (w->procedure) w->gui_send(kGuiClose);
        delete w;
        display_windows[k] = nullptr;
    }
    display_count = 0;
}

// Brings the panel back to its unloaded state, for the destructor and at the start of each load.
// Resetting the feeds means no slot keeps an address from a binder of the previous panel.
void CockpitPanel::panel_unload() {
    panel_reset_feeds();
    for (int i = 0; i < count; ++i) {
        delete instruments[i];
        instruments[i] = nullptr;
    }
    close_display_windows();
    readout_node = nullptr;  // a child of the frame
    scene_frame_release(frame);
    count = readout_count = 0;
    picked_instrument = picked_type = picked_display = 0;
    picked_text[0] = '\0';
    for (int32_t& d : display_instrument) d = 0;
}

void CockpitPanel::panel_update() {
    // Cleared before the visibility test, so a hidden or disabled panel leaves no reception from
    // an earlier frame, and the hub's three values stay at -1.
    navaid_reception() = NavaidReception{};
    SceneProxy& hub = scene_proxy();
    hub.panel_navaid_state[0] = hub.panel_navaid_state[1] = hub.panel_navaid_state[2] = -1;
    if (!frame || !frame->enabled || !frame->visible) return;
    for (int i = 0; i < count; ++i) {
        Instrument& in = *instruments[i];
        // An instrument whose frame is hidden or disabled is not updated.
        if (in.frame && in.frame->enabled && in.frame->visible) instrument_update(in);
    }
    for (int k = 0; k < display_count; ++k) {
        if (display_windows[k]) gui_update_windows(*display_windows[k]);
    }
    const NavaidReception& r = navaid_reception();
    // Copied last, once the instruments and windows have had their turn at the shared reception
    // record.
    hub.panel_navaid_state[0] = r.ndb;
    hub.panel_navaid_state[1] = r.vor;
    hub.panel_navaid_state[2] = r.ils;
}

bool CockpitPanel::panel_pick(int px, int py, uint32_t) {
    if (!frame) {
        panel_unpick();
        return false;
    }
    Vec3 direction, origin;
    (void)scene_proxy_pick_ray(direction, origin, px, py, frame->parent != nullptr);
    return panel_pick_ray(origin, direction);
}

// Drops the previous pick, then tries the display windows before the instruments. The first hit in
// list order wins; the distance along the ray is not compared.
bool CockpitPanel::panel_pick_ray(const Vec3& origin, const Vec3& direction) {
    panel_unpick();
    for (int k = 0; k < display_count; ++k) {
        GuiWindow* w = display_windows[k];
        if (w && w->gui_window_ray_down(origin, direction)) {
            const int i = display_instrument[k];
            picked_type = i >= 0 && i < count ? instruments[i]->type : 0;
            // Picks are stored 1-based so that 0 can mean none: window 0 is kept as 1, and
            // panel_drag_ray subtracts the 1 again.
            picked_display = k + 1;
            picked_control = picked_type;
            return true;
        }
    }
    for (int i = 0; i < count; ++i) {
        SceneFrame* f = instruments[i]->frame;
        SceneFrame* hit = nullptr;
        float distance = 0;
        if (f && f->scene_frame_hit_ray(direction, origin, hit, distance)) {
            picked_instrument = i + 1;
            picked_type = instruments[i]->type;
            picked_control = picked_type;
            picked_text[0] = '\0';
            return true;
        }
    }
    return false;
}

void CockpitPanel::panel_drag(int px, int py, uint32_t, float, float drag_v) {
    Vec3 direction, origin;
    // Only windows are dragged by ray. Knobs turn by drag_v alone, so the ray is not worked out
    // for them.
    if (picked_display && frame) (void)scene_proxy_pick_ray(direction, origin, px, py, frame->parent != nullptr);
    panel_drag_ray(origin, direction, drag_v);
}

void CockpitPanel::panel_drag_ray(const Vec3& origin, const Vec3& direction, float drag_v) {
    // A picked window takes the whole drag, and the knob code below is not reached.
    if (picked_display > 0 && picked_display <= display_count) {
        if (GuiWindow* w = display_windows[picked_display - 1]) w->gui_window_ray_drag(origin, direction);
        return;
    }
    if (picked_instrument < 1 || picked_instrument > count) return;
    picked_text[0] = '\0';
    Instrument& in = *instruments[picked_instrument - 1];
    const float dt = std::isfinite(scene_proxy().frame_time) ? scene_proxy().frame_time : 0;
    // drag_v acts as a turning rate in half turns a second: 1 held for 0.5 s turns the knob by pi
    // / 2, a quarter turn. A non-finite rate or frame time turns nothing.
    const float turn = std::isfinite(drag_v) ? kPi * drag_v * dt : 0;
    switch (picked_type) {
        case kTypeAdf:
            in.selector = wrap_knob(in.selector - turn);
            std::snprintf(picked_text, sizeof picked_text, "Heading %03d~", knob_degrees(in.selector));
            break;
        case kTypeVor: case kTypeIls:
            in.selector = wrap_knob(in.selector - turn);
            std::snprintf(picked_text, sizeof picked_text, "OBS %03d~", knob_degrees(in.selector));
            break;
        case kTypeNsd:
            // This type turns the opposite way to the other knobs for the same drag.
            in.selector = wrap_knob(in.selector + turn);
            std::snprintf(picked_text, sizeof picked_text, "OBS %03d~", knob_degrees(in.selector));
            break;
        case kTypeGyro: case kTypeRmi: {
            in.selector = wrap_knob(in.selector - turn);
            // With a heading of 350 degrees and the knob at 20 the sum is 370, shown as about 010.
            // A heading that is not finite counts as 0, so the text then gives the knob alone.
            const float heading = feeds.number(kFeedHeading);
            // The card shows the heading plus the knob; its text stays within 000..359.
            float shown = wrap_knob((std::isfinite(heading) ? heading : 0) + in.selector);
            std::snprintf(picked_text, sizeof picked_text, "Heading %03d~", knob_degrees(shown) % 360);
            break;
        }
        default:
            break;
    }
}

void CockpitPanel::panel_unpick() {
    picked_type = picked_display = picked_instrument = 0;
    picked_control = 0;
    picked_text[0] = '\0';
    // Each window is released, not just the picked one, so none stays held after a pick changes.
    for (int k = 0; k < display_count; ++k) {
        if (display_windows[k]) display_windows[k]->gui_window_release();
    }
}

// The knob text of a running drag comes first, then the name of the picked window's instrument,
// then the picked instrument's own name. With nothing picked, out is left untouched, and the
// result is true in every case.
bool CockpitPanel::panel_picked_name(char* out, size_t size) const {
    if (!out || size == 0) return true;
    auto upper = [&](const char* name, const char* suffix) {
        size_t n = 0;
        // One byte is kept for the terminator and the suffix gets what is left. With size 8 and a
        // name of 3 letters, 4 characters of " - N1" fit, giving " - N". The unsigned cast is
        // needed because toupper is undefined for negative char values.
        for (; name[n] && n + 1 < size; ++n) out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[n])));
        out[n] = '\0';
        std::strncat(out, suffix, size - 1 - n);
    };
    if (picked_text[0]) {
        std::snprintf(out, size, "%s", picked_text);
    } else if (picked_display > 0 && picked_display <= display_count) {
        const int i = display_instrument[picked_display - 1];
        if (i >= 0 && i < count) upper(instruments[i]->name, "");
    } else if (picked_instrument > 0 && picked_instrument <= count) {
        const int i = picked_instrument - 1;
        upper(instruments[i]->name, i == nav1_slot ? " - N1" : i == nav2_slot ? " - N2" : "");
    }
    return true;
}

// Hands out the navaid slots, counts read-outs and opens a window for the types that have one. It
// has to run once per instrument: a second call would count a read-out twice or open a second
// window.
void CockpitPanel::panel_open_display(int i) {
    if (i < 0 || i >= count) return;
    const int t = instruments[i]->type;
    if (t == kTypeAdf || t == kTypeRmi) {
        if (adf_slot == -1) adf_slot = i;
    } else if (t == kTypeVor) {
        // A VOR becomes NAV1 only while the ILS slot is also free. For the list ILS, VOR, VOR, the
        // ILS takes the ILS and NAV1 slots, the first VOR takes NAV2 and the second gets none.
        if (nav1_slot == -1 && ils_slot == -1) nav1_slot = i;
        else if (nav2_slot == -1) nav2_slot = i;
    } else if (t == kTypeIls || t == kTypeNsd) {
        if (ils_slot == -1) ils_slot = i;
        if (nav1_slot == -1) nav1_slot = i;
        else if (nav2_slot == -1) nav2_slot = i;
    } else if (t == kTypeAdi) {
        // Takes the ILS slot but no NAV slot; a VOR listed after it therefore goes to NAV2.
        if (ils_slot == -1) ils_slot = i;
    }
    if (is_readout_type(t)) ++readout_count;
    if (!is_window_type(t) || display_count >= kMaxInstruments) return;

    GuiWindow* w = new GuiWindow;
    const int k = display_count;
    display_windows[k] = w;
    display_instrument[k] = i;
    ++display_count;
    // A plug-in's window takes what it loads at its build, and keeps it.
    InstrumentPluginSource source;
    if (t == kTypeDll) {
        source.feeds = &feeds;
        // A name cut short could name another folder: one too long names none.
        const char* name = instruments[i]->name;
        const size_t length = std::strlen(name);
        // The strict comparison leaves room for the terminator, which length + 1 copies along.
        if (length < sizeof source.name) std::memcpy(source.name, name, length + 1);
        else log_printf("Plug-in instrument name too long: %s", name);
        w->user[kInstrumentSourceSlot].ptr = &source;
    }
    w->gui_set_root_screen(window_proc(t, surface != 0));
    // source is a local of this call, so its address must not outlive the build above.
    w->user[kInstrumentSourceSlot].ptr = nullptr;
    if (t != kTypeDll) w->gui_unhighlight_frame();
}

// Takes one instrument through the same steps as a load: type from name, list entry, model,
// radius, then slots and window. A full list, a null name or a panel without a frame adds nothing.
void CockpitPanel::add_panel_instrument(const char* name) {
    if (count >= kMaxInstruments || !name || !frame) return;
    InstrumentLoadState state;
    Instrument* in = new Instrument;
    std::snprintf(in->name, sizeof in->name, "%s", name);
    // The panel's scale is multiplied in, as for instruments read from panel.cfg, because
    // write_panel_cfg divides it out of each entry.
    in->scale *= scale;
    instrument_type_from_name(*in);
    instruments[count] = in;
    ++count;
    load_instrument(*in, frame, this);
    frame->scene_frame_compute_radius();
    panel_open_display(count - 1);
}

void CockpitPanel::remove_panel_instrument(int i) {
    if (i < 0 || i >= count) return;
    // The removed instrument's window closes; later windows move to their
    // instrument's new index.
    int kept = 0;
    for (int k = 0; k < display_count; ++k) {
        GuiWindow* w = display_windows[k];
        const int owner = display_instrument[k];
        if (owner == i) {
            if (w && w->procedure) w->gui_send(kGuiClose);
            delete w;
            continue;
        }
        display_windows[kept] = w;
        // Owners above the removed index drop by one. Removing instrument 2 from windows owned by
        // 1, 2 and 4 leaves owners 1 and 3.
        display_instrument[kept] = owner > i ? owner - 1 : owner;
        ++kept;
    }
    // Clears the tail, whose pointers have been moved down or deleted and would otherwise be held
    // twice or dangle.
    for (int k = kept; k < display_count; ++k) display_windows[k] = nullptr;
    display_count = kept;
    // A pick is an index into lists that have just shifted, so it is dropped rather than adjusted.
    picked_display = picked_instrument = picked_type = 0;

    delete instruments[i];
    for (int j = i; j + 1 < count; ++j) instruments[j] = instruments[j + 1];
    instruments[count - 1] = nullptr;
    --count;
    // Read-outs are counted again and the navaid slots follow the new indices.
    readout_count = 0;
    // Slots are handed out afresh in list order, so a later instrument can take over the NAV1
    // place of the removed one. Window types are not passed on below, because their windows are
    // still open.
    adf_slot = ils_slot = nav1_slot = nav2_slot = -1;
    for (int j = 0; j < count; ++j) {
        const int t = instruments[j]->type;
        if (is_readout_type(t)) ++readout_count;
        else if (!is_window_type(t)) panel_open_display(j);
    }
}
