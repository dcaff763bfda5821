/*
 * Adds a running 8-bit counter to a model's bytes, or takes it away again. Loading goes through
 * read_model_file, which passes scrambled files to restore_scrambled_model; that looks for the
 * counter's start in the header before it subtracts. The file-to-file pair skips this search and
 * counts from the default start.
 */
#include "app/scrambled_model.h"

#include <cstring>

#include "platform/files.h"

namespace {

constexpr char kModelHeader[4] = {'x', 'o', 'f', ' '};

}  // namespace

void scramble_bytes(std::vector<uint8_t>& bytes, uint8_t start) {
    uint8_t counter = start;
    // Counter and sum both wrap at 256: 120 at counter 200 becomes 64, and 64 - 200 gives 120
    // back.
    for (uint8_t& b : bytes) b = uint8_t(b + counter++);
}

void unscramble_bytes(std::vector<uint8_t>& bytes, uint8_t start) {
    uint8_t counter = start;
    for (uint8_t& b : bytes) b = uint8_t(b - counter++);
}

bool detect_scramble_start(const std::vector<uint8_t>& bytes, uint8_t& start) {
    if (bytes.size() < sizeof kModelHeader) return false;
    // The first byte only proposes a start, the other three test it. Bytes 125, 117, 109, 40
    // propose 125 - 120 = 5, and 117 - 6 = 111 is 'o' as it must be.
    uint8_t s = uint8_t(bytes[0] - uint8_t(kModelHeader[0]));
    for (size_t i = 1; i < sizeof kModelHeader; ++i)
        if (uint8_t(bytes[i] - uint8_t(s + i)) != uint8_t(kModelHeader[i])) return false;
    start = s;
    return true;
}

void scramble_file(const char* source, const char* destination) {
    std::vector<uint8_t> bytes;
    if (!source || !destination || !read_file(source, bytes)) return;
    scramble_bytes(bytes);
    (void)save_file_atomically(destination, bytes.data(), bytes.size());
}

void unscramble_file(const char* source, const char* destination) {
    std::vector<uint8_t> bytes;
    if (!source || !destination || !read_file(source, bytes)) return;
    unscramble_bytes(bytes);
    (void)save_file_atomically(destination, bytes.data(), bytes.size());
}

bool read_model_file(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (!path || !read_file(path, out)) return false;
    if (strcasestr(path, ".xx")) (void)restore_scrambled_model(out);
    return true;
}

uint8_t restore_scrambled_model(std::vector<uint8_t>& bytes) {
    // Files made by other tools may start their counter elsewhere: the
    // header tells; a file too short or damaged to tell gets our own value.
    uint8_t start = kScrambleStart;
    (void)detect_scramble_start(bytes, start);
    // A failed detection leaves start untouched, so kScrambleStart still stands here.
    unscramble_bytes(bytes, start);
    return start;
}
