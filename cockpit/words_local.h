// A word-by-word reader over a file's text: words are runs between white
// space, cut to 119 characters. Numbers convert like atof (a word that is no
// number gives 0); nothing non-finite comes out.
#pragma once

#include <cstddef>

struct WordCursor {
    const char* p;
    const char* end;

    /// The next word into out (kPanelWordSize bytes); false at the end of the text.
    bool word(char* out, size_t size);
    /// The next word as a number; false at the end of the text.
    bool number(float& out);
};

/// atof of a word, with anything non-finite or out of float range read as 0.
float word_number(const char* word);
/// Case-insensitive comparison of two words.
bool word_is(const char* a, const char* b);
/// a x b, or 0 when the product is not finite (huge scales from a file).
float finite_product(float a, float b);
