// The three text files of a panel: panel.cfg (placement and instrument list,
// also written back), instrument.cfg (needles or read-out look) and
// effects.cfg (surface effects on parts of the panel model). All are read as
// pairs of words, value first; a file cut short keeps its defaults.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "cockpit/cockpit_local.h"
#include "cockpit/words_local.h"
#include "platform/fault_lines.h"
#include "platform/files.h"

namespace {

// Effects read from one effects.cfg at most.
constexpr int kMaxEffects = 256;

bool read_text(const char* path, std::vector<uint8_t>& data) {
    if (!read_file(path, data, kPanelFileLimit)) return false;
    return true;
}

// A whole number from a word's value, held inside the int range (NaN is 0).
int32_t to_int(float v) {
    // Only NaN differs from itself.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, and casting 2^31 or more to int32_t is
    // undefined. The lowest int is written as a subtraction because the literal 2147483648 does
    // not fit an int.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

}  // namespace

// The gain is needle angle per unit of value: values 0 to 100 over angles -2 to 2 give 0.04. Equal
// value limits, or a quotient that is not finite, give 1.
void needle_compute_gain(Needle& n) {
    const float range = n.value_max - n.value_min;
    n.gain = range != 0 ? (n.angle_max - n.angle_min) / range : 1.0f;
    if (!std::isfinite(n.gain)) n.gain = 1.0f;
}

// Reads in two stages: the panel's own keys up to [instruments], then the entries. Keys of the
// first stage must stand before that line, as the same words after it belong to an instrument.
// Without the line the count is 0.
void parse_panel_cfg(const char* text, size_t length, PanelFileData& out) {
    WordCursor c{text, text + length};
    char value[kPanelWordSize], key[kPanelWordSize];
    int32_t declared = -1;
    while (c.word(value, sizeof value) && c.word(key, sizeof key)) {
        const float v = word_number(value);
        if (word_is(key, "[xpos]")) out.xpos = v;
        else if (word_is(key, "[ypos]")) out.ypos = v;
        else if (word_is(key, "[zpos]")) out.zpos = v;
        else if (word_is(key, "[scale]")) out.scale = v;
        else if (word_is(key, "[instruments]")) {
            declared = to_int(v);
            if (declared < 0 || declared > kMaxInstruments) {
                log_printf("Panel instrument count %d held to 0..%d", declared, kMaxInstruments);
                declared = declared < 0 ? 0 : kMaxInstruments;
            }
            break;
        }
    }
    out.count = 0;
    if (declared <= 0) return;

    int32_t index = -1;
    while (c.word(value, sizeof value) && c.word(key, sizeof key)) {
        if (word_is(key, "[name]")) {
            // Each [name] opens a new entry and one beyond the declared number ends the reading.
            // The count follows the names found: 5 declared with 3 present gives 3.
            if (++index >= declared) break;
            PanelFileEntry& e = out.entries[index];
            e = PanelFileEntry{};
            if (std::strlen(value) >= sizeof e.name) log_printf("Instrument name cut to %d characters: %s",
                                                                kInstrumentNameSize - 1, value);
            const size_t kept = std::min(std::strlen(value), sizeof e.name - 1);
            std::memcpy(e.name, value, kept);
            e.name[kept] = 0;
            out.count = index + 1;
            continue;
        }
        // Values before the first name have no entry to go to and are passed over.
        if (index < 0) continue;
        PanelFileEntry& e = out.entries[index];
        const float v = word_number(value);
        if (word_is(key, "[xpos]")) e.xpos = v;
        else if (word_is(key, "[ypos]")) e.ypos = v;
        else if (word_is(key, "[zpos]")) e.zpos = v;
        else if (word_is(key, "[alfa]")) e.alfa = v;
        else if (word_is(key, "[beta]")) e.beta = v;
        else if (word_is(key, "[gama]")) e.gama = v;
        else if (word_is(key, "[scale]")) e.scale = v;
    }
}

void parse_instrument_cfg(const char* text, size_t length, Instrument& in) {
    WordCursor c{text, text + length};
    char label[kPanelWordSize];
    // Each number is followed by a label word that only names it.
    auto next = [&](float& v) {
        if (!c.number(v)) return false;
        (void)c.word(label, sizeof label);
        return true;
    };
    // Types up to 100 have a needle count followed by eight numbers for each needle; higher types
    // have a single block of nine numbers for a read-out's look.
    if (in.type <= 100) {
        float count = 0;
        // Set before the first read, so a file without a number leaves the instrument with no
        // needles.
        in.count = 0;
        if (!next(count)) return;
        int32_t n = to_int(count);
        if (n < 0 || n > kMaxNeedles) {
            log_printf("Needle count %d of %s held to 0..%d", n, in.name, kMaxNeedles);
            n = n < 0 ? 0 : kMaxNeedles;
        }
        for (int i = 0; i < n; ++i) {
            Needle& d = in.needles[i];
            d = Needle{};
            float* fields[8] = {&d.x, &d.y, &d.z, &d.scale, &d.value_min, &d.value_max, &d.angle_min, &d.angle_max};
            for (float* f : fields) {
                // Leaves the field loop only. A file that ends early still yields the declared
                // number of needles, and the fields not read keep their defaults.
                if (!next(*f)) break;
            }
            needle_compute_gain(d);
            // in.scale already contains the panel's scale, so lengths come out at the panel's
            // size. The value and angle limits are not lengths and stay as read.
            d.scale = finite_product(d.scale, in.scale);
            d.x = finite_product(d.x, in.scale);
            d.y = finite_product(d.y, in.scale);
            d.z = finite_product(d.z, in.scale);
            in.count = i + 1;
        }
        return;
    }
    float v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The order is x, y, z, size, red, green, blue, alpha, bold; numbers missing at the end stay
    // 0.
    for (float& f : v) {
        if (!next(f)) break;
    }
    // Channels are masked, not clamped: 256 becomes 0 and -1 becomes 255. Red 255, green 128, blue
    // 0 and alpha 255 pack to 0xFFFF8000.
    const uint32_t r = static_cast<uint32_t>(to_int(v[4])) & 0xFF, g = static_cast<uint32_t>(to_int(v[5])) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(to_int(v[6])) & 0xFF, a = static_cast<uint32_t>(to_int(v[7])) & 0xFF;
    in.colour = (a << 24) | (r << 16) | (g << 8) | b;
    in.bold = to_int(v[8]) > 0;
    in.text_x = finite_product(v[0], in.scale);
    in.text_y = finite_product(v[1], in.scale);
    in.text_z = finite_product(v[2], in.scale);
    in.text_size = finite_product(v[3], in.scale);
}

// The file is a count and then four words per effect, with no label words between: part name, two
// numbers, texture. An incomplete last group is dropped without a call. The effect passed to apply
// lasts only for that call.
void parse_effects_cfg(const char* text, size_t length, void (*apply)(const PanelEffect& e, void* user),
                       void* user) {
    WordCursor c{text, text + length};
    float count = 0;
    if (!c.number(count)) return;
    const int32_t n = to_int(count);
    // A count above the file's real content is harmless, since the reads below stop first; a
    // negative one applies nothing.
    for (int i = 0; i < n && i < kMaxEffects; ++i) {
        PanelEffect e;
        char a[kPanelWordSize], b[kPanelWordSize];
        if (!c.word(e.name_part, sizeof e.name_part) || !c.word(a, sizeof a) || !c.word(b, sizeof b) ||
            !c.word(e.texture, sizeof e.texture)) {
            return;
        }
        e.first = word_number(a);
        e.second = word_number(b);
        apply(e, user);
    }
}

bool CockpitPanel::read_panel_cfg(const char* folder_path) {
    char path[2 * kPanelWordSize];
    std::snprintf(path, sizeof path, "%s\\panel.cfg", folder_path);
    std::vector<uint8_t> data;
    if (!read_text(path, data)) {
        log_printf("Failed to load %s", path);
        return false;
    }
    auto file = std::make_unique<PanelFileData>();
    parse_panel_cfg(reinterpret_cast<const char*>(data.data()), data.size(), *file);
    xpos = file->xpos;
    ypos = file->ypos;
    zpos = file->zpos;
    file_scale = file->scale;
    // The panel's own scale and the file's are multiplied, while file_scale keeps the file's
    // number for writing back. A panel at 2 with a file scale of 3 gives 6, and an entry at 0.1 is
    // placed at 0.6.
    scale = finite_product(scale, file->scale);
    for (int i = 0; i < file->count; ++i) {
        const PanelFileEntry& e = file->entries[i];
        Instrument* in = new Instrument;
        std::snprintf(in->name, sizeof in->name, "%s", e.name);
        instrument_type_from_name(*in);
        in->xpos = finite_product(e.xpos, scale);
        in->ypos = finite_product(e.ypos, scale);
        in->zpos = finite_product(e.zpos, scale);
        in->alfa = e.alfa;
        in->beta = e.beta;
        in->gama = e.gama;
        in->scale = finite_product(e.scale, scale);
        in->panel = this;
        // The panel owns the instrument from here and panel_unload deletes it. The array is
        // overwritten as it stands, so it has to be empty beforehand.
        instruments[i] = in;
    }
    count = file->count;
    return true;
}

// Undoes the scaling of read_panel_cfg: a position of 0.6 under a panel scale of 6 is written as
// 0.1. The result is false when the save fails.
bool CockpitPanel::write_panel_cfg(const char* folder_path) const {
    char path[2 * kPanelWordSize];
    std::snprintf(path, sizeof path, "%s\\panel.cfg", folder_path);
    // A panel scale of 0 cannot be divided out; its values are written as they stand.
    const float s = scale != 0 && std::isfinite(scale) ? scale : 1.0f;
    std::string text;
    char line[160];
    auto put = [&](float v, const char* key) {
        // Nine significant digits are enough to tell any two floats apart, so repeated saving and
        // loading does not wear the values down by rounding.
        std::snprintf(line, sizeof line, "%.9g\t%s\n", static_cast<double>(v), key);
        text += line;
    };
    put(xpos, "[xpos]");
    put(ypos, "[ypos]");
    put(zpos, "[zpos]");
    put(file_scale, "[scale]");
    // Has to follow the panel's keys and precede the entries, because parse_panel_cfg changes
    // stage at this line.
    std::snprintf(line, sizeof line, "%d\t[instruments]\n\n", count);
    text += line;
    for (int i = 0; i < count; ++i) {
        const Instrument& in = *instruments[i];
        // The name leads its entry, since the parser starts a new instrument at [name] and gives
        // it the values that follow.
        std::snprintf(line, sizeof line, "%s\t[name]\n", in.name);
        text += line;
        put(in.xpos / s, "[xpos]");
        put(in.ypos / s, "[ypos]");
        put(in.zpos / s, "[zpos]");
        put(in.scale / s, "[scale]");
        put(in.alfa, "[alfa]");
        put(in.beta, "[beta]");
        std::snprintf(line, sizeof line, "%.9g\t[gama]\n\n", static_cast<double>(in.gama));
        text += line;
    }
    if (!save_file_atomically(path, text.data(), text.size())) {
        log_printf("Failed to save %s", path);
        return false;
    }
    return true;
}

// The type and scale of the instrument must be set before the call: the type picks the layout and
// the scale is multiplied into what is read.
bool read_instrument_cfg(Instrument& in, const char* folder_path) {
    char path[2 * kPanelWordSize];
    std::snprintf(path, sizeof path, "%s\\instrument.cfg", folder_path);
    std::vector<uint8_t> data;
    if (!read_text(path, data)) {
        log_printf("Failed to load %s", path);
        return false;
    }
    parse_instrument_cfg(reinterpret_cast<const char*>(data.data()), data.size(), in);
    return true;
}

void panel_read_effects_cfg(SceneFrame* frame, const char* folder_path) {
    char path[2 * kPanelWordSize];
    std::snprintf(path, sizeof path, "%s\\effects.cfg", folder_path);
    std::vector<uint8_t> data;
    // Effects are optional, so a panel without this file loads with no log line, unlike the other
    // two files.
    if (!frame || !read_text(path, data)) return;
    FaultLines faults(path);
    // The parser takes a plain function pointer, which a lambda can become only without captures;
    // what it needs travels in this struct through the user pointer.
    struct Target {
        SceneFrame* frame;
        const char* folder;
        FaultLines& faults;
    } target{frame, folder_path, faults};
    parse_effects_cfg(
        reinterpret_cast<const char*>(data.data()), data.size(),
        [](const PanelEffect& e, void* user) {
            const Target& t = *static_cast<Target*>(user);
            // The texture name is checked before it is joined to the folder. A refused one costs
            // only its own effect and the rest are still applied.
            if (!is_safe_name(e.texture)) {
                t.faults.log("Bad effect texture \"%s\"", e.texture);
                return;
            }
            char texture[3 * kPanelWordSize];
            std::snprintf(texture, sizeof texture, "%s\\%s", t.folder, e.texture);
            // The two numbers go in swapped, the second before the first.
            t.frame->scene_frame_set_effect_by_name(e.second, e.first, texture, e.name_part);
        },
        &target);
}
