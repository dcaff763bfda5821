// Scrambled model files (".xx"): a .x file with every byte moved by a running
// 8-bit counter. The game only reads them, restoring the bytes in memory; the
// scrambling side serves the content tools.
#pragma once

#include <cstdint>
#include <vector>

/// The counter's start value this program scrambles with.
inline constexpr uint8_t kScrambleStart = 0;

/// Scrambles bytes in place: byte + counter (mod 256), counter + 1 after each
/// byte, starting at `start`.
void scramble_bytes(std::vector<uint8_t>& bytes, uint8_t start = kScrambleStart);

/// Undoes `scramble_bytes` with the same start value.
void unscramble_bytes(std::vector<uint8_t>& bytes, uint8_t start = kScrambleStart);

/// The start value a scrambled model was made with, found from its first four
/// bytes, which every model file begins with ("xof "). False when they do not
/// restore to that header with any start value.
[[nodiscard]] bool detect_scramble_start(const std::vector<uint8_t>& bytes, uint8_t& start);

/// Writes the scrambled form of `source` to `destination` (replaced). Nothing
/// happens when the source cannot be read or the destination not written.
void scramble_file(const char* source, const char* destination);

/// Writes the restored form of `source` to `destination` (replaced), using
/// kScrambleStart. Nothing happens when the source cannot be read.
void unscramble_file(const char* source, const char* destination);

/// Reads a model file into memory; a path containing ".xx" is restored in
/// memory (with the start value its header shows, else kScrambleStart), so
/// no temporary file is ever written. False when the file cannot be read.
[[nodiscard]] bool read_model_file(const char* path, std::vector<uint8_t>& out);

/// Restores the bytes of a scrambled model in place with the start value its
/// header shows, else kScrambleStart; returns the start value used.
uint8_t restore_scrambled_model(std::vector<uint8_t>& bytes);
