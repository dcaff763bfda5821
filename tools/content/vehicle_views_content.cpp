// Each demo vehicle's viewpoints: the pilot's seat, a second seat beside or
// behind it, and a camera behind and above the tail looking forward.
#include <cstdio>
#include <string>

#include "content_file.h"
#include "vehicle_controls_content.h"
#include "vehicles_content.h"

namespace {

struct Eye {
    float x, y, z;  // metres from the vehicle's origin, forward +z
};
struct Views {
    Eye pilot, second, tail;
};

// In the order of kDemoVehicles. The pilot's seat is the vehicle's camera point, where nothing
// of the vehicle fills the view ahead: the car's driver sits under the roof behind the wheel,
// the ultralight's pilot just under the wing, above the propeller's hub, the launch's
// helmsman at the starboard rail of the after deck looking over the cabin roof past the deck
// gun's shield on the foredeck (from nearer the middle the shield hid the way ahead), the
// submarine's pilot on top of the sail, from where the chase camera, the vehicle's length
// behind, stands clear of the propeller (the bow's viewport is the second seat). The tail eye
// clears its tail and fin.
constexpr Views kViews[] = {
    {{0, -0.9f, -0.15f}, {0, 0.4f, -0.9f}, {0, 1.8f, -5.0f}},  // hang glider
    {{0, 0.3f, 0}, {0, 0.3f, -0.8f}, {0, 2.5f, -6.0f}},  // paraglider
    {{0, 0.5f, 0.3f}, {0, 0.45f, -0.5f}, {0, 1.6f, -7.5f}},  // ultralight
    {{0, 0.3f, 0.8f}, {0, 0.35f, 0}, {0, 1.6f, -7.5f}},  // glider
    {{0, 0.65f, 2.2f}, {0, 0.75f, 1.3f}, {0, 2.8f, -8.5f}},  // jet
    {{0, 0.4f, 0.4f}, {0, 0.55f, -0.3f}, {0, 2.3f, -5.0f}},  // trike
    {{0, 0.3f, 0}, {0, 0.3f, -0.8f}, {0, 2.5f, -6.0f}},  // powered paraglider
    {{0, 0.5f, 0.5f}, {0, 0.6f, -0.3f}, {0, 2.6f, -7.5f}},  // autogyro
    {{0, 0.3f, 1.2f}, {0.5f, 0.3f, 1.2f}, {0, 2.4f, -9.5f}},  // helicopter
    {{-0.35f, 1.2f, -0.2f}, {0.35f, 1.2f, -0.2f}, {0, 2.2f, -7.0f}},  // car
    {{1.1f, 2.2f, -2.45f}, {-0.7f, 2.0f, -3.2f}, {0, 3.0f, -11.0f}},  // boat
    {{0, 2.3f, 1.0f}, {0, 0.25f, 5.35f}, {0, 2.8f, -13.0f}},  // submarine
    {{0, 0.6f, 0}, {0.5f, 0.6f, 0.4f}, {0, 6.0f, -26.0f}},  // balloon
};
static_assert(sizeof(kViews) / sizeof(kViews[0]) == sizeof(kDemoVehicles) / sizeof(kDemoVehicles[0]),
              "every demo vehicle has its viewpoints");

std::string line(const Eye& e) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %g %g\n", static_cast<double>(e.x), static_cast<double>(e.y),
                  static_cast<double>(e.z));
    return text;
}

}  // namespace

bool write_vehicle_views_content(const char* world) {
    bool ok = true;
    for (size_t i = 0; i < sizeof(kViews) / sizeof(kViews[0]); ++i) {
        const Views& v = kViews[i];
        const std::string text = "3\n" + line(v.pilot) + line(v.second) + line(v.tail);
        const std::string content = std::string("vehicles\\") + kDemoVehicles[i] + "\\views.cfg";
        ok = write_content_bytes(content_path(world, content.c_str()), text.data(), text.size()) && ok;
    }
    return ok;
}
