// The vehicle as the editor's pages reach it: the property list and its file,
// the element list with the settings of one element, edited by number, word or
// jog, elements added and deleted, the element file, and the components.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_frame.h"
#include "platform/files.h"
#include "vehicle/vehicle_local.h"

namespace {

// Display names by ElementKind 0-14: the tail rotor shows as "prop", the hook as
// "anchor", the main rotor as "rotor".
const char* const kKindNames[] = {"body",  "point", "wheel",  "bumper",  "wing", "drag", "motor", "prop",
                                  "frame", "cable", "anchor", "rotor", "balloon", "mass", ""};
// The position in this table is the numeric ControlCode, so the order must follow the enum: 0
// gives "wingl" and 28 gives "hull". control_word checks against the 29 entries by a literal,
// which has to change together with the table.
const char* const kControlWords[] = {
    "wingl",  "wingr",  "aileronl", "aileronr", "elevonl", "elevonr", "vtaill", "vtailr", "elevator", "canard",
    "rudder", "weight", "parawing", "nosew",    "tailw",   "steer",   "flap",   "spoiler", "mrotor",  "trotor",
    "engine", "vector", "flow",     "ballast",  "brake",   "main",    "jib",    "spin",    "hull"};
// Indexed by the element's motor type, 0 "prop" to 7 "amphib"; line_of holds the matching bound of
// 8.
const char* const kMotorWords[] = {"prop", "propvp", "jet", "jetab", "rocket", "car", "boat", "amphib"};
// The "[New]" items in list order, with the kind and name each adds.
struct NewItem {
    const char* item;
    ElementKind kind;
    const char* name;
};
// element_lines shows these rows and add_element looks the chosen text up in them, so one new row
// both appears on the page and works. The item text has to be unique, because the first match is
// taken.
const NewItem kNewItems[] = {
    {"[New] point", ElementKind::point, "point"},    {"[New] wheel", ElementKind::wheel, "wheel"},
    {"[New] bumper", ElementKind::bumper, "bumper"}, {"[New] wing", ElementKind::wing, "wing"},
    {"[New] drag", ElementKind::drag, "drag"},       {"[New] motor", ElementKind::motor, "motor"},
    {"[New] prop", ElementKind::trotor, "prop"},     {"[New] rotor", ElementKind::mrotor, "rotor"},
    {"[New] balloon", ElementKind::balloon, "balloon"}, {"[New] mass", ElementKind::mass, "mass"},
};

// Kinds outside the table are clamped to its ends: -1 gives "body" and 20 gives the empty last
// name, so the index stays in range.
const char* kind_name(ElementKind kind) {
    const int32_t k = static_cast<int32_t>(kind);
    return kKindNames[k < 0 ? 0 : k > 14 ? 14 : k];
}

// Null means a code outside 0..28. Callers must test for it: element_lines then drops the " -
// word" ending and line_of leaves the value blank.
const char* control_word(ControlCode control) {
    const int32_t c = static_cast<int32_t>(control);
    return c >= 0 && c < 29 ? kControlWords[c] : nullptr;
}

// The settings lines of each kind, "" for an empty item.
std::vector<const char*> keys_of(ElementKind kind) {
    // The order here is only the order on the page. A line carries its own key back through
    // key_of, so keys can be moved or regrouped without touching apply_element.
    switch (kind) {
        case ElementKind::body:
            return {"[mass]", "[i_xx]", "[i_yy]", "[i_zz]", "", "[dx]", "[dy]", "[dz]", ""};
        case ElementKind::point:
        case ElementKind::wheel:
            return {"[radius]", "[control]", "",       "[x]",     "[y]",   "[z]",   "",      "[kt]",
                    "[kd]",     "[kf]",      "[kw]",   "",        "[wkt]", "[wkd]", "[wkf]", "[wkw]",
                    "",         "[max_thrust]", "[max_float]", "[max_land]"};
        case ElementKind::bumper:
            return {"[x]", "[y]", "[z]", "", "[alfa]", "[beta]", "[gama]", "", "[full_bumper]", "[max_thrust]",
                    "[max_land]"};
        case ElementKind::wing:
            return {"[control]", "[positive_cl]", "[is_hydro]", "",           "[x]",        "[y]",
                    "[z]",       "",              "[alfa]",     "[beta]",     "[gama]",     "",
                    "[wing_sur]", "[wing_cla]",   "[wing_cd0]", "[wing_cdi]", "[wing_al0]", "[wing_alm]"};
        case ElementKind::drag: return {"[x]", "[y]", "[z]", "[control]", "", "[wing_sur]", "[wing_cd0]"};
        case ElementKind::motor:
            return {"[motor_type]", "[num_props]", "[control]",  "",        "[x]",         "[y]",
                    "[z]",          "",            "[alfa]",     "[beta]",  "[gama]",      "",
                    "[fuel_time]",  "[rpm_max]",   "[rpm_min]",  "[motor_hp]", "[prop_diam]", "[max_thrust]"};
        case ElementKind::trotor:
            return {"[num_blades]", "[control]", "",        "[x]",       "[y]",       "[z]",      "",      "[alfa]",
                    "[beta]",       "[gama]",    "",        "[c_blade]", "[r_blade]", "[wing_cla]", "[wing_al0]"};
        case ElementKind::frame: return {"[control]", "", "[x]", "[y]", "[z]", "", "[alfa]", "[beta]", "[gama]"};
        case ElementKind::cable:
        case ElementKind::hook: return {"[x]", "[y]", "[z]"};
        case ElementKind::mrotor:
            return {"[rotor_powered]", "[num_blades]", "[control]",  "",           "[x]",        "[y]",
                    "[z]",             "",             "[alfa]",     "[beta]",     "[gama]",     "",
                    "[i_yy]",          "[c_blade]",    "[r_blade]",  "[wing_cla]", "[wing_al0]", "[wing_cd0]",
                    "[wing_cdi]",      "[fuel_time]",  "[motor_hp]", "[max_altitude]"};
        case ElementKind::balloon:
            return {"[is_hot_air]", "[control]", "",         "[x]",         "[y]",          "[z]",
                    "",             "[wing_sur]", "[wing_cd0]", "[temp_gas]", "[volume]", "[input_rate]",
                    "[output_rate]", "[fuel_time]"};
        case ElementKind::mass: return {"[mass]", "", "[x]", "[y]", "[z]"};
        // A kind without a case gets no settings lines, and its page stays empty.
        default: return {};
    }
}

// Keys shown without decimals because they are counts or flags: a stored 2.0 reads "2" instead of
// "2.00".
bool whole_number(const char* key) {
    for (const char* k : {"[num_props]", "[num_blades]", "[full_bumper]", "[positive_cl]", "[is_hydro]",
                          "[rotor_powered]", "[is_hot_air]"})
        if (std::strcmp(key, k) == 0) return true;
    return false;
}

std::string line_of(const RigidBody& e, const char* key) {
    // The empty key stays in the list as a blank line, which separates the groups of settings.
    if (!key[0]) return "";
    if (std::strcmp(key, "[control]") == 0) {
        const char* w = control_word(e.control);
        return std::string(key) + " = " + (w ? w : "");
    }
    if (std::strcmp(key, "[motor_type]") == 0) {
        const int32_t t = static_cast<int32_t>(e.motor_type);
        return std::string(key) + " = " + (t >= 0 && t < 8 ? kMotorWords[t] : "");
    }
    // The result of the call is ignored, so the line starts from 0 and is still printed for a key
    // the call does not know.
    float value = 0;
    (void)vehicle_element_key_value(e, key, value);
    char text[64];
    // For example, 3.0 under [num_blades] gives "[num_blades] = 3", while 1.5 under [x] gives "[x]
    // = 1.50". A value that is not finite is shown as 0.00 in the decimal form.
    if (whole_number(key)) std::snprintf(text, sizeof text, "%s = %d", key, static_cast<int>(value));
    else std::snprintf(text, sizeof text, "%s = %4.2f", key, std::isfinite(value) ? static_cast<double>(value) : 0.0);
    return text;
}

// A typed number: 0 for none and for "nan" or "inf".
float typed_number(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod stops at the first character that does not fit, so "2.5 m" gives 2.5, and "abc"
    // leaves end at the start and gives 0. The limit of 1e30 keeps the double inside the range of
    // a float before the cast.
    return end != text && std::isfinite(value) && std::fabs(value) < 1.0e30 ? static_cast<float>(value) : 0.0f;
}

// The bracketed key the line starts with ("[x] = 1.00" gives "[x]"); empty for none.
std::string key_of(const std::string& line) {
    const size_t open = line.find('['), close = line.find(']');
    // A closing bracket ahead of the opening one would make the length below wrap around, so such
    // a line counts as having no key.
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    // The brackets stay in the result, as the keys are compared with them: for "[x] = 1.00" open
    // is 0, close is 2 and three characters are taken.
    return line.substr(open, close - open + 1);
}

// Null for an empty list or a selection outside it, so callers test the pointer instead of the
// index. The element belongs to the tree, not to the list.
RigidBody* selected(VehicleObject& v) {
    const int32_t s = v.selected_element;
    return s >= 0 && s < v.element_count ? v.elements[s] : nullptr;
}

void element_lines(const VehicleObject& v, std::vector<std::string>& out) {
    out.clear();
    // With components present the notice replaces the list, and vehicle_edit refuses to select an
    // element in the same case, so the rows of the notice select nothing.
    if (v.component_count > 0) {
        out = {"Components found.",    "", "This vehicle is made", "of components, to edit", "the elements delete all",
               "components and save", "the components file"};
        return;
    }
    if (v.element_count == 0) {
        out = {"Elements not found.", "", "Press Save Elements", "to create elements,", "or the Properties tab",
               "to edit this vehicle."};
        return;
    }
    // Row i is element i, though its text counts from 1: element 0 may read "1. body". The page
    // can therefore pass a row number straight back as edit.index.
    for (int32_t i = 0; i < v.element_count; ++i) {
        const RigidBody& e = *v.elements[i];
        char line[96];
        const char* w = control_word(e.control);
        if (w) std::snprintf(line, sizeof line, "%d. %s - %s", i + 1, kind_name(e.kind), w);
        else std::snprintf(line, sizeof line, "%d. %s", i + 1, kind_name(e.kind));
        out.push_back(line);
    }
    // The blank row sits at row element_count and the new items follow it. With three elements,
    // rows 0 to 2 are elements, row 3 is blank and row 4 is "[New] point".
    out.emplace_back();
    for (const NewItem& n : kNewItems) out.push_back(n.item);
}

void element_settings(const VehicleObject& v, int32_t index, std::vector<std::string>& out) {
    out.clear();
    // The list is already cleared here, so a bad index leaves an empty page; vehicle_edit passes
    // -1 on purpose when a selection is refused.
    if (index < 0 || index >= v.element_count) return;
    const RigidBody& e = *v.elements[index];
    for (const char* key : keys_of(e.kind)) out.push_back(line_of(e, key));
    // These three lines are not settings of the element but commands on the whole vehicle, handled
    // by their own branches in apply_element. Both numbers come from boat_alt, the wheels' one at
    // a tenth: a boat_alt of 1.5 shows 1.50 and 0.15.
    if (e.kind == ElementKind::body) {
        char line[64];
        std::snprintf(line, sizeof line, "[adjust draft] = %4.2f", static_cast<double>(v.boat_alt));
        out.push_back(line);
        std::snprintf(line, sizeof line, "[adjust wheels] = %4.2f", static_cast<double>(v.boat_alt * 0.1f));
        out.push_back(line);
        out.push_back("[adjust inertia]");
    }
}

// Sets the selected element's setting of the line from the typed text or chosen word.
void apply_element(VehicleObject& v, const std::string& line, const std::string& value) {
    RigidBody* e = selected(v);
    if (!e) return;
    const std::string key = key_of(line);
    if (key == "[control]") {
        // Every word the choice holds sets the code: the last found wins; "none" is last.
        (void)vehicle_set_element_key(*e, "[control]", value.c_str(), 0);
        if (value.find("none") != std::string::npos) e->control = ControlCode::none;
    } else if (key == "[motor_type]") {
        (void)vehicle_set_element_key(*e, "[motor_type]", value.c_str(), 0);
    } else if (key == "[adjust draft]") {
        // Text without a number reads as 0 and is raised to 0.1, so the contacts are not tuned for
        // a zero or negative draft. The draft is stored even when there is no root body to tune.
        const float d = std::fmax(typed_number(value.c_str()), 0.1f);
        v.boat_alt = d;
        if (v.root_body) rigid_body_tune_contacts_scaled(*v.root_body, v.root_body->mass, 0.1f * d, d, 8);
    } else if (key == "[adjust wheels]") {
        const float w = std::fmax(typed_number(value.c_str()), 0.01f);
        // Inverse of the tenth shown by element_settings: 0.3 typed stores 3.0, which is displayed
        // as 0.30 again. The floor of 0.01 gives 0.1, the same lower limit as the draft's.
        v.boat_alt = 10 * w;
        if (v.root_body) rigid_body_tune_contacts(*v.root_body, v.root_body->mass, w, false);
    } else if (key == "[adjust inertia]") {
        // This line takes no number; whatever was typed is ignored and the inertia comes from the
        // model's box.
        if (v.root_body) vehicle_set_box_inertia(v, *v.root_body);
    } else if (!key.empty()) {
        (void)vehicle_set_element_key(*e, key.c_str(), value.c_str(), typed_number(value.c_str()));
    }
    // The vehicle's flags, sums and special-element slots are derived from the element list, so
    // they are worked out again after an edit. This also runs when the line held no key.
    vehicle_summarise_elements(v);
}

// The keys a jog slider moves at once.
void jog_element(VehicleObject& v, const std::string& line, float value) {
    RigidBody* e = selected(v);
    // A value that is not finite is dropped here, because the slider's number bypasses
    // typed_number and its checks.
    if (!e || !std::isfinite(value)) return;
    const std::string key = key_of(line);
    // Only place, angle and radius keys can be jogged; a slider on another line, such as [mass],
    // changes nothing. The value replaces the setting and is not added to it.
    for (const char* k : {"[x]", "[y]", "[z]", "[dx]", "[dy]", "[dz]", "[beta]", "[alfa]", "[gama]", "[radius]"})
        if (key == k) (void)vehicle_set_element_key(*e, k, "", value);
}

bool add_element(VehicleObject& v, const std::string& item, int32_t& index) {
    // Both conditions are tested before the tree is touched, since an element in the tree without
    // a free list slot could not be selected or edited.
    if (!v.root_body || v.element_count >= kMaxElements) return false;
    for (const NewItem& n : kNewItems) {
        if (item != n.item) continue;
        RigidBody* e = rigid_body_add_child(v.root_body, n.kind, n.name);
        if (!e) return false;
        // The tree owns the element and the list only borrows it, so both must be updated
        // together. With five elements the new one lands in slot 5, the count becomes 6, and 5 is
        // returned as the index and selected.
        v.elements[v.element_count++] = e;
        rigid_body_refresh(*v.root_body);
        index = v.selected_element = v.element_count - 1;
        vehicle_summarise_elements(v);
        return true;
    }
    // A text that matches no item leaves tree, list and index as they were.
    return false;
}

bool is_protected(const VehicleObject& v) {
    const int32_t s = v.selected_element;
    // Index 0 is the root, and an index outside the list has nothing to delete; both count as
    // protected.
    if (s <= 0 || s >= v.element_count) return true;
    const ElementKind k = v.elements[s]->kind;
    // None of these kinds is offered in kNewItems, so one that was deleted could not be added
    // again from the page.
    return k == ElementKind::body || k == ElementKind::frame || k == ElementKind::cable || k == ElementKind::hook;
}

// Parent first, then each child with its own subtree. The walk only reads the links, so it has to
// run before anything is taken out of the tree.
void collect(RigidBody* e, std::vector<RigidBody*>& out) {
    out.push_back(e);
    for (RigidBody* c = e->first_child; c; c = c->next_sibling) collect(c, out);
}

// The selected element goes with everything under it; nothing keeps pointing at them.
bool delete_selected(VehicleObject& v) {
    RigidBody* e = selected(v);
    if (!e || e == v.root_body) return false;
    std::vector<RigidBody*> gone;
    collect(e, gone);
    // The vehicle's other references, such as gear, wing and motor slots, are cleared while the
    // elements still exist; after the delete below they would dangle.
    for (RigidBody* g : gone) vehicle_forget_element(v, g);
    int32_t kept = 0;
    // Closes the gaps in place and keeps the order. From A, B, C, D, deleting B with its child C
    // leaves A, D and a kept count of 2.
    for (int32_t i = 0; i < v.element_count; ++i) {
        bool going = false;
        for (RigidBody* g : gone) going = going || v.elements[i] == g;
        if (!going) v.elements[kept++] = v.elements[i];
    }
    for (int32_t i = kept; i < v.element_count; ++i) v.elements[i] = nullptr;
    v.element_count = kept;
    // Frees the element and its children. It leaves the element list to the caller, which is why
    // the list was shortened first.
    vehicle_delete_element(v, e, true);
    // The index stays put, so the element that moved up becomes selected. Only when the end was
    // removed does it step back: selection 4 with four left becomes 3.
    if (v.selected_element >= v.element_count) v.selected_element = v.element_count > 0 ? v.element_count - 1 : 0;
    vehicle_summarise_elements(v);
    return true;
}

std::string file_of(const VehicleObject& v, const char* name) {
    return std::string("vehicles\\") + v.name + "\\" + name;
}

}  // namespace

// The request carries both input and output: the action reads key, value, index, number or
// position and writes its answer into the same object. The result starts as true, so actions that
// report no failure of their own return true.
bool VehicleObject::vehicle_edit(VehicleEdit& edit) {
    VehicleObject& v = *this;
    bool ok = true;
    edit.text.clear();
    switch (edit.action) {
        case VehicleEditAction::property_lines: vehicle_property_lines(v, edit.lines); break;
        case VehicleEditAction::apply_property:
            vehicle_apply_property_line(v, edit.key.c_str(), edit.value.c_str());
            break;
        case VehicleEditAction::reload_properties: ok = vehicle_reload_cfg(v); break;
        case VehicleEditAction::save_properties: ok = vehicle_write_cfg(v, true); break;
        // The file is first rewritten without the preferences block; the reload runs only if that
        // succeeded, so a failed write leaves the present values in place.
        case VehicleEditAction::restore_properties: ok = vehicle_write_cfg(v, false) && vehicle_reload_cfg(v); break;
        case VehicleEditAction::element_lines: element_lines(v, edit.lines); break;
        case VehicleEditAction::select_element:
            if (v.component_count == 0 && edit.index >= 0 && edit.index < v.element_count)
                v.selected_element = edit.index;
            else
                ok = false;
            // After a refused selection the settings lines are emptied, so the page does not keep
            // showing the previous element.
            element_settings(v, ok ? edit.index : -1, edit.lines);
            break;
        case VehicleEditAction::apply_element: apply_element(v, edit.key, edit.value); break;
        case VehicleEditAction::jog_element: jog_element(v, edit.key, edit.number); break;
        case VehicleEditAction::add_element: ok = add_element(v, edit.key, edit.index); break;
        // The protection test comes first and stops the delete through the short circuit.
        case VehicleEditAction::delete_element: ok = !is_protected(v) && delete_selected(v); break;
        // Here the result is an answer and not a success flag: true means that the selected
        // element may not be deleted.
        case VehicleEditAction::element_protected: ok = is_protected(v); break;
        case VehicleEditAction::load_elements: vehicle_reload_elements(v); break;
        case VehicleEditAction::save_elements: {
            const RigidBody* unsayable = nullptr;
            ok = vehicle_save_elements_cfg(v, &unsayable);
            // Reading the file back makes the tree match what was written. A failed save skips
            // this, so the edits in memory survive.
            if (ok) vehicle_reload_elements(v);
            else if (unsayable) edit.text = unsayable->name;
            break;
        }
        case VehicleEditAction::delete_elements: {
            const std::string path = file_of(v, "elements.cfg");
            // A missing file already is the wanted state and counts as success. The vehicle is
            // rebuilt in either case.
            if (path_exists(path.c_str())) ok = delete_file(path.c_str());
            vehicle_rebuild(v);
            break;
        }
        case VehicleEditAction::component_lines:
            edit.lines.clear();
            // A component without a frame still gets an empty row, so row i stays component i + 1.
            for (int32_t i = 0; i < v.component_count; ++i)
                edit.lines.push_back(v.component_frames[i] ? v.component_frames[i]->name : "");
            break;
        case VehicleEditAction::select_component:
            // Components are numbered from 1, unlike elements, with 0 for none; hence the - 1 when
            // the frame is looked up. An index out of range clears the selection.
            v.selected_component = edit.index >= 1 && edit.index <= v.component_count ? edit.index : 0;
            ok = v.selected_component > 0 && v.component_frames[v.selected_component - 1];
            if (ok) {
                const SceneFrame& f = *v.component_frames[v.selected_component - 1];
                // The fourth row of the local matrix is the translation, so this is the
                // component's place in its parent's axes.
                edit.position = Vec3{f.local._41, f.local._42, f.local._43};
            }
            break;
        case VehicleEditAction::move_component:
            // The position is an offset to move by here, whereas select_component returns the
            // component's place in the same field.
            vehicle_move_component(v, edit.position.x, edit.position.y, edit.position.z);
            break;
        case VehicleEditAction::add_component:
            // Moving parts go back to their rest pose before the models change, so that rebinding
            // afterwards starts from rest and not from, say, a deflected flap. The remove and load
            // actions keep the same order.
            vehicle_restore_part_poses(v);
            ok = vehicle_add_component(v, edit.key.c_str(), 0, 0, 0);
            vehicle_rebind_parts(v);
            break;
        case VehicleEditAction::remove_component:
            vehicle_restore_part_poses(v);
            vehicle_remove_component(v);
            vehicle_rebind_parts(v);
            break;
        case VehicleEditAction::save_components: ok = vehicle_write_components_cfg(v); break;
        case VehicleEditAction::load_components:
            // The order matters: poses to rest, old components out, the file read into a new tree,
            // parts bound to the new models. The new root body then takes the mass frame's pose
            // and the vehicle's velocity in the last call.
            vehicle_restore_part_poses(v);
            vehicle_remove_all_components(v);
            ok = vehicle_read_components_cfg(v);
            vehicle_rebind_parts(v);
            vehicle_sync_root_body(v);
            break;
        case VehicleEditAction::set_box_inertia:
            if (v.root_body) vehicle_set_box_inertia(v, *v.root_body);
            ok = v.root_body != nullptr;
            break;
    }
    // Refreshed after the action whether or not it succeeded, because adding, deleting and
    // reloading change the counts and the selection that the page holds.
    edit.components = v.component_count;
    edit.elements = v.element_count;
    edit.selected_element = v.selected_element;
    return ok;
}
