// The music player: a thread keeps about a second of decoded music queued on
// a stream of the sound device and notices the end of the track.
#include "platform/music.h"

#include "platform/files.h"
#include "platform/platform_log.h"
#include "platform/window.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Chunks of a quarter second, four of them queued ahead.
constexpr int kChunksAhead = 4;
// At 44100 Hz a chunk is 11025 frames, and four of them hold one second.
constexpr int kChunksPerSecond = 4;
// Much shorter than a chunk, so the queue is topped up long before it drains and the end of a
// track is noticed promptly.
constexpr auto kPumpPeriod = std::chrono::milliseconds(20);

}  // namespace

// Out-of-range volumes are clamped before dividing: 250 gives 0.25, -5 gives 0 and 2000 gives 1.
float music_volume_to_gain(int32_t volume) {
    return static_cast<float>(std::clamp(volume, 0, kMusicVolumeMax)) / static_cast<float>(kMusicVolumeMax);
}

MusicPlayer::~MusicPlayer() { close(); }

void MusicPlayer::set_notify(MusicNotifyFn fn, void* user) {
    // Function and user pointer change under one lock, so `notify` cannot pair a new function with
    // an old pointer.
    std::lock_guard<std::mutex> guard(lock_);
    notify_fn_ = fn;
    notify_user_ = user;
}

void MusicPlayer::set_notify_window(Window* window) {
    // post_message is safe from the player's thread.
    MusicNotifyFn post = [](void* user, uint64_t code) {
        static_cast<Window*>(user)->post_message(msg_music_notify, code, 0);
    };
    set_notify(window ? post : nullptr, window);
}

// Copies the target under the lock and calls it after letting go. Callers must not hold `lock_`,
// which is not recursive.
void MusicPlayer::notify(uint64_t code) {
    MusicNotifyFn fn;
    void* user;
    {
        std::lock_guard<std::mutex> guard(lock_);
        fn = notify_fn_;
        user = notify_user_;
    }
    if (fn) fn(user, code);
}

bool MusicPlayer::open(SoundDevice& device, const char* path) {
    if (is_open() || !path || !device.is_open()) return false;
    const int fd = open_regular_file(path);
    if (fd < 0) return false;  // a missing track is not worth a log line
    SF_INFO info{};
    // SF_TRUE hands the descriptor to libsndfile, so `sf_close` closes it too.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) {
        platform_log("Music: cannot decode %s (%s)", path, sf_strerror(nullptr));
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        platform_log("Music: %s has %d channels at %d Hz; 1 or 2 channels are supported", path, info.channels,
                     info.samplerate);
        sf_close(file);
        return false;
    }
    SoundStream stream;
    if (!device.create_stream(stream)) {
        sf_close(file);
        return false;
    }
    device.stream_set_gain(stream, music_volume_to_gain(volume_));
    {
        std::lock_guard<std::mutex> guard(lock_);
        device_ = &device;
        stream_ = stream;
        file_ = file;
        channels_ = info.channels;
        rate_ = static_cast<uint32_t>(info.samplerate);
        // `close` leaves `quit_` set; without this reset the new thread would exit at once.
        playing_ = at_end_ = quit_ = false;
    }
    // Started last, once the state it reads is in place. It idles until `play`.
    thread_ = std::thread(run, this);
    return true;
}

bool MusicPlayer::play() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!file_) return false;
    playing_ = true;
    wake_.notify_one();
    return true;
}

void MusicPlayer::stop() {
    bool was_playing;
    {
        std::lock_guard<std::mutex> guard(lock_);
        was_playing = playing_;
        playing_ = false;
        if (!file_) return;
        // What is queued but unheard is dropped; play goes on from the decoder's place.
        device_->stream_flush(stream_);
    }
    // Sent only if a track was playing, so stopping twice, or after the end, gives no second
    // notice.
    if (was_playing) notify(music_notify_aborted);
}

// The order matters: stop, ask the thread to quit, join it, and only then free the decoder and
// stream it uses.
void MusicPlayer::close() {
    stop();
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
        wake_.notify_one();
    }
    // Joined without holding `lock_`, because the thread needs the lock to wake up and see
    // `quit_`.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> guard(lock_);
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
    if (device_) device_->release_stream(stream_);
    file_ = nullptr;
    device_ = nullptr;
    stream_ = SoundStream{};
    playing_ = at_end_ = false;
}

void MusicPlayer::set_volume(int32_t volume) {
    std::lock_guard<std::mutex> guard(lock_);
    // Stored even when no track is open; `open` applies it to the next stream.
    volume_ = std::clamp(volume, 0, kMusicVolumeMax);
    if (device_) device_->stream_set_gain(stream_, music_volume_to_gain(volume_));
}

bool MusicPlayer::is_open() const {
    std::lock_guard<std::mutex> guard(lock_);
    return file_ != nullptr;
}

bool MusicPlayer::is_playing() const {
    std::lock_guard<std::mutex> guard(lock_);
    return playing_;
}

// The thread's body. It holds `lock_` except while waiting and while sending the end notice, so
// the other methods take effect between passes.
void MusicPlayer::run(MusicPlayer* self) {
    std::vector<int16_t> chunk;
    std::unique_lock<std::mutex> guard(self->lock_);
    while (!self->quit_) {
        // Gives up the lock while waiting. A spurious wake does no harm, as the flags are checked
        // again below.
        self->wake_.wait_for(guard, kPumpPeriod);
        if (self->quit_) break;
        if (!self->playing_) continue;
        SoundDevice& device = *self->device_;
        const sf_count_t frames = std::max<sf_count_t>(self->rate_ / kChunksPerSecond, 1);
        // Samples are interleaved, so the buffer needs frames times channels: 22050 values for
        // 11025 stereo frames.
        chunk.resize(static_cast<size_t>(frames) * static_cast<size_t>(self->channels_));
        while (!self->at_end_ && device.stream_pending(self->stream_) < kChunksAhead) {
            const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(self->file_), chunk.data(), frames);
            if (got <= 0) {
                self->at_end_ = true;
                break;
            }
            if (!device.stream_queue(self->stream_, chunk.data(), static_cast<size_t>(got), self->channels_,
                                     self->rate_)) {
                self->at_end_ = true;  // the output refused the data: end the track rather than stall
                break;
            }
        }
        device.stream_play(self->stream_);
        // The track ends when the decoder is done and the queue has also drained, so the last
        // chunks are not cut off.
        if (self->at_end_ && device.stream_pending(self->stream_) == 0) {
            // Cleared before unlocking, so a `stop` arriving during the notice does not report an
            // abort as well.
            self->playing_ = false;
            guard.unlock();
            self->notify(music_notify_successful);
            guard.lock();
        }
    }
}
