// Template declarations in every form the format has, files written by another
// tool's exporter, and the binary form keeping each field's declared type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/x/exported.h"
#include "platform/mesh.h"
#include "platform/xfile.h"

namespace {

// The kinds of an object's values in order: i whole number, f float, s string.
std::string kinds(const XFileObject& o) {
    // One letter per value, so a whole value list compares as a single string and a mismatch shows
    // which position has the wrong kind. An object without values gives an empty string.
    std::string out;
    for (uint32_t i = 0; i < o.value_count(); ++i)
        out += o.value(i).kind == XValue::integer ? 'i' : o.value(i).kind == XValue::real ? 'f' : 's';
    return out;
}

// Only whether the file opens matters here. A fresh reader is made for each text, so no case sees
// what an earlier one left behind.
bool opens(const std::string& text) {
    XFile f;
    return f.open_memory(text.data(), text.size(), "case");
}

}  // namespace

// Each declaration is put between a text header and a plain Frame object, so a declaration that
// should be accepted must also leave the reader at the right place to go on with the object after
// it.
TEST(XFileTemplates, EveryDeclarationFormIsReadAndAMalformedOneFails) {
    const struct {
        const char* what;
        const char* declaration;
        bool opens;
    } cases[] = {
        {"open", "template Frame { <3D82AB46-62DA-11cf-AB39-0020AF71E433> [...] }", true},
        {"open after members", "template Mesh { DWORD nVertices; array Vector vertices[nVertices]; [ ... ] }", true},
        {"restricted with an identifier",
         "template AnimationSet { <3D82AB50-62DA-11cf-AB39-0020AF71E433> [Animation "
         "<3D82AB4F-62DA-11cf-AB39-0020AF71E433>] }",
         true},
        {"restricted to a list after an array",
         "template Holder { DWORD n; array DWORD ids[n]; [Material, TextureFilename "
         "<A42790E1-7810-11cf-8F52-0040333594A3>] }",
         true},
        {"closed, an array of two sizes", "template Grid { DWORD rows; DWORD cols; array FLOAT cells[rows][cols]; }",
         true},
        {"without an identifier or members", "template Empty { }", true},
        {"a member after the restriction", "template T { [...] DWORD n; }", false},
        {"an array without a size", "template T { array FLOAT m; }", false},
        {"a size that is no size", "template T { array FLOAT m[...]; }", false},
        {"a restriction never closed", "template T { [Frame }", false},
        {"a member without its semicolon", "template T { DWORD n }", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opens(std::string("xof 0303txt 0032\n") + c.declaration + "\nFrame A { }\n"), c.opens) << c.what;

    // The binary form spells the same declaration in tokens:
    // template T { <guid> array FLOAT m[2]; [...] }  T { 1.5, 2.5 }
    std::vector<uint8_t> b(reinterpret_cast<const uint8_t*>("xof 0303bin 0032"),
                           reinterpret_cast<const uint8_t*>("xof 0303bin 0032") + 16);
    // Low byte first, so 31 goes in as 1F 00.
    auto u16 = [&](uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    // Also low byte first: a count of 2 becomes 02 00 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    // A name is token 1, a 32-bit length and the characters without a terminator, so "T" takes 2 +
    // 4 + 1 = 7 bytes. The commas keep the order, and b.end() is taken only after the pushes
    // before it, which may move the vector's storage.
    auto name = [&](const char* s) { u16(1), u32(uint32_t(std::strlen(s))), b.insert(b.end(), s, s + std::strlen(s)); };
    u16(31), name("T"), u16(10), u16(5);
    // Sixteen different bytes, so a field of the identifier read from the wrong place or in the
    // wrong byte order would show in the check of data1.
    for (int i = 0; i < 16; ++i) b.push_back(uint8_t(i));
    // The array member in tokens: 52 array, 42 FLOAT, the name, then 14 and 15 as the brackets
    // around integer token 3 with its value 2, and 20 as the semicolon.
    u16(52), u16(42), name("m"), u16(14), u16(3), u32(2), u16(15), u16(20);
    // The open restriction: three dots, each a token 18, between brackets. Token 11 then closes
    // the declaration.
    u16(14), u16(18), u16(18), u16(18), u16(15), u16(11);
    // The object itself: its values come as one float list, token 7, with the count 2 ahead of the
    // numbers.
    name("T"), u16(10), u16(7), u32(2);
    for (float v : {1.5f, 2.5f}) {
        uint32_t bits;
        // Copies the bit pattern instead of converting the number: 1.5 becomes 0x3FC00000, while a
        // plain cast to an integer would give 1.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    u16(11);
    XFile f;
    ASSERT_TRUE(f.open_memory(b.data(), b.size(), "binary template"));
    // The declaration adds no object of its own; only the T after it counts.
    ASSERT_EQ(f.top_level_count(), 1u);
    EXPECT_EQ(kinds(*f.top_level(0)), "ff");
    // The first four identifier bytes 00 01 02 03, read low byte first, make 0x03020100. The
    // object has got this identifier from its declaration, as its own body gives none.
    EXPECT_EQ(f.top_level(0)->type_guid().data1, 0x03020100u);
}

// The cube of six quads becomes 12 triangles of 24 corners; the triangle keeps its texture.
TEST(XFileTemplates, ModelsFromAnotherExporterLoadInTextAndInOurBinaryForm) {
    const struct {
        const char* what;
        const char* text;
        uint32_t vertices, faces;
        const char* texture;
    } models[] = {
        {"cube", kExportedCube, 24, 12, ""},
        {"triangle", kExportedTriangle, 3, 1, "paint.png"},
    };
    for (const auto& m : models) {
        std::vector<uint8_t> binary;
        ASSERT_TRUE(xfile_text_to_binary(m.text, binary)) << m.what;
        // The terminating zero is left out, so both forms are handed over as plain bytes with an
        // exact size.
        const std::vector<uint8_t> text(m.text, m.text + std::strlen(m.text));
        // Both entries of the braced list must have one type, hence the cast that makes the second
        // pointer const like the first.
        for (const std::vector<uint8_t>* form : {&text, static_cast<const std::vector<uint8_t>*>(&binary)}) {
            SCOPED_TRACE(std::string(m.what) + (form == &text ? " text" : " binary"));
            MeshLoadResult r;
            ASSERT_TRUE(mesh_load_from_x_memory(form->data(), form->size(), mesh_systemmem, r));
            EXPECT_EQ(r.mesh->vertex_count(), m.vertices);
            EXPECT_EQ(r.mesh->face_count(), m.faces);
            ASSERT_EQ(r.materials.size(), 1u);
            EXPECT_EQ(r.materials[0].texture_file, m.texture);
        }
    }
}

// Whole numbers in float fields, of standard templates the file does not
// declare and of one it declares, come out of the binary form as floats;
// counts, indices and strings keep their kinds.
TEST(XFileTemplates, TheBinaryFormStoresEachFieldAsItsTemplateDeclares) {
    const char* text = R"(xof 0303txt 0032
template Grid { DWORD rows; DWORD cols; array FLOAT cells[rows][cols]; STRING label; }
Grid { 2; 2; 1, 0, 0, 1; "unit"; }
FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,0,1;; }
Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;;
  MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }
  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "a.png"; } } }
}
AnimationKey { 2; 1; 0; 3; 1, 2, 3;;; }
Unknown { 1; 2.5; }
)";
    std::vector<uint8_t> binary;
    ASSERT_TRUE(xfile_text_to_binary(text, binary));
    XFile f;
    ASSERT_TRUE(f.open_memory(binary.data(), binary.size(), "binary"));
    ASSERT_EQ(f.top_level_count(), 5u);
    // Two sizes, then 2 * 2 = 4 cells written as whole numbers but declared FLOAT, then the label.
    EXPECT_EQ(kinds(*f.top_level(0)), "iiffffs");
    EXPECT_EQ(kinds(*f.top_level(1)), std::string(16, 'f'));
    const XFileObject& mesh = *f.top_level(2);
    // The vertex count, 3 * 3 = 9 coordinates, then five integers: the face count 1, the corner
    // count 3 and the indices 0, 1, 2.
    EXPECT_EQ(kinds(mesh), "ifffffffffiiiii");
    EXPECT_EQ(kinds(*mesh.first_child_of(XTemplate::mesh_texture_coords)), "iffffff");
    const XFileObject& list = *mesh.first_child_of(XTemplate::mesh_material_list);
    EXPECT_EQ(kinds(list), "iii");
    // Four colour values, one single value and two triples: 4 + 1 + 3 + 3 = 11 floats, although
    // the text writes each as a whole number.
    EXPECT_EQ(kinds(*list.first_child_of(XTemplate::material)), std::string(11, 'f'));
    // Key type, key count, time and value count stay integers; only the three values after them
    // become floats.
    EXPECT_EQ(kinds(*f.top_level(3)), "iiiifff");
    EXPECT_EQ(kinds(*f.top_level(4)), "if");  // no declaration: as the text wrote them
}
