// One instrument folder per instrument kind: instrument.cfg, the dial and
// needle models and the pictures painted on them. Dials are unit squares
// (-0.5..0.5) facing the viewer; needles stand in front of them.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cockpit_content.h"
#include "cockpit_faces.h"
#include "cockpit_models.h"

namespace {

// Angles here are radians anticlockwise from straight up, as ScaleMark takes them, so a quarter
// turn to the left is kPi / 2 and a clockwise turn is negative.
constexpr float kPi = 3.14159265f;
// 2.356 is 135 degrees to each side of the top, 270 in all, which leaves 90 degrees free at the
// bottom for captions and lamps.
constexpr float kSweep = 2.356f;  // a gauge runs from lower left (+) clockwise to lower right (-)
// A sliding needle moves ten times its angle range in the dial's own units on
// an instrument scaled below 0.25, as every one here is: a slide of d dial
// units is written as the range d x kSlide.
constexpr float kSlide = 0.1f;

// needle_model has one case per shape and no default: a new shape needs its own case there, or its
// model comes out with nothing drawn.
enum class Shape { pointer, short_pointer, card, lamp, lever, knob, toggle, bar_v, bar_h, flag, horizon, none };

// One moving part: where its origin stands on the dial, and the straight-line map from its value,
// vmin..vmax, to its angle, amin..amax. The value range may run backwards. A more negative z is
// nearer the viewer. The shape has no default, so whoever makes one must set it.
struct NeedleSpec {
    Shape shape;
    float x = 0, y = 0, z = 0;
    float vmin = 0, vmax = 1, amin = 0, amax = 1;
    unsigned colour = 0xFFFFFF;
    std::string texture;  // for cards and horizons
};

// Gathers the outcome for one instrument. The flag ok starts true and is only ever cleared, so an
// early failure survives later successes.
struct Folder {
    std::string world;
    std::string name;
    bool ok = true;

    std::string path(const std::string& file) const { return world + "/instruments/" + name + "/" + file; }

    // The result of making the folder is not looked at: an existing folder is no error, and where
    // the folder is missing the stream fails to open and the test below reports it. An old file is
    // replaced, and an empty text leaves an empty file.
    void write(const std::string& file, const std::string& text) {
        std::error_code ec;
        std::filesystem::create_directories(world + "/instruments/" + name, ec);
        std::ofstream out(path(file), std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_content: cannot write %s\n", path(file).c_str());
            ok = false;
        }
    }
};

// Splits the colour into bytes and scales each to 0..1: 0xF08020 gives 240/255 = 0.94, 128/255 =
// 0.50 and 32/255 = 0.13. A lit material carries the same colour in er, eg and eb as well; lamps
// and flags use that.
XMaterial colour_material(unsigned rgb, bool lit = false) {
    XMaterial m;
    m.r = float((rgb >> 16) & 255) / 255, m.g = float((rgb >> 8) & 255) / 255, m.b = float(rgb & 255) / 255;
    if (lit) m.er = m.r, m.eg = m.g, m.eb = m.b;
    return m;
}

// The name is a bare file name, since the picture lies in the same folder as the model that shows
// it.
XMaterial texture_material(const std::string& file) {
    XMaterial m;
    m.texture = file;
    return m;
}

// A needle's model around its own origin.
std::string needle_model(const NeedleSpec& n) {
    XModel x;
    switch (n.shape) {
        case Shape::pointer: case Shape::short_pointer: {
            // The tip reaches this far from the pivot. The shaft stops 0.06 short of it and the
            // triangle fills the rest: 0.34 to 0.40 on the long pointer, 0.20 to 0.26 on the short
            // one. The tail reaches 0.08 behind the pivot.
            const float length = n.shape == Shape::pointer ? 0.40f : 0.26f;
            const int m = x.material(colour_material(n.colour));
            x.quad(-0.014f, -0.08f, 0.014f, length - 0.06f, 0, m);
            x.triangle(-0.014f, length - 0.06f, 0.014f, length - 0.06f, 0, length, 0, m);
            // The hub lies a hair in front of the shaft, at -0.002, so that the two do not share a
            // plane.
            x.disc(0, 0, 0.035f, -0.002f, 12, x.material(colour_material(0x202020)));
            break;
        }
        case Shape::card: x.disc(0, 0, 0.42f, 0, 48, x.material(texture_material(n.texture))); break;
        // The radius 0.44 is what the slide and the window of "horiz" are reckoned from; change
        // the three together.
        case Shape::horizon: x.disc(0, 0, 0.44f, 0, 48, x.material(texture_material(n.texture))); break;
        case Shape::lamp: {
            x.quad(-0.07f, -0.05f, 0.07f, 0.05f, 0, x.material(colour_material(n.colour, true)));
            break;
        }
        case Shape::lever: {
            const int shaft = x.material(colour_material(0xB0B4B8));
            const int knob = x.material(colour_material(n.colour));
            // The shaft rises from the panel towards the viewer, and the knob begins at -0.25,
            // exactly where the shaft ends.
            x.box(-0.02f, -0.02f, -0.25f, 0.02f, 0.02f, 0, shaft);
            x.box(-0.09f, -0.05f, -0.33f, 0.09f, 0.05f, -0.25f, knob);
            break;
        }
        case Shape::knob: x.box(-0.1f, -0.1f, -0.12f, 0.1f, 0.1f, 0, x.material(colour_material(n.colour))); break;
        case Shape::toggle: {
            x.box(-0.03f, -0.03f, -0.2f, 0.03f, 0.03f, 0, x.material(colour_material(0xD8D8D8)));
            break;
        }
        // The origin is the upper end, not the middle: placed at y 0.18 the bar covers 0.18 to
        // -0.18 and so lies centred on the dial.
        case Shape::bar_v: x.quad(-0.012f, -0.36f, 0.012f, 0, 0, x.material(colour_material(n.colour))); break;
        // The origin is the left end: placed at x -0.3 the bar covers -0.3 to 0.3.
        case Shape::bar_h: x.quad(0, -0.012f, 0.6f, 0.012f, 0, x.material(colour_material(n.colour))); break;
        case Shape::flag: x.quad(-0.06f, -0.03f, 0.06f, 0.03f, 0, x.material(colour_material(0xD02020, true))); break;
        // A speck too small to notice, so that the needle still has a model and keeps its place in
        // the instrument's list.
        case Shape::none: x.quad(0, 0, 0.001f, 0.001f, 0, x.material(colour_material(0))); break;
    }
    return x.text();
}

// Five significant digits without trailing zeros, used both for the cfg and for the scale labels:
// 160 / 1.945 becomes 82.262 and 20 stays 20.
std::string number(float v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.5g", double(v));
    return t;
}

// Marks of a round scale: labels from `from` to `to` by `step` (display units),
// shown as value = display / factor on the needle's ranges.
std::vector<ScaleMark> scale_marks(float from, float to, float step, int minors, float factor, const NeedleSpec& n,
                                   float label_divisor = 1) {
    std::vector<ScaleMark> marks;
    // Radians per unit of the needle's value. On the speed dial this is -4.712 / 82.26 = -0.0573,
    // so 80 knots, 41.13 on the needle, lands at 2.356 - 2.356 = 0, straight up. vmin and vmax
    // must differ, or this divides by zero.
    const float gain = (n.amax - n.amin) / (n.vmax - n.vmin);
    // The hundredth of a step lets the last mark through when repeated adding has drifted a little
    // past the end. The step must be positive, or the loop does not end.
    for (float d = from; d <= to + step * 0.01f; d += step) {
        const float a = n.amin + (d / factor - n.vmin) * gain;
        // The divisor changes the text alone, not the angle: 3000 with a divisor of 100 is still
        // placed at 3000 but reads 30.
        marks.push_back({a, number(d / label_divisor), true});
        // minors counts the divisions between two labels, so one mark fewer is drawn: a step of
        // 500 with 5 gives 100, 200, 300 and 400. The second test stops small marks from running
        // on past the last label.
        for (int k = 1; k < minors && d + step <= to + step * 0.01f; ++k) {
            const float dm = d + step * float(k) / float(minors);
            marks.push_back({n.amin + (dm / factor - n.vmin) * gain, "", false});
        }
    }
    return marks;
}

// Recipe for one instrument; write_analog turns it into files. The name is the folder's name, and
// the order of the needles is the order of the cfg lines and the number in each model's file name.
struct Analog {
    std::string name;
    std::vector<NeedleSpec> needles;
    std::function<bool(Folder&)> face;  // paints the dial pictures; null: a plain plate
    std::string caption;
    bool lubber = false;                 // a fixed orange mark at the top, in front of the card
    bool aircraft = false;               // a fixed aircraft symbol in front of the ball
    float bezel_ring = 0;                // inner radius of a bezel ring in front of the needles, 0 none
};

// Radius of the attitude ball's window, dial units: its slide plus this stays inside the ball.
constexpr float kHorizonWindow = 0.36f;

// Writes the cfg and the models first and paints last, so the folder made by Folder::write is
// there when the pictures are saved. A failure clears f.ok but does not stop the remaining steps.
void write_analog(Folder& f, const Analog& a) {
    // The first line gives the number of needle lines that follow, so it is taken from the same
    // list the loop walks.
    std::string cfg = std::to_string(a.needles.size()) + " needles\n";
    for (size_t i = 0; i < a.needles.size(); ++i) {
        const NeedleSpec& n = a.needles[i];
        // Each number stands before its name. The lines carry no index: line i belongs to
        // needle<i>.x by position, so reordering an instrument's needles changes which value moves
        // which model.
        cfg += number(n.x) + " x " + number(n.y) + " y " + number(n.z) + " z 1 scale " + number(n.vmin) + " vmin " +
               number(n.vmax) + " vmax " + number(n.amin) + " amin " + number(n.amax) + " amax\n";
        f.write("needle" + std::to_string(i) + ".x", needle_model(n));
    }
    f.write("instrument.cfg", cfg);

    XModel dial;
    dial.quad(-0.5f, -0.5f, 0.5f, 0.5f, 0, dial.material(texture_material("face.png")));
    // The mark points down from the rim. Its tip at 0.38 reaches 0.04 over the edge of a card of
    // radius 0.42, and z -0.06 keeps it in front of the card.
    if (a.lubber) dial.triangle(-0.04f, 0.47f, 0.04f, 0.47f, 0, 0.38f, -0.06f, dial.material(colour_material(0xF08020)));
    // The ring wears the same picture as the dial behind it and stands at -0.02, covering what
    // lies behind it outside the opening.
    if (a.bezel_ring > 0) dial.ring(a.bezel_ring, 0.5f, -0.02f, 48, dial.material(texture_material("face.png")));
    if (a.aircraft) {
        const int m = dial.material(colour_material(0xF0A020));
        // Two wings and a centre dot with gaps between them, at -0.07, in front of the bars and
        // flags of "adi", the nearest of which stands at -0.045.
        dial.quad(-0.3f, -0.015f, -0.08f, 0.015f, -0.07f, m);
        dial.quad(0.08f, -0.015f, 0.3f, 0.015f, -0.07f, m);
        dial.quad(-0.02f, -0.02f, 0.02f, 0.02f, -0.07f, m);
    }
    f.write("dial.x", dial.text());
    if (a.face) {
        // The flag is cleared on failure rather than assigned, so that a good picture cannot hide
        // a file that failed earlier.
        if (!a.face(f)) f.ok = false;
    } else if (!paint_plate(f.path("face.png"), a.caption, 0x2A2E33, 0xE8C060, false)) {
        f.ok = false;
    }
}

// A needle over the full 270 degrees: vmin points to the lower left and vmax to the lower right.
// The angles fall as the value grows, which is what makes it turn clockwise.
NeedleSpec gauge(float vmin, float vmax, unsigned colour = 0xFFFFFF, Shape shape = Shape::pointer) {
    NeedleSpec n;
    n.shape = shape, n.vmin = vmin, n.vmax = vmax, n.amin = kSweep, n.amax = -kSweep, n.colour = colour, n.z = -0.02f;
    return n;
}

// Keeps the default ranges of 0..1 and stands at -0.03, in front of a gauge's needle at -0.02.
NeedleSpec lamp(float x, float y, unsigned colour) {
    NeedleSpec n;
    n.shape = Shape::lamp, n.x = x, n.y = y, n.z = -0.03f, n.colour = colour;
    return n;
}

// With 0..1 mapped onto 0..1 the slope is 1, so the angle is the value itself in radians. The
// texture must be the file name card_face paints.
NeedleSpec card(const std::string& texture, float gain_sign = 1) {
    NeedleSpec n;
    n.shape = Shape::card, n.texture = texture, n.z = -0.01f, n.vmin = 0, n.vmax = 1, n.amin = 0, n.amax = gain_sign;
    return n;
}

// The same slope of 1 as card, for shapes drawn in a plain colour. A horizon made here still lacks
// its picture: the caller sets the texture afterwards.
NeedleSpec turning(Shape shape, unsigned colour, float z = -0.03f) {
    NeedleSpec n;
    n.shape = shape, n.colour = colour, n.z = z, n.vmin = 0, n.vmax = 1, n.amin = 0, n.amax = 1;
    return n;
}

// For needles whose angles differ from the standard sweep. The texture is not among the arguments,
// so a card or horizon made this way needs it set on the result.
NeedleSpec ranged(Shape shape, float x, float y, float z, float vmin, float vmax, float amin, float amax,
                  unsigned colour = 0xFFFFFF) {
    NeedleSpec n;
    n.shape = shape, n.x = x, n.y = y, n.z = z, n.vmin = vmin, n.vmax = vmax, n.amin = amin, n.amax = amax;
    n.colour = colour;
    return n;
}

// The closure holds its own copies of the marks, caption and arcs. It has to: it runs in
// write_analog, long after the locals it was built from are gone.
std::function<bool(Folder&)> round_face(std::vector<ScaleMark> marks, std::string caption,
                                        std::vector<std::pair<float, float>> arcs = {}, FaceLayout layout = {}) {
    return [=](Folder& f) { return paint_round_face(f.path("face.png"), marks, caption, arcs, 0x30C040, layout); };
}

// The round face gets no marks because the card carries them and turns. The card is painted first,
// and if that fails the face is not painted at all.
std::function<bool(Folder&)> card_face(bool black, std::string caption) {
    return [=](Folder& f) {
        return paint_compass_card(f.path("card.png"), black) && paint_round_face(f.path("face.png"), {}, caption);
    };
}

// vmin and vmax are in the needle's units, while from, to and step are in the units shown; factor
// is shown units per needle unit. The wind dial, for one, runs its needle 0 to 20.57 under a scale
// of 0 to 40 knots.
Analog round_gauge(const std::string& name, const std::string& caption, float vmin, float vmax, float from, float to,
                   float step, int minors, float factor, float divisor = 1, FaceLayout layout = {}) {
    Analog a;
    a.name = name;
    a.needles = {gauge(vmin, vmax)};
    // The marks are worked out here from the needle as it stands now. Changing the needle's range
    // later does not move them, which "ballast" relies on.
    a.face = round_face(scale_marks(from, to, step, minors, factor, a.needles[0], divisor), caption, {}, layout);
    return a;
}

Analog lever(const std::string& name, const std::string& caption, unsigned knob, int lamps = 0) {
    Analog a;
    a.name = name;
    a.needles = {ranged(Shape::lever, 0, 0, -0.02f, 0, 1, 0.6f, -0.6f, knob)};
    if (lamps > 0) a.needles.push_back(lamp(0.3f, 0.35f, 0x30E040));
    a.face = [=](Folder& f) { return paint_plate(f.path("face.png"), caption, 0x2A2E33, 0xE8E8E8, true); };
    return a;
}

// Needle 0 is the switch and needle 1 the lamp above it. The rotary kind covers 1.6 radians, close
// to a quarter turn, and the toggle 1.
Analog toggle_switch(const std::string& name, const std::string& caption, unsigned lamp_colour, bool rotary) {
    Analog a;
    a.name = name;
    // Rotary switches turn a quarter in the dial's plane; toggles tilt.
    a.needles = {ranged(rotary ? Shape::pointer : Shape::toggle, 0, 0, -0.02f, 0, 1, rotary ? 0.8f : 0.5f,
                        rotary ? -0.8f : -0.5f),
                 lamp(0, 0.3f, lamp_colour)};
    a.face = [=](Folder& f) { return paint_plate(f.path("face.png"), caption, 0x2A2E33, 0xE8E8E8, false); };
    return a;
}

Analog slider(const std::string& name, const std::string& caption, unsigned knob) {
    Analog a;
    a.name = name;
    // The range is written as 0.02 to -0.02 and moves ten times that: 0.2 dial units each way, 0.4
    // in all.
    a.needles = {ranged(Shape::knob, 0, 0, -0.02f, 0, 1, 0.2f * kSlide, -0.2f * kSlide, knob)};
    a.face = [=](Folder& f) { return paint_plate(f.path("face.png"), caption, 0x2A2E33, 0xE8E8E8, false); };
    return a;
}

// Names must be unique, since two recipes with one name would write over each other's folder. The
// name is what a panel refers to; the caption is just paint and may differ, as with "brakes" and
// SPOILERS.
std::vector<Analog> analog_instruments() {
    std::vector<Analog> all;
    // Knots in one metre per second, rounded. Needles that use it read metres per second under a
    // scale in knots.
    const float kt = 1.945f;
    all.push_back(round_gauge("speed", "KNOTS", 0, 160 / kt, 0, 160, 20, 2, kt));
    // Replaces the face round_gauge just made, to add an arc from 50 to 120 knots. With 4.712
    // radians over 160 knots the arc runs from 2.356 - 1.473 = 0.88 to 2.356 - 3.534 = -1.18. It
    // must stay right behind the push it amends.
    all.back().face = round_face(scale_marks(0, 160, 20, 2, kt, all.back().needles[0]), "KNOTS",
                                 {{kSweep - (50 / kt) * (2 * kSweep) / (160 / kt), kSweep - (120 / kt) * (2 * kSweep) / (160 / kt)}});
    for (const char* n : {"rpm", "rpm1", "rpm2"}) {
        // The low-throttle lamp sits under the caption, both in the needle's gap.
        Analog a = round_gauge(n, std::string(n) == "rpm" ? "RPM x100" : std::string("RPM ") + (n[3] == '1' ? "1" : "2"),
                               0, 3000, 0, 3000, 500, 5, 1, 100, {0, 0.5f});
        // The two positions use different measures. The caption's 0.5 is a fraction of the half
        // size counted downwards, so it sits at y -0.25 in dial units; the lamp is given in dial
        // units directly and covers -0.32 to -0.42.
        a.needles.push_back(lamp(0, -0.37f, 0xF0A020));
        all.push_back(a);
    }
    {
        Analog a = round_gauge("rpm_dual", "RPM x100", 0, 3000, 0, 3000, 500, 5, 1, 100);
        // Shares the range and sweep of the first needle, so one scale serves both.
        a.needles.push_back(gauge(0, 3000, 0xF08020, Shape::short_pointer));
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "fuel";
        a.needles = {ranged(Shape::pointer, 0, -0.15f, -0.02f, 0, 1, 1.1f, -1.1f)};
        // These angles are set by hand and must follow the needle's range above: empty at 1.1, a
        // quarter at 0.55, half at 0, full at -1.1.
        a.face = round_face({{1.1f, "E"}, {0.55f, "", false}, {0, "1/2"}, {-0.55f, "", false}, {-1.1f, "F"}}, "FUEL");
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "alt";
        // The value is in metres and the dial in feet: the long hand turns once in 304.8 m, 1000
        // ft, and the short one once in 3048 m, 10000 ft. At 152.4 m the long hand points straight
        // down at 5 and the short one has gone a twentieth of a turn.
        a.needles = {ranged(Shape::pointer, 0, 0, -0.02f, 0, 304.8f, 0, -2 * kPi),
                     ranged(Shape::short_pointer, 0, 0, -0.025f, 0, 3048, 0, -2 * kPi, 0xC0C0C0)};
        std::vector<ScaleMark> marks;
        // Fifty marks of 20 ft, each fifth one numbered 0 to 9. The loop stops before 50, which
        // would fall on the 0 again.
        for (int d = 0; d < 50; ++d) marks.push_back({-2 * kPi * float(d) / 50, d % 5 == 0 ? std::to_string(d / 5) : "", d % 5 == 0});
        // Both hands sweep the whole dial: the caption sits between the hub and
        // the numbers, clear of the 4, 5 and 6 below it.
        a.face = round_face(marks, "ALT x100", {}, {0, 0.22f});
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "vsi";
        // Zero points left, at kPi / 2, and 2.6 radians to each side carry 10 m/s. A climb of 5
        // gives 1.571 - 1.3 = 0.27, just left of the top, and a sink turns the needle down.
        a.needles = {ranged(Shape::pointer, 0, 0, -0.02f, -10, 10, kPi / 2 + 2.6f, kPi / 2 - 2.6f)};
        // The needle never sweeps the right-hand side, where zero's opposite lies.
        a.face = round_face(scale_marks(-10, 10, 5, 5, 1, a.needles[0]), "VERT m/s", {}, {0.57f, 0});
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "hcomp";
        a.needles = {card("card.png"), turning(Shape::short_pointer, 0x40C0F0)};
        a.face = card_face(true, "");
        a.lubber = true;
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "comp";
        a.needles = {ranged(Shape::card, 0, 0, -0.01f, 0, 1, 0, 1)};
        a.needles[0].texture = "card.png";
        a.face = card_face(false, "");
        a.lubber = true;
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "clock";
        // One turn of the short hand is 12 units of its value and one turn of the long hand is 1,
        // so the long hand goes round twelve times as fast.
        a.needles = {ranged(Shape::short_pointer, 0, 0, -0.02f, 0, 12, 0, -2 * kPi),
                     ranged(Shape::pointer, 0, 0, -0.025f, 0, 1, 0, -2 * kPi)};
        std::vector<ScaleMark> marks;
        // Sixty marks with each fifth one numbered; the one at the top would come out as 0 and is
        // written as 12. At h = 15 the number is 3, a quarter turn clockwise.
        for (int h = 0; h < 60; ++h) marks.push_back({-2 * kPi * float(h) / 60, h % 5 == 0 ? std::to_string(h == 0 ? 12 : h / 5) : "", h % 5 == 0});
        a.face = round_face(marks, "");
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "horiz";
        // The ball turns with the bank and slides with the pitch behind a
        // bezel ring that hides whatever leaves the window; the ball (radius
        // 0.44) slides at most 0.055 and never leaves the dial.
        a.needles = {turning(Shape::none, 0xFFFFFF, -0.01f),
                     ranged(Shape::horizon, 0, 0, 0.005f, -0.5f, 0.5f, -0.055f * kSlide, 0.055f * kSlide)};
        a.needles[1].texture = "horizon.png";
        a.face = [](Folder& f) {
            FaceLayout layout;
            // The layout wants a fraction of the half size, 0.5, so the radius in dial units is
            // doubled: 0.36 becomes 0.72.
            layout.window = 2 * kHorizonWindow;
            return paint_horizon(f.path("horizon.png")) &&
                   paint_round_face(f.path("face.png"), {}, "", {}, 0x30C040, layout);
        };
        a.aircraft = true;
        // The same radius as the painted window, so ring and picture agree. At full slide 0.36 +
        // 0.055 = 0.415 is still under the ball's 0.44, and its edge stays out of sight.
        a.bezel_ring = kHorizonWindow;
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "turn";
        a.needles = {ranged(Shape::pointer, 0, 0, -0.02f, -0.3f, 0.3f, 0.8f, -0.8f),
                     ranged(Shape::knob, 0, -0.3f, -0.03f, -0.3f, 0.3f, -0.2f * kSlide, 0.2f * kSlide, 0x101010)};
        // The ball runs along the bottom: the caption sits between it and the hub.
        a.face = round_face({{0.8f, "L"}, {0, ""}, {-0.8f, "R"}}, "TURN", {}, {0, 0.3f});
        all.push_back(a);
    }
    // Zero is not at the top on this uneven range: 8 G share 4.712 radians, so 0 stands at 2.356 -
    // 1.178 = 1.18 and 2 G at the top. The small marks are the odd values.
    all.push_back(round_gauge("accel", "G", -2, 6, -2, 6, 2, 2, 1));
    {
        Analog a;
        a.name = "ball";
        a.needles = {turning(Shape::horizon, 0xFFFFFF, -0.01f), turning(Shape::short_pointer, 0xF0A020)};
        a.needles[0].texture = "horizon.png";
        a.face = [](Folder& f) { return paint_horizon(f.path("horizon.png")) && paint_round_face(f.path("face.png"), {}, ""); };
        all.push_back(a);
    }
    all.push_back(round_gauge("rudder", "RUDDER", -1, 1, -1, 1, 0.5f, 2, 1));
    all.push_back(round_gauge("rotor", "ROTOR", 0, 40, 0, 40, 10, 5, 1));
    all.push_back(round_gauge("torq", "TORQUE %", 0, 100, 0, 100, 25, 5, 1));
    for (const char* n : {"gyro", "adf", "rmi"}) {
        Analog a;
        a.name = n;
        a.needles = {card("card.png")};
        // "gyro" is the card alone; the other two get a pointer in front of it that turns on its
        // own value.
        if (std::string(n) != "gyro") a.needles.push_back(turning(Shape::pointer, 0xF0C030));
        a.face = card_face(true, "");
        a.lubber = true;
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "vor";
        // This bar swings from its upper end rather than sliding, with a slope of 1: at 0.35
        // radians its lower end has moved about 0.12 dial units. The flag's range also has a slope
        // of 1, shifted by 2.26, since 1.95 + 2.26 = 4.21; keep the four numbers in step.
        a.needles = {card("card.png"), ranged(Shape::bar_v, 0, 0.18f, -0.03f, -0.35f, 0.35f, -0.35f, 0.35f),
                     ranged(Shape::flag, 0.2f, 0.1f, -0.035f, 0, 4.21f, -2.26f, 1.95f)};
        a.face = card_face(true, "");
        a.lubber = true;
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "ils";
        // The level bar pivots at its left end with a gain of 3.5: a value of 0.05 turns it 0.175
        // radians and moves the right end about 0.1 dial units.
        a.needles = {card("card.png"), ranged(Shape::bar_v, 0, 0.18f, -0.03f, -0.35f, 0.35f, -0.35f, 0.35f),
                     ranged(Shape::bar_h, -0.3f, 0, -0.032f, -0.1f, 0.1f, -0.35f, 0.35f),
                     ranged(Shape::flag, -0.2f, -0.2f, -0.035f, 0, 4.21f, -2.26f, 1.95f),
                     ranged(Shape::flag, 0.2f, -0.2f, -0.035f, 0, 4.21f, -2.26f, 1.95f)};
        a.face = card_face(true, "");
        a.lubber = true;
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "nsd";
        // Unlike the bars of "vor" and "ils", the bar and the small pointer here slide, 0.2 and
        // 0.3 dial units each way, which is why their ranges carry kSlide.
        a.needles = {card("card.png"), turning(Shape::pointer, 0xF040F0, -0.02f),
                     ranged(Shape::bar_v, 0, 0.18f, -0.005f, -0.35f, 0.35f, -0.2f * kSlide, 0.2f * kSlide, 0xF040F0),
                     ranged(Shape::short_pointer, 0.38f, 0, -0.03f, -0.1f, 0.1f, -0.3f * kSlide, 0.3f * kSlide,
                            0x40F040),
                     ranged(Shape::flag, -0.2f, -0.25f, -0.035f, 0, 4.21f, -2.26f, 1.95f),
                     ranged(Shape::flag, 0.2f, -0.25f, -0.035f, 0, 4.21f, -2.26f, 1.95f)};
        a.face = card_face(true, "");
        a.lubber = true;
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "adi";
        a.needles = {turning(Shape::horizon, 0xFFFFFF, -0.01f),
                     ranged(Shape::knob, 0, -0.38f, -0.04f, -0.3f, 0.3f, -0.2f * kSlide, 0.2f * kSlide, 0x101010),
                     ranged(Shape::bar_v, 0, 0.18f, -0.04f, -0.35f, 0.35f, -0.2f * kSlide, 0.2f * kSlide, 0xF040F0),
                     ranged(Shape::bar_h, -0.3f, 0, -0.042f, -0.1f, 0.1f, -0.2f * kSlide, 0.2f * kSlide, 0xF040F0),
                     ranged(Shape::flag, 0.25f, 0.25f, -0.045f, 0, 4.21f, -2.26f, 1.95f)};
        // turning leaves the texture empty; the name must match the picture painted by the face
        // below.
        a.needles[0].texture = "horizon.png";
        a.face = [](Folder& f) { return paint_horizon(f.path("horizon.png")) && paint_round_face(f.path("face.png"), {}, ""); };
        a.aircraft = true;
        all.push_back(a);
    }
    {
        Analog a = lever("flaps", "FLAPS", 0xE0E0E0);
        a.needles.push_back(
            ranged(Shape::short_pointer, 0.3f, 0, -0.03f, 0, 1, 0.15f * kSlide, -0.15f * kSlide, 0xF0F0F0));
        all.push_back(a);
    }
    all.push_back(lever("brakes", "SPOILERS", 0x4080F0));
    {
        Analog a = lever("trim", "TRIM", 0x303030);
        // Centred on zero, so the pointer stands in the middle at neutral trim, unlike the one on
        // "flaps", which starts at an end.
        a.needles.push_back(ranged(Shape::short_pointer, 0.3f, 0, -0.03f, -0.3f, 0.3f, -0.15f * kSlide, 0.15f * kSlide));
        all.push_back(a);
    }
    {
        Analog a = lever("gear", "GEAR", 0xF0F0F0);
        a.needles.push_back(lamp(0.3f, 0.35f, 0xE02020));  // shown while the gear is up
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "yoke";
        a.needles = {ranged(Shape::bar_h, -0.3f, 0, -0.05f, -1, 1, 0.6f, -0.6f, 0x303030),
                     ranged(Shape::lever, 0, -0.3f, -0.02f, -1, 1, -1, 1, 0x303030)};
        a.face = [](Folder& f) { return paint_plate(f.path("face.png"), "YOKE", 0x2A2E33, 0xE8E8E8, false); };
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "string";
        a.needles = {ranged(Shape::bar_v, 0, 0.3f, -0.02f, 0, 1, 0, 1, 0xE02020)};
        a.face = [](Folder& f) { return paint_plate(f.path("face.png"), "YAW", 0x9AB0C0, 0x202020, false); };
        all.push_back(a);
    }
    all.push_back(lever("car_gear", "P  R  D", 0x202020));
    // Widens the range to -1..1, so that 0 stands upright between the two ends; with the lever's
    // usual 0..1 it would lie at one end.
    all.back().needles[0].vmin = -1;
    all.push_back(lever("car_brakes", "BRAKE", 0x808080));
    all.push_back(slider("pthrot", "THROTTLE", 0x202020));
    all.push_back(lever("throt", "THROTTLE", 0x202020));
    all.push_back(lever("throt1", "THR 1", 0x202020));
    all.push_back(lever("throt2", "THR 2", 0x202020));
    all.push_back(slider("ppitch", "PROP", 0x2040C0));
    all.push_back(lever("pitch", "PROP", 0x2040C0));
    all.push_back(slider("pmixt", "MIXTURE", 0xC02020));
    all.push_back(lever("mixt", "MIXTURE", 0xC02020));
    all.push_back(round_gauge("manpr", "MAP", 0, 1, 0, 1, 0.25f, 5, 1));
    all.push_back(round_gauge("depth", "DEPTH m", 0, 100, 0, 100, 20, 4, 1));
    all.push_back(round_gauge("flow", "FLOW", -1, 1, -1, 1, 0.5f, 5, 1));
    {
        Analog a = lever("dive", "DIVE", 0xF0F0F0);
        a.needles.push_back(lamp(-0.3f, 0.35f, 0xE02020));
        a.needles.push_back(lamp(0.3f, 0.35f, 0x30E040));
        all.push_back(a);
    }
    {
        // A submarine's tanks: the needle reads the water they hold, full once flooded. The
        // flow level it is fed is their air, 1 blown and 0 flooded, so the needle runs backwards.
        Analog a = round_gauge("ballast", "BALLAST %", 0, 100, 0, 100, 25, 5, 1);
        // Turned round after the face was made, so the marks still run 0 to 100. Air of 1 gives
        // 2.356, the 0 mark; air of 0.25 gives 2.356 - 0.75 x 4.712 = -1.18, the 75 mark.
        a.needles[0].vmin = 1, a.needles[0].vmax = 0;
        all.push_back(a);
    }
    {
        // The flow into and out of a submarine's tanks: flooding below the middle, blowing above.
        Analog a;
        a.name = "flow_tanks";
        a.needles = {gauge(-1, 1)};
        // Taken from the needle so that the marks follow its sweep: -1 is at k, 0 at the top and 1
        // at -k.
        const float k = a.needles[0].amin;
        a.face = round_face({{k, "FLOOD"}, {0.5f * k, "", false}, {0, "0"}, {-0.5f * k, "", false}, {-k, "BLOW"}}, "FLOW");
        all.push_back(a);
    }
    all.push_back(round_gauge("volume", "VOLUME", 0, 3000, 0, 3000, 500, 5, 1, 100));
    all.push_back(round_gauge("temp", "TEMP", 0, 150, 0, 150, 25, 5, 1));
    for (const char* n : {"thrust1", "thrust2"}) {
        Analog a;
        a.name = n;
        // The angles rise with the value here, so 1 turns the needle left to P and -1 right to S.
        a.needles = {ranged(Shape::short_pointer, 0, 0, -0.02f, -1, 1, -0.8f, 0.8f)};
        a.face = round_face({{0.8f, "P"}, {0, "0"}, {-0.8f, "S"}}, std::string(n) == "thrust1" ? "BOW" : "STERN");
        all.push_back(a);
    }
    {
        Analog a;
        a.name = "hand";
        a.needles = {turning(Shape::knob, 0x404040, -0.05f), turning(Shape::pointer, 0xF0C030, -0.1f),
                     turning(Shape::short_pointer, 0xC0C0C0, -0.12f)};
        a.face = [](Folder& f) { return paint_plate(f.path("face.png"), "WIND", 0x2A2E33, 0xE8E8E8, false); };
        all.push_back(a);
    }
    for (const char* n : {"sailb", "sails"}) {
        Analog a;
        a.name = n;
        a.needles = {turning(Shape::pointer, 0xFFFFFF), turning(Shape::short_pointer, 0x40C0F0),
                     ranged(Shape::bar_h, -0.3f, -0.35f, -0.03f, 0, 1, 0, 0.3f, 0xF0C030),
                     ranged(Shape::bar_h, -0.3f, -0.42f, -0.03f, 0, 1, 0, 0.3f, 0xE02020)};
        // The caption's 0.3 puts it at y -0.15 in dial units, between the hub and the two bars at
        // -0.35 and -0.42.
        a.face = round_face({}, std::string(n) == "sailb" ? "MAIN" : "JIB", {}, {0, 0.3f});
        all.push_back(a);
    }
    {
        Analog a = round_gauge("wind", "WIND kt", 0, 40 / kt, 0, 40, 10, 5, kt);
        // The first needle reads the wind's strength on the scale; this one has a slope of 1 and
        // takes its value as an angle, so the scale does not apply to it.
        a.needles.push_back(turning(Shape::short_pointer, 0x40C0F0));
        all.push_back(a);
    }
    for (const char* n : {"winchb", "winchs"}) {
        Analog a;
        a.name = n;
        a.needles = {turning(Shape::knob, 0x808890)};
        // Capturing the bare pointer is enough, because it points to a string literal, which
        // outlives the loop and the closure.
        a.face = [n](Folder& f) { return paint_plate(f.path("face.png"), std::string(n) == "winchb" ? "MAIN" : "JIB", 0x2A2E33, 0xE8E8E8, false); };
        all.push_back(a);
    }
    all.push_back(toggle_switch("engine_switch", "ENGINE", 0x30E040, true));
    all.push_back(toggle_switch("autop", "AUTOPILOT", 0x30E040, false));
    all.push_back(toggle_switch("autos", "AUTO SAIL", 0x30E040, false));
    all.push_back(toggle_switch("lights", "LIGHTS", 0xF0E040, false));
    all.push_back(toggle_switch("park", "PARK BRAKE", 0xE02020, false));
    all.push_back(toggle_switch("reverse", "REVERSE", 0xF0A020, false));
    all.push_back(toggle_switch("anchor", "ANCHOR", 0x30E040, false));
    all.push_back(toggle_switch("dock", "DOCK", 0x30E040, false));
    {
        Analog a;
        a.name = "stall";
        a.needles = {lamp(0, 0, 0xF02020)};
        a.needles[0].shape = Shape::lamp;
        a.face = [](Folder& f) { return paint_plate(f.path("face.png"), "STALL", 0x2A2E33, 0xF04040, false); };
        all.push_back(a);
    }
    return all;
}

struct Readout {
    const char* name;
    const char* caption;
    unsigned colour;
};

// The colour is that of the digits and goes into the cfg; the plates themselves share one ground
// and one caption colour.
constexpr Readout kReadouts[] = {
    {"dgcomp", "HDG", 0x40F060},   {"dgspeed", "KT", 0x40F060},   {"dgrpm1", "RPM 1", 0xF0C040},
    {"dgrpm2", "RPM 2", 0xF0C040}, {"dgrpm", "RPM", 0xF0C040},     {"dgfuel", "FUEL %", 0xF0C040},
    {"dgdepth", "DEPTH", 0x40C0F0}, {"dgclock", "TIME", 0x40F060}, {"dgstrip", "", 0x40F060},
    {"dgsink", "VARIO", 0x40F060}, {"dghoriz", "BANK", 0x40F060},  {"dgwind", "WIND", 0x40C0F0},
    {"dgballast", "BALLAST", 0x40C0F0}, {"dgflow", "FLOW", 0x40C0F0},
    // A submarine's tanks read as their air (0 % flooded) and the flow as the signed share of
    // full flow, flooding negative.
    {"dgballast_air", "AIR IN TANKS", 0x40C0F0}, {"dgflow_tanks", "+BLOW -FLOOD", 0x40C0F0},
};

}  // namespace

// Writes the needle instruments, then the digital read-outs, then the empty display folders and,
// where built in, the clock plug-in. Each gets a Folder of its own, so one failure does not keep
// the rest from being tried; it shows in the result, which is true if nothing failed.
bool write_cockpit_instruments(const char* world) {
    bool ok = true;
    for (const Analog& a : analog_instruments()) {
        Folder f{world, a.name};
        write_analog(f, a);
        ok = ok && f.ok;
    }
    for (const Readout& r : kReadouts) {
        Folder f{world, r.name};
        char cfg[256];
        // Number before name again, but no needles line: just the position, size and colour of the
        // digits. 0x40F060 comes out as 64 red 240 green 96 blue.
        std::snprintf(cfg, sizeof cfg, "0 x 0.05 y 0 z 6 size %u red %u green %u blue 255 alpha 1 bold\n",
                      (r.colour >> 16) & 255, (r.colour >> 8) & 255, r.colour & 255);
        f.write("instrument.cfg", cfg);
        XModel dial;
        // Half as high as the unit square, to fit the picture, which is twice as wide as high.
        dial.quad(-0.5f, -0.25f, 0.5f, 0.25f, 0, dial.material(texture_material("face.png")));
        f.write("dial.x", dial.text());
        ok = ok && f.ok && paint_readout_plate(f.path("face.png"), r.caption, 0x0C1410, 0x80A080);
    }
    // The display instruments open their windows on the panel and read no
    // file of their own: each folder holds an empty instrument.cfg, so that
    // every instrument a panel names is a folder under instruments\.
    for (const char* name : {"dggps", "dgradar", "dgecho", "dgmap", "dgap", "dgnav"}) {
        Folder f{world, name};
        f.write("instrument.cfg", "");
        ok = ok && f.ok;
    }
#ifdef QUORLAN_INSTRUMENT_PLUGIN
    // The clock plug-in is the sample the build made.
    {
        const Folder f{world, "dllclock"};
        std::error_code ec;
        // Nothing goes through Folder::write here, so the folder has to be made by hand. An error
        // is not tested at this point: the copy sets ec afresh and fails itself if the folder is
        // missing.
        std::filesystem::create_directories(std::string(world) + "/instruments/dllclock", ec);
        // Overwriting lets the program run again over its own output; without it the copy would
        // fail on the file already there.
        std::filesystem::copy_file(QUORLAN_INSTRUMENT_PLUGIN, f.path("instrument.so"),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "make_content: cannot copy the instrument plug-in: %s\n", ec.message().c_str());
            ok = false;
        }
    }
#endif
    return ok;
}
