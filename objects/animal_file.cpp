// animal.cfg: whitespace-separated pairs of a value word and a "[key]" word.
// Keys are matched without regard to case, unknown keys are skipped, a value
// is its leading decimal number (0 when it has none). After the last pair the
// kind follows from the altitudes.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <strings.h>

#include "app/app.h"
#include "objects/animal_local.h"
#include "platform/fault_lines.h"
#include "platform/files.h"

namespace {

struct Key {
    const char* word;
    float Flock::*field;
};

// "[night]" is the one flag; it is set by name below.
const Key kKeys[] = {
    {"[fps]", &Flock::fps},
    {"[min_vel]", &Flock::min_vel},
    {"[max_vel]", &Flock::max_vel},
    {"[homing_constant]", &Flock::homing_constant},
    {"[min_angle_flap]", &Flock::min_angle_flap},
    {"[min_alt]", &Flock::min_alt},
    {"[max_alt]", &Flock::max_alt},
    {"[rmax]", &Flock::rmax},
    {"[rmin]", &Flock::rmin},
    {"[change_time]", &Flock::change_time},
    {"[loiter_prob]", &Flock::loiter_prob},
    {"[night]", nullptr},
};

// The next whitespace-separated word, its first kAnimalWordLength characters
// kept (a longer word is no key and no number this file uses); false at the end.
bool next_word(const char*& p, const char* end, char (&word)[kAnimalWordLength + 1]) {
    while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == '\0')) ++p;
    if (p >= end) return false;
    size_t n = 0;
    while (p < end && *p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) {
        if (n < sizeof word - 1) word[n++] = *p;
        ++p;
    }
    word[n] = '\0';
    return true;
}

// The leading number of a word, 0 when it has none. "inf", "nan" and
// overflowing values come back non-finite for the caller to refuse; a
// hexadecimal lead reads as the decimal "0" before its 'x'.
float number_of(const char* word) {
    char* end = nullptr;
    const float v = std::strtof(word, &end);
    for (const char* q = word; q < end; ++q)
        if (*q == 'x' || *q == 'X') return 0;
    return v;
}

}  // namespace

void animal_file_parse(Flock& f, const char* text, size_t length) {
    const char* p = text;
    const char* end = text + length;
    char value[kAnimalWordLength + 1];
    char key[kAnimalWordLength + 1];
    const std::string file = std::string("animals\\") + f.name + "\\animal.cfg";
    FaultLines faults(file.c_str());
    while (next_word(p, end, value) && next_word(p, end, key)) {
        const Key* k = nullptr;
        for (const Key& entry : kKeys)
            if (!strcasecmp(entry.word, key)) k = &entry;
        if (!k) continue;
        const float v = number_of(value);
        if (!std::isfinite(v)) {
            faults.log("animal.cfg of %s: %s %.40s is no finite number", f.name, k->word, value);
            continue;
        }
        if (k->field)
            f.*(k->field) = v;
        else
            f.night = v != 0;
    }
    // A box narrower than a metre would wrap the flock every frame.
    if (f.rmax < kAnimalMinRmax) f.rmax = kAnimalMinRmax;
    if (f.rmin < 0) f.rmin = 0;
    f.ground = f.min_alt == 0 && f.max_alt == 0;
    f.under_water = std::fmax(f.min_alt, f.max_alt) < 0;
}

bool read_animal_cfg(Flock& f) {
    char path[96];
    std::snprintf(path, sizeof path, "animals\\%s\\animal.cfg", f.name);
    std::vector<uint8_t> bytes;
    if (!read_present_file(path, bytes, kMaxAnimalFileSize)) {
        animal_file_parse(f, "", 0);
        return false;
    }
    animal_file_parse(f, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

float animal_wrap(float angle) {
    if (angle > kPi)
        angle -= 2 * kPi;
    else if (angle < -kPi)
        angle += 2 * kPi;
    return angle;
}
