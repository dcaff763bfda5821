// Tokenisers of the text and binary .x forms.
#include <cstdlib>
#include <cstring>

#include "platform/xfile_local.h"

namespace {

// Turns a text or binary body into one kind of token stream, so that the code reading it need not
// know the form. peek and next share a small queue filled through read, which picks the reader for
// the form; next empties the queue before it reads on, so the position and line run ahead of
// tokens only peeked at. Text in a token is a view, mostly into the source bytes, which must
// outlive it. Input that does not fit gives an error token. A binary list is kept as a count left
// between calls and handed out value by value.
uint32_t rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes from 0x80 up count as letters, so a name in a non-ASCII encoding stays whole. Digits, '-'
// and '.' can only follow the first character, since at the start they begin a number.
bool is_name_start(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
bool is_name_char(uint8_t c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The text word of a binary type keyword; null for any other code.
const char* type_keyword(uint16_t code) {
    switch (code) {
    case kXTokWord: return "WORD";
    case kXTokDword: return "DWORD";
    case kXTokFloat: return "FLOAT";
    case kXTokDouble: return "DOUBLE";
    case kXTokChar: return "CHAR";
    case kXTokUchar: return "UCHAR";
    case kXTokSword: return "SWORD";
    case kXTokSdword: return "SDWORD";
    case kXTokVoid: return "VOID";
    case kXTokLpstr: return "STRING";
    case kXTokUnicode: return "UNICODE";
    case kXTokCstring: return "CSTRING";
    case kXTokArray: return "array";
    default: return nullptr;
    }
}

XToken make(XToken::Kind k) {
    XToken t;
    t.kind = k;
    return t;
}

}  // namespace

bool operator==(const XGuid& a, const XGuid& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && std::memcmp(a.data4, b.data4, 8) == 0;
}

// Reads two digits a byte in written order, then joins the first three groups high byte first:
// text starting 01020304-0506 gives data1 0x01020304 and data2 0x0506. The last two groups stay a
// plain byte sequence. out is written only once every digit has passed.
bool xguid_from_text(std::string_view s, XGuid& out) {
    // 8-4-4-4-12
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
    uint8_t b[16];
    size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (s[pos] == '-') ++pos;
        int hi = hex_digit(s[pos]), lo = hex_digit(s[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        b[i] = static_cast<uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    out.data1 = (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    out.data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    out.data3 = static_cast<uint16_t>((b[6] << 8) | b[7]);
    std::memcpy(out.data4, b + 8, 8);
    return true;
}

// Reads ahead only as far as k asks. The reference points into the queue, which next shifts down,
// so a caller that needs the token after next must copy it.
const XToken& XTokenizer::peek(uint32_t k) {
    while (look_count_ <= k) look_[look_count_++] = read();
    return look_[k];
}

XToken XTokenizer::next() {
    if (look_count_ == 0) return read();
    XToken t = look_[0];
    for (uint32_t i = 1; i < look_count_; ++i) look_[i - 1] = look_[i];
    --look_count_;
    return t;
}

XToken XTokenizer::read() { return binary_ ? read_binary() : read_text(); }

XToken XTokenizer::read_text() {
    for (;;) {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n' || *p_ == ',' ||
                             (*p_ == ';' && !keep_semicolons_))) {
            if (*p_ == '\n') ++line_;
            ++p_;
        }
        if (p_ >= end_) return make(XToken::end);
        // The comment is skipped up to its newline but not past it, so the loop above counts the
        // line; then the separators are skipped again, as more may follow.
        if (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/')) {
            while (p_ < end_ && *p_ != '\n') ++p_;
            continue;
        }
        break;
    }
    const uint8_t c = *p_;
    if (c == '{') { ++p_; return make(XToken::obrace); }
    if (c == '}') { ++p_; return make(XToken::cbrace); }
    // Reached only while keep_semicolons_ is set; otherwise the loop above has already dropped it.
    if (c == ';') { ++p_; return make(XToken::semicolon); }
    if (c == '[') { ++p_; return make(XToken::obracket); }
    if (c == ']') { ++p_; return make(XToken::cbracket); }
    if (c == '(' || c == ')') { ++p_; return make(XToken::other); }
    // An open template's "[...]": one dot token for the run of dots.
    if (c == '.' && p_ + 1 < end_ && p_[1] == '.') {
        while (p_ < end_ && *p_ == '.') ++p_;
        // Two dots are needed to get here: a lone one falls through to the number branch, where .5
        // is a float.
        return make(XToken::dot);
    }
    if (c == '"') {
        const uint8_t* s = ++p_;
        while (p_ < end_ && *p_ != '"') {
            if (*p_ == '\n') ++line_;
            ++p_;
        }
        if (p_ >= end_) return make(XToken::error);
        XToken t = make(XToken::string);
        t.text = std::string_view(reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s));
        ++p_;
        return t;
    }
    if (c == '<') {
        const uint8_t* s = ++p_;
        while (p_ < end_ && *p_ != '>') ++p_;
        if (p_ >= end_) return make(XToken::error);
        XToken t = make(XToken::guid);
        std::string_view body(reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s));
        // Spaces inside the angle brackets are allowed.
        while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
        while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
        ++p_;
        if (!xguid_from_text(body, t.g)) return make(XToken::error);
        return t;
    }
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
        const uint8_t* s = p_;
        // The spelling decides the kind: 1 is an integer, 1.0 and 1e3 are floats.
        bool real = false;
        while (p_ < end_ && ((*p_ >= '0' && *p_ <= '9') || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == 'e' ||
                             *p_ == 'E')) {
            if (*p_ == '.' || *p_ == 'e' || *p_ == 'E') real = true;
            ++p_;
        }
        // strtof and strtoll need a terminating zero, which the source does not promise, so the
        // digits are copied; a run of 64 characters or more is an error.
        char buf[64];
        const size_t n = static_cast<size_t>(p_ - s);
        if (n >= sizeof buf) return make(XToken::error);
        std::memcpy(buf, s, n);
        buf[n] = 0;
        char* stop = nullptr;
        XToken t;
        if (real) {
            t.kind = XToken::real;
            t.f = std::strtof(buf, &stop);
        } else {
            t.kind = XToken::integer;
            // Going through 64 bits keeps the whole unsigned range and lets negatives wrap:
            // 4294967295 and -1 both give 0xFFFFFFFF.
            t.u = static_cast<uint32_t>(std::strtoll(buf, &stop, 10));
        }
        // The run was gathered loosely, so the conversion must use all of it: 1-2 stops at the
        // minus and a lone minus converts nothing, both errors.
        if (stop != buf + n) return make(XToken::error);
        return t;
    }
    if (is_name_start(c)) {
        const uint8_t* s = p_;
        while (p_ < end_ && is_name_char(*p_)) ++p_;
        std::string_view w(reinterpret_cast<const char*>(s), static_cast<size_t>(p_ - s));
        if (w == "template") return make(XToken::templ);
        XToken t = make(XToken::name);
        t.text = w;
        return t;
    }
    return make(XToken::error);
}

XToken XTokenizer::read_binary() {
    const size_t fsize = double_ ? 8 : 4;
    // An open list comes before any new token code. No bounds are checked here because the list's
    // opening already made sure that all its values are present.
    if (list_left_ > 0) {
        --list_left_;
        XToken t;
        if (list_float_) {
            t.kind = XToken::real;
            if (double_) {
                double d;
                // Copied bytewise because p_ need not be aligned for a double.
                std::memcpy(&d, p_, 8);
                t.f = static_cast<float>(d);
            } else {
                std::memcpy(&t.f, p_, 4);
            }
            p_ += fsize;
        } else {
            t.kind = XToken::integer;
            t.u = rd32(p_);
            p_ += 4;
        }
        return t;
    }
    for (;;) {
        if (p_ >= end_) return make(XToken::end);
        if (end_ - p_ < 2) return make(XToken::error);
        const uint16_t code = rd16(p_);
        p_ += 2;
        const size_t left = static_cast<size_t>(end_ - p_);
        switch (code) {
        case kXTokName:
        case kXTokString: {
            if (left < 4) return make(XToken::error);
            const uint32_t n = rd32(p_);
            if (n > left - 4) return make(XToken::error);
            XToken t = make(code == kXTokName ? XToken::name : XToken::string);
            t.text = std::string_view(reinterpret_cast<const char*>(p_ + 4), n);
            p_ += 4 + n;
            if (code == kXTokString) {
                // A string carries its own terminating separator token.
                if (end_ - p_ < 2) return make(XToken::error);
                const uint16_t term = rd16(p_);
                if (term != kXTokSemicolon && term != kXTokComma) return make(XToken::error);
                p_ += 2;
            }
            return t;
        }
        case kXTokInteger: {
            if (left < 4) return make(XToken::error);
            XToken t = make(XToken::integer);
            t.u = rd32(p_);
            p_ += 4;
            return t;
        }
        case kXTokGuid: {
            if (left < 16) return make(XToken::error);
            XToken t = make(XToken::guid);
            t.g.data1 = rd32(p_);
            t.g.data2 = rd16(p_ + 4);
            t.g.data3 = rd16(p_ + 6);
            std::memcpy(t.g.data4, p_ + 8, 8);
            p_ += 16;
            return t;
        }
        case kXTokIntegerList:
        case kXTokFloatList: {
            if (left < 4) return make(XToken::error);
            const uint32_t n = rd32(p_);
            const size_t each = code == kXTokIntegerList ? 4 : fsize;
            // Dividing avoids an overflow in n * each: with 20 bytes left and 4-byte values, n may
            // be at most 4.
            if (n > (left - 4) / each) return make(XToken::error);
            p_ += 4;
            if (n == 0) continue;
            list_left_ = n;
            list_float_ = code == kXTokFloatList;
            // Recurses one level only: list_left_ is now above zero, so the call returns the first
            // value at once.
            return read_binary();
        }
        case kXTokOBrace: return make(XToken::obrace);
        case kXTokCBrace: return make(XToken::cbrace);
        case kXTokSemicolon:
            if (keep_semicolons_) return make(XToken::semicolon);
            continue;
        case kXTokComma: continue;
        case kXTokTemplate: return make(XToken::templ);
        case kXTokOBracket: return make(XToken::obracket);
        case kXTokCBracket: return make(XToken::cbracket);
        case kXTokDot: return make(XToken::dot);
        case kXTokOParen: case kXTokCParen: case kXTokOAngle: case kXTokCAngle: return make(XToken::other);
        default: {
            const char* word = type_keyword(code);
            // An unknown code has no known length, so there is no way to skip it and carry on.
            if (!word) return make(XToken::error);
            XToken t = make(XToken::name);
            t.text = word;
            return t;
        }
        }
    }
}
