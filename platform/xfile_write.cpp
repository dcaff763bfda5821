// Rewriting a text .x file in the binary form, for tests and tools.
#include <cstring>

#include "platform/xfile_local.h"

namespace {

struct BinaryWriter {
    std::vector<uint8_t>& out;
    std::vector<uint32_t> ints;
    std::vector<float> floats;

    void u16(uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void flush() {
        if (!ints.empty()) {
            u16(kXTokIntegerList);
            u32(static_cast<uint32_t>(ints.size()));
            for (uint32_t v : ints) u32(v);
            ints.clear();
        }
        if (!floats.empty()) {
            u16(kXTokFloatList);
            u32(static_cast<uint32_t>(floats.size()));
            for (float f : floats) {
                uint32_t v;
                std::memcpy(&v, &f, 4);
                u32(v);
            }
            floats.clear();
        }
    }
    void text(uint16_t code, std::string_view s) {
        flush();
        u16(code);
        u32(static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
        if (code == kXTokString) u16(kXTokSemicolon);
    }
};

}  // namespace

bool xfile_text_to_binary(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() < 16 || text.substr(0, 4) != "xof " || text.substr(8, 4) != "txt ") return false;
    out.insert(out.end(), text.begin(), text.begin() + 16);
    std::memcpy(out.data() + 8, "bin ", 4);
    std::memcpy(out.data() + 12, "0032", 4);
    XTokenizer tok(reinterpret_cast<const uint8_t*>(text.data()) + 16, text.size() - 16, false, false);
    BinaryWriter w{out, {}, {}};
    for (;;) {
        XToken t = tok.next();
        switch (t.kind) {
        case XToken::end: w.flush(); return true;
        case XToken::error:
        case XToken::other: return false;
        case XToken::templ: {
            // Template declarations are not carried over.
            int depth = 0;
            for (;;) {
                XToken s = tok.next();
                if (s.kind == XToken::end || s.kind == XToken::error) return false;
                if (s.kind == XToken::obrace) ++depth;
                if (s.kind == XToken::cbrace && --depth == 0) break;
            }
            break;
        }
        case XToken::name: w.text(kXTokName, t.text); break;
        case XToken::string: w.text(kXTokString, t.text); break;
        case XToken::integer:
            if (!w.floats.empty()) w.flush();
            w.ints.push_back(t.u);
            break;
        case XToken::real:
            if (!w.ints.empty()) w.flush();
            w.floats.push_back(t.f);
            break;
        case XToken::guid: {
            w.flush();
            w.u16(kXTokGuid);
            w.u32(t.g.data1);
            w.u16(t.g.data2);
            w.u16(t.g.data3);
            out.insert(out.end(), t.g.data4, t.g.data4 + 8);
            break;
        }
        case XToken::obrace: w.flush(); w.u16(kXTokOBrace); break;
        case XToken::cbrace: w.flush(); w.u16(kXTokCBrace); break;
        }
    }
}
