// The sound object over the platform's sound device.
#include "app/sound_system.h"

#include "app/app.h"
#include "app/run.h"

SoundSystem::~SoundSystem() { release_sound(); }

// An already open device skips the open call, so calling this again only sets the Doppler factor
// and the flag once more. The flag drops to 0 first, so a failed open leaves load_wave,
// commit_sound_3d and music_playable refusing.
bool SoundSystem::init_sound() {
    sound_ready = 0;
    if (!device_.is_open() && !check(device_.open(backend_kind), "opening the sound device")) return false;
    device_.set_doppler_factor(1.0f);
    sound_ready = 1;
    return true;
}

void SoundSystem::release_sound() {
    device_.close();
    sound_ready = 0;
}

bool SoundSystem::load_wave(const char* path, SoundBuffer& out) {
    // Cleared before the checks so that each early return leaves none. The old handle is
    // overwritten, not freed: a buffer still held must go through release_wave first.
    out = SoundBuffer{};
    if (!sound_ready || !path) return false;
    if (!device_.load_wave(path, kSoundBuffer3d, out)) {
        out = SoundBuffer{};
        log_printf("Failed to load %s", path);
        return false;
    }
    return true;
}

void SoundSystem::release_wave(SoundBuffer& buffer) { device_.release_buffer(buffer); }

void SoundSystem::play_sound(SoundBuffer buffer) {
    // The switch is tested only when a sound starts. Setting sound_on to 0 does not silence a
    // buffer that is already playing; stop_sound does, because it ignores the switch.
    if (!buffer || !sound_on) return;
    device_.play(buffer, false);
}

void SoundSystem::play_sound_looped(SoundBuffer buffer) {
    if (!buffer || !sound_on) return;
    device_.play(buffer, true);
}

void SoundSystem::restart_sound(SoundBuffer buffer) {
    if (!buffer || !sound_on) return;
    // The stop and rewind come first so that a sound still playing is heard again from its
    // beginning.
    device_.stop(buffer);
    device_.rewind(buffer);
    device_.play(buffer, false);
}

void SoundSystem::stop_sound(SoundBuffer buffer) {
    if (buffer) device_.stop(buffer);
}

void SoundSystem::set_sound_frequency(SoundBuffer buffer, uint32_t frequency) {
    if (buffer) device_.set_frequency(buffer, frequency);
}

void SoundSystem::set_sound_volume(SoundBuffer buffer, int32_t volume) {
    if (buffer) device_.set_volume(buffer, volume);
}

void SoundSystem::set_sound_position(SoundBuffer buffer, const Vec3& position) {
    if (buffer) device_.set_position(buffer, position);
}

void SoundSystem::set_sound_velocity(SoundBuffer buffer, const Vec3& velocity) {
    if (buffer) device_.set_velocity(buffer, velocity);
}

void SoundSystem::set_sound_distances(SoundBuffer buffer, float min_distance, float max_distance) {
    if (!buffer) return;
    device_.set_min_distance(buffer, min_distance);
    device_.set_max_distance(buffer, max_distance);
}

void SoundSystem::set_listener(const Vec3& position, const Vec3& velocity, const Vec3& front, const Vec3& top) {
    device_.set_listener_position(position);
    device_.set_listener_velocity(velocity);
    device_.set_listener_orientation(front, top);
}

void SoundSystem::commit_sound_3d() {
    if (sound_ready) device_.commit_deferred();
}

SoundSystem& sound_system() { return current_run().part<SoundSystem>(); }
