// The mission script language: a stream of lower-cased words in which orders
// are found by substring and followed by their argument words. The loader
// fills the script's step table; the rule steps (engage, disengage, until,
// done, verbal) are the orders that only change the script's own state.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/run.h"
#include "physics/physics.h"
#include "platform/checked_number.h"
#include "platform/files.h"
#include "platform/math3d.h"

namespace {
struct ScrambleAlarm {
    bool raised = false;
};
}  // namespace

bool& mission_scramble_alarm() { return current_run().part<ScrambleAlarm>().raised; }

namespace {

// Scripts are a few kilobytes; anything far larger is not a script.
constexpr size_t kMaxScriptFile = size_t{1} << 20;

// Word reader over the script text with one word of push-back.
class WordReader {
public:
    WordReader(const char* text, size_t length) : text_(text), end_(text + length) {}

    // The next word, lower-cased and cut to the buffer; false at the end of the text.
    bool next() {
        if (unread_) {
            unread_ = false;
            return true;
        }
        while (text_ < end_ && is_space(*text_)) ++text_;
        if (text_ >= end_) {
            word[0] = 0;
            return false;
        }
        size_t n = 0;
        while (text_ < end_ && !is_space(*text_)) {
            if (n + 1 < sizeof(word)) word[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*text_)));
            ++text_;
        }
        word[n] = 0;
        return true;
    }
    // The current word is returned again by the next call of next().
    void unread() { unread_ = true; }
    bool has(const char* key) const { return std::strstr(word, key) != nullptr; }
    // Skips everything up to and including the end of the current line.
    void skip_line() {
        unread_ = false;
        while (text_ < end_ && *text_ != '\n') ++text_;
        if (text_ < end_) ++text_;
    }
    // The rest of the current line without its leading blanks and line end, cut to fit
    // `out`; the part of a longer line that does not fit is dropped, never run as orders.
    void rest_of_line(char* out, size_t size) {
        unread_ = false;
        while (text_ < end_ && (*text_ == ' ' || *text_ == '\t')) ++text_;
        size_t n = 0;
        while (text_ < end_ && *text_ != '\n') {
            if (*text_ != '\r' && n + 1 < size) out[n++] = *text_;
            ++text_;
        }
        out[n] = 0;
        if (text_ < end_) ++text_;
    }
    // The next word as a number by its leading numeric part (0 when none or not finite);
    // 0 at the end of the text.
    float number() {
        if (!next()) return 0.0f;
        return to_number(word);
    }

    static float to_number(const char* w) {
        double v = std::strtod(w, nullptr);
        if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return 0.0f;
        return static_cast<float>(v);
    }

    char word[kScriptWordSize] = {};

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    const char* text_;
    const char* end_;
    bool unread_ = false;
};

// On/off words: 1 on, 2 off, 0 neither; the word is always consumed.
float on_off(WordReader& r) {
    if (!r.next()) return 0.0f;
    if (r.has("on")) return 1.0f;
    if (r.has("off")) return 2.0f;
    return 0.0f;
}

void parse_engage(WordReader& r, float* p) {
    if (r.next()) {
        if (r.has("me")) p[0] = 1;
        else if (r.has("all")) p[0] = 2;
        else r.unread();
    }
    if (r.next()) {
        if (r.has("land")) p[1] = 1;
        else if (r.has("sea")) p[1] = 2;
        else if (r.has("air")) p[1] = 3;
        else if (r.has("all")) p[1] = 4;
        else r.unread();
    }
    if (r.next()) {
        if (r.has("range")) p[2] = r.number();
        else r.unread();
    }
    if (r.next()) {
        if (r.has("fire")) p[3] = r.number();
        else r.unread();
    }
}

void parse_until(WordReader& r, float* p) {
    if (!r.next()) return;
    static const char* const conditions[] = {"distance", "time", "altitude", "kills", "fuel", "scramble"};
    for (int i = 0; i < 6; ++i) {
        if (r.has(conditions[i])) {
            p[0] = static_cast<float>(i + 1);
            p[1] = r.number();
            return;
        }
    }
    r.unread();
}

// A waypoint word: a letter gives its place in the alphabet, a digit its value,
// another single character 0, a longer word its integer value.
float waypoint_number(const char* w) {
    if (w[0] && !w[1]) {
        unsigned char c = static_cast<unsigned char>(w[0]);
        if (c >= '0' && c <= '9') return static_cast<float>(c - '0');
        return c > 95 ? static_cast<float>(c - 96) : 0.0f;
    }
    int32_t n = 0;  // a word that is no number, or one out of range, is waypoint 0
    (void)take_int_in_range(std::strtod(w, nullptr), 0, 1000000, n, "mission script waypoint");
    return static_cast<float>(n);
}

void parse_fly(WordReader& r, float* p) {
    if (r.next()) {
        if (r.has("ahead")) {
            p[0] = 0;
        } else if (r.has("heading")) {
            p[0] = 1;
            p[1] = r.number();
        } else if (r.has("waypoint")) {
            p[0] = 2;
            if (r.next()) p[1] = waypoint_number(r.word);
        } else if (r.has("position")) {
            p[0] = 3;
            p[1] = r.number();
            p[2] = r.number();
        } else if (r.has("origin")) {
            p[0] = 4;
        } else if (r.has("airport")) {
            p[0] = 5;
        } else if (r.has("enemy")) {
            p[0] = 6;
        } else {
            r.unread();
        }
    }
    if (r.next()) {
        if (r.has("altitude")) p[3] = r.number();
        else r.unread();
    }
}

// The top-level keywords in the order they are tested; the first contained wins.
struct Keyword {
    const char* text;
    MissionOpcode op;
};
constexpr Keyword kKeywords[] = {
    {"takeoff", kOpTakeoff}, {"disengage", kOpDisengage}, {"engage", kOpEngage}, {"until", kOpUntil},
    {"done", kOpDone},       {"fly", kOpFly},             {"go", kOpFly},         {"bomb", kOpBomb},
    {"land", kOpLand},       {"turn", kOpTurn},           {"stay", kOpStay},      {"refuel", kOpRefuel},
    {"break", kOpBreak},     {"repair", kOpRepair},       {"eject", kOpEject},    {"lights", kOpLights},
    {"horn", kOpHorn},       {"engine", kOpEngine},       {"restart", kOpRestart}, {"remove", kOpRemove},
    {"print", kOpPrint},     {"verbal", kOpVerbal},       {"random", kOpRandom},
};

void parse_words(MissionScript& s, WordReader& r) {
    while (s.step_count < kScriptSteps && r.next()) {
        if (r.has("//")) {
            r.skip_line();
            continue;
        }
        MissionOpcode op = kOpNone;
        for (const Keyword& k : kKeywords) {
            if (r.has(k.text)) {
                op = k.op;
                break;
            }
        }
        if (op == kOpNone) continue;
        float* p = s.params[s.step_count];
        switch (op) {
            case kOpEngage: parse_engage(r, p); break;
            case kOpUntil: parse_until(r, p); break;
            case kOpFly: parse_fly(r, p); break;
            case kOpBomb: p[0] = r.number(); break;
            case kOpTurn:
                if (r.next()) p[0] = r.has("left") ? 1.0f : (r.has("right") ? 2.0f : 0.0f);
                break;
            case kOpLights:
            case kOpEngine:
            case kOpVerbal: p[0] = on_off(r); break;
            case kOpRandom:
                p[0] = r.number();
                p[1] = r.number();
                break;
            case kOpPrint:
                // With every text slot taken the keyword is ignored and the line's
                // words are read as orders.
                if (s.print_count >= kScriptPrints) continue;
                r.rest_of_line(s.print_texts[s.print_count], kScriptTextSize);
                p[0] = static_cast<float>(s.print_count);
                ++s.print_count;
                break;
            default: break;
        }
        s.opcodes[s.step_count] = op;
        ++s.step_count;
    }
}

void copy_name(char* out, size_t size, const char* name) {
    size_t n = 0;
    if (name)
        for (; name[n] && n + 1 < size; ++n) out[n] = name[n];
    out[n] = 0;
}

}  // namespace

void mission_script_clear(MissionScript& script) {
    std::memset(&script, 0, sizeof(script));
    mission_scramble_alarm() = false;
}

void mission_script_construct(MissionScript& script) { mission_script_clear(script); }

void mission_script_destruct(MissionScript& script) { mission_script_clear(script); }

void mission_script_parse(MissionScript& script, const char* text, size_t length, const char* name) {
    mission_script_clear(script);
    copy_name(script.file_name, sizeof(script.file_name), name);
    if (!text) return;
    WordReader reader(text, length);
    parse_words(script, reader);
}

void mission_script_load(MissionScript& script, const char* name) {
    mission_script_clear(script);
    if (!name || !is_safe_name(name, kScriptNameSize - 1)) return;
    std::string path = std::string("scripts\\") + name;
    std::vector<uint8_t> data;
    if (!read_file(path.c_str(), data, kMaxScriptFile)) return;
    mission_script_parse(script, reinterpret_cast<const char*>(data.data()), data.size(), name);
}

bool mission_script_run_rule_step(MissionScript& s, bool& disengaged) {
    if (s.current_step < 0 || s.current_step >= s.step_count) return false;
    const float* p = s.params[s.current_step];
    switch (s.opcodes[s.current_step]) {
        case kOpEngage:
            s.engage_on = true;
            s.engage_who = p[0] > 0 ? static_cast<uint32_t>(p[0]) : 0;
            s.engage_domain = p[1] > 0 ? static_cast<uint32_t>(p[1]) : 0;
            s.engage_range = p[2] * kMetresPerNauticalMile;
            s.fire_range = p[3] * kMetresPerNauticalMile;
            break;
        case kOpDisengage:
            s.engage_on = false;
            s.engage_who = 0;
            s.engage_domain = 0;
            s.engage_range = 0;
            s.fire_range = 0;
            disengaged = true;
            break;
        case kOpUntil:
            switch (static_cast<int>(p[0])) {
                case 1: s.until_distance = p[1] * kMetresPerNauticalMile; break;
                case 2: s.until_time = p[1] * 60.0f; break;
                case 3: s.until_altitude = p[1] / kFeetPerMetre; break;
                case 4: s.until_kills = p[1]; break;
                case 5: s.until_fuel = p[1]; break;
                case 6: s.until_scramble = p[1] != 0.0f; break;
                default: break;
            }
            s.elapsed_time = 0;
            s.kill_count = 0;
            s.weapons_fired = 0;
            s.distance_travelled = 0;
            break;
        case kOpDone:
            s.until_distance = s.until_time = s.until_altitude = 0;
            s.until_kills = s.until_fuel = 0;
            s.until_scramble = false;
            break;
        case kOpVerbal:
            if (p[0] == 1.0f) s.verbal = true;
            else if (p[0] == 2.0f) s.verbal = false;
            break;
        default: return false;
    }
    ++s.current_step;
    return true;
}
