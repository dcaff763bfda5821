// The MSZIP form of compressed .x files: after the 16-byte header a 32-bit total
// size, then blocks of at most 32 KiB of output, each a 16-bit output size, a
// 16-bit stored size (counting the "CK" signature), "CK" and one raw deflate
// stream that may refer back into the previous 32 KiB of output.
#include <zlib.h>

#include <cstring>

#include "platform/xfile_local.h"

namespace {
// Packs and unpacks a model file as a run of MSZIP blocks. Each block is its own raw deflate
// stream, but it may refer to the plain bytes just before it, so both directions hand zlib up to
// 32 KiB of them as a dictionary and must go through the blocks in order. Unpacking checks each
// size before it makes room for a block, and tells damaged data from data over the limit.
constexpr size_t kBlock = 32768;
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
}  // namespace

// Appends block after block to out, then checks the length against the declared total. After a
// failure out may still hold earlier blocks, so only the result tells whether it can be used.
XInflate xfile_mszip_inflate(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    if (size < 4) return XInflate::damaged;
    const uint32_t total = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
    // The total may count the 16-byte header too.
    if (total > limit + 16) return XInflate::too_large;
    size_t pos = 4;
    while (pos < size) {
        if (size - pos < 6) return XInflate::damaged;
        const uint32_t plain = rd16(data + pos);
        const uint32_t stored = rd16(data + pos + 2);
        pos += 4;
        // The stored size counts the two signature bytes, and it is checked first so that reading
        // them stays within the data.
        if (stored < 2 || stored > size - pos || data[pos] != 'C' || data[pos + 1] != 'K') return XInflate::damaged;
        if (plain == 0 || plain > kBlock) return XInflate::damaged;
        if (out.size() + plain > limit) return XInflate::too_large;
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return XInflate::damaged;
        bool good = true;
        if (!out.empty()) {
            const size_t dict = out.size() < kBlock ? out.size() : kBlock;
            // zlib copies the dictionary, so the resize below may move out's buffer; next_out is
            // taken only afterwards.
            good = inflateSetDictionary(&z, out.data() + out.size() - dict, static_cast<uInt>(dict)) == Z_OK;
        }
        const size_t at = out.size();
        out.resize(at + plain);
        if (good) {
            z.next_in = const_cast<Bytef*>(data + pos + 2);
            z.avail_in = stored - 2;
            z.next_out = out.data() + at;
            z.avail_out = plain;
            const int r = inflate(&z, Z_FINISH);
            // The stream must end exactly when the block is full; one that is shorter or longer
            // than the declared size is damaged.
            good = r == Z_STREAM_END && z.avail_out == 0;
        }
        inflateEnd(&z);
        if (!good) return XInflate::damaged;
        pos += stored;
    }
    // The total counts the 16-byte header of the uncompressed file; accept it without too.
    return total == out.size() + 16 || total == out.size() ? XInflate::ok : XInflate::damaged;
}

bool xfile_compress(const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
    out.clear();
    if (file.size() < 16 || std::memcmp(file.data(), "xof ", 4) != 0) return false;
    const bool text = std::memcmp(file.data() + 8, "txt ", 4) == 0;
    if (!text && std::memcmp(file.data() + 8, "bin ", 4) != 0) return false;
    if (file.size() > kXFileMaxSize) return false;
    out.insert(out.end(), file.begin(), file.begin() + 16);
    std::memcpy(out.data() + 8, text ? "tzip" : "bzip", 4);
    // Counts the 16-byte header: a 40000-byte body gives 40016 here, then blocks of 32768 and 7232
    // bytes.
    const uint32_t total = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(total >> (8 * i)));
    const uint8_t* body = file.data() + 16;
    const size_t body_size = file.size() - 16;
    // Twice a block, since data that does not compress comes out slightly larger than it went in.
    std::vector<uint8_t> buf(kBlock * 2);
    for (size_t at = 0; at < body_size; at += kBlock) {
        const size_t n = body_size - at < kBlock ? body_size - at : kBlock;
        z_stream z{};
        if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
        bool good = true;
        if (at > 0) {
            const size_t dict = at < kBlock ? at : kBlock;
            good = deflateSetDictionary(&z, body + at - dict, static_cast<uInt>(dict)) == Z_OK;
        }
        z.next_in = const_cast<Bytef*>(body + at);
        z.avail_in = static_cast<uInt>(n);
        z.next_out = buf.data();
        z.avail_out = static_cast<uInt>(buf.size());
        if (good) good = deflate(&z, Z_FINISH) == Z_STREAM_END;
        const size_t packed = buf.size() - z.avail_out;
        deflateEnd(&z);
        // The stored size has to fit its 16-bit field with the signature counted.
        if (!good || packed + 2 > 0xFFFF) return false;
        put16(out, static_cast<uint32_t>(n));
        put16(out, static_cast<uint32_t>(packed + 2));
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(packed));
    }
    return true;
}
