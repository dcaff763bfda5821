// fuzz-links: vehicle physics scene app platform
// components.cfg on hostile text, in a world of two components with element
// files: the reader stops at the component and element tables' sizes, every
// element placed is finite, and the log holds a few lines however many faults.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/app.h"
#include "fuzz_world.h"
#include "vehicle/vehicle_local.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_tree(const RigidBody* e) {
    for (; e; e = e->next_sibling) {
        check(std::isfinite(e->local._41) && std::isfinite(e->local._42) && std::isfinite(e->local._43));
        check_tree(e->first_child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzWorld world("components_cfg", "vehicles/fz");
    static bool made = false;
    world.enter();
    if (!made) {
        std::filesystem::create_directories("components");
        const auto put_text = [](const char* path, const char* text) { put_file(path, text, std::strlen(text)); };
        put_text("components/wing.x", "xof 0303txt 0032\n");
        put_text("components/wing.cfg", "wing [element]\n8 [wing_sur]\n");
        put_text("components/body.x", "xof 0303txt 0032\n");
        put_text("components/body.cfg", "body [element]\n300 [mass]\nframe [element]\n-1 [y]\nend [element]\n");
        made = true;
    }
    put_file("vehicles/fz/components.cfg", data, size);
    // One vehicle's storage, rebuilt in place for every input: the object is large.
    static VehicleObject* v = new VehicleObject;
    v->~VehicleObject();
    new (v) VehicleObject;
    std::snprintf(v->name, sizeof v->name, "%s", "fz");
    app().log.clear();
    (void)vehicle_read_components_cfg(*v);
    check(v->component_count >= 0 && v->component_count <= kMaxComponents);
    check(v->element_count >= 0 && v->element_count <= kMaxElements);
    check_tree(v->root_body);
    // Five faults and the count of the rest, a table-full line, the file-size line.
    check(app().log.length() < 4096);
    vehicle_delete_elements(*v);
    world.leave();
    return 0;
}
