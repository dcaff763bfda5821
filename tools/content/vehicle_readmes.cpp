// The demo vehicles' readme.txt. Each names the vehicle, how to get into it
// (the Free Flight window's side and start point) and the keys a newcomer
// needs to start and fly it; K shows the rest in flight.
#include "vehicle_readmes.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/files.h"

namespace {

struct Readme {
    const char* folder;
    const char* text;
};

// How a vehicle of a side is started: the title's Free Flight window, its
// side button, a start point of the scenery and the vehicle list.
#define FREE_FLIGHT(side, start)                                                                        \
    "To start: on the title screen press Free Flight, choose the demo scenery, press " side ", pick \"" \
    start "\" in the Runway list and this vehicle in the Vehicle list, then Start~Single~Player~>>.\n\n"
#define ALWAYS "\nK shows every key, F1 the cockpit view, F2 the chase view; Page Up lifts the vehicle 30~m.\n"

const Readme kReadmes[] = {
    {"hang glider",
     "Kestrel, a flexible-wing hang glider flown by weight shift.\n\n" FREE_FLIGHT("Allied", "Tessaly~Ridge~launch")
     "Keys: G makes the pilot run down the slope into the wind; Up and Down move the control bar "
     "(the nose goes the other way), Left and Right shift the weight; Space centres the bar.\n" ALWAYS},
    {"paraglider",
     "Skylark, a para glider: the pilot hangs below a ram-air canopy.\n\n" FREE_FLIGHT("Axis", "Tessaly~Ridge~launch")
     "Keys: G makes the pilot run and fill the canopy; Left and Right pull the brake lines to turn, Up and "
     "Down both; Space lets them go.\n" ALWAYS},
    {"ultralight",
     "Dragonfly, a two-seat ultralight with a tractor propeller.\n\n" FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: I ignition; 6 (or Shift+Up) opens the throttle, 5 closes it; Down raises the nose once the "
     "speed is up, Left and Right bank, Shift+Left and Shift+Right the rudder; Space centres the stick; "
     "B the brakes.\n" ALWAYS},
    {"glider",
     "Albatross, a single-seat sailplane of fifteen metres span, without an engine.\n\n"
     FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: press Page Up a dozen times to be some 400 m up, then fly: Up lowers the nose, Down raises it, "
     "Left and Right bank, Shift+Left and Shift+Right the rudder; S the spoilers, Shift+S closes them.\n"
     "Find rising air over sunny ground and circle in it.\n" ALWAYS},
    {"jet",
     "Hornet, a small single-engine jet with an afterburner and retracting gear; a red skin comes with it.\n\n"
     FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: I starts the engine; 6 opens the throttle (the last steps light the afterburner), 5 closes it; "
     "Down raises the nose at take-off speed, Left and Right roll; G raises the gear and lowers it to land; "
     "Backspace fires the selected weapon (rockets, a bomb, the cannon), Shift+Backspace chooses another.\n" ALWAYS},
    {"trike",
     "Pelican, a motor trike under a flexible wing.\n\n" FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: I ignition; 6 opens the throttle, 5 closes it; the bar is flown by weight shift: Up and Down "
     "pitch the other way round, Left and Right bank; Shift+Left and Shift+Right steer the nose wheel.\n"
     ALWAYS},
    {"powered paraglider",
     "Condor, a powered para glider with the engine on the pilot's back.\n\n"
     FREE_FLIGHT("Allied", "Tessaly~Ridge~launch")
     "Keys: I ignition, G to run and fill the canopy, 6 opens the throttle to climb, 5 closes it; Left and "
     "Right pull the brake lines to turn.\n" ALWAYS},
    {"autogyro",
     "Gyrfalcon, an open autogyro with a pusher propeller; the rotor turns in the wind of its run.\n\n"
     FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: I ignition; Shift+B holds the parking brakes while a little throttle (6) spins the rotor up, "
     "B lets them go; then full throttle with the stick held back (Down) until it lifts; Left and Right "
     "bank.\n" ALWAYS},
    {"helicopter",
     "Heron, a light turbine helicopter on skids.\n\n" FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: I starts the turbine; 6 raises the collective until it lifts, 5 lowers it; the arrows move the "
     "cyclic stick, Shift+Left and Shift+Right the tail rotor pedals; Space centres the stick.\n" ALWAYS},
    {"car",
     "Rover, a small four-wheeled car.\n\n" FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: I starts the engine; 6 opens the throttle, 5 closes it; Left and Right steer; B brakes, "
     "Shift+R reverse gear; Shift+H the horn.\n" ALWAYS},
    {"boat",
     "Tern, a motor launch.\n\n" FREE_FLIGHT("Allied", "Port~Averly~harbour")
     "Keys: I starts the engine; 6 and 5 move the throttle, whose middle holds her still, above it ahead and "
     "below it astern: she starts at the middle (50%), so ten taps of 6 are full ahead, ten of 5 stop her and "
     "more go astern. Left and Right turn the helm; Shift+C drops the anchor, Shift+D docks her. P shows her "
     "panel with the speed in knots: on open water the view alone hardly shows it. D alone opens the Damage "
     "Tester window, which closes with Escape.\n" ALWAYS},
    {"submarine",
     "Narwhal, a small research submarine with diving planes.\n\n" FREE_FLIGHT("Axis", "Port~Averly~harbour")
     "Keys: I starts the motor, 6 and 5 the throttle; D floods the ballast tanks to dive, a step a tap (ten "
     "taps flood them fastest; the message line shows the flow), Shift+D steps the flow back and on to blowing "
     "them to rise, Space stops the flow; Up and Down the diving planes, Left and Right the rudder.\n" ALWAYS},
    {"balloon",
     "Zephyr, a hot-air balloon with a wicker basket and a burner.\n\n" FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: D opens the burner a tenth, Shift+D closes it a tenth (past closed it opens the vent), Space "
     "closes it at once; the message line shows the burner, and P her panel with the height and the climb "
     "(VERT~m/s). The wind alone takes her along.\n\n"
     "To lift: D ten times. On the ground her crew keep the envelope just short of lifting, so full burner "
     "lifts her within half a minute.\n\n"
     "Five taps of D (50%) keep the envelope as warm as it is: she goes on climbing, floating or sinking as "
     "she does. More burner warms it and she rises faster; less cools it and she sinks; closed, she sinks "
     "faster and faster, within a minute harder than her basket bears.\n\n"
     "To level off and hold her: every few seconds set the burner to five taps less one for each m/s of "
     "climb on the VERT gauge: climbing 3~m/s, two taps; 5~m/s or more, none (Space); sinking 2~m/s, seven "
     "taps. She stops climbing within a minute or so and floats.\n\n"
     "To come down: three taps (30%) until she sinks at 1 to 2~m/s, then five taps hold that sink to the "
     "ground. Once down, Space and five taps of Shift+D open the vent, or the warm envelope lifts her "
     "again.\n" ALWAYS},
    {"sailing boat",
     "Gull, a seven-metre sloop: the sails drive her and trim themselves to the wind; the "
     "outboard is for the harbour.\n\n" FREE_FLIGHT("Allied", "Port~Averly~harbour")
     "Keys: Left and Right turn the helm; I starts the outboard, 6 and 5 its throttle (the middle holds "
     "her still).\n\nIn the demo's light breeze (1~m/s) she only ghosts along, some half a metre a second "
     "after two minutes, and the helm turns her slowly: two taps of Left swing her some 35~degrees "
     "in a minute. W shows the weather, where a stronger wind makes her sail; the outboard takes her "
     "out of the harbour at 3~m/s.\n" ALWAYS},
    {"component plane",
     "Kit, a light plane put together from the demo components in the vehicle editor "
     "(F11, Design, Vehicle shows how).\n\n" FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: I ignition; 6 opens the throttle, 5 closes it; Down raises the nose once the speed is up, "
     "Left and Right bank.\n" ALWAYS},
    {"hand made trike",
     "Pelican, hand made: the demo trike flown by its own element file.\n\n"
     FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: I ignition; 6 opens the throttle, 5 closes it; Up and Down pitch the other way round, Left and "
     "Right bank.\n" ALWAYS},
};

#undef FREE_FLIGHT
#undef ALWAYS

// Lines of at most this many characters: the description panes show each line
// as it is, without wrapping, and the narrowest is about this wide. A '~'
// joins two words that stay on one line (a number and its unit).
constexpr size_t kLineWidth = 24;

// The text with each paragraph's words wrapped at kLineWidth.
std::string wrapped(const std::string& text) {
    std::string out;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::istringstream words(text.substr(start, end - start));
        size_t column = 0;
        for (std::string word; words >> word; column += word.size(), out += word) {
            if (column == 0) continue;
            if (column + 1 + word.size() > kLineWidth) out += '\n', column = 0;
            else out += ' ', ++column;
        }
        if (end == text.size()) {
            for (char& c : out)
                if (c == '~') c = ' ';
            return out;
        }
        out += '\n';
        start = end + 1;
    }
}

}  // namespace

bool write_vehicle_readmes(const char* world) {
    for (const Readme& r : kReadmes) {
        const std::string folder = std::string(world) + "/vehicles/" + r.folder;
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "make_content: no vehicle folder %s for its readme\n", folder.c_str());
            return false;
        }
        const std::string path = folder + "/readme.txt";
        const std::string text = wrapped(r.text);
        FILE* f = open_file(path.c_str(), "wb");
        const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (f) std::fclose(f);
        if (!ok) {
            std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
