// Demo components for the vehicle editor: bodies, wings, a tail, a boom,
// wheels, a mass, a hydrofoil, a rotor, an engine with its flame and a
// balloon envelope, each a model of primitives, an element file (one body
// names a pilot and a panel) and a picture card. The same bytes every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "components_content.h"
#include "content_file.h"
#include "platform/image.h"
#include "vehicle_shapes.h"

const char* const kDemoComponentsVehicle = "component plane";
const char* const kDemoElementsVehicle = "hand made trike";

namespace {

struct Component {
    const char* name;
    const char* elements;  // the element file's text
    uint32_t colour;       // the card's colour, ARGB
};

// The light body, main wing, boom, tail, wheels and engine assemble into a light
// plane of 255 kg (the body carries its seated pilot; the wing panels and the
// engine weigh what theirs do) whose centre of mass lies about 0.2 m, a sixth of
// the wing's chord, ahead of where the wing's and tail's lift balance, so that
// the nose comes back to its trim by itself; the tail's incidence sits 0.9
// degrees below the wing's, so that hands off it climbs at full throttle near
// 28 m/s. The wing panels tip up 20 degrees and the fin is half a square metre,
// so that a bank left alone slips back level instead of tightening into a
// spiral in the slow full-power climb; the left panel sets 0.06 degrees higher
// than the right to hold the propeller's torque there. Rigged against more torque
// than the propeller gives, it turned right by itself, 9 degrees a minute in the
// climb and 40 in the glide with the engine at idle.
const Component kComponents[] = {
    {"light_body",
     "body [element]\n180 [mass]\n220 [i_xx]\n220 [i_yy]\n90 [i_zz]\n"
     "harness [pilot_name]\n0 [pilot_x]\n0.3 [pilot_y]\n0.2 [pilot_z]\n"
     "plane_cockpit [panel_name]\n0 [panel_x]\n0.6 [panel_y]\n0.9 [panel_z]\n"
     "point [element]\n0 [x]\n-0.5 [y]\n1.5 [z]\npoint [element]\n0 [x]\n-0.5 [y]\n-2 [z]\n"
     "bumper [element]\n0 [x]\n0 [y]\n2.2 [z]\n",
     0xFFD8D8E0u},
    {"cargo_body",
     "body [element]\n400 [mass]\n900 [i_xx]\n900 [i_yy]\n400 [i_zz]\n"
     "point [element]\n-0.8 [x]\n-0.8 [y]\n2 [z]\npoint [element]\n0.8 [x]\n-0.8 [y]\n2 [z]\n"
     "point [element]\n-0.8 [x]\n-0.8 [y]\n-2 [z]\npoint [element]\n0.8 [x]\n-0.8 [y]\n-2 [z]\n",
     0xFF8A9A6Au},
    {"main_wing",
     "wing [element]\n-2.5 [x]\n0.5 [y]\n0 [z]\n-0.35 [gama]\n6 [wing_sur]\n0.0505 [wing_al0]\nwingl [control]\n"
     "wing [element]\n2.5 [x]\n0.5 [y]\n0 [z]\n0.35 [gama]\n6 [wing_sur]\n0.0495 [wing_al0]\nwingr [control]\n"
     "mass [element]\n-2.5 [x]\n0.5 [y]\n0 [z]\n15 [mass]\nmass [element]\n2.5 [x]\n0.5 [y]\n0 [z]\n15 [mass]\n",
     0xFFE0C040u},
    {"tail",
     "wing [element]\n0 [x]\n0.3 [y]\n-3.5 [z]\n1.5 [wing_sur]\n0.035 [wing_al0]\nelevator [control]\n"
     "wing [element]\n0 [x]\n0.6 [y]\n-3.5 [z]\n1.57 [gama]\n0.5 [wing_sur]\nrudder [control]\n",
     0xFFC04040u},
    {"boom", "mass [element]\n0 [x]\n0 [y]\n-2 [z]\n15 [mass]\n", 0xFF606060u},
    {"wheels",
     "wheel [element]\n-0.8 [x]\n-1 [y]\n0 [z]\n0.3 [radius]\nbrake [control]\n"
     "wheel [element]\n0.8 [x]\n-1 [y]\n0 [z]\n0.3 [radius]\nbrake [control]\n"
     "wheel [element]\n0 [x]\n-1 [y]\n2 [z]\n0.2 [radius]\nnosew [control]\n",
     0xFF202020u},
    {"ballast_mass", "mass [element]\n0 [x]\n-0.3 [y]\n0 [z]\n50 [mass]\n", 0xFF4060A0u},
    {"hydrofoil", "wing [element]\n0 [x]\n-1.2 [y]\n0.5 [z]\n1 [wing_sur]\n1 [is_hydro]\n", 0xFF40A0A0u},
    {"rotor",
     "mrotor [element]\n0 [x]\n1.8 [y]\n0 [z]\n2 [num_blades]\n4 [r_blade]\n0.2 [c_blade]\n",
     0xFF90A0B0u},
    // The exhaust pipe runs back under the body and lets out a thin flame below the
    // cockpit: a flame at the propeller would stream back along the body's axis,
    // over the pilot's eye, and fill the cockpit view with its glow.
    {"engine",
     "motor [element]\n0 [x]\n0 [y]\n2.4 [z]\n40 [motor_hp]\n1.4 [prop_diam]\n"
     "mass [element]\n0 [x]\n0 [y]\n2.4 [z]\n29 [mass]\n"
     "mass [element]\n0 [x]\n-0.8 [y]\n1.2 [z]\n1 [mass]\n0.15 [flame_diam]\n1 [flame_active]\n",
     0xFFA05020u},
    {"balloon_envelope",
     "balloon [element]\n0 [x]\n12 [y]\n0 [z]\n2000 [volume]\n1 [is_hot_air]\n",
     0xFFE06090u},
};

// A box or two of the component's colour, so that each one shows where it sits.
ShapeFrame model_of(const Component& c) {
    ShapeFrame root{c.name, {0, 0, 0}, {}, {}};
    const ShapeColour colour{((c.colour >> 16) & 0xFF) / 255.0f, ((c.colour >> 8) & 0xFF) / 255.0f,
                             (c.colour & 0xFF) / 255.0f};
    const std::string name = c.name;
    if (name.find("body") != std::string::npos) root.mesh.box({0, 0, 0}, {1.2f, 1.2f, 4.4f}, colour);
    else if (name == "main_wing") root.mesh.box({0, 0.5f, 0}, {10, 0.12f, 1.2f}, colour);
    else if (name == "tail") {
        root.mesh.box({0, 0.3f, -3.5f}, {2.4f, 0.08f, 0.6f}, colour);
        root.mesh.box({0, 0.8f, -3.5f}, {0.08f, 1.0f, 0.6f}, colour);
    } else if (name == "boom") root.mesh.box({0, 0, -2}, {0.2f, 0.2f, 4}, colour);
    else if (name == "wheels") {
        for (const Vec3& p : {Vec3{-0.8f, -1, 0}, Vec3{0.8f, -1, 0}, Vec3{0, -1, 2}})
            root.mesh.box(p, {0.15f, 0.6f, 0.6f}, colour);
    } else if (name == "rotor") root.mesh.box({0, 1.8f, 0}, {8, 0.05f, 0.3f}, colour);
    else if (name == "balloon_envelope") root.mesh.box({0, 12, 0}, {14, 16, 14}, colour);
    else root.mesh.box({0, 0, 0}, {0.6f, 0.6f, 0.6f}, colour);
    return root;
}

// A card of the component's colour over a pale ground.
bool write_card(const std::string& path, uint32_t colour) {
    Image image{128, 128, kImageFormatX8R8G8B8, 1, 1, {}};
    image.bytes.resize(size_t(image.width) * image.height * 4);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const bool inside = x > 24 && x < 104 && y > 24 && y < 104;
            const uint32_t c = inside ? colour : 0xFFE8ECF0u;
            uint8_t* t = &image.bytes[(size_t(y) * image.width + x) * 4];
            t[0] = uint8_t(c), t[1] = uint8_t(c >> 8), t[2] = uint8_t(c >> 16), t[3] = 0xFF;
        }
    if (!save_jpeg(path.c_str(), image, 85)) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool write_components_content(const char* world) {
    const std::string folder = std::string(world) + "/components/";
    bool ok = true;
    for (const Component& c : kComponents) {
        const std::string base = folder + c.name;
        const std::string text = c.elements;
        ok = write_content_bytes(base + ".cfg", text.data(), text.size()) && ok;
        ok = write_shape(base + ".x", model_of(c)) && ok;
        ok = write_card(base + ".jpg", c.colour) && ok;
    }
    return ok;
}

namespace {

// The pilot's eye sits on the body's top just ahead of the wing's leading edge: at the body's
// middle, inside its box, the view ahead went through the floor to the nose wheel below.
// Its brakes grip as a light plane's do, some 0.4 g: at the default grip B held on the
// touchdown at 45 kt stopped it within two seconds and slewed it round into a ground loop.
const char* const kComponentsVehicleCfg =
    "// Kit: a light plane put together from the demo components.\nultra_light [type]\n"
    "0.9 [camera_y]\n1.3 [camera_z]\n0.4 [gear_max_kf]\n";
// The main wing sits 0.5 m ahead of the body's middle, its lift just ahead of the
// centre of mass that the engine in the nose and the boom behind set.
const char* const kComponentsVehicleList =
    "// vehicle components file\n// component name, x, y, z\n\n"
    "light_body\t0.00\t0.00\t0.00\nwheels\t0.00\t0.00\t0.00\nmain_wing\t0.00\t0.30\t0.50\n"
    "boom\t0.00\t0.00\t-0.50\ntail\t0.00\t0.00\t-0.50\nengine\t0.00\t0.00\t0.00\n";

// The demo trike's tree written out by hand: the wing, its tip points and tail surfaces
// hang in the weight-shift frame group, the engine sits behind the seat and shows its
// exhaust flame. The wing's halves tip up 11 degrees over a fin of half a square metre,
// so that a bank left alone slips back level, as the carriage hanging under a real
// trike's wing rights it, instead of tightening into a spiral in the full-power climb;
// at 20 degrees they righted it so hard that a tap of Left or Right hardly banked it.
// Tipped on their sweep they meet the air at a smaller angle, and their incidence of
// 0.119 rad gives back the lift that trims the trike near 27 m/s. The left half (-x)
// sets 0.002 rad higher than the right to hold the propeller's torque in the climb.
// The wing's drag is a flexible wing's, a glide of about 8 to 1, as the demo trike's.
const char* const kTrikeElements = R"(// Pelican, hand made: the trike's element tree.
body [element]
330 [mass]
2495.62 [i_xx]
2495.62 [i_yy]
2495.62 [i_zz]

// The main wheels brake, the nose wheel steers.
wheel [element]
-0.8 [x]
-0.8 [y]
-0.4 [z]
8250 [kt]
1650 [kd]
1.5 [kf]
0.01 [kw]
825 [wkt]
165 [wkd]
0.1 [wkf]
0.1 [wkw]
8250 [max_thrust]
1650 [max_float]
0.5 [max_land]
0.1 [radius]
brake [control]

wheel [element]
0.8 [x]
-0.8 [y]
-0.4 [z]
8250 [kt]
1650 [kd]
1.5 [kf]
0.01 [kw]
825 [wkt]
165 [wkd]
0.1 [wkf]
0.1 [wkw]
8250 [max_thrust]
1650 [max_float]
0.5 [max_land]
0.1 [radius]
brake [control]

wheel [element]
0 [x]
-0.8 [y]
1.2 [z]
8250 [kt]
1650 [kd]
1.5 [kf]
0.01 [kw]
825 [wkt]
165 [wkd]
0.1 [wkf]
0.1 [wkw]
8250 [max_thrust]
1650 [max_float]
0.5 [max_land]
0.1 [radius]
nosew [control]

bumper [element]
0 [x]
0 [y]
2.05 [z]
1 [full_bumper]
8250 [max_thrust]
0.5 [max_land]

bumper [element]
-5.5 [x]
0 [y]
1.54 [z]
-0.7 [beta]
8250 [max_thrust]
0.5 [max_land]

bumper [element]
5.5 [x]
0 [y]
1.54 [z]
0.7 [beta]
8250 [max_thrust]
0.5 [max_land]

// The wing turns about its hang point with the pilot's weight.
frame [element]
0 [x]
1.4 [y]
0.35 [z]
weight [control]

point [element]
-5.5 [x]
0 [y]
-1.1 [z]
20000 [kt]
2000 [kd]
1 [kf]
0.01 [kw]
1000 [wkt]
1000 [wkd]
1 [wkf]
0.1 [wkw]
5000 [max_thrust]
5000 [max_float]
1 [max_land]

point [element]
5.5 [x]
0 [y]
-1.1 [z]
20000 [kt]
2000 [kd]
1 [kf]
0.01 [kw]
1000 [wkt]
1000 [wkd]
1 [wkf]
0.1 [wkw]
5000 [max_thrust]
5000 [max_float]
1 [max_land]

point [element]
0 [x]
0 [y]
-2.2 [z]
20000 [kt]
2000 [kd]
1 [kf]
0.01 [kw]
1000 [wkt]
1000 [wkd]
1 [wkf]
0.1 [wkw]
5000 [max_thrust]
5000 [max_float]
1 [max_land]

point [element]
0 [x]
0 [y]
1.65 [z]
20000 [kt]
2000 [kd]
1 [kf]
0.01 [kw]
1000 [wkt]
1000 [wkd]
1 [wkf]
0.1 [wkw]
5000 [max_thrust]
5000 [max_float]
1 [max_land]

point [element]
0 [x]
1.4 [y]
0 [z]
20000 [kt]
2000 [kd]
1 [kf]
0.01 [kw]
1000 [wkt]
1000 [wkd]
1 [wkf]
0.1 [wkw]
5000 [max_thrust]
5000 [max_float]
1 [max_land]

wing [element]
-2.75 [x]
0 [y]
0 [z]
-0.25 [beta]
-0.2 [gama]
1 [positive_cl]
8 [wing_sur]
4.5 [wing_cla]
0.06 [wing_cd0]
0.06 [wing_cdi]
0.12 [wing_al0]
0.3 [wing_alm]
wingr [control]

wing [element]
2.75 [x]
0 [y]
0 [z]
0.25 [beta]
0.2 [gama]
1 [positive_cl]
8 [wing_sur]
4.5 [wing_cla]
0.06 [wing_cd0]
0.06 [wing_cdi]
0.118 [wing_al0]
0.3 [wing_alm]
wingl [control]

wing [element]
0 [x]
0 [y]
-11 [z]
1.6 [wing_sur]
4.5 [wing_cla]
0.03 [wing_cd0]
0.06 [wing_cdi]
0 [wing_al0]
0.3 [wing_alm]
canard [control]

wing [element]
0 [x]
0 [y]
-5.5 [z]
1.5708 [gama]
0.5 [wing_sur]
4.5 [wing_cla]
0.03 [wing_cd0]
0.06 [wing_cdi]
0 [wing_al0]
0.3 [wing_alm]

end [element]

motor [element]
prop [motor_type]
0 [x]
0 [y]
-1.1 [z]
3600 [fuel_time]
6000 [rpm_max]
1500 [rpm_min]
40 [motor_hp]
1.6 [prop_diam]
5000 [max_thrust]
1 [num_props]
engine [control]
// A thin exhaust flame behind the engine.
0.15 [flame_diam]
1 [flame_active]

cable [element]
0 [x]
0 [y]
0 [z]

hook [element]
0 [x]
0 [y]
0 [z]
)";

bool write_text(const std::filesystem::path& path, const std::string& text) {
    return write_content_bytes(path, text.data(), text.size());
}

}  // namespace

bool write_editor_vehicles_content(const char* world) {
    namespace fs = std::filesystem;
    const fs::path vehicles = fs::path(world) / "vehicles";
    const fs::path kit = vehicles / kDemoComponentsVehicle;
    std::error_code ec;
    fs::create_directories(kit, ec);
    // Its picture card, with its name, comes with the other vehicles' cards.
    bool ok = !ec && write_text(kit / "vehicle.cfg", kComponentsVehicleCfg) &&
              write_text(kit / "components.cfg", kComponentsVehicleList);
    fs::remove(kit / "vehicle.jpg", ec);

    // The trike's settings under their own comment, its models, and the element file.
    const fs::path trike = vehicles / "trike", made = vehicles / kDemoElementsVehicle;
    std::ifstream in(trike / "vehicle.cfg", std::ios::binary);
    std::string cfg((std::istreambuf_iterator<char>(in)), {});
    const size_t first_line = cfg.find('\n');
    ok = ok && in.good() && first_line != std::string::npos;
    if (ok) cfg = "// Pelican, hand made: the demo trike flown by its own element file." + cfg.substr(first_line);
    fs::create_directories(made, ec);
    ok = ok && !ec && write_text(made / "vehicle.cfg", cfg) && write_text(made / "elements.cfg", kTrikeElements);
    for (const char* model : {"vehicle.x", "simple.x", "broken.x"}) {
        fs::copy_file(trike / model, made / model, fs::copy_options::overwrite_existing, ec);
        ok = ok && !ec;
    }
    // Both join the sides of their kinds (an airplane allied, a trike axis), so
    // that Free Flight offers them; a side list already naming one is left as it is.
    for (const auto& [list, name] : {std::pair{"allied.txt", kDemoComponentsVehicle},
                                     std::pair{"axis.txt", kDemoElementsVehicle}}) {
        std::ifstream side(vehicles / list, std::ios::binary);
        std::string names((std::istreambuf_iterator<char>(side)), {});
        if (("\n" + names).find("\n" + std::string(name) + "\n") != std::string::npos) continue;
        if (!names.empty() && names.back() != '\n') names += '\n';
        ok = ok && write_text(vehicles / list, names + name + "\n");
    }
    if (!ok) std::fprintf(stderr, "make_content: cannot write the demo vehicles of the vehicle editor\n");
    return ok;
}
