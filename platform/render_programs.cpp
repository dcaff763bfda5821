// The process's program registry and the source check the null device
// compiles with.
#include "platform/render_programs.h"
#include <cstdarg>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/platform_log.h"
#include "platform/render_local.h"
#include "platform/render_device.h"
#include "platform/math3d.h"

namespace {

// Holds one fixed table of shader programs for the process and checks GLSL text without a
// compiler. Registration validates a program, then appends it under the mutex; lookups turn a
// number into a slot, and the slot gives the entry. Because the table is an array that is only
// appended to, slots and references to entries stay good after the mutex is released. The source
// check stands apart from the table: it scans the text once and reports the first problem it
// finds. The last three functions send matrices and vectors to a device's constant registers.
struct Registry {
    std::mutex mutex;
    // Entries are appended and never change afterwards, so a slot's source stays valid.
    RenderProgramEntry entries[render_max_programs];
    uint32_t count = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

const char* kind_name(ProgramKind k) { return k == ProgramKind::vertex ? "vertex" : "pixel"; }

// The number of a register index written as a literal right after `name[`, or -1.
long literal_index(const char* p) {
    while (*p == ' ') ++p;
    // A computed index such as vc[i + 1] starts with no digit and gives -1, which the caller takes
    // as nothing to check.
    if (*p < '0' || *p > '9') return -1;
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    while (*end == ' ') ++end;
    // The number counts when the bracket closes right after it: "12 ]" gives 12, but "3 + i]"
    // gives -1, since its value is not known from the text.
    return *end == ']' ? v : -1;
}

bool is_name_char(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The check's reason for a refusal, written where the caller asked; always false.
[[gnu::format(printf, 3, 4)]] bool check_refused(char* message, size_t size, const char* format, ...) {
    if (message && size) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, size, format, args);
        va_end(args);
    }
    return false;
}

}  // namespace

bool render_register_program(const RenderProgramSource& program) {
    const uint32_t n = program.number;
    if (n == 0 || n > render_max_program_number) {
        platform_log("render: program number %u is outside 1..%u", n, render_max_program_number);
        return false;
    }
    // A null pointer is treated as length 0, so it is refused with the empty sources before
    // anything reads it.
    const size_t length = program.glsl ? std::strlen(program.glsl) : 0;
    if (length == 0 || length > render_max_program_source) {
        platform_log("render: program %u has an empty or oversized source (%zu bytes)", n, length);
        return false;
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (uint32_t i = 0; i < r.count; ++i) {
        const RenderProgramEntry& e = r.entries[i];
        if (e.number != n) continue;
        // This test comes before the check for a full table, so repeating a known registration
        // succeeds even when no entry is free. Vertex and pixel programs share one range of
        // numbers: 7 as a vertex program blocks 7 as a pixel program.
        if (e.kind == program.kind && e.source == program.glsl) return true;
        platform_log("render: program %u is already registered as another %s program", n, kind_name(e.kind));
        return false;
    }
    if (r.count == render_max_programs) {
        platform_log("render: no room for program %u (%u programs registered)", n, render_max_programs);
        return false;
    }
    RenderProgramEntry& e = r.entries[r.count];
    e.number = n;
    e.kind = program.kind;
    e.source.assign(program.glsl, length);
    ++r.count;
    return true;
}

bool render_register_programs(const RenderProgramSource* programs, size_t count) {
    bool ok = programs != nullptr || count == 0;
    // The call stands left of && so that it runs even after a refusal; swapped, one bad program
    // would keep the rest of the table from being registered. A null table succeeds with count 0
    // and fails otherwise.
    for (size_t i = 0; programs && i < count; ++i) ok = render_register_program(programs[i]) && ok;
    return ok;
}

bool render_program_registered(uint32_t number) { return render_program_slot(number) >= 0; }

int32_t render_program_slot(uint32_t number) {
    // Number 0 is the fixed function and never has an entry.
    if (number == 0) return -1;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (uint32_t i = 0; i < r.count; ++i) {
        if (r.entries[i].number == number) return static_cast<int32_t>(i);
    }
    return -1;
}

uint32_t render_program_count() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.count;
}

// Takes no lock and checks no range: the slot must be one that render_program_slot returned, or
// lie below a count already read from render_program_count.
const RenderProgramEntry& render_program_entry(uint32_t slot) { return registry().entries[slot]; }

bool render_program_check(ProgramKind kind, const char* glsl, char* message, size_t size) {
    if (!glsl || !*glsl) return check_refused(message, size, "empty source");
    const char* entry = kind == ProgramKind::vertex ? "void vertex_main()" : "vec4 pixel_main()";
    // The entry point is matched as exact text, so a different spacing inside the signature is
    // refused.
    if (!std::strstr(glsl, entry)) return check_refused(message, size, "no %s", entry);
    const char* registers = kind == ProgramKind::vertex ? "vc" : "pc";
    const long limit = kind == ProgramKind::vertex ? render_max_vs_constants : render_max_ps_constants;
    int braces = 0, parens = 0, brackets = 0, line = 1;
    for (const char* p = glsl; *p; ++p) {
        switch (*p) {
        case '\n': ++line; break;
        case '{': ++braces; break;
        case '}': --braces; break;
        case '(': ++parens; break;
        case ')': --parens; break;
        case '[': ++brackets; break;
        case ']': --brackets; break;
        default: break;
        }
        // A count below zero means a bracket closed before it was opened. Testing at each
        // character lets the message name the line, which a total at the end could not.
        if (braces < 0 || parens < 0 || brackets < 0) return check_refused(message, size, "line %d: unbalanced '%c'", line, *p);
        // The character before the name must not belong to an identifier, so myvc[300] is not
        // taken for register vc. Testing p == glsl first avoids reading before the start of the
        // text.
        if (p[0] == registers[0] && p[1] == registers[1] && p[2] == '[' && (p == glsl || !is_name_char(p[-1]))) {
            const long i = literal_index(p + 3);
            // The limit is one past the last register: with vc[0..255], vc[255] passes and vc[256]
            // is refused. The -1 of a computed index is below the limit and passes.
            if (i >= limit) return check_refused(message, size, "line %d: register %s[%ld] is beyond %s[%ld]", line, registers, i,
                                  registers, limit - 1);
        }
    }
    if (braces || parens || brackets) return check_refused(message, size, "unbalanced brackets at the end");
    return true;
}

void set_vertex_matrix_constants(RenderDevice& device, uint32_t first, const Matrix& m) {
    // After the transpose each register holds one column of m, so a program gets a component of
    // the product of a row vector and m with one dot product. The upload reads 16 floats in a row
    // starting at _11.
    const Matrix t = matrix_transpose(m);
    (void)device.set_vertex_shader_constants(first, &t._11, 4);
}

void set_vertex_vector_constant(RenderDevice& device, uint32_t reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    (void)device.set_vertex_shader_constants(reg, v, 1);
}

void set_pixel_vector_constant(RenderDevice& device, uint32_t reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    (void)device.set_pixel_shader_constants(reg, v, 1);
}
