// The jet's engine sounds on OpenAL Soft (its null driver): the demo world's
// generated engine, start and stop files load by motor type, the engine
// source's pitch follows the rpm every frame, and the start and stop sounds
// play once per change of the engine switch.
#include <map>
#include <memory>

#include "app/sound_system.h"
#include "demo_flight.h"
#include "platform/sound_local.h"
#include "tools/content/vehicle_controls_content.h"

namespace {

// The OpenAL backend with a record of what each voice was told.
class RecordedOpenAl final : public SoundBackend {
public:
    std::map<uint32_t, float> pitch;  // voice -> last pitch set
    std::map<uint32_t, int> plays;    // voice -> play calls

    bool open() override { return al_->open(); }
    void close() override { al_->close(); }
    bool create_data(const SoundSamples& s, uint32_t& out) override { return al_->create_data(s, out); }
    void release_data(uint32_t data) override { al_->release_data(data); }
    bool create_voice(uint32_t data, bool is_3d, const Sound3d& settings, uint32_t& out) override {
        return al_->create_voice(data, is_3d, settings, out);
    }
    void release_voice(uint32_t voice) override { al_->release_voice(voice); }
    void play(uint32_t voice, bool looped) override {
        ++plays[voice];
        al_->play(voice, looped);
    }
    void stop(uint32_t voice) override { al_->stop(voice); }
    void rewind(uint32_t voice) override { al_->rewind(voice); }
    bool playing(uint32_t voice) override { return al_->playing(voice); }
    void set_pitch(uint32_t voice, float p) override {
        pitch[voice] = p;
        al_->set_pitch(voice, p);
    }
    void set_gain(uint32_t voice, float gain) override { al_->set_gain(voice, gain); }
    void begin_batch() override { al_->begin_batch(); }
    void end_batch() override { al_->end_batch(); }
    void set_3d(uint32_t voice, const Sound3d& settings) override { al_->set_3d(voice, settings); }
    void set_listener(const SoundListener& listener) override { al_->set_listener(listener); }
    bool create_stream(uint32_t& out) override { return al_->create_stream(out); }
    void release_stream(uint32_t stream) override { al_->release_stream(stream); }
    bool stream_queue(uint32_t stream, const int16_t* samples, size_t frames, int channels, uint32_t rate) override {
        return al_->stream_queue(stream, samples, frames, channels, rate);
    }
    int stream_pending(uint32_t stream) override { return al_->stream_pending(stream); }
    void stream_play(uint32_t stream) override { al_->stream_play(stream); }
    void stream_flush(uint32_t stream) override { al_->stream_flush(stream); }
    void stream_set_gain(uint32_t stream, float gain) override { al_->stream_set_gain(stream, gain); }
    bool stream_playing(uint32_t stream) override { return al_->stream_playing(stream); }

    /// The voice behind a buffer: a probe frequency of its own set on it shows which one it is.
    uint32_t voice_of(SoundBuffer b) {
        SoundDevice& d = sound_system().device();
        const uint32_t hz = next_probe_++;
        d.set_frequency(b, hz);
        const float probe = sound_frequency_to_pitch(hz, d.sample_rate(b));
        for (const auto& [voice, p] : pitch) {
            if (p == probe) return voice;
        }
        return 0;
    }

private:
    uint32_t next_probe_ = 1234;
    std::unique_ptr<SoundBackend> al_ = make_openal_sound_backend();
};

// The program's sound system on the recorded OpenAL device while it lives.
struct OpenAlScope {
    RecordedOpenAl* record = nullptr;
    OpenAlScope() {
        SoundSystem& s = sound_system();
        s.release_sound();
        auto backend = std::make_unique<RecordedOpenAl>();
        record = backend.get();
        ready = s.device().open_with(std::move(backend)) && s.init_sound();
        s.sound_on = 1;
    }
    ~OpenAlScope() { sound_system().release_sound(); }
    OpenAlScope(const OpenAlScope&) = delete;
    OpenAlScope& operator=(const OpenAlScope&) = delete;
    bool ready = false;
};

TEST(EngineSoundOpenAl, PitchFollowsRpmAndStartStopPlayOnce) {
    DemoVehicles demo;
    ASSERT_TRUE(write_vehicle_sounds_content("."));
    OpenAlScope al;
    ASSERT_TRUE(al.ready) << "OpenAL Soft's null driver did not open";
    Flight f(kAirplane, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    SoundDevice& device = sound_system().device();
    // The jet's common files, at the generator's rate.
    ASSERT_EQ(device.sample_rate(v.sounds[kSoundEngine]), 22050u);
    const uint32_t engine = al.record->voice_of(v.sounds[kSoundEngine]);
    const uint32_t start = al.record->voice_of(v.sounds[kSoundStart]);
    const uint32_t stop = al.record->voice_of(v.sounds[kSoundStop]);
    ASSERT_NE(engine, 0u);
    ASSERT_NE(start, 0u);
    ASSERT_NE(stop, 0u);
    f.fly(0.5f);
    al.record->plays.clear();

    // Engine on at full throttle, then off: rpm rises and falls, and every frame the
    // engine source plays at rpm / rpm_max x 25000 Hz over the file's 22050 Hz.
    int frames = 0, heard = 0;
    const auto check = [&] {
        ++frames;
        const float hz = v.rpm / v.rpm_max * 25000.0f;
        if (hz <= 1000.0f) return true;  // below the silent limit the loop stops
        ++heard;
        EXPECT_NEAR(al.record->pitch[engine], static_cast<float>(static_cast<uint32_t>(hz)) / 22050.0f, 1e-4f)
            << "frame " << frames << " rpm " << v.rpm;
        return true;
    };
    v.engine_on = true;
    v.controls[kInputThrottle] = 1.0f;
    f.fly(3, [&] { return check(); });
    const float full = v.rpm;
    v.engine_on = false;
    f.fly(3, [&] { return check(); });
    EXPECT_GT(full, 0.5f * v.rpm_max);
    EXPECT_LT(v.rpm, full);
    EXPECT_GT(heard, 100);
    EXPECT_EQ(al.record->plays[start], 1);
    EXPECT_EQ(al.record->plays[stop], 1);
}

}  // namespace
