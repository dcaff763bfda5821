// fuzz-links: vehicle physics app
// Any input read as an element file, written, read and written again: the two
// written files are equal and nothing that reached the tree is a non-number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "vehicle/vehicle_local.h"

namespace {

void check_tree(const RigidBody* e) {
    for (; e; e = e->next_sibling) {
        for (float f : {e->mass, e->i_xx, e->i_yy, e->i_zz, e->kt, e->wing_sur, e->wing_cla, e->wing_al0, e->rpm_max,
                        e->volume, e->temp_gas, e->rho_gas, e->local._41, e->local._42, e->local._43, e->alfa,
                        e->beta, e->gama})
            if (!std::isfinite(f)) std::abort();
        check_tree(e->first_child);
    }
}

// The text of one read; empty when the input gave no tree.
std::string read_and_write(VehicleObject* v, const char* text, size_t length) {
    v->~VehicleObject();
    new (v) VehicleObject;
    vehicle_reset_flame_settings();
    std::string out;
    if (!vehicle_parse_elements(*v, text, length) || !v->root_body) return out;
    check_tree(v->root_body);
    // The reader builds only trees the writer can say.
    if (!vehicle_elements_text(*v, v->root_body, out)) std::abort();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One vehicle's storage, rebuilt in place for every read: the object is large.
    static VehicleObject* v = new VehicleObject;
    const std::string first = read_and_write(v, reinterpret_cast<const char*>(data), size);
    if (first.empty()) return 0;
    // The reader's own tow and hook cables come back as elements of the list: a full list
    // has no room for them.
    const bool full = v->element_count > kMaxElements - 2;
    const std::string second = read_and_write(v, first.data(), first.size());
    if (second != first && !(full && second.empty())) std::abort();
    return 0;
}
