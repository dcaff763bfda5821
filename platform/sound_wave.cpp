// RIFF wave files into 16-bit samples. The chunk layout is checked here
// first, so a file whose data chunk claims more than it holds is refused
// instead of being padded; libsndfile then decodes the sample format.
#include "platform/platform_log.h"
#include "platform/files.h"
#include "platform/sound.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>

namespace {

// Turns a wave image into interleaved 16-bit samples in two passes: check_riff walks the chunk
// headers, then libsndfile decodes the same bytes through the memory callbacks. sound_read_wave
// only loads a file into memory and hands it to sound_read_wave_memory, so both entries apply the
// same checks. Each clears the output first, and a refused image leaves it empty. Chunk lengths
// are little-endian and are assembled byte by byte here, so the result doesn't depend on the
// host's byte order.
uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Walks the chunks of a RIFF WAVE image; true when "fmt " (at least 16 bytes)
// and a non-empty "data" chunk lie wholly inside it.
bool check_riff(const uint8_t* bytes, size_t size, const char* name) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        platform_log("Sound: %s is not a RIFF WAVE file", name);
        return false;
    }
    bool has_format = false;
    // Chunks begin after the 12 bytes of "RIFF", size and "WAVE".
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = bytes + at;
        const uint32_t length = read_u32(chunk + 4);
        // Cannot wrap below zero, because the loop condition guarantees the 8 header bytes.
        // Comparing length with the room left also avoids adding an untested length to an offset.
        const size_t room = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > room) {
                platform_log("Sound: %s has a broken format chunk", name);
                return false;
            }
            has_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (length > room) {
                platform_log("Sound: %s claims %u bytes of samples but holds %zu", name, length, room);
                return false;
            }
            if (length > kSoundMaxWaveBytes) {
                platform_log("Sound: %s holds %u bytes of samples, more than %u", name, length, kSoundMaxWaveBytes);
                return false;
            }
            // The format must come before the samples, so a data chunk met first is refused even
            // if a format chunk follows.
            if (length == 0 || !has_format) {
                platform_log("Sound: %s has no samples or no format before them", name);
                return false;
            }
            // The walk ends at the first data chunk; whatever follows it is not examined.
            return true;
        }
        if (length > room) break;
        // A 16-byte format chunk at 12 puts the next one at 36; a 5-byte chunk at 12 puts it at
        // 26, one padding byte included. The padding may step just past the end, which ends the
        // loop.
        at += 8 + static_cast<size_t>(length) + (length & 1);  // chunks are padded to even sizes
    }
    platform_log("Sound: %s has no complete data chunk", name);
    return false;
}

// libsndfile reads the image through these.
struct Memory {
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t at;
};

sf_count_t memory_length(void* user) { return static_cast<Memory*>(user)->size; }

sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
    Memory* m = static_cast<Memory*>(user);
    sf_count_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
    sf_count_t to = base + offset;
    // Seeking exactly to the end is allowed. Refusing anything beyond keeps at within 0..size,
    // which memory_read needs for its subtraction; a refused seek leaves the position alone.
    if (to < 0 || to > m->size) return -1;
    m->at = to;
    return to;
}

sf_count_t memory_read(void* out, sf_count_t count, void* user) {
    Memory* m = static_cast<Memory*>(user);
    if (count < 0) return 0;
    // Near the end the read is cut short, and at the end it returns 0.
    const sf_count_t n = count < m->size - m->at ? count : m->size - m->at;
    std::memcpy(out, m->bytes + m->at, static_cast<size_t>(n));
    m->at += n;
    return n;
}

// The file is opened for reading only, so this just fills its slot in the callback table.
sf_count_t memory_write(const void*, sf_count_t, void*) { return 0; }

sf_count_t memory_tell(void* user) { return static_cast<Memory*>(user)->at; }

}  // namespace

bool sound_read_wave_memory(const void* bytes, size_t size, const char* name, SoundSamples& out) {
    out = SoundSamples{};
    if (!name) name = "(memory)";
    // An empty image may have a null pointer; check_riff then refuses it by size before touching
    // the bytes.
    if ((!bytes && size > 0) || !check_riff(static_cast<const uint8_t*>(bytes), size, name)) return false;

    // The decoder keeps using this object through its pointer, so it has to outlive the sf_close
    // below.
    Memory memory{static_cast<const uint8_t*>(bytes), static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) {
        // No handle exists after a failed open, so the null argument asks for the library's last
        // open error.
        platform_log("Sound: %s cannot be decoded (%s)", name, sf_strerror(nullptr));
        return false;
    }
    bool ok = false;
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0) {
        platform_log("Sound: %s has %d channels at %d Hz; 1 or 2 channels are supported", name, info.channels,
                     info.samplerate);
    } else if (static_cast<uint64_t>(info.frames) * static_cast<uint64_t>(info.channels) * 2 >
               2ull * kSoundMaxWaveBytes) {
        platform_log("Sound: %s decodes to too many samples", name);
    } else {
        out.channels = info.channels;
        out.rate = static_cast<uint32_t>(info.samplerate);
        out.data.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        const sf_count_t got = sf_readf_short(file, out.data.data(), info.frames);
        if (got <= 0) {
            platform_log("Sound: %s holds no readable samples", name);
        } else {
            // The header may promise more frames than decode, so the vector shrinks to what was
            // read and no silent tail remains.
            out.data.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
            ok = true;
        }
    }
    sf_close(file);
    // Clears the channel count, rate and buffer that a failed read may have left set.
    if (!ok) out = SoundSamples{};
    return ok;
}

bool sound_read_wave(const char* path, SoundSamples& out) {
    out = SoundSamples{};
    if (!path) return false;
    // Content paths use backslashes and any letter case; open_file resolves them.
    std::FILE* f = open_file(path, "rb");
    if (!f) {
        platform_log("Sound: cannot open %s", path);
        return false;
    }
    std::vector<uint8_t> bytes;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    // A failed seek or ftell gives -1, which the size check below turns into a refusal before the
    // cast to an unsigned size.
    const long size = ok ? std::ftell(f) : -1;
    // Headers and odd chunks may add to the sample data, but not by much.
    if (size < 0 || static_cast<unsigned long>(size) > kSoundMaxWaveBytes + (1u << 20)) {
        platform_log("Sound: %s is unreadable or larger than %u bytes", path, kSoundMaxWaveBytes);
        std::fclose(f);
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    // Measuring left the position at the end, so it must return to the start. A short read counts
    // as failure.
    ok = std::fseek(f, 0, SEEK_SET) == 0 && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    if (!ok) {
        platform_log("Sound: cannot read %s", path);
        return false;
    }
    return sound_read_wave_memory(bytes.data(), bytes.size(), path, out);
}
