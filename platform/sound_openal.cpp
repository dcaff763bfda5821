// Sound backend over OpenAL Soft: one AL buffer per sample data, one AL
// source per voice, and a source with a buffer queue per stream.
#include "platform/platform_log.h"
#include "platform/sound_local.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>

namespace {

// Deferred updates let a frame's 3D changes reach the mixer together.
using DeferFn = void(AL_APIENTRY*)(void);

// Maps ids straight to AL names: a data id is a buffer, a voice or stream id is a source. open
// must succeed before the other calls, since they act on the context it makes current. Voices
// share the buffer of their data, while each stream owns the buffers in its queue and frees them
// through reclaim, which runs whenever the stream is queued to, counted, started or flushed. AL
// reports failure through a sticky error flag, so the creating calls clear it first and read it
// afterwards.
class OpenAlSoundBackend final : public SoundBackend {
public:
    ~OpenAlSoundBackend() override { close(); }

    bool open() override {
        // A null name asks for the default output device.
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            platform_log("Sound: no OpenAL output device");
            return false;
        }
        // One source per buffer and stream; the library's default of 256 is too few.
        const ALCint attributes[] = {ALC_MONO_SOURCES, kSoundMaxBuffers + kSoundMaxStreams, ALC_STEREO_SOURCES,
                                     kSoundMaxStreams, 0};
        context_ = alcCreateContext(device_, attributes);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            platform_log("Sound: no OpenAL context on %s", alcGetString(device_, ALC_DEVICE_SPECIFIER));
            // The log line above reads the device name, so closing has to come after it. close
            // copes with a context that was never made.
            close();
            return false;
        }
        // The lookup needs the current context. Without the extension both pointers stay null,
        // begin_batch and end_batch do nothing, and each 3D change applies at once.
        if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
            defer_ = reinterpret_cast<DeferFn>(alGetProcAddress("alDeferUpdatesSOFT"));
            process_ = reinterpret_cast<DeferFn>(alGetProcAddress("alProcessUpdatesSOFT"));
        }
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // Drops any error left by the setup, so it isn't blamed on a later call.
        alGetError();
        return true;
    }

    // The context must stop being current before it is destroyed, and must be gone before its
    // device closes. Clearing both pointers makes a second call harmless, which matters because
    // the destructor calls this again after an explicit close.
    void close() override {
        if (context_) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

    bool create_data(const SoundSamples& samples, uint32_t& out) override {
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return false;
        alBufferData(buffer, samples.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data.data(),
                     static_cast<ALsizei>(samples.data.size() * sizeof(int16_t)), static_cast<ALsizei>(samples.rate));
        // On failure the buffer just generated is deleted and out is left untouched.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return false;
        }
        out = buffer;
        return true;
    }

    // AL refuses to delete a buffer that is still attached to a source, so the voices playing this
    // data have to be released first.
    void release_data(uint32_t data) override {
        ALuint buffer = data;
        alDeleteBuffers(1, &buffer);
    }

    bool create_voice(uint32_t data, bool is_3d, const Sound3d& settings, uint32_t& out) override {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return false;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(data));
        if (is_3d) {
            set_3d(source, settings);
        } else {
            // Plain buffers play at the listener without fall-off.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0, 0, 0);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        }
        // AL keeps the first error until it is read, so this one check covers the buffer
        // attachment and all the settings above, including those made in set_3d.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source);
            return false;
        }
        out = source;
        return true;
    }

    void release_voice(uint32_t voice) override {
        ALuint source = voice;
        // The buffer of a playing or paused source cannot be changed, so the source stops first.
        // Detaching then drops its hold on the shared buffer, which release_data relies on.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }

    void play(uint32_t voice, bool looped) override {
        alSourcei(voice, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
        // Playing again would restart from the start; a playing voice goes on.
        if (state(voice) != AL_PLAYING) alSourcePlay(voice);
    }

    void stop(uint32_t voice) override {
        // Pausing rather than stopping keeps the position for the next play.
        if (state(voice) == AL_PLAYING) alSourcePause(voice);
    }

    void rewind(uint32_t voice) override {
        if (state(voice) == AL_PLAYING) {
            // Moves the position without interrupting the sound; alSourceRewind would silence a
            // playing voice.
            alSourcei(voice, AL_SAMPLE_OFFSET, 0);
        } else {
            alSourceRewind(voice);  // back to the initial state at the start
        }
    }

    bool playing(uint32_t voice) override { return state(voice) == AL_PLAYING; }

    void set_pitch(uint32_t voice, float pitch) override { alSourcef(voice, AL_PITCH, pitch); }

    void set_gain(uint32_t voice, float gain) override { alSourcef(voice, AL_GAIN, gain); }

    void begin_batch() override {
        if (defer_) defer_();
    }

    void end_batch() override {
        if (process_) process_();
    }

    void set_3d(uint32_t voice, const Sound3d& s) override {
        const Vec3 p = sound_to_openal(s.position), v = sound_to_openal(s.velocity);
        alSourcei(voice, AL_SOURCE_RELATIVE, s.head_relative ? AL_TRUE : AL_FALSE);
        alSource3f(voice, AL_POSITION, p.x, p.y, p.z);
        alSource3f(voice, AL_VELOCITY, v.x, v.y, v.z);
        alSourcef(voice, AL_REFERENCE_DISTANCE, s.min_distance);
        // Keeps the clamp range from turning inside out: with min 10 and max 5, both become 10 and
        // the voice doesn't fade with distance.
        alSourcef(voice, AL_MAX_DISTANCE, std::fmax(s.max_distance, s.min_distance));
        // With the inverse model chosen in open, factor 1 and min 10 give gain 10 / (10 + (20 -
        // 10)) = 0.5 at distance 20.
        alSourcef(voice, AL_ROLLOFF_FACTOR, 1);
    }

    void set_listener(const SoundListener& l) override {
        const Vec3 p = sound_to_openal(l.position), v = sound_to_openal(l.velocity);
        const Vec3 f = sound_to_openal(l.front), t = sound_to_openal(l.top);
        // AL wants the front vector followed by the up vector. A front of (0, 0, 1) arrives here
        // as (0, 0, -1), AL's default view direction.
        const ALfloat orientation[6] = {f.x, f.y, f.z, t.x, t.y, t.z};
        alListener3f(AL_POSITION, p.x, p.y, p.z);
        alListener3f(AL_VELOCITY, v.x, v.y, v.z);
        alListenerfv(AL_ORIENTATION, orientation);
        // The Doppler factor belongs to the context, so it affects all sources, not just the
        // listener.
        alDopplerFactor(l.doppler_factor);
    }

    bool create_stream(uint32_t& out) override {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return false;
        // Keeps the stream at the listener with no fall-off, as create_voice does for plain
        // voices.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        out = source;
        return true;
    }

    void release_stream(uint32_t stream) override {
        // Flushing first frees the queued buffers; deleting the source alone would leave them
        // allocated with no one holding their names.
        stream_flush(stream);
        ALuint source = stream;
        alDeleteSources(1, &source);
    }

    bool stream_queue(uint32_t stream, const int16_t* samples, size_t frames, int channels, uint32_t rate) override {
        // Frees finished chunks before adding another, so a steadily fed stream doesn't pile up
        // buffers.
        reclaim(stream);
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return false;
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                     static_cast<ALsizei>(frames * static_cast<size_t>(channels) * sizeof(int16_t)),
                     static_cast<ALsizei>(rate));
        if (alGetError() == AL_NO_ERROR) alSourceQueueBuffers(stream, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return false;
        }
        return true;
    }

    // Counts the chunk now playing as well as those waiting, since only finished ones are removed
    // first.
    int stream_pending(uint32_t stream) override {
        reclaim(stream);
        ALint queued = 0;
        alGetSourcei(stream, AL_BUFFERS_QUEUED, &queued);
        return queued;
    }

    void stream_play(uint32_t stream) override {
        // A source that ran dry has stopped, and playing it again starts at the head of its queue.
        // Removing finished chunks first keeps old sound from being heard twice.
        reclaim(stream);
        ALint queued = 0;
        alGetSourcei(stream, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0 && state(stream) != AL_PLAYING) alSourcePlay(stream);
    }

    void stream_flush(uint32_t stream) override {
        // Stopping must come first, because reclaim can only unqueue processed buffers and would
        // leave the current and waiting ones behind.
        alSourceStop(stream);
        reclaim(stream);  // a stopped source has processed all of its queue
        alSourcei(stream, AL_BUFFER, 0);
    }

    void stream_set_gain(uint32_t stream, float gain) override { alSourcef(stream, AL_GAIN, gain); }

    bool stream_playing(uint32_t stream) override { return state(stream) == AL_PLAYING; }

private:
    static ALint state(uint32_t source) {
        // If the query fails, this value remains and the source counts as not playing.
        ALint s = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    }

    // Frees the chunks a stream has finished playing.
    static void reclaim(uint32_t stream) {
        ALint done = 0;
        alGetSourcei(stream, AL_BUFFERS_PROCESSED, &done);
        // Buffers leave the queue in the order they were added. Each must be unqueued before
        // deletion, as AL won't delete one still in a queue.
        while (done-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(stream, 1, &buffer);
            alDeleteBuffers(1, &buffer);
        }
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    DeferFn defer_ = nullptr;
    DeferFn process_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundBackend> make_openal_sound_backend() { return std::make_unique<OpenAlSoundBackend>(); }
