// Internals of the .x reader: the token streams of the text and binary forms and
// the MSZIP decompression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xfile.h"

// Binary token codes of the format.
enum XBinToken : uint16_t {
    kXTokName = 1,
    kXTokString = 2,
    kXTokInteger = 3,
    kXTokGuid = 5,
    kXTokIntegerList = 6,
    kXTokFloatList = 7,
    kXTokOBrace = 10,
    kXTokCBrace = 11,
    kXTokOParen = 12,
    kXTokCParen = 13,
    kXTokOBracket = 14,
    kXTokCBracket = 15,
    kXTokOAngle = 16,
    kXTokCAngle = 17,
    kXTokDot = 18,
    kXTokComma = 19,
    kXTokSemicolon = 20,
    kXTokTemplate = 31,
    kXTokWord = 40,
    kXTokDword = 41,
    kXTokFloat = 42,
    kXTokDouble = 43,
    kXTokChar = 44,
    kXTokUchar = 45,
    kXTokSword = 46,
    kXTokSdword = 47,
    kXTokVoid = 48,
    kXTokLpstr = 49,
    kXTokUnicode = 50,
    kXTokCstring = 51,
    kXTokArray = 52,
};

// One token as the parser sees it, whatever the form. Separators (',' ';') are
// dropped by the tokenisers: data values need no separators to be counted. The
// binary form's type keywords (DWORD, FLOAT, array, ...) come as names with
// their text words, so that template declarations read alike in both forms.
struct XToken {
    enum Kind : uint8_t {
        end, error, name, string, integer, real, guid, obrace, cbrace, obracket, cbracket, dot, semicolon, templ, other
    } kind = end;
    uint32_t u = 0;
    float f = 0;
    std::string_view text;  // name or string (points into the source)
    XGuid g;
};

// Turns either form into tokens with a few tokens of look-ahead.
class XTokenizer {
public:
    // data points past the 16-byte header; binary selects the form; double_floats
    // selects 64-bit floats in float lists.
    XTokenizer(const uint8_t* data, size_t size, bool binary, bool double_floats)
        : p_(data), end_(data + size), binary_(binary), double_(double_floats) {}
    const XToken& peek(uint32_t k = 0);  // k < kLook
    // Within a template declaration the semicolons end its members and are
    // handed out as tokens; set it with nothing peeked beyond the switch.
    void keep_semicolons(bool keep) { keep_semicolons_ = keep; }
    XToken next();
    uint32_t line() const { return line_; }
    size_t offset(const uint8_t* base) const { return static_cast<size_t>(p_ - base); }

private:
    static constexpr uint32_t kLook = 4;
    XToken read();
    XToken read_text();
    XToken read_binary();
    const uint8_t* p_;
    const uint8_t* end_;
    bool binary_;
    bool double_;
    bool keep_semicolons_ = false;
    uint32_t line_ = 1;
    // An integer or float list being handed out one value at a time.
    uint32_t list_left_ = 0;
    bool list_float_ = false;
    XToken look_[kLook];
    uint32_t look_count_ = 0;
};

// What became of an inflate.
enum class XInflate : uint8_t { ok, damaged, too_large };

// Inflates the MSZIP part of a compressed file (the bytes after the 16-byte
// header) into out, which receives the text or binary body. The body may
// grow to `limit` bytes: a larger size declared in the header is refused
// before anything is inflated, and the blocks are counted as they inflate.
[[nodiscard]] XInflate xfile_mszip_inflate(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out);

// Parses a GUID written as 8-4-4-4-12 hexadecimal digits.
[[nodiscard]] bool xguid_from_text(std::string_view s, XGuid& out);
