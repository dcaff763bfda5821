// Images on the CPU: decoding JPEG, BMP, PNG and DDS files, converting pixel
// formats, colour keys, mip chains, resizing, and saving JPEG, PNG and DDS.
// Pixel formats are the render device's numeric format codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A four-character code as DDS files and the device use it ("DXT1" etc.).
constexpr uint32_t make_fourcc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

/// Pixel formats (device format codes). 32-bit formats are stored as
/// little-endian words 0xAARRGGBB, so bytes run B, G, R, A; 24-bit R8G8B8 as
/// bytes B, G, R; 16-bit formats as little-endian words.
inline constexpr uint32_t kImageFormatUnknown = 0;
inline constexpr uint32_t kImageFormatR8G8B8 = 20;    ///< 24-bit colour
inline constexpr uint32_t kImageFormatA8R8G8B8 = 21;  ///< 32-bit colour with alpha
inline constexpr uint32_t kImageFormatX8R8G8B8 = 22;  ///< 32-bit colour, top byte unused (written 0xFF)
inline constexpr uint32_t kImageFormatR5G6B5 = 23;    ///< 16-bit colour
inline constexpr uint32_t kImageFormatX1R5G5B5 = 24;  ///< 15-bit colour
inline constexpr uint32_t kImageFormatA1R5G5B5 = 25;  ///< 15-bit colour, 1-bit alpha
inline constexpr uint32_t kImageFormatA4R4G4B4 = 26;  ///< 12-bit colour, 4-bit alpha
inline constexpr uint32_t kImageFormatDXT1 = make_fourcc('D', 'X', 'T', '1');  ///< 8-byte 4x4 blocks
inline constexpr uint32_t kImageFormatDXT2 = make_fourcc('D', 'X', 'T', '2');  ///< 16-byte blocks, explicit alpha
inline constexpr uint32_t kImageFormatDXT3 = make_fourcc('D', 'X', 'T', '3');  ///< 16-byte blocks, explicit alpha
inline constexpr uint32_t kImageFormatDXT4 = make_fourcc('D', 'X', 'T', '4');  ///< 16-byte blocks, interpolated alpha
inline constexpr uint32_t kImageFormatDXT5 = make_fourcc('D', 'X', 'T', '5');  ///< 16-byte blocks, interpolated alpha

/// Largest width or height any decoder accepts, in texels.
inline constexpr uint32_t kMaxImageDimension = 16384;
/// Largest number of texels of one level an image may hold.
inline constexpr uint64_t kMaxImageTexels = uint64_t{64} << 20;
/// Largest number of texels of level 0 a file may declare: 4096 x 4096. The
/// declared size is checked from the header before anything is decoded, so a
/// tiny file cannot make the decoder allocate for a huge image.
inline constexpr uint64_t kMaxDecodedTexels = uint64_t{16} << 20;
/// Largest ratio of decoded bytes (4 a texel) to the size of a compressed
/// file (JPEG, PNG, BMP): above any real picture's (deflate itself stops near
/// 1032:1), far below a bomb's, such as a few bytes declaring 4096 x 4096.
inline constexpr uint64_t kMaxImageInflateRatio = 2048;
/// Decoded bytes any compressed file may give whatever its size: a 512 x 512 picture.
inline constexpr uint64_t kImageDecodeAllowance = uint64_t{1} << 20;
/// Decoded bytes all the pictures of one load may take together: far beyond
/// a real scenery's, so that a folder of pictures each just under the limits
/// above still cannot take the machine's memory.
inline constexpr uint64_t kLoadDecodeBudget = uint64_t{2} << 30;
/// Number of faces of a cube map (+x, -x, +y, -y, +z, -z).
inline constexpr uint32_t kCubeFaces = 6;

/// A decoded image: one or six faces, each a chain of levels from the largest
/// down. `bytes` holds face 0's levels in order, then face 1's, and so on.
/// Rows are tightly packed; block formats store rows of 4x4 blocks.
struct Image {
    uint32_t width = 0;                     ///< level 0 width in texels
    uint32_t height = 0;                    ///< level 0 height in texels
    uint32_t format = kImageFormatUnknown;  ///< pixel format code
    uint32_t levels = 0;                    ///< mip levels per face, 1 or more
    uint32_t faces = 0;                     ///< 1, or 6 for a cube map
    std::vector<uint8_t> bytes;             ///< the texels, see above
};

/// True for DXT1..DXT5.
[[nodiscard]] bool image_format_is_block(uint32_t format);
/// Bytes per texel of an uncompressed format; 0 for block or unknown formats.
[[nodiscard]] uint32_t image_bytes_per_texel(uint32_t format);
/// Bytes of one level `width` x `height` in `format`; 0 for unknown formats.
[[nodiscard]] size_t image_level_size(uint32_t format, uint32_t width, uint32_t height);
/// Width of a level: max(1, width >> level).
[[nodiscard]] uint32_t image_level_width(const Image& image, uint32_t level);
/// Height of a level: max(1, height >> level).
[[nodiscard]] uint32_t image_level_height(const Image& image, uint32_t level);
/// Levels of a full chain down to 1 x 1 for a level-0 size.
[[nodiscard]] uint32_t full_mip_count(uint32_t width, uint32_t height);
/// Byte offset of a face's level inside `bytes`.
[[nodiscard]] size_t image_level_offset(const Image& image, uint32_t face, uint32_t level);
/// Total bytes the image's size, format, levels and faces call for.
[[nodiscard]] size_t image_total_size(const Image& image);
/// Sets the description and allocates zeroed texels. False for bad sizes or formats.
[[nodiscard]] bool make_image(Image& image, uint32_t width, uint32_t height, uint32_t format,
                              uint32_t levels = 1, uint32_t faces = 1);

/// One load's budget of decoded picture bytes: while the object lives, every
/// picture decoded, on any thread, takes its declared size from it before it
/// is decoded, and one that no longer fits is refused with a log line naming
/// it. Loads do not nest: an inner scope leaves the outer one's budget alone.
class LoadDecodeBudget {
public:
    explicit LoadDecodeBudget(uint64_t bytes = kLoadDecodeBudget);
    ~LoadDecodeBudget();
    LoadDecodeBudget(const LoadDecodeBudget&) = delete;
    LoadDecodeBudget& operator=(const LoadDecodeBudget&) = delete;

private:
    bool owner_ = false;  // this scope started the budget
};

/// Asked before each picture is decoded, on whichever thread decodes it,
/// with the bytes its declared size takes as a texture (2 a texel at least)
/// and its name: false refuses the picture (the answer's owner logs why).
using PictureAdmission = bool (*)(uint64_t bytes, const char* name);
/// Sets the question every decode asks first (null, the default: every
/// picture within the limits above is decoded).
void set_picture_admission(PictureAdmission admission);

/// Decodes a file held in memory, by its content: DDS, JPEG, PNG or BMP.
/// `name` only labels the one log line written when the data is corrupt. A
/// file whose header declares a width or height above `max_dimension` (0:
/// kMaxImageDimension) or more than kMaxDecodedTexels texels, or a compressed
/// file that would decode to more than kMaxImageInflateRatio times its size
/// (and more than kImageDecodeAllowance), is refused, with that line, before
/// it is decoded.
[[nodiscard]] bool decode_image(const uint8_t* data, size_t size, Image& out, const char* name,
                                uint32_t max_dimension = 0);
/// Decodes a DDS file held in memory; block formats stay blocks. Sizes are
/// checked as decode_image does.
[[nodiscard]] bool decode_dds(const uint8_t* data, size_t size, Image& out, const char* name,
                              uint32_t max_dimension = 0);
/// Reads and decodes an image file. A missing file fails without a log line.
[[nodiscard]] bool load_image_file(const char* path, Image& out, uint32_t max_dimension = 0);

/// How `load_image` shapes an image, after the usual texture loader.
struct ImageLoadOptions {
    uint32_t format = kImageFormatUnknown;  ///< wanted format; unknown keeps the file's
    uint32_t levels = 1;                    ///< wanted mip levels; 0 means a full chain
    uint32_t color_key = 0;                 ///< ARGB texel that becomes transparent black; 0 none
    uint32_t width = 0;                     ///< wanted width in texels; 0 keeps the file's
    uint32_t height = 0;                    ///< wanted height in texels; 0 keeps the file's
    uint32_t max_dimension = 0;             ///< largest width or height the file may declare; 0: kMaxImageDimension
};

/// Loads an image file and shapes it: resize, colour key, mip levels, format.
/// A block-format file that needs new levels, a key or a new size comes back
/// uncompressed (A8R8G8B8) unless another format was asked for; a key on a
/// file format without alpha gives its alpha twin (A8R8G8B8, A1R5G5B5).
[[nodiscard]] bool load_image(const char* path, const ImageLoadOptions& options, Image& out);
/// The same from memory.
[[nodiscard]] bool load_image_memory(const uint8_t* data, size_t size, const ImageLoadOptions& options,
                                     Image& out, const char* name);

/// Converts every face and level to an uncompressed format (block formats are
/// decoded). False for formats it cannot write.
[[nodiscard]] bool convert_image(const Image& in, uint32_t format, Image& out);
/// In an A8R8G8B8 image, every texel equal to `key` (ARGB) becomes 0x00000000.
void apply_color_key(Image& image, uint32_t key);
/// Rebuilds levels 1.. of an A8R8G8B8 or X8R8G8B8 image by 2x2 averaging
/// from level 0; `levels` 0 means a full chain. False for other formats.
[[nodiscard]] bool generate_mips(Image& image, uint32_t levels);
/// Resamples level 0 of each face of an A8R8G8B8 or X8R8G8B8 image to a new
/// size (one level). False for other formats or a zero size.
[[nodiscard]] bool resize_image(const Image& in, uint32_t width, uint32_t height, Image& out);

/// Encodes level 0 of face 0 as a JPEG of quality 1..100.
[[nodiscard]] bool encode_jpeg(const Image& image, int quality, std::vector<uint8_t>& out);
/// Encodes level 0 of face 0 as a PNG.
[[nodiscard]] bool encode_png(const Image& image, std::vector<uint8_t>& out);
/// Encodes the whole image (levels, cube faces) as a DDS file. Uncompressed
/// formats are written as they are; DXT blocks pass through.
[[nodiscard]] bool encode_dds(const Image& image, std::vector<uint8_t>& out);
/// Saves as JPEG, replacing the file atomically.
[[nodiscard]] bool save_jpeg(const char* path, const Image& image, int quality = 90);
/// Saves as PNG, replacing the file atomically.
[[nodiscard]] bool save_png(const char* path, const Image& image);
/// Saves as DDS, replacing the file atomically.
[[nodiscard]] bool save_dds(const char* path, const Image& image);
