// The weapon file, weapon.cfg: whitespace-separated pairs of a value word and
// a "[key]" word. Keys are matched without regard to case and may repeat (the
// last wins); unknown keys are skipped. After the last pair the kind flags
// and the defaults that depend on the kind are set.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#include <strings.h>

#include "app/app.h"
#include "platform/fault_lines.h"
#include "platform/files.h"
#include "objects/weapons_local.h"

namespace {

enum class Value { flag, number, whole, text };

// One key: what it sets and whether reading it marks the file as written in
// the newer rest-orientation convention.
struct Key {
    const char* word;
    Value kind;
    bool newer;
    float* (*field)(WeaponMount&);
};

#define NUMBER(key, member, newer) \
    {key, Value::number, newer, [](WeaponMount& w) { return &w.member; }}

// The flags, the whole numbers and the text are set by name below; the table
// gives their order and the newer-convention marks.
const Key kKeys[kWeaponFileKeys] = {
    {"[explodes_in_water]", Value::flag, false, nullptr},
    {"[fixed_rotation]", Value::flag, false, nullptr},
    {"[fixed_elevation]", Value::flag, false, nullptr},
    {"[weapon_guided]", Value::flag, false, nullptr},
    NUMBER("[mass]", mass, false),
    NUMBER("[cross_section]", cross_section, false),
    NUMBER("[cd0]", cd0, false),
    NUMBER("[thrust]", thrust, false),
    NUMBER("[burn_time]", burn_time, false),
    NUMBER("[time_max]", time_max, false),
    NUMBER("[launch_vel]", launch_vel, false),
    NUMBER("[launch_x]", launch_offset.x, false),
    NUMBER("[launch_y]", launch_offset.y, false),
    NUMBER("[launch_z]", launch_offset.z, false),
    NUMBER("[turret_x]", turret_offset.x, false),
    NUMBER("[turret_y]", turret_offset.y, false),
    NUMBER("[turret_z]", turret_offset.z, false),
    NUMBER("[barrel_x]", barrel_offset.x, false),
    NUMBER("[barrel_y]", barrel_offset.y, false),
    NUMBER("[barrel_z]", barrel_offset.z, false),
    NUMBER("[beta_base]", beta_base, false),
    NUMBER("[gama_base]", gama_base, false),
    NUMBER("[beta_base_min]", beta_base_min, true),
    NUMBER("[beta_base_max]", beta_base_max, true),
    NUMBER("[gama_base_min]", gama_base_min, true),
    NUMBER("[gama_base_max]", gama_base_max, true),
    {"[axis_allied]", Value::whole, true, nullptr},
    NUMBER("[max_engage]", max_engage, true),
    NUMBER("[reload_time]", reload_time, true),
    NUMBER("[scale]", scale, false),
    NUMBER("[barrel_fps]", barrel_fps, false),
    NUMBER("[salvo_rate]", salvo_rate, false),
    NUMBER("[salvo_size]", salvo_size, false),
    {"[max_rounds]", Value::whole, true, nullptr},
    {"[weapon_group]", Value::whole, true, nullptr},
    NUMBER("[damage]", damage, true),
    NUMBER("[reflect]", reflect, true),
    NUMBER("[bump]", bump, true),
    {"[bump_name]", Value::text, true, nullptr},
};

#undef NUMBER

uint8_t* flag_of(WeaponMount& w, const char* key) {
    if (!strcasecmp(key, "[explodes_in_water]")) return &w.explodes_in_water;
    if (!strcasecmp(key, "[fixed_rotation]")) return &w.fixed_rotation;
    if (!strcasecmp(key, "[fixed_elevation]")) return &w.fixed_elevation;
    return nullptr;
}

int32_t* whole_of(WeaponMount& w, const char* key) {
    if (!strcasecmp(key, "[axis_allied]")) return &w.axis_allied;
    if (!strcasecmp(key, "[max_rounds]")) return &w.max_rounds;
    return &w.weapon_group;
}

// The next whitespace-separated word, cut to kWeaponWordLength characters
// with a log line; false at the end of the text.
bool next_word(const char*& p, const char* end, char (&word)[kWeaponWordLength + 1]) {
    while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == '\0')) ++p;
    if (p >= end) return false;
    size_t n = 0;
    bool cut = false;
    while (p < end && *p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) {
        if (n < sizeof word - 1)
            word[n++] = *p;
        else
            cut = true;
        ++p;
    }
    word[n] = '\0';
    if (cut) log_printf("Weapon file word cut to %d characters: %.40s", kWeaponWordLength, word);
    return true;
}

// The value word as a number: text that is no number gives 0.
float number_of(const char* word) { return std::strtof(word, nullptr); }

void set_derived(WeaponMount& w) {
    w.gun = w.salvo_rate > 0;
    w.bomb = w.launch_vel == 0 && w.burn_time == 0 && !w.weapon_guided;
    if (w.max_rounds == 0) w.max_rounds = w.gun ? 500 : 1;
    if (w.reload_time == 0) w.reload_time = w.gun ? 0.2f : 1.0f;
    if (w.weapon_group == 0 && w.gun && w.fixed_rotation && w.fixed_elevation) w.weapon_group = -1;
    // From the mass as read: the load raises a mass below 1 only afterwards.
    if (w.damage == 0) w.damage = w.gun ? 1.0f : 5.0f * std::pow(w.mass, 0.3333f);
}

}  // namespace

int32_t weapon_round_interval_ms(float salvo_rate) {
    if (!(salvo_rate > 0)) return 1;
    const float ms = 1000.0f / salvo_rate;
    if (!(ms < 3600000.0f)) return 3600000;
    return ms < 1 ? 1 : static_cast<int32_t>(ms);
}

void weapon_file_parse(WeaponMount& w, const char* text, size_t length, const char* file) {
    const char* p = text;
    const char* end = text + length;
    char value[kWeaponWordLength + 1];
    char key[kWeaponWordLength + 1];
    FaultLines faults(file);
    while (next_word(p, end, value) && next_word(p, end, key)) {
        const Key* k = nullptr;
        for (const Key& entry : kKeys)
            if (!strcasecmp(entry.word, key)) k = &entry;
        if (!k) continue;
        if (k->newer) w.legacy_orientation = 0;
        if (k->kind == Value::text) {
            if (std::strlen(value) >= sizeof w.bump_name)
                faults.log("Weapon file %s cut to %d characters", k->word, kBumpNameSize - 1);
            std::snprintf(w.bump_name, sizeof w.bump_name, "%.*s", static_cast<int>(sizeof w.bump_name - 1), value);
            continue;
        }
        const float v = number_of(value);
        if (!std::isfinite(v)) {
            faults.log("Weapon file %s: %s is no finite number", k->word, value);
            continue;
        }
        switch (k->kind) {
            case Value::flag:
                if (uint8_t* f = flag_of(w, k->word))
                    *f = v > 0 ? 1 : 0;
                else
                    w.weapon_guided = v > 0;
                break;
            case Value::whole:
                if (v <= -2147483648.0f || v >= 2147483648.0f) {
                    faults.log("Weapon file %s: %s is out of range", k->word, value);
                    break;
                }
                *whole_of(w, k->word) = static_cast<int32_t>(v);
                break;
            case Value::number:
                // A round of negative mass would fly backwards under thrust and drag, and
                // one of negative damage would mend what it hits.
                if ((k->field(w) == &w.mass || k->field(w) == &w.damage) && v < 0) {
                    faults.log("Weapon file %s: %s is negative", k->word, value);
                    break;
                }
                *k->field(w) = v;
                break;
            case Value::text: break;
        }
    }
    set_derived(w);
}

bool read_weapon_cfg(WeaponMount& w, const char* folder) {
    char path[512];
    std::snprintf(path, sizeof path, "%s\\weapon.cfg", folder ? folder : "");
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, kMaxWeaponFileSize)) {
        log_printf("Failed to load %s: it %s", path, read_file_refusal(path, kMaxWeaponFileSize).c_str());
        return false;
    }
    weapon_file_parse(w, reinterpret_cast<const char*>(bytes.data()), bytes.size(), path);
    return true;
}
