// Rewriting a text .x file in the binary form, for tests and tools. Each value
// is stored as its template's member declares it: a FLOAT field written "1" in
// the text is still a float in the binary file, since readers take a field's
// kind from the template, not from the list it happens to sit in.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/xfile_local.h"

namespace {

// Nesting of templates within templates followed while typing values.
constexpr int kMaxTemplateDepth = 16;
// Largest count an array size may give before the typing stops trusting it.
constexpr uint64_t kMaxArray = kXFileMaxItems;

bool is_integer_type(const std::string& t) {
    return t == "WORD" || t == "DWORD" || t == "SWORD" || t == "SDWORD" || t == "CHAR" || t == "UCHAR" ||
           t == "BYTE";
}
bool is_float_type(const std::string& t) { return t == "FLOAT" || t == "DOUBLE"; }
bool is_string_type(const std::string& t) {
    return t == "STRING" || t == "LPSTR" || t == "CSTRING" || t == "UNICODE";
}

}  // namespace

class XBinaryWriter {
public:
    XBinaryWriter(const XFile& f, std::vector<uint8_t>& out) : f_(f), out_(out) {}

    void object(const XFileObject& o) {
        name(kXTokName, o.type_name());
        if (!o.name().empty()) name(kXTokName, o.name());
        u16(kXTokOBrace);
        std::vector<XValue::Kind> kinds(o.value_count());
        for (uint32_t i = 0; i < o.value_count(); ++i) kinds[i] = o.value(i).kind;
        if (const XFile::Declared* d = f_.declaration(o.type_name())) {
            uint32_t pos = 0;
            (void)type_members(*d, o, pos, kinds, 0);
        }
        values(o, kinds);
        for (uint32_t i = 0; i < o.child_count(); ++i) {
            const XFileObject::Child& c = o.children_[i];
            if (!c.reference) {
                object(f_.objects_[static_cast<size_t>(c.object)]);
                continue;
            }
            u16(kXTokOBrace);
            if (!c.ref_name.empty()) name(kXTokName, c.ref_name);
            if (c.has_ref_guid) guid(c.ref_guid);
            u16(kXTokCBrace);
        }
        u16(kXTokCBrace);
    }

private:
    // Gives values from `pos` on the kinds the template's members declare.
    // False where the layout cannot be followed (an unknown type, a size past
    // the values): the values from there on keep the kinds the text gave them.
    bool type_members(const XFile::Declared& d, const XFileObject& o, uint32_t& pos, std::vector<XValue::Kind>& kinds,
                      int depth) {
        if (depth > kMaxTemplateDepth) return false;
        // Whole-number members seen so far, for the array sizes that name them.
        std::vector<std::pair<const std::string*, uint32_t>> sizes;
        for (const XFile::Member& m : d.members) {
            uint64_t count = 1;
            for (const std::string& dim : m.dims) {
                uint64_t n = 0;
                if (dim[0] >= '0' && dim[0] <= '9') {
                    n = std::strtoull(dim.c_str(), nullptr, 10);
                } else {
                    bool found = false;
                    for (const auto& [name, value] : sizes)
                        if (*name == dim) n = value, found = true;
                    if (!found) return false;
                }
                if (n > kMaxArray) return false;
                count *= n;
                if (count > kMaxArray) return false;
            }
            const XValue::Kind kind = is_integer_type(m.type) ? XValue::integer
                                      : is_float_type(m.type) ? XValue::real
                                                              : XValue::string;
            if (is_integer_type(m.type) || is_float_type(m.type) || is_string_type(m.type)) {
                if (count > o.value_count() - pos) return false;
                if (m.dims.empty() && kind == XValue::integer) sizes.emplace_back(&m.name, as_integer(o.value(pos)));
                for (uint64_t k = 0; k < count; ++k, ++pos)
                    if (kind != XValue::string && o.value(pos).kind != XValue::string) kinds[pos] = kind;
                continue;
            }
            const XFile::Declared* inner = f_.declaration(m.type);
            if (!inner) return false;
            for (uint64_t k = 0; k < count; ++k) {
                const uint32_t before = pos;
                if (!type_members(*inner, o, pos, kinds, depth + 1)) return false;
                if (pos == before) break;  // a template of no values: the rest take none either
            }
        }
        return true;
    }

    static uint32_t as_integer(const XValue& v) {
        return v.kind == XValue::real ? static_cast<uint32_t>(static_cast<int32_t>(v.f)) : v.u;
    }

    // The values as runs: whole numbers in integer lists, floats in float lists.
    void values(const XFileObject& o, const std::vector<XValue::Kind>& kinds) {
        uint32_t i = 0;
        while (i < o.value_count()) {
            const XValue::Kind kind = kinds[i];
            if (kind == XValue::string) {
                name(kXTokString, o.string_value(i));
                ++i;
                continue;
            }
            uint32_t end = i;
            while (end < o.value_count() && kinds[end] == kind) ++end;
            u16(kind == XValue::integer ? kXTokIntegerList : kXTokFloatList);
            u32(end - i);
            for (; i < end; ++i) {
                const XValue& v = o.value(i);
                if (kind == XValue::integer) {
                    u32(as_integer(v));
                } else {
                    const float f = v.kind == XValue::real ? v.f : static_cast<float>(static_cast<int32_t>(v.u));
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    u32(bits);
                }
            }
        }
    }

    void u16(uint32_t v) {
        out_.push_back(static_cast<uint8_t>(v));
        out_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void name(uint16_t code, std::string_view s) {
        u16(code);
        u32(static_cast<uint32_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
        if (code == kXTokString) u16(kXTokSemicolon);
    }
    void guid(const XGuid& g) {
        u16(kXTokGuid);
        u32(g.data1);
        u16(g.data2);
        u16(g.data3);
        out_.insert(out_.end(), g.data4, g.data4 + 8);
    }

    const XFile& f_;
    std::vector<uint8_t>& out_;
};

bool xfile_text_to_binary(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() < 16 || text.substr(0, 4) != "xof " || text.substr(8, 4) != "txt ") return false;
    XFile f;
    if (!f.open_memory(text.data(), text.size(), "text to rewrite")) return false;
    out.insert(out.end(), text.begin(), text.begin() + 16);
    std::memcpy(out.data() + 8, "bin ", 4);
    std::memcpy(out.data() + 12, "0032", 4);
    XBinaryWriter w(f, out);
    for (uint32_t i = 0; i < f.top_level_count(); ++i) w.object(*f.top_level(i));
    return true;
}
