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

// Puts a help text into the folder of each vehicle listed in a constant table. The texts are
// joined at compile time from string literals and from macros that hold the start, landing and
// throttle passages; the macros are undefined again after the table. write_vehicle_readmes walks
// the table in order, checks that the vehicle's folder is there, passes the text through wrapped()
// for its short lines and writes the result. Nothing is kept between vehicles, but the folders
// must exist before the call, and the first failure ends it with the readmes of earlier rows
// already on disk.
struct Readme {
    // Name of the folder directly under the world's vehicles folder, spaces included. It is a
    // lookup key and not only a title: changed here without the folder changing too, it makes
    // write_vehicle_readmes stop at this row. Names must differ between rows, as a second row with
    // the same one would overwrite the first one's readme.
    const char* folder;
    // The readme before its layout. A newline ends a line and two in a row leave a blank one,
    // while the breaks between the source's literals mean nothing, so a piece that runs on into
    // the next must carry its own space. A tilde always comes out as a space, so a text cannot
    // show a real one. Joined words count as one against the line width: "Tessaly~Ridge~launch"
    // with its quotes and comma makes 23 characters and just fits into 24.
    const char* text;
};

// How a vehicle of a side is started: the title's Free Flight window, its
// side button, a start point of the scenery and the vehicle list.
#define FREE_FLIGHT(side, start)                                                                        \
    "To start: on the title screen press Free Flight, choose the demo scenery, press " side "; in the " \
    "Runway list pick \"" start "\", in the Vehicle list this vehicle, then Start~Single~Player~>>.\n\n"
// Where the runway kinds land: back at the field they took off from, some 100 m over it, at
// the throttle that holds it level there.
#define FIELD(throttle)                                                                                  \
    "To land, come back to the field some 100~m over it (about 1,000~ft on the data line, which "         \
    "Shift+M shows; " throttle " holds it level) and line up with a runway: runway 36 or the long grass "  \
    "runway 09; turn with a tap or two of Left or Right and Space to straighten. "
// How a foot-launched wing comes down over the flat fields by the beach (some 15 m over the
// sea): circles to a height over them, then straight on north into the wind.
#define CIRCLE_DOWN(metres, feet)                                                                       \
    "Lose height over them in wide circles (Left tapped once, Space to straighten; when the breeze has " \
    "carried you south of them, straighten, fly back north and circle again) down to some " metres      \
    "~m over them (about " feet "~ft on the data line, which Shift+M shows), then "
// How a trike comes down onto the runway from a little over half the throttle. Closed, the throttle
// drops its nose steeply and it sinks harder than its wheels bear before it settles into its glide.
#define TRIKE_APPROACH                                                                                      \
    "Over the runway's near end centre the bar (Space) and take the throttle back to three tenths (5 five " \
    "times): it comes down gently at about 50~kt, sinking some 2~m/s; do not close it yet, or the nose "  \
    "drops and it sinks too hard. When the wheels are some 5~m up, tap Up once to push the bar out and "    \
    "close the throttle (5 until it stops at 0): it rounds out onto them; on the ground B brakes.\n"
// Must stay a string literal, as FIELD pastes it between two others. The count rests on a step of
// 5%: the texts open the throttle from shut to full with twenty taps of 6, so nine taps of 5 take
// off 45% and leave 55%. The approaches of the two trikes and the component plane count on from
// here: five more taps take off 25% and reach the three tenths they name. A change here needs
// those counts changed with it.
#define OVER_HALF "a little over half the throttle (5 nine times from full)"
// Six taps of 5% take 30% off full throttle and leave 70%. Only the ultralight's row uses this
// macro; the jet spells out the same six taps in its own text. The ultralight's approach goes on
// with eight taps, 40% less, to reach three tenths, where the rows built on OVER_HALF need five:
// each count starts from the setting for level flight given before it, not from full.
#define SEVEN_TENTHS "seven tenths of the throttle (5 six times from full)"
// Closes the text of every row. What stands before it already ends in a newline, so the one at its
// front makes a blank line that sets these general keys apart from the vehicle's own.
#define ALWAYS "\nK shows every key, F1 the cockpit view, F2 the chase view; Page Up lifts the vehicle 30~m.\n"

// Figures within a text hang together, so a change to one must be followed through the rest. Tap
// counts add up: the autogyro's three taps of 6 for the rotor and seventeen for the run are the
// twenty of full throttle. Heights on the data line count from the sea and the others from the
// ground: 60 m over fields some 15 m up is 75 m, about 250 ft, while 100 m over the airfield reads
// about 1,000 ft because the field itself lies some 200 m up.
const Readme kReadmes[] = {
    {"hang glider",
     "Kestrel, a flexible-wing hang glider flown by weight shift.\n\n" FREE_FLIGHT("Allied", "Tessaly~Ridge~launch")
     "Keys: G makes the pilot run down the slope into the wind; Up and Down move the control bar "
     "(the nose goes the other way), Left and Right shift the weight; Space centres the bar.\n\n"
     "To land, fly out north, the way you ran, towards the sea: the fields by the beach, some 7~km on, are "
     "flat. "
     CIRCLE_DOWN("60", "250") "turn the shorter way to face north (Left or Right tapped once, Space as the "
     "heading comes round) and fly north into the wind over flat ground at about 23~kt, the bar centred. When "
     "the feet are a metre or two up, tap Up four times to push the bar out and flare onto them.\n" ALWAYS},
    {"paraglider",
     "Skylark, a para glider: the pilot hangs below a ram-air canopy.\n\n" FREE_FLIGHT("Axis", "Tessaly~Ridge~launch")
     "Keys: G makes the pilot run and fill the canopy; Left and Right pull the brake lines to turn, Up and "
     "Down both; Space lets them go.\n\n"
     "To land, fly out north, the way you ran, towards the sea: the fields by the beach, some 7~km on, are "
     "flat. "
     CIRCLE_DOWN("150", "550") "glide north into the wind over flat ground, hands off, at about 22~kt: the "
     "canopy swings you ahead and back after the turn and settles as you glide down. When the feet are a "
     "metre or two up, tap Down four times to pull both brakes and flare onto them.\n" ALWAYS},
    {"ultralight",
     "Dragonfly, a two-seat ultralight with a tractor propeller.\n\n" FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: I ignition; 6 (or Shift+Up) opens the throttle, 5 closes it; Down raises the nose once the "
     "speed is up, Left and Right bank, Shift+Left and Shift+Right the rudder; Space centres the stick; "
     "B the brakes.\n\n" FIELD(SEVEN_TENTHS)
     "Over the runway's near end let go of the stick (Space) and take the throttle back to three tenths "
     "(5 eight times): it comes down gently at about 60~kt. When the wheels are some 5~m up, tap Down twice "
     "to round out and close the throttle (5 until it stops at 0); on the ground B brakes.\n" ALWAYS},
    {"glider",
     "Albatross, a single-seat sailplane of fifteen metres span, without an engine.\n\n"
     FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: press Page Up a dozen times to be some 300~m up, then fly: Up lowers the nose, Down raises it, "
     "Left and Right bank, Shift+Left and Shift+Right the rudder; S the spoilers, Shift+S closes them.\n"
     "Find rising air over sunny ground and circle in it.\n\n"
     "To land, circle down over the field (Left tapped once, Space to straighten) to some 100~m over it "
     "(about 1,000~ft on the data line, which Shift+M shows), fly along a runway and tap S six times: the "
     "spoilers steepen the glide; keep the nose a little under the horizon with taps of Up and Down. When the wheel is some 5~m up, tap Down twice to round out onto it; on the "
     "ground B brakes.\n" ALWAYS},
    {"jet",
     "Hornet, a small single-engine jet with an afterburner and retracting gear; a red skin comes with it.\n\n"
     FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: I starts the engine; 6 opens the throttle (the last steps light the afterburner), 5 closes it; "
     "Down raises the nose, Up lowers it, Left and Right roll; Space centres the stick; T moves the trim a "
     "step towards the stick's hold; G raises and lowers the gear; B the brakes; Backspace fires the selected "
     "weapon (rockets, a bomb, the cannon), Shift+Backspace chooses another.\n\n"
     "Take-off: I, then 6 twenty times (full throttle). Some ten seconds into the run tap Down twice: it "
     "lifts off at about 160~kt. Once "
     "it climbs press Space and G (the gear folds away). North of the field the land rises steeply: turn "
     "right at once onto east (090 on the data line, which Shift+M shows), over the lowland: tap Right, Space "
     "when the wings bank about 30 degrees (again when they come level short of 090), then tap Left and Space "
     "to level them as the heading nears 090. Some 1,200~ft on the data line take the throttle back to seven "
     "tenths (5 six times; the afterburner goes out), ease the nose level with a tap or two of Up, then T "
     "eight times and Space: it cruises at some 200~kt and the swing of its nose and speed left from the "
     "climb dies away. Left alone on the full afterburner it swings up and down without settling.\n\n"
     "To land, turn back west some 8~km east of the field, lower the gear (G), come down to some 1,600~ft on the data "
     "line (300~m over the field) and line up with the long runway 09 some 6~km out; hold about 120~kt on "
     "some six tenths of the throttle and come down gently, the nose a little up, a tap of Up or Down at a "
     "time (T eight times and Space trim their hold away). A few metres up close the throttle (5 until it "
     "stops at 0) and tap Down once; on the ground B brakes.\n" ALWAYS},
    {"trike",
     "Pelican, a motor trike under a flexible wing.\n\n" FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: I ignition; 6 opens the throttle, 5 closes it; the bar is flown by weight shift: Up and Down "
     "pitch the other way round, Left and Right bank; Shift+Left and Shift+Right steer the nose wheel.\n"
     "Take-off: full throttle (6 twenty times), and after some ten seconds of the run tap Up twice to push "
     "the bar out: it lifts off; Space centres the bar once it climbs.\n\n" FIELD(OVER_HALF)
     TRIKE_APPROACH ALWAYS},
    {"powered paraglider",
     "Condor, a powered para glider with the engine on the pilot's back.\n\n"
     FREE_FLIGHT("Allied", "Tessaly~Ridge~launch")
     "Keys: I ignition, G to run and fill the canopy, 6 opens the throttle to climb, 5 closes it; Left and "
     "Right pull the brake lines to turn, Up and Down both; Space lets them go.\n\n"
     "Take-off: I, G, and as the pilot runs open the throttle to half (6 ten times): it lifts off and climbs "
     "gently, about 1~m/s (200~ft a minute on the data line). Three tenths of the throttle (5 four times from "
     "half) holds it level. Full throttle climbs faster but swings the pilot ahead and back under the canopy; "
     "when it swings, take some power off with 5 and it settles.\n\n"
     "To land, fly north towards the sea, to the flat fields by the beach, and close the throttle (5 until it "
     "stops at 0). " CIRCLE_DOWN("150", "550") "glide north into the wind, hands off, at about 21~kt: the "
     "canopy swings you ahead and back after the turn and settles as you glide down. When the feet are a "
     "metre or two up, tap Down four times to pull both brakes and flare onto them.\n" ALWAYS},
    {"autogyro",
     "Gyrfalcon, an open autogyro with a pusher propeller. Its rotor is not driven in flight: the air "
     "blowing up through it keeps it turning.\n\n" FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: I ignition; 6 opens the throttle, 5 closes it; Down leans the rotor back, Up forward; Left and "
     "Right bank, a tap or two for a gentle turn; Space centres the stick; Shift+B sets the brakes, B lets "
     "them go.\n\n"
     "Take-off: I, Shift+B, and three taps of 6 spin the rotor up; when the rotor gauge (P shows the panel) "
     "stops rising, some 20~s later, B lets the brakes go and 6 seventeen times opens the throttle full. "
     "Tap Down three times: she lifts off after some 250~m and climbs at about 50~kt.\n\n"
     "To come down: close the throttle slowly, a tap of 5 every second or two until it stops at 0, and tap "
     "Down three times more. With the engine at idle the rotor turns on in the air through it and she "
     "glides at about 40~kt, sinking some 1,200~ft a minute. Some 100~ft (30~m) over flat ground tap Down "
     "six times: she slows and settles onto her wheels; on the ground B brakes her.\n" ALWAYS},
    {"helicopter",
     "Heron, a light turbine helicopter on skids.\n\n" FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: I starts the turbine; 6 raises the collective until it lifts, 5 lowers it; the arrows move the "
     "cyclic stick, Shift+Left and Shift+Right the tail rotor pedals; Space centres the stick.\n"
     "To fly: I, 6 fourteen times (70%): she lifts and climbs; some eight taps of Up fly her ahead.\n\n"
     "To stop and land: keep the stick forward (not Space: centred at speed, it pitches her nose up "
     "and she runs backwards into the ground) and hold the nose on the horizon with taps of Up (nose "
     "rising) and Down (nose sinking), the wings level with Left and Right: as she slows she needs less, "
     "some one tap of Down every two or three seconds. Within half a minute she hovers, drifting with the "
     "breeze, the stick about centred. Then lower the collective to 40% (5 until the message line shows "
     "it): she sinks some 1.3~m/s (250~ft a minute) straight down onto her skids; hold the nose and the "
     "wings as before. On the skids, 5 until it stops at 0.\n" ALWAYS},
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
     "out of the harbour at 3~m/s.\n\n"
     "To stop: her sails stay set and drive her whatever the throttle. Shift+C drops the anchor (C weighs "
     "it again): she sails on until its rope is taut, in the harbour some 80~m on, then swings her bow "
     "into the wind, the sails empty and she stops, some six minutes after the drop.\n" ALWAYS},
    {"component plane",
     "Kit, a light plane put together from the demo components in the vehicle editor "
     "(F11, Design, Vehicle shows how).\n\n" FREE_FLIGHT("Allied", "Brannock~runway~36")
     "Keys: I ignition; 6 opens the throttle, 5 closes it; Down raises the nose once the speed is up, "
     "Left and Right bank; Space centres the stick.\n"
     "Take-off: full throttle (6 twenty times), and at some 50~kt tap Down twice: it lifts off; as soon as "
     "it climbs Space centres the stick, or the nose keeps rising, to near 40~degrees.\n\n" FIELD(OVER_HALF)
     "Left alone it drifts slowly to the right, most with the throttle closed (some 30~degrees in a "
     "minute and a half): a tap of Left and Space a moment later bring it back. "
     "Over the runway's near end let go of the stick (Space) and take the throttle back to three tenths "
     "(5 five times): it comes down gently at about 60~kt. When the wheels are some 5~m up, tap Down once "
     "to round out and close the throttle (5 until it stops at 0); on the ground B brakes.\n" ALWAYS},
    {"hand made trike",
     "Pelican, hand made: the demo trike flown by its own element file.\n\n"
     FREE_FLIGHT("Axis", "Brannock~runway~36")
     "Keys: I ignition; 6 opens the throttle, 5 closes it; Up and Down pitch the other way round, Left and "
     "Right bank.\n"
     "Take-off: full throttle (6 twenty times), and after some ten seconds of the run tap Up twice: it lifts "
     "off; Space centres the bar once it climbs.\n\n" FIELD(OVER_HALF)
     TRIKE_APPROACH ALWAYS},
};

#undef FREE_FLIGHT
#undef FIELD
#undef CIRCLE_DOWN
#undef OVER_HALF
#undef TRIKE_APPROACH
#undef SEVEN_TENTHS
#undef ALWAYS

// Lines of at most this many characters: the description panes show each line
// as it is, without wrapping, and the narrowest is about this wide. A '~'
// joins two words that stay on one line (a number and its unit).
constexpr size_t kLineWidth = 24;

// The text with each paragraph's words wrapped at kLineWidth.
std::string wrapped(const std::string& text) {
    // Separators go in ahead of a word and not after it, so no line ends in a stray space.
    std::string out;
    // One pass for each stretch between newlines. The loop has no condition of its own and ends in
    // the return below, on the pass whose stretch reaches the end of the text. An empty text takes
    // that way on its first pass and gives an empty result.
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        // The last stretch has no newline after it, so the text's size stands in for its end. The
        // test after the word loop tells the last pass by this, since a newline that was found
        // lies at a smaller position.
        if (end == std::string::npos) end = text.size();
        // Reading with >> skips runs of blanks, so doubled or trailing spaces in a text do not
        // reach the readme. A tilde is no blank and keeps its words together as one. An empty
        // stretch yields no words, which is how a blank line stays blank.
        std::istringstream words(text.substr(start, end - start));
        // Characters already on the current output line; 0 means that it has no word yet. It
        // starts afresh for each stretch because a newline in the text begins a new line as well.
        size_t column = 0;
        // The body only places the separator before a word; the loop's step then adds the word and
        // its length, after the continue too. For "To start: on the title screen" column goes 2,
        // 9, 12, 16, 22; "screen" would bring it to 29, so it opens a new line and column becomes
        // 6.
        for (std::string word; words >> word; column += word.size(), out += word) {
            if (column == 0) continue;
            // The 1 is the space before the word. A line of exactly 24 is let through: at column
            // 20 a word of three letters still fits, 20 + 1 + 3, and one of four moves down. Words
            // are not split, so one longer than the width would stand alone on an overlong line.
            if (column + 1 + word.size() > kLineWidth) out += '\n', column = 0;
            else out += ' ', ++column;
        }
        if (end == text.size()) {
            // Only now that the breaks are settled may the tildes become spaces; any earlier, >>
            // would take the joined words apart. One character replaces another, so no line
            // changes its length.
            for (char& c : out)
                if (c == '~') c = ' ';
            return out;
        }
        // Carries the text's own newline over, whatever the column, so paragraphs are not run
        // together.
        out += '\n';
        // This equals text.size() when the text ends in a newline, as the rows here do. The next
        // find then gives npos, and substr at the very end is allowed and empty, so the closing
        // pass adds nothing and the file ends in a single newline.
        start = end + 1;
    }
}

}  // namespace

// A result of false can leave some folders with new readmes and the later ones untouched; another
// call starts again from the first row and writes them all anew. world goes straight into a
// std::string, so it must not be null.
bool write_vehicle_readmes(const char* world) {
    for (const Readme& r : kReadmes) {
        const std::string folder = std::string(world) + "/vehicles/" + r.folder;
        std::error_code ec;
        // With an error code to fill, is_directory answers false instead of throwing, so a missing
        // folder, a plain file of that name and a failed lookup all take the same way out. The
        // folder is not created here: its absence means that the vehicles were not written first
        // or that the row's name does not match.
        if (!std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "make_content: no vehicle folder %s for its readme\n", folder.c_str());
            return false;
        }
        const std::string path = folder + "/readme.txt";
        const std::string text = wrapped(r.text);
        // Binary mode keeps each newline the single byte that wrapped() put there, and an earlier
        // readme is replaced.
        FILE* f = open_file(path.c_str(), "wb");
        // The && keeps fwrite away from a null file when the open failed. A write that takes fewer
        // bytes than asked counts as a failure too.
        const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // Closed before ok is looked at, so the error return does not leave the file open.
        if (f) std::fclose(f);
        if (!ok) {
            std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
