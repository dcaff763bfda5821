/*
 * Turns a platform result code into a bool and, unless it is 0, a log line with its name and the
 * caller's file and line.
 */
#include "app/d3d_app.h"

#include <cstdio>

namespace {
struct CodeName {
    uint32_t code;
    const char* text;
};
// Names of the result codes the platform layer returns; any other code is
// shown as a number.
constexpr CodeName kCodeNames[] = {
    {0x00000001u, "false"},
    {0x80004001u, "not implemented"},
    {0x80004002u, "no such interface"},
    {0x80004003u, "null pointer"},
    {0x80004005u, "failed"},
    {0x8007000Eu, "out of memory"},
    {0x80070057u, "invalid argument"},
    {0x8876017Cu, "out of video memory"},
    {0x88760827u, "driver internal error"},
    {0x88760866u, "not found"},
    {0x88760868u, "device lost"},
    {0x88760869u, "device not reset"},
    {0x8876086Au, "not available"},
    {0x8876086Cu, "invalid call"},
};
}  // namespace

// A listed code returns a static string and leaves the buffer untouched; any other returns the
// buffer itself, so the text lives only as long as that does.
const char* result_code_text(int32_t code, char* buffer, size_t size) {
    // The cast matches negative codes to the unsigned table: -2147467259 is 0x80004005, "failed".
    for (const CodeName& n : kCodeNames)
        if (n.code == uint32_t(code)) return n.text;
    if (buffer && size) std::snprintf(buffer, size, "error 0x%08X", unsigned(code));
    return buffer ? buffer : "";
}

bool AppLog::check_result(int32_t code, const char* file, int line) {
    if (code == 0) return true;  // only exactly 0 counts as success
    // The longest number text, "error 0x" and eight digits, takes 17 bytes with its terminator.
    char name[32];
    printf("%s %s line %d", result_code_text(code, name, sizeof name), file ? file : "", line);
    return false;
}

bool check_hresult(int32_t code, const char* file, int line) { return app().log.check_result(code, file, line); }
