// The wave reader on hostile bytes, then a buffer made from what it read.
#include <cstddef>
#include <cstdint>

#include "platform/platform_log.h"
#include "platform/sound.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    static SoundDevice* const device = [] {
        auto* d = new SoundDevice;
        (void)d->open(SoundBackendKind::null);
        return d;
    }();
    SoundSamples samples;
    if (!sound_read_wave_memory(data, size, "fuzz", samples)) return 0;
    SoundBuffer buffer;
    if (device->create_buffer(samples, samples.channels == 1 ? kSoundBuffer3d : 0, buffer)) {
        device->play(buffer, false);
        device->release_buffer(buffer);
    }
    return 0;
}
