// MP3 encoding through libsndfile.
#include "platform/music_local.h"
#include "platform/platform_log.h"

#include <sndfile.h>

// Encodes 16-bit mono or stereo samples to an MP3 file in one call, refusing unusable arguments
// before the file is created and closing the encoder whether or not the write succeeds.
bool music_write_mp3(const char* path, const SoundSamples& samples) {
    if (!path || samples.channels < 1 || samples.channels > 2 || samples.rate == 0) return false;
    SF_INFO info{};
    info.channels = samples.channels;
    info.samplerate = static_cast<int>(samples.rate);
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (!file) {
        platform_log("Music: cannot write %s (%s)", path, sf_strerror(nullptr));
        return false;
    }
    const sf_count_t frames = static_cast<sf_count_t>(samples.frames());
    // Both numbers count frames, not single samples; a short write counts as failure.
    const bool ok = sf_writef_short(file, samples.data.data(), frames) == frames;
    sf_close(file);
    if (!ok) platform_log("Music: writing %s failed", path);
    return ok;
}
