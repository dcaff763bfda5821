// Parsing of .x files into the object tree, and the object accessors.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/files.h"
#include "platform/platform_log.h"
#include "platform/stop_request.h"
#include "platform/xfile_local.h"

namespace {

// Turns the text or binary form of a .x file, compressed or not, into a flat list of objects that
// refer to one another by index, and gives typed access to their data. Opening checks the header,
// inflates the body if needed, and runs a recursive parser over a tokenizer; once the whole tree
// exists, references are resolved by name. Accessors then hand out pointers and views into storage
// the file object owns, so these last only until it is cleared or opened again. Value readers walk
// an object's flat value list in order, and the typed readers build on them.
struct StandardTemplate {
    const char* name;
    XTemplate type;
    const char* guid;
};

// Searched by name in one direction and by type in the other, so each name and each type should
// appear once. Layouts are separate: they come from the declaration text below or from the file
// itself.
const StandardTemplate kStandard[] = {
    {"Header", XTemplate::header, "3D82AB43-62DA-11CF-AB39-0020AF71E433"},
    {"Frame", XTemplate::frame, "3D82AB46-62DA-11CF-AB39-0020AF71E433"},
    {"FrameTransformMatrix", XTemplate::frame_transform_matrix, "F6F23F41-7686-11CF-8F52-0040333594A3"},
    {"Mesh", XTemplate::mesh, "3D82AB44-62DA-11CF-AB39-0020AF71E433"},
    {"MeshNormals", XTemplate::mesh_normals, "F6F23F43-7686-11CF-8F52-0040333594A3"},
    {"MeshTextureCoords", XTemplate::mesh_texture_coords, "F6F23F40-7686-11CF-8F52-0040333594A3"},
    {"MeshMaterialList", XTemplate::mesh_material_list, "F6F23F42-7686-11CF-8F52-0040333594A3"},
    {"Material", XTemplate::material, "3D82AB4D-62DA-11CF-AB39-0020AF71E433"},
    {"TextureFilename", XTemplate::texture_filename, "A42790E1-7810-11CF-8F52-0040333594A3"},
    {"VertexDuplicationIndices", XTemplate::vertex_duplication_indices, "B8D65549-D7C9-4995-89CF-53A9A8B031E3"},
    {"XSkinMeshHeader", XTemplate::xskin_mesh_header, "3CF169CE-FF7C-44AB-93C0-F78F62D172E2"},
    {"SkinWeights", XTemplate::skin_weights, "6F0D123B-BAD2-4167-A0D0-80224F25FABB"},
    {"AnimationSet", XTemplate::animation_set, "3D82AB50-62DA-11CF-AB39-0020AF71E433"},
    {"Animation", XTemplate::animation, "3D82AB4F-62DA-11CF-AB39-0020AF71E433"},
    {"AnimationKey", XTemplate::animation_key, "10DD46A8-775B-11CF-8F52-0040333594A3"},
    {"AnimationOptions", XTemplate::animation_options, "E2BF56C0-840F-11CF-8F52-0040333594A3"},
    {"AnimTicksPerSecond", XTemplate::anim_ticks_per_second, "9E415A43-7BA6-4A73-8743-B73D47E88476"},
};

// The layouts of the format's standard templates, for files that use them
// without declaring them (identifiers are kept in the table above).
constexpr char kStandardDeclarations[] = R"(xof 0303txt 0032
template Header { WORD major; WORD minor; DWORD flags; }
template Vector { FLOAT x; FLOAT y; FLOAT z; }
template Coords2d { FLOAT u; FLOAT v; }
template Matrix4x4 { array FLOAT matrix[16]; }
template ColorRGBA { FLOAT red; FLOAT green; FLOAT blue; FLOAT alpha; }
template ColorRGB { FLOAT red; FLOAT green; FLOAT blue; }
template IndexedColor { DWORD index; ColorRGBA indexColor; }
template Boolean { WORD truefalse; }
template Boolean2d { Boolean u; Boolean v; }
template MaterialWrap { Boolean u; Boolean v; }
template TextureFilename { STRING filename; }
template Material { ColorRGBA faceColor; FLOAT power; ColorRGB specularColor; ColorRGB emissiveColor; [...] }
template MeshFace { DWORD nFaceVertexIndices; array DWORD faceVertexIndices[nFaceVertexIndices]; }
template MeshFaceWraps { DWORD nFaceWrapValues; array Boolean2d faceWrapValues[nFaceWrapValues]; }
template MeshTextureCoords { DWORD nTextureCoords; array Coords2d textureCoords[nTextureCoords]; }
template MeshMaterialList { DWORD nMaterials; DWORD nFaceIndexes; array DWORD faceIndexes[nFaceIndexes]; [Material] }
template MeshNormals { DWORD nNormals; array Vector normals[nNormals]; DWORD nFaceNormals;
                       array MeshFace faceNormals[nFaceNormals]; }
template MeshVertexColors { DWORD nVertexColors; array IndexedColor vertexColors[nVertexColors]; }
template Mesh { DWORD nVertices; array Vector vertices[nVertices]; DWORD nFaces; array MeshFace faces[nFaces]; [...] }
template FrameTransformMatrix { Matrix4x4 frameMatrix; }
template Frame { [...] }
template FloatKeys { DWORD nValues; array FLOAT values[nValues]; }
template TimedFloatKeys { DWORD time; FloatKeys tfkeys; }
template AnimationKey { DWORD keyType; DWORD nKeys; array TimedFloatKeys keys[nKeys]; }
template AnimationOptions { DWORD openclosed; DWORD positionquality; }
template Animation { [...] }
template AnimationSet { [Animation] }
template AnimTicksPerSecond { DWORD AnimTicksPerSecond; }
template XSkinMeshHeader { WORD nMaxSkinWeightsPerVertex; WORD nMaxSkinWeightsPerFace; WORD nBones; }
template VertexDuplicationIndices { DWORD nIndices; DWORD nOriginalVertices; array DWORD indices[nIndices]; }
template SkinWeights { STRING transformNodeName; DWORD nWeights; array DWORD vertexIndices[nWeights];
                       array FLOAT weights[nWeights]; Matrix4x4 matrixOffset; }
template FVFData { DWORD dwFVF; DWORD nDWords; array DWORD data[nDWords]; }
template VertexElement { DWORD Type; DWORD Method; DWORD Usage; DWORD UsageIndex; }
template DeclData { DWORD nElements; array VertexElement Elements[nElements]; DWORD nDWords; array DWORD data[nDWords]; }
)";

}  // namespace

// The match is exact and case-sensitive. A template can have a layout in the standard text and
// still be unknown here: "Mesh" gives XTemplate::mesh, while "MeshVertexColors" gives unknown
// because the table has no row for it.
XTemplate xtemplate_from_name(std::string_view n) {
    for (const StandardTemplate& s : kStandard)
        if (n == s.name) return s.type;
    return XTemplate::unknown;
}

// For XTemplate::unknown no row matches and the default-constructed identifier comes back, so
// callers that need a real one must handle that type first, as type_guid does.
XGuid xtemplate_guid(XTemplate t) {
    XGuid g;
    for (const StandardTemplate& s : kStandard)
        if (s.type == t) (void)xguid_from_text(s.guid, g);
    return g;
}

// ---- Parser ----

class XFileParser {
public:
    // Keeps references only, so the file and the tokenizer must outlive the parser. Use one parser
    // per parse: neither the error nor the item count is ever reset.
    XFileParser(XFile& f, XTokenizer& t) : f_(f), t_(t) {}

    // Succeeds only when the input ends between top-level items. On failure the objects and
    // templates taken so far stay in the file, and open_memory clears them.
    bool parse_file() {
        for (;;) {
            const XToken& tok = t_.peek();
            switch (tok.kind) {
            case XToken::end: return true;
            case XToken::templ:
                if (!parse_template()) return false;
                break;
            case XToken::name: {
                // An index is passed, not a pointer, because the object list grows while nested
                // objects are parsed. Nested objects land in the same list, but only the index
                // returned here enters top_.
                int32_t idx = -1;
                if (!parse_object(1, idx)) return false;
                f_.top_.push_back(idx);
                break;
            }
            default: return fail("unexpected token at top level");
            }
        }
    }

    const char* error() const { return error_; }
    uint32_t line() const { return t_.line(); }

private:
    // Keeps the first reason, the one closest to the fault, and returns false so that callers can
    // write "return fail(...)".
    bool fail(const char* why) {
        if (!error_) error_ = why;
        return false;
    }

    // template Name { <guid> members [restriction] }. A member is "Type name;"
    // or "array Type name[size]...;" with sizes a number or an earlier member's
    // name; the restriction closes the body: "[...]" (open), or a list of
    // template names each with an optional identifier (restricted).
    bool parse_template() {
        t_.next();
        // Semicolons end template members but carry no meaning in object data, where the parser
        // has no case for them. The body is a separate function so that its many early returns all
        // pass through the line that switches the mode back.
        t_.keep_semicolons(true);
        const bool ok = parse_template_body();
        t_.keep_semicolons(false);
        return ok;
    }

    // Builds the declaration in a local and stores it only after the closing brace, so a malformed
    // template never reaches declared_. A restriction is checked for form, but nothing of it is
    // recorded.
    bool parse_template_body() {
        XToken name = t_.next();
        if (name.kind != XToken::name) return fail("template without a name");
        if (t_.next().kind != XToken::obrace) return fail("template without a body");
        XFile::Declared d;
        d.name = std::string(name.text);
        // The identifier is optional; without one, d.guid keeps its default value.
        if (t_.peek().kind == XToken::guid) d.guid = t_.next().g;
        for (;;) {
            const XToken tok = t_.next();
            if (tok.kind == XToken::cbrace) break;
            if (tok.kind == XToken::semicolon) continue;
            if (tok.kind == XToken::end || tok.kind == XToken::error) return fail("unterminated template");
            if (tok.kind == XToken::obracket) {
                if (!parse_restriction()) return false;
                if (t_.next().kind != XToken::cbrace) return fail("template goes on after its restriction");
                break;
            }
            if (tok.kind != XToken::name) return fail("malformed template member");
            if (++items_ > kXFileMaxItems) return fail("more data than a model can use");
            XFile::Member m;
            // "array" is an ordinary name to the tokenizer, so it is recognised by its text and
            // the real type follows. "array Vector normals[nNormals];" becomes type "Vector", name
            // "normals", dims {"nNormals"}; a plain member may leave out its name, an array may
            // not.
            const bool array = tok.text == "array";
            const XToken type = array ? t_.next() : tok;
            if (type.kind != XToken::name) return fail("malformed template member");
            m.type = std::string(type.text);
            if (t_.peek().kind == XToken::name) m.name = std::string(t_.next().text);
            // Each bracket pair adds one dimension, so "[4][3]" gives dims {"4", "3"}. For a
            // member without "array" the loop is skipped, and a bracket then fails the semicolon
            // check below.
            while (array && t_.peek().kind == XToken::obracket) {
                t_.next();
                const XToken size = t_.next();
                // Literal sizes are stored as decimal text, which lets one list hold both numbers
                // and the names of earlier members.
                if (size.kind == XToken::integer) m.dims.push_back(std::to_string(size.u));
                else if (size.kind == XToken::name) m.dims.emplace_back(size.text);
                else return fail("malformed array size");
                if (t_.next().kind != XToken::cbracket) return fail("malformed array size");
            }
            if (array && (m.dims.empty() || m.name.empty())) return fail("malformed array member");
            if (t_.next().kind != XToken::semicolon) return fail("template member without its semicolon");
            d.members.push_back(std::move(m));
        }
        f_.declared_.push_back(std::move(d));
        return true;
    }

    // After "[": "...]" or "Name <guid>, Name ...]".
    bool parse_restriction() {
        if (t_.peek().kind == XToken::dot) {
            while (t_.peek().kind == XToken::dot) t_.next();  // the binary form has a token a dot
            return t_.next().kind == XToken::cbracket || fail("malformed open template");
        }
        // Records that at least one name was seen, so that an empty "[]" is refused.
        bool any = false;
        for (;;) {
            const XToken tok = t_.next();
            if (tok.kind == XToken::cbracket && any) return true;
            if (tok.kind != XToken::name) return fail(tok.kind == XToken::end ? "unterminated template"
                                                                               : "malformed template restriction");
            if (t_.peek().kind == XToken::guid) t_.next();
            any = true;
        }
    }

    // Parses one object and, by recursion, the objects nested in it. The caller has already seen
    // that a name comes next, so that token is taken as the type without a check. Top-level
    // objects have depth 1, and the limit keeps hostile or damaged nesting from exhausting the
    // call stack.
    bool parse_object(uint32_t depth, int32_t& out_index) {
        if (depth > kXFileMaxDepth) return fail("objects nested too deeply");
        XToken type = t_.next();
        XFileObject o;
        o.file_ = &f_;
        o.type_name_ = std::string(type.text);
        o.type_ = xtemplate_from_name(type.text);
        // The instance name is optional: "Frame Root {" gives type "Frame" and name "Root", while
        // "Frame {" leaves the name empty.
        if (t_.peek().kind == XToken::name) o.name_ = std::string(t_.next().text);
        if (t_.next().kind != XToken::obrace) return fail("object without a body");
        if (t_.peek().kind == XToken::guid) t_.next();  // an object's own identifier is not kept
        // The slot is taken before the children so that parents precede them.
        out_index = static_cast<int32_t>(f_.objects_.size());
        // From here on the object is reached through out_index only. Its values and children
        // gather in locals, because a nested parse_object adds to this same list and could move
        // the element.
        f_.objects_.push_back(std::move(o));
        std::vector<XValue> values;
        std::vector<XFileObject::Child> children;
        for (;;) {
            const XToken& tok = t_.peek();
            if (tok.kind == XToken::cbrace) {
                t_.next();
                break;
            }
            // Counted after the test for the closing brace, so an empty body costs nothing. The
            // total runs across the whole file, which bounds memory even when many small objects
            // share the data.
            if (++items_ > kXFileMaxItems) return fail("more data than a model can use");
            if (tok.kind == XToken::integer || tok.kind == XToken::real) {
                XValue v;
                v.kind = tok.kind == XToken::integer ? XValue::integer : XValue::real;
                v.u = tok.u;
                v.f = tok.f;
                values.push_back(v);
                t_.next();
            } else if (tok.kind == XToken::string) {
                XValue v;
                v.kind = XValue::string;
                // A string value carries its index in the file's string list, not the text: the
                // first string in the file gets u = 0. string_value follows the index back.
                v.u = static_cast<uint32_t>(f_.strings_.size());
                f_.strings_.emplace_back(tok.text);
                values.push_back(v);
                t_.next();
            } else if (tok.kind == XToken::name) {
                // Two tokens of lookahead tell a nested object from a loose word. "Mesh {" and
                // "Mesh Body {" start a child; a name followed by anything else is an error.
                const XToken::Kind k1 = t_.peek(1).kind;
                if (k1 != XToken::obrace && !(k1 == XToken::name && t_.peek(2).kind == XToken::obrace))
                    return fail("stray name in object data");
                int32_t child = -1;
                if (!parse_object(depth + 1, child)) return false;
                XFileObject::Child c;
                c.object = child;
                children.push_back(std::move(c));
            } else if (tok.kind == XToken::obrace) {
                // A reference: { name }, { name <guid> } or { <guid> }.
                t_.next();
                // Only the name and identifier are stored here. The target may come later in the
                // file, so open_memory fills in the index after parsing.
                XFileObject::Child c;
                c.reference = true;
                if (t_.peek().kind == XToken::name) c.ref_name = std::string(t_.next().text);
                if (t_.peek().kind == XToken::guid) {
                    c.has_ref_guid = true;
                    c.ref_guid = t_.next().g;
                }
                if (t_.next().kind != XToken::cbrace) return fail("malformed reference");
                children.push_back(std::move(c));
            } else {
                return fail(tok.kind == XToken::end ? "file ends inside an object" : "unexpected token in object");
            }
        }
        // Looked up afresh by index, since parsing the children may have reallocated the list.
        XFileObject& self = f_.objects_[static_cast<size_t>(out_index)];
        self.values_ = std::move(values);
        self.children_ = std::move(children);
        return true;
    }

    XFile& f_;
    XTokenizer& t_;
    const char* error_ = nullptr;
    // Template members draw on this budget too. A nested object costs one for itself plus one for
    // each entry in its body; a top-level object is charged only for its entries.
    size_t items_ = 0;  // values, objects and references taken so far
};

// ---- XFile ----

XFile::XFile() = default;
XFile::~XFile() = default;

// Ends the life of all pointers, references and string views that the accessors have handed out.
void XFile::clear() {
    objects_.clear();
    top_.clear();
    strings_.clear();
    declared_.clear();
}

// Clears first, so a failed open leaves an empty file and not the previous contents. The 16-byte
// header holds "xof ", four version characters that are not checked, the form at byte 8 and the
// float size at byte 12; the size test comes first so that these reads stay within the data.
bool XFile::open_memory(const void* data, size_t size, const char* label) {
    clear();
    // A requested stop looks like a failed load to the caller, but nothing is logged.
    if (load_stopped()) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size < 16 || std::memcmp(p, "xof ", 4) != 0) {
        platform_log("xfile: %s is not a .x file", label);
        return false;
    }
    if (size > kXFileMaxSize) {
        platform_log("xfile: %s is too large (%zu bytes)", label, size);
        return false;
    }
    const char* form = reinterpret_cast<const char*>(p + 8);
    const bool dbl = std::memcmp(p + 12, "0064", 4) == 0;
    if (!dbl && std::memcmp(p + 12, "0032", 4) != 0) {
        platform_log("xfile: %s has an unknown float size", label);
        return false;
    }
    bool binary = false;
    // Declared outside the branch that fills it because the tokenizer reads from this buffer until
    // parsing ends.
    std::vector<uint8_t> inflated;
    const uint8_t* body = p + 16;
    size_t body_size = size - 16;
    if (std::memcmp(form, "txt ", 4) == 0) {
        binary = false;
    } else if (std::memcmp(form, "bin ", 4) == 0) {
        binary = true;
    } else if (std::memcmp(form, "tzip", 4) == 0 || std::memcmp(form, "bzip", 4) == 0) {
        // The first letter of the form tells what the inflated data holds: "tzip" is text, "bzip"
        // is binary.
        binary = form[0] == 'b';
        // The output limit is the smaller of a multiple of the compressed size and a fixed cap, so
        // a tiny file cannot claim the full cap.
        const size_t by_ratio = body_size * kXFileMaxInflateRatio;
        const size_t limit = by_ratio < kXFileMaxInflated ? by_ratio : kXFileMaxInflated;
        const XInflate inflate = xfile_mszip_inflate(body, body_size, limit, inflated);
        if (inflate == XInflate::too_large) {
            platform_log("xfile: %s refused: it would inflate beyond %zu bytes", label, limit);
            return false;
        }
        if (inflate != XInflate::ok) {
            platform_log("xfile: %s: damaged compressed data", label);
            return false;
        }
        body = inflated.data();
        body_size = inflated.size();
    } else {
        platform_log("xfile: %s has an unknown format", label);
        return false;
    }
    XTokenizer tok(body, body_size, binary, dbl);
    XFileParser parser(*this, tok);
    if (!parser.parse_file()) {
        // Binary data has no lines, so a byte position is reported. The 16 added to it accounts
        // for the header that body skips.
        if (binary)
            platform_log("xfile: %s: %s near byte %zu", label, parser.error() ? parser.error() : "bad token",
                         tok.offset(body) + 16);
        else
            platform_log("xfile: %s: %s at line %u", label, parser.error() ? parser.error() : "bad token",
                         parser.line());
        // Drops the partly built tree, including objects whose slots were taken but whose values
        // and children were never filled in.
        clear();
        return false;
    }
    // References resolve to the first object of that name anywhere in the file.
    std::unordered_map<std::string_view, int32_t> by_name;
    // emplace leaves an existing key alone, so if objects 2 and 5 are both named "Wood", the name
    // maps to 2, the one find() returns too. The keys are views of the objects' own names, so
    // objects_ must not change while the map is in use.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i].name_.empty()) by_name.emplace(objects_[i].name_, static_cast<int32_t>(i));
    for (XFileObject& o : objects_) {
        for (XFileObject::Child& c : o.children_) {
            if (!c.reference) continue;
            auto it = by_name.find(c.ref_name);
            // An unmatched reference gets -1, which child() reports as null; it does not fail the
            // load. A reference holding only an identifier ends the same way, since unnamed
            // objects are kept out of the map.
            c.object = it == by_name.end() ? -1 : it->second;
        }
    }
    return true;
}

bool XFile::open_file(const char* path) {
    // open_memory clears as well, but a null path or a failed read returns before reaching it.
    clear();
    if (!path) return false;
    std::vector<uint8_t> data;
    if (!read_file(path, data, kXFileMaxSize)) {
        platform_log("xfile: cannot read %s", path);
        return false;
    }
    return open_memory(data.data(), data.size(), path);
}

// Here i counts top-level objects only. With top_ = {0, 4}, i = 1 gives objects_[4], and i = 2
// gives null.
const XFileObject* XFile::top_level(uint32_t i) const {
    return i < top_.size() ? &objects_[static_cast<size_t>(top_[i])] : nullptr;
}

const XFileObject* XFile::find(std::string_view name) const {
    // Unnamed objects store an empty name, so without this test an empty request would return the
    // first of them.
    if (name.empty()) return nullptr;
    for (const XFileObject& o : objects_)
        if (o.name_ == name) return &o;
    return nullptr;
}

// Looks at top-level objects only. An entry that is empty, not an integer or zero is passed over
// and the search goes on, so a returned zero can only be the fallback.
uint32_t XFile::ticks_per_second(uint32_t fallback) const {
    for (int32_t i : top_) {
        const XFileObject& o = objects_[static_cast<size_t>(i)];
        if (o.type_ == XTemplate::anim_ticks_per_second && o.value_count() >= 1 &&
            o.value(0).kind == XValue::integer && o.value(0).u > 0)
            return o.value(0).u;
    }
    return fallback;
}

// The file's own declarations win over the standard ones. A result from the file lasts until it is
// cleared, while a standard one lasts as long as the program.
const XFile::Declared* XFile::declaration(std::string_view name) const {
    for (const Declared& d : declared_)
        if (d.name == name) return &d;
    // Parsed once, on the first miss, and shared by all files afterwards; the language makes this
    // initialisation safe between threads.
    static const XFile* standard = [] {
        static XFile f;
        constexpr size_t kHeader = 16;
        // Skips the 16 characters of "xof 0303txt 0032", as open_memory does for a real file, and
        // leaves out the literal's terminating zero.
        XTokenizer tok(reinterpret_cast<const uint8_t*>(kStandardDeclarations) + kHeader,
                       sizeof kStandardDeclarations - 1 - kHeader, false, false);
        XFileParser parser(f, tok);
        (void)parser.parse_file();  // a fault here shows in every binary written: the tests read them back
        return &f;
    }();
    // Ends the recursion: the line below calls this method on the standard file, which would
    // otherwise call itself forever for an unknown name.
    if (this == standard) return nullptr;
    return standard->declaration(name);
}

// ---- XFileObject ----

XGuid XFileObject::type_guid() const {
    // For a known type the table's identifier is used, even if the file declares that template
    // with another one. Other types are looked up in this file's declarations, and the result is a
    // default identifier if none matches.
    if (type_ != XTemplate::unknown) return xtemplate_guid(type_);
    for (const XFile::Declared& d : file_->declared_)
        if (d.name == type_name_) return d.guid;
    return XGuid{};
}

// Null has two meanings: i is out of range, and is_reference is left untouched, or the child is an
// unresolved reference, and is_reference is set to true.
const XFileObject* XFileObject::child(uint32_t i, bool* is_reference) const {
    if (i >= children_.size()) return nullptr;
    const Child& c = children_[i];
    if (is_reference) *is_reference = c.reference;
    return c.object < 0 ? nullptr : &file_->objects_[static_cast<size_t>(c.object)];
}

const std::string& XFileObject::child_reference_name(uint32_t i) const {
    // Static so that the reference returned for an index out of range stays valid after the call.
    static const std::string empty;
    return i < children_.size() ? children_[i].ref_name : empty;
}

// Covers direct, embedded children only; it neither follows references nor descends into
// grandchildren.
const XFileObject* XFileObject::first_child_of(XTemplate t) const {
    for (const Child& c : children_)
        if (!c.reference && c.object >= 0 && file_->objects_[static_cast<size_t>(c.object)].type_ == t)
            return &file_->objects_[static_cast<size_t>(c.object)];
    return nullptr;
}

// The view points into the file's string list, so copy the text if it must outlive the file's
// contents.
std::string_view XFileObject::string_value(uint32_t i) const {
    if (i >= values_.size() || values_[i].kind != XValue::string) return {};
    return file_->strings_[values_[i].u];
}

// ---- XValueReader ----

bool XValueReader::dword(uint32_t& out) {
    // Failure is sticky: once ok_ is false all later reads fail, so a caller may do several reads
    // and test once. A failed read leaves out and the position unchanged.
    if (!ok_ || pos_ >= o_.value_count() || o_.value(pos_).kind != XValue::integer) return ok_ = false;
    out = o_.value(pos_++).u;
    return true;
}

// Accepts integers as well, since a file may write 1 for 1.0. The bits are taken as signed first,
// so a stored u of 4294967295 reads as -1.0.
bool XValueReader::real(float& out) {
    if (!ok_ || pos_ >= o_.value_count()) return ok_ = false;
    const XValue& v = o_.value(pos_);
    if (v.kind == XValue::real)
        out = v.f;
    else if (v.kind == XValue::integer)
        out = static_cast<float>(static_cast<int32_t>(v.u));
    else
        return ok_ = false;
    ++pos_;
    return true;
}

bool XValueReader::string(std::string& out) {
    if (!ok_ || pos_ >= o_.value_count() || o_.value(pos_).kind != XValue::string) return ok_ = false;
    out = std::string(o_.string_value(pos_++));
    return true;
}

// Reads a count and checks it against the values left, so callers can size buffers from it. With 3
// items of 5 values each, at least 15 must remain. The product is 64-bit because a count of
// 0x40000000 times 4 would wrap to 0 in 32 bits.
bool XValueReader::count(uint32_t& out, uint32_t values_each) {
    if (!dword(out)) return false;
    if (static_cast<uint64_t>(out) * values_each > remaining()) return ok_ = false;
    return true;
}

// ---- Typed readers ----

bool xfile_read_matrix(const XFileObject& o, Matrix& out) {
    // Fills the matrix row by row, so value 6 lands in m[1][2]. The local copy keeps out unchanged
    // if fewer than 16 numbers are present; values after the sixteenth are ignored.
    XValueReader r(o);
    Matrix m;
    for (int i = 0; i < 16; ++i)
        if (!r.real(m.m[i / 4][i % 4])) return false;
    out = m;
    return true;
}

// Flattens the keys into two parallel arrays, one time and values_per_key floats for each key.
// Once the count has been accepted out is written in place, so after a false return its contents
// may be partial and should not be used.
bool xfile_read_animation_key(const XFileObject& o, XAnimationKey& out) {
    XValueReader r(o);
    uint32_t type = 0, n = 0;
    if (!r.dword(type)) return false;
    uint32_t need;
    // need is the number of floats kept for each key. An unlisted type is refused before anything
    // is allocated.
    switch (type) {
    case 0: need = 4; break;
    case 1:
    case 2: need = 3; break;
    case 4: need = 16; break;
    default: return false;
    }
    // Each key is at least a time, a value count and its values.
    if (!r.count(n, 2 + need)) return false;
    out.key_type = type;
    out.values_per_key = need;
    // These allocations are bounded by the data: two keys of type 1 passed the count check only if
    // 2 * (2 + 3) = 10 values remained.
    out.times.assign(n, 0);
    out.values.assign(static_cast<size_t>(n) * need, 0.0f);
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t nv = 0;
        if (!r.dword(out.times[k]) || !r.dword(nv) || nv < need || nv > r.remaining()) return false;
        // Reads all nv values even when only need are kept, so that the next key starts at the
        // right place. With nv = 5 and need = 3 the last two are read and dropped. Key 2, value 1
        // is stored at 2 * 3 + 1 = 7.
        for (uint32_t j = 0; j < nv; ++j) {
            float v = 0;
            if (!r.real(v)) return false;
            if (j < need) out.values[static_cast<size_t>(k) * need + j] = v;
        }
    }
    return true;
}
