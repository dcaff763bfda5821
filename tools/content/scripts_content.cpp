/*
 * Builds four order scripts as text, one order or remark a line, and saves them under the world
 * folder. Three texts are fixed, while the harbour run is pieced together from the caller's
 * points. All four are complete before the first is written, and no state is kept between calls.
 */
#include "scripts_content.h"

#include <cstdio>
#include <string>

#include "content_file.h"

namespace {

bool write_script(const char* world, const char* name, const std::string& text) {
    const std::string path = std::string("scripts\\") + name;
    return write_content_bytes(content_path(world, path.c_str()), text.data(), text.size());
}

// The altitude number goes out unconverted: for a boat, 26 gives 26 x 0.3048 = 7.9 m/s.
std::string position(const double point[2], int knots_as_feet) {
    char line[96];
    // Longitude comes first, as in ScriptPlaces. Six decimals of a degree keep a point to about
    // 0.1 m. A line too long for the buffer would lose its newline and run into the next order.
    std::snprintf(line, sizeof line, "fly position %.6f %.6f altitude %d\n", point[0], point[1], knots_as_feet);
    return line;
}

}  // namespace

bool write_scripts_content(const char* world, const ScriptPlaces& p) {
    const std::string patrol =
        "// A patrol: up from the runway, round the first two waypoints at 2000 ft, back down.\n"
        "verbal on\n"
        "takeoff\n"
        "fly waypoint a altitude 2000\n"
        "fly waypoint b altitude 2000\n"
        "land\n";
    // A boat reads the altitude as its speed: 26 "feet" are 8 m/s, 16 about 5 m/s.
    const std::string harbour = "// The harbour launch: out through the bay to the sound, a rest there, home again.\n" +
                                position(p.bay, 26) + position(p.sound, 26) +
                                "until time 1\nstay\ndone\n" + position(p.bay, 26) + position(p.harbour, 16) +
                                "until time 2\nstay\ndone\nrestart\n";
    const std::string wander =
        "// The balloon drifts: a new heading within 60 degrees every half mile, for twenty minutes.\n"
        "verbal on\n"
        "print Drifting with the wind\n"
        "until time 20\n"
        "random 0.5 60\n"
        "done\n"
        "print Coming down\n"
        "stay\n";
    const std::string intercept =
        "// The interceptor: up, over to the enemy's field until one kill, then home to land.\n"
        "verbal on\n"
        "takeoff\n"
        "engage all air range 5 fire 1\n"
        "until kills 1\n"
        "fly enemy altitude 3000\n"
        "done\n"
        "disengage\n"
        "land\n";
    // The first failed write skips the scripts after it; those already written stay.
    return write_script(world, "patrol.txt", patrol) && write_script(world, "harbour.txt", harbour) &&
           write_script(world, "wander.txt", wander) && write_script(world, "intercept.txt", intercept);
}
