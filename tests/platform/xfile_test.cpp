// The .x reader: the three forms read alike, references, typed readers, bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/x/models.h"
#include "platform/mesh.h"
#include "platform/platform_log.h"
#include "platform/xfile.h"

namespace {

std::vector<uint8_t> bytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

int g_inflate_lines = 0;  // log lines about inflating, for the bomb test

// Everything the reader keeps of an object, as text, so forms can be compared whole.
// A float field the text wrote as a whole number is a float in the binary form:
// numbers show by value, and the kinds are the binary test's own.
void dump(const XFileObject& o, std::string& out, int depth = 0) {
    out += std::string(static_cast<size_t>(depth), ' ') + o.type_name() + " '" + o.name() + "' [";
    for (uint32_t i = 0; i < o.value_count(); ++i) {
        const XValue& v = o.value(i);
        if (v.kind == XValue::integer) out += std::to_string(static_cast<float>(static_cast<int32_t>(v.u))) + " ";
        if (v.kind == XValue::real) out += std::to_string(v.f) + " ";
        if (v.kind == XValue::string) out += "\"" + std::string(o.string_value(i)) + "\" ";
    }
    out += "]\n";
    for (uint32_t i = 0; i < o.child_count(); ++i) {
        bool ref = false;
        const XFileObject* c = o.child(i, &ref);
        if (ref)
            out += std::string(static_cast<size_t>(depth + 1), ' ') + "-> " + (c ? c->name() : "?") + "\n";
        else
            dump(*c, out, depth + 1);
    }
}

std::string dump(const XFile& f) {
    std::string out;
    for (uint32_t i = 0; i < f.top_level_count(); ++i) dump(*f.top_level(i), out);
    return out;
}

struct Forms {
    std::vector<uint8_t> text, binary, text_zip, binary_zip;
    Forms() {
        text = bytes(kArmModel);
        EXPECT_TRUE(xfile_text_to_binary(kArmModel, binary));
        EXPECT_TRUE(xfile_compress(text, text_zip));
        EXPECT_TRUE(xfile_compress(binary, binary_zip));
    }
};

}  // namespace

TEST(XFile, TextBinaryAndCompressedFormsReadAlike) {
    Forms forms;
    XFile text;
    ASSERT_TRUE(text.open_memory(forms.text.data(), forms.text.size()));
    const std::string expect = dump(text);
    // Header, AnimTicksPerSecond, Material, Frame and two AnimationSets; the template is skipped.
    ASSERT_EQ(text.top_level_count(), 6u);
    EXPECT_NE(expect.find("Mesh 'ArmMesh'"), std::string::npos);
    EXPECT_NE(expect.find("\"red.bmp\""), std::string::npos);
    for (const std::vector<uint8_t>* form : {&forms.binary, &forms.text_zip, &forms.binary_zip}) {
        XFile f;
        ASSERT_TRUE(f.open_memory(form->data(), form->size()));
        EXPECT_EQ(dump(f), expect);
    }
    EXPECT_EQ(std::memcmp(forms.binary_zip.data() + 8, "bzip", 4), 0);
    EXPECT_EQ(std::memcmp(forms.text_zip.data() + 8, "tzip", 4), 0);
}

TEST(XFile, HandWrittenBinaryTokens) {
    // Frame "A" { FrameTransformMatrix { float list of 16 } } with 64-bit floats.
    std::vector<uint8_t> f = bytes("xof 0302bin 0064");
    auto u16 = [&](uint32_t v) { f.push_back(uint8_t(v)); f.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i))); };
    auto name = [&](const char* s) { u16(1); u32(uint32_t(std::strlen(s))); f.insert(f.end(), s, s + std::strlen(s)); };
    name("Frame");
    name("A");
    u16(10);
    name("FrameTransformMatrix");
    u16(10);
    u16(7);
    u32(16);
    for (int i = 0; i < 16; ++i) {
        double d = i;
        uint8_t b[8];
        std::memcpy(b, &d, 8);
        f.insert(f.end(), b, b + 8);
    }
    u16(20);
    u16(11);
    u16(11);
    XFile x;
    ASSERT_TRUE(x.open_memory(f.data(), f.size()));
    const XFileObject* frame = x.top_level(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->type(), XTemplate::frame);
    EXPECT_EQ(frame->name(), "A");
    const XFileObject* m = frame->first_child_of(XTemplate::frame_transform_matrix);
    ASSERT_NE(m, nullptr);
    Matrix mat;
    ASSERT_TRUE(xfile_read_matrix(*m, mat));
    EXPECT_FLOAT_EQ(mat._42, 13.0f);
    EXPECT_TRUE(m->type_guid() == xtemplate_guid(XTemplate::frame_transform_matrix));
}

TEST(XFile, ReferencesResolveByNameAnywhereInTheFile) {
    const char* text = "xof 0302txt 0032\n"
                       "Frame Outer { { Later } { Missing } Frame Inner { } }\n"
                       "Material Later { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n";
    XFile f;
    ASSERT_TRUE(f.open_memory(text, std::strlen(text)));
    const XFileObject* outer = f.top_level(0);
    ASSERT_EQ(outer->child_count(), 3u);
    bool ref = false;
    const XFileObject* later = outer->child(0, &ref);
    EXPECT_TRUE(ref);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->type(), XTemplate::material);
    EXPECT_EQ(later, f.top_level(1));
    EXPECT_EQ(outer->child(1, &ref), nullptr);  // named nowhere
    EXPECT_TRUE(ref);
    EXPECT_EQ(outer->child_reference_name(1), "Missing");
    EXPECT_EQ(outer->child(2, &ref)->name(), "Inner");
    EXPECT_FALSE(ref);
    EXPECT_EQ(f.find("Inner"), outer->child(2));
}

TEST(XFile, AnimationKeysReadAtTheirOwnValueCounts) {
    // The second key says 5 values: the fifth is skipped, the next key still lines up.
    const char* text = "xof 0302txt 0032\n"
                       "AnimationKey { 2; 3; 0;3;1,2,3;;, 5;5;4,5,6,99,99;;, 9;3;7,8,9;;; }\n"
                       "AnimationKey { 0; 1; 0; 3; 1,0,0;;; }\n"
                       "AnimationKey { 3; 1; 0; 3; 1,0,0;;; }\n"
                       "AnimationKey { 1; 2; 0; 3; 1,1,1;;; }\n";
    XFile f;
    ASSERT_TRUE(f.open_memory(text, std::strlen(text)));
    XAnimationKey k;
    ASSERT_TRUE(xfile_read_animation_key(*f.top_level(0), k));
    EXPECT_EQ(k.times, (std::vector<uint32_t>{0, 5, 9}));
    EXPECT_EQ(k.values, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(xfile_read_animation_key(*f.top_level(1), k));  // rotation with 3 values
    EXPECT_FALSE(xfile_read_animation_key(*f.top_level(2), k));  // unknown key type
    EXPECT_FALSE(xfile_read_animation_key(*f.top_level(3), k));  // count says 2, one key given
}

TEST(XFile, MalformedFilesFailCleanly) {
    std::string deep = "xof 0302txt 0032\n";
    for (int i = 0; i < 70; ++i) deep += "Frame {";
    for (int i = 0; i < 70; ++i) deep += "}";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"short header", "xof 0302txt 003"},
        {"wrong magic", "xog 0302txt 0032 Frame {}"},
        {"unknown form", "xof 0302abc 0032 Frame {}"},
        {"unknown float size", "xof 0302txt 0016 Frame {}"},
        {"unterminated object", "xof 0302txt 0032 Frame A { Frame B { }"},
        {"unterminated string", "xof 0302txt 0032 TextureFilename { \"abc; }"},
        {"unterminated template", "xof 0302txt 0032 template T { <3D82AB43-62DA-11cf-AB39-0020AF71E433> "},
        {"stray name", "xof 0302txt 0032 Frame A { foo 1; }"},
        {"bad number", "xof 0302txt 0032 Frame A { 1.2.3e; }"},
        {"bad guid", "xof 0302txt 0032 Frame A { <zz> }"},
        {"stray brace", "xof 0302txt 0032 }"},
        {"bad reference", "xof 0302txt 0032 Frame A { { B C } }"},
        {"nesting too deep", deep},
        {"binary list runs past the end", std::string("xof 0302bin 0032\x07\x00\xff\xff\x00\x00", 22)},
        {"binary name runs past the end", std::string("xof 0302bin 0032\x01\x00\x10\x00\x00\x00" "ab", 24)},
        {"binary unknown token", std::string("xof 0302bin 0032\x63\x00", 18)},
        {"binary odd byte", std::string("xof 0302bin 0032\x01", 17)},
        {"zip size with no blocks", std::string("xof 0302tzip0032\x20\x00\x00\x00", 20)},
        {"zip bad signature", std::string("xof 0302tzip0032\x20\x00\x00\x00\x10\x00\x04\x00XY\x03\x00", 28)},
    };
    for (const auto& c : cases) {
        XFile f;
        EXPECT_FALSE(f.open_memory(c.text.data(), c.text.size())) << c.what;
        EXPECT_EQ(f.top_level_count(), 0u) << c.what;
    }
    XFile f;
    EXPECT_FALSE(f.open_file("/nonexistent/model.x"));
}

// A small compressed file may inflate to a huge one: it is refused from the
// size its header declares, or as its blocks inflate when the header lies.
TEST(XFile, CompressedFilesMayNotInflateFarBeyondTheirSize) {
    set_platform_log_sink([](const char* line) { if (std::strstr(line, "inflate")) ++g_inflate_lines; });
    auto padded = [](size_t spaces) {
        std::vector<uint8_t> v = bytes("xof 0302txt 0032\nFrame A {");
        v.insert(v.end(), spaces, ' ');
        for (uint8_t c : bytes("}\n")) v.push_back(c);
        return v;
    };
    std::vector<uint8_t> bomb, plain;
    ASSERT_TRUE(xfile_compress(padded(4u << 20), bomb));  // 4 MB of blanks in a few kilobytes
    ASSERT_LT(bomb.size() * kXFileMaxInflateRatio, size_t(4u << 20));
    std::vector<uint8_t> lying = bomb;  // the header claims the size of a small file
    lying[16] = 100, lying[17] = lying[18] = lying[19] = 0;
    ASSERT_TRUE(xfile_compress(padded(1000), plain));

    struct Case {
        const char* what;
        const std::vector<uint8_t>* file;
        bool opens;
    } cases[] = {{"bomb", &bomb, false}, {"bomb with a lying header", &lying, false}, {"plain", &plain, true}};
    for (const Case& c : cases) {
        g_inflate_lines = 0;
        XFile f;
        EXPECT_EQ(f.open_memory(c.file->data(), c.file->size(), c.what), c.opens) << c.what;
        EXPECT_EQ(g_inflate_lines, c.opens ? 0 : 1) << c.what;
    }
    set_platform_log_sink(nullptr);
}

// A file within every size limit whose values alone would take the parser
// past what a model can use is refused with one line, not kept.
TEST(XFile, MoreValuesThanAModelCanUseAreRefused) {
    std::string text = "xof 0302txt 0032\nFrame A {";
    text.reserve(text.size() + 2 * kXFileMaxItems + 8);
    for (size_t i = 0; i <= kXFileMaxItems; ++i) text += "0,";
    text += "}\n";
    static int lines = 0;
    lines = 0;
    set_platform_log_sink([](const char* line) { if (std::strstr(line, "more data than a model can use")) ++lines; });
    XFile f;
    EXPECT_FALSE(f.open_memory(text.data(), text.size(), "values"));
    set_platform_log_sink(nullptr);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(f.top_level_count(), 0u);
}

TEST(XFile, EveryTruncationOfEveryFormFailsOrLoadsWithoutHarm) {
    Forms forms;
    for (const std::vector<uint8_t>* form : {&forms.text, &forms.binary, &forms.text_zip, &forms.binary_zip}) {
        for (size_t n = 0; n < form->size(); ++n) {
            std::vector<uint8_t> cut(form->begin(), form->begin() + static_cast<std::ptrdiff_t>(n));
            XFile f;
            if (!f.open_memory(cut.data(), cut.size())) continue;
            // Whatever parsed must be safe to build meshes from.
            MeshLoadResult r;
            (void)mesh_load_from_x_memory(cut.data(), cut.size(), mesh_systemmem, r);
        }
    }
}
