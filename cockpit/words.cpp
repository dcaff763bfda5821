/*
 * Splits the text between p and end into words and turns them into finite floats, number()
 * advancing the same cursor through word().
 */
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "cockpit/words_local.h"

bool WordCursor::word(char* out, size_t size) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (p >= end || size == 0) return false;
    size_t n = 0;
    while (p < end && !std::isspace(static_cast<unsigned char>(*p))) {
        // A zero byte ends the word like white space would; longer words are cut.
        if (*p != '\0' && n + 1 < size) out[n++] = *p;
        ++p;
    }
    // The loop leaves n below size, so the terminator fits: size 4 stores "hea" of "heading".
    out[n] = '\0';
    return true;
}

bool WordCursor::number(float& out) {
    char w[120];
    if (!word(w, sizeof w)) return false;
    out = word_number(w);
    return true;
}

float word_number(const char* word) {
    const double v = std::atof(word);
    // Checked as a double, before narrowing could overflow: "1e39" gives 0.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return 0;
    return static_cast<float>(v);
}

bool word_is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

float finite_product(float a, float b) {
    const float p = a * b;
    return std::isfinite(p) ? p : 0.0f;
}
