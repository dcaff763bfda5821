// "damage.cfg": what each part does at each level of damage, which parts break
// off together, and the debris and flak bursts of hits on the vehicle.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "vehicle/vehicle_local.h"

namespace {

// Longest line read; the rest of a longer line is dropped.
constexpr size_t kLineSize = 256;
// More hits than this for one level make no sense; larger counts are refused.
constexpr int32_t kMaxShots = 10000;

// The white-space separated words of a lower-cased line.
int split(char* line, char* words[], int max_words) {
    int n = 0;
    char* rest = nullptr;
    for (char* p = strtok_r(line, " \t\r", &rest); p && n < max_words; p = strtok_r(nullptr, " \t\r", &rest))
        words[n++] = p;
    return n;
}

// A whole number word (no fraction, no exponent beyond int range); false otherwise.
bool whole_number(const char* word, int32_t& out) {
    char* end = nullptr;
    const double d = std::strtod(word, &end);
    if (end == word || *end != 0 || !std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 1.0e6) return false;
    out = static_cast<int32_t>(d);
    return true;
}

// A name that fits the table; a longer one is refused with a log line.
bool take_name(const VehicleObject& v, const char* word, char (&out)[kDamageNameSize], FaultLines& faults) {
    if (std::strlen(word) >= sizeof(out)) {
        faults.log("vehicles\\%s\\damage.cfg: part name %.40s is longer than %d characters, line skipped", v.name,
                   word, kDamageNameSize - 1);
        return false;
    }
    std::snprintf(out, sizeof(out), "%s", word);
    return true;
}

// "[burst]" and "[flak]": two sizes and a count, each kept as it was unless finite and not negative.
void take_burst(char* const* words, int n, float& speed, float& size, int32_t& count) {
    float values[3] = {speed, size, static_cast<float>(count)};
    for (int i = 0; i < 3 && i + 1 < n; ++i) {
        char* end = nullptr;
        const float f = std::strtof(words[i + 1], &end);
        if (end != words[i + 1] && std::isfinite(f) && f >= 0.0f) values[i] = f;
    }
    speed = values[0];
    size = values[1];
    count = static_cast<int32_t>(std::fmin(values[2], 100000.0f));
}

// One line of the file into the table; false when it made no entry.
bool parse_line(VehicleObject& v, char* line, FaultLines& faults) {
    char* words[kLineSize / 2];
    const int n = split(line, words, static_cast<int>(kLineSize / 2));
    if (n == 0) return false;
    if (std::strcmp(words[0], "[burst]") == 0) {
        take_burst(words, n, v.burst_speed, v.burst_size, v.burst_count);
        return false;
    }
    if (std::strcmp(words[0], "[flak]") == 0) {
        take_burst(words, n, v.flak_burst_speed, v.flak_burst_size, v.flak_burst_count);
        return false;
    }
    DamageEntry e{};
    if (!take_name(v, words[0], e.part, faults)) return false;
    for (int i = 1; i < n; ++i) {
        if (std::strcmp(words[i], "contain") != 0) continue;
        if (i + 1 >= n || !take_name(v, words[i + 1], e.contained, faults)) return false;
        e.effects = kDamageContain;
        v.damage_entries[v.damage_entry_count++] = e;
        return true;
    }
    int first = 1;
    int32_t number = 0;
    while (first < n && !whole_number(words[first], number)) ++first;
    if (first == n) {
        faults.log("vehicles\\%s\\damage.cfg: no level for %s, line skipped", v.name, e.part);
        return false;
    }
    bool shots = false;
    static const struct {
        const char* word;
        int32_t flag;
    } kWords[] = {{"smoke", kDamageSmoke}, {"fire", kDamageFire},     {"explode", kDamageExplode},
                  {"break", kDamageBreak}, {"engine", kDamageEngine}, {"pilot", kDamagePilot},
                  {"fuel", kDamageFuel}};
    for (int i = first + 1; i < n; ++i) {
        if (std::strcmp(words[i], "shots") == 0) shots = true;
        for (const auto& w : kWords)
            if (std::strcmp(words[i], w.word) == 0) e.effects |= w.flag;
    }
    if (shots) {
        if (number < 1 || number > kMaxShots) {
            faults.log("vehicles\\%s\\damage.cfg: %d shots for %s, line skipped", v.name, number, e.part);
            return false;
        }
        e.shots = number;
        e.level = 1;
    } else {
        if (number < 1 || number > kDamageLevels) {
            faults.log("vehicles\\%s\\damage.cfg: level %d for %s, line skipped", v.name, number, e.part);
            return false;
        }
        e.level = number;
    }
    v.damage_entries[v.damage_entry_count++] = e;
    return true;
}

}  // namespace

void vehicle_parse_damage_cfg(VehicleObject& v, const char* text, size_t length) {
    v.damage_entry_count = 0;
    bool full_logged = false;
    const std::string path = std::string("vehicles\\") + v.name + "\\damage.cfg";
    FaultLines faults(path.c_str());
    size_t pos = 0;
    while (text && pos < length) {
        size_t end = pos;
        while (end < length && text[end] != '\n') ++end;
        char line[kLineSize];
        const size_t n = std::min(end - pos, kLineSize - 1);
        for (size_t i = 0; i < n; ++i) {
            const char c = text[pos + i];
            line[i] = c == 0 ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        line[n] = 0;
        pos = end + 1;
        if (std::strstr(line, "//")) continue;
        if (v.damage_entry_count == kMaxDamageEntries) {
            // Bursts may still follow; further entries have no room.
            char probe[kLineSize];
            std::snprintf(probe, sizeof(probe), "%s", line);
            char* words[kLineSize / 2];
            const int w = split(probe, words, static_cast<int>(kLineSize / 2));
            const bool burst = w > 0 && (std::strcmp(words[0], "[burst]") == 0 || std::strcmp(words[0], "[flak]") == 0);
            if (!burst) {
                if (w > 0 && !full_logged)
                    log_printf("vehicles\\%s\\damage.cfg: more than %d entries, the rest ignored", v.name,
                               kMaxDamageEntries);
                full_logged = full_logged || w > 0;
                continue;
            }
        }
        (void)parse_line(v, line, faults);
    }
}

void vehicle_read_damage_cfg(VehicleObject& v) {
    v.damage_entry_count = 0;
    std::vector<uint8_t> data;
    if (!read_vehicle_file(v, "damage.cfg", data)) return;
    vehicle_parse_damage_cfg(v, reinterpret_cast<const char*>(data.data()), data.size());
}
