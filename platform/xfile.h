// Reader for DirectX .x model files in their text ("txt "), binary ("bin ") and
// MSZIP-compressed ("tzip", "bzip") forms. A file becomes a tree of data objects:
// each has a template type, an optional name, its own values in file order and
// its children (nested objects or references to named objects elsewhere).
// Template declarations are read in each of their forms (closed, open "[...]",
// restricted to a list of templates) and kept for their members' types; the
// standard templates are known by name.
// Nothing read from the file is trusted: every count is checked against the
// values that follow it, and a malformed file fails with one log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math3d.h"

/// Deepest nesting of data objects a file may have.
inline constexpr uint32_t kXFileMaxDepth = 64;
/// Largest .x file (after decompression) the reader accepts, in bytes.
inline constexpr size_t kXFileMaxSize = 256u * 1024 * 1024;
/// Largest size a compressed .x file may inflate to, in bytes.
inline constexpr size_t kXFileMaxInflated = 64u * 1024 * 1024;
/// Largest ratio of inflated to compressed size: real models stay far below
/// it, while a small file that would inflate to a huge one is refused.
inline constexpr size_t kXFileMaxInflateRatio = 64;
/// Most values, objects and references one file may hold once parsed (some
/// 100 MB): far above what any model uses, far below what a file within the
/// size limits could otherwise make the parser keep.
inline constexpr size_t kXFileMaxItems = size_t{8} << 20;

/// A template's identifier as files write it: <data1-data2-data3-data4>.
struct XGuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0, data3 = 0;
    uint8_t data4[8] = {};
};
/// Identifiers are equal when all 16 bytes are.
bool operator==(const XGuid& a, const XGuid& b);

/// The standard templates the loaders understand; anything else is `unknown`.
enum class XTemplate : uint8_t {
    unknown,
    header,
    frame,
    frame_transform_matrix,
    mesh,
    mesh_normals,
    mesh_texture_coords,
    mesh_material_list,
    material,
    texture_filename,
    vertex_duplication_indices,
    xskin_mesh_header,
    skin_weights,
    animation_set,
    animation,
    animation_key,
    animation_options,
    anim_ticks_per_second,
};

/// The standard template of a type name (exact, case counting); `unknown` otherwise.
XTemplate xtemplate_from_name(std::string_view type_name);
/// The registered identifier of a standard template (zero for `unknown`).
XGuid xtemplate_guid(XTemplate t);

/// One value of a data object: a whole number, a float or a string.
struct XValue {
    enum Kind : uint8_t { integer, real, string } kind = integer;
    uint32_t u = 0;  ///< integer: the 32 bits as written (negative numbers wrap); string: index
    float f = 0;     ///< real: the value
};

class XFile;

/// One data object of a file. Owned by its XFile; valid while the XFile lives.
class XFileObject {
public:
    /// The standard template of the object's type, or `unknown`.
    XTemplate type() const { return type_; }
    /// The type name as the file writes it ("Frame", "Mesh", ...).
    const std::string& type_name() const { return type_name_; }
    /// The type's identifier: the standard one, else the one its template declaration gave, else zero.
    XGuid type_guid() const;
    /// The object's name; empty for an unnamed object.
    const std::string& name() const { return name_; }

    /// Number of children, nested objects and references alike.
    uint32_t child_count() const { return static_cast<uint32_t>(children_.size()); }
    /// Child i: the object, or for a reference the object it names (null when the name is
    /// found nowhere in the file). `is_reference` tells which.
    const XFileObject* child(uint32_t i, bool* is_reference = nullptr) const;
    /// The name a reference child gives (empty for a nested child or a reference by identifier only).
    const std::string& child_reference_name(uint32_t i) const;
    /// The first nested (not referenced) child of the given template, or null.
    const XFileObject* first_child_of(XTemplate t) const;

    /// The object's own values (not those of its children), in file order.
    uint32_t value_count() const { return static_cast<uint32_t>(values_.size()); }
    /// Value i (i < value_count()).
    const XValue& value(uint32_t i) const { return values_[i]; }
    /// The text of a string value (empty when value i is not a string).
    std::string_view string_value(uint32_t i) const;

private:
    friend class XFile;
    friend class XFileParser;
    friend class XBinaryWriter;
    XFile* file_ = nullptr;
    XTemplate type_ = XTemplate::unknown;
    std::string type_name_;
    std::string name_;
    struct Child {
        int32_t object = -1;  // index into the file's objects; -1 = unresolved reference
        bool reference = false;
        bool has_ref_guid = false;  // references only: the identifier they give, if any
        XGuid ref_guid;
        std::string ref_name;  // references only, until resolved
    };
    std::vector<Child> children_;
    std::vector<XValue> values_;
};

/// Reads values of an object in order, checking kinds and the end of the data.
/// Every read returns false (and keeps returning false) once anything did not fit.
class XValueReader {
public:
    explicit XValueReader(const XFileObject& o) : o_(o) {}
    /// A whole number.
    [[nodiscard]] bool dword(uint32_t& out);
    /// A float; a whole number is taken as its float value.
    [[nodiscard]] bool real(float& out);
    /// A string.
    [[nodiscard]] bool string(std::string& out);
    /// A count that will be followed by at least count * values_each more values.
    [[nodiscard]] bool count(uint32_t& out, uint32_t values_each);
    /// Values not read yet (0 after a failed read).
    uint32_t remaining() const { return ok_ ? o_.value_count() - pos_ : 0; }
    /// False once a read did not fit.
    bool ok() const { return ok_; }

private:
    const XFileObject& o_;
    uint32_t pos_ = 0;
    bool ok_ = true;
};

/// A parsed .x file.
class XFile {
public:
    XFile();
    ~XFile();
    XFile(const XFile&) = delete;
    XFile& operator=(const XFile&) = delete;

    /// Parses a whole file held in memory (any of the four forms). On failure one
    /// line is logged (naming `label`) and the file is left empty.
    [[nodiscard]] bool open_memory(const void* data, size_t size, const char* label = "memory");
    /// Reads and parses a file from disk.
    [[nodiscard]] bool open_file(const char* path);

    /// Number of top-level data objects, in file order.
    uint32_t top_level_count() const { return static_cast<uint32_t>(top_.size()); }
    /// Top-level object i, or null past the end.
    const XFileObject* top_level(uint32_t i) const;
    /// The first object with this name anywhere in the file (null for none or an empty name).
    const XFileObject* find(std::string_view name) const;
    /// Ticks per second given by a top-level AnimTicksPerSecond object, or `fallback`.
    uint32_t ticks_per_second(uint32_t fallback) const;

private:
    friend class XFileObject;
    friend class XFileParser;
    friend class XBinaryWriter;
    void clear();
    std::vector<XFileObject> objects_;
    std::vector<int32_t> top_;
    std::vector<std::string> strings_;
    // One member of a template declaration: "DWORD n", "array Vector v[n]", "array FLOAT m[4][4]".
    struct Member {
        std::string type;               // a primitive word (DWORD, FLOAT, STRING, ...) or a template name
        std::string name;
        std::vector<std::string> dims;  // array sizes, each a number or the name of an earlier member
    };
    struct Declared {
        std::string name;
        XGuid guid;
        std::vector<Member> members;
    };
    std::vector<Declared> declared_;
    // The declaration of a template by name: the file's own, else the standard one; null for none.
    const Declared* declaration(std::string_view name) const;
};

/// A FrameTransformMatrix object's 16 floats, row by row.
[[nodiscard]] bool xfile_read_matrix(const XFileObject& o, Matrix& out);

/// An AnimationKey object. Key types: 0 rotation (w, x, y, z), 1 scale, 2 position,
/// 4 matrix (16 floats); 3 values each for scale and position.
struct XAnimationKey {
    uint32_t key_type = 0;
    uint32_t values_per_key = 0;    ///< 4, 3, 3 or 16 by key type
    std::vector<uint32_t> times;    ///< ticks, one a key
    std::vector<float> values;      ///< values_per_key floats a key, as the file orders them
};
/// Reads an AnimationKey; false for an unknown key type, a key with fewer values than
/// its type needs or counts that run past the data. Extra values of a key are skipped.
[[nodiscard]] bool xfile_read_animation_key(const XFileObject& o, XAnimationKey& out);

// ---- Writing (tests, tools): the binary and compressed forms from a text file ----

/// Rewrites a text .x file in the binary form (32-bit floats). False when it does not parse.
[[nodiscard]] bool xfile_text_to_binary(std::string_view text, std::vector<uint8_t>& out);
/// Wraps a text or binary .x file in the MSZIP-compressed form ("tzip" or "bzip").
[[nodiscard]] bool xfile_compress(const std::vector<uint8_t>& file, std::vector<uint8_t>& out);
