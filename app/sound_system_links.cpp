// The scene's start-up, frame and shutdown steps of the sound and speech objects.
#include "app/scene.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"

void link_sound_system(CoreLinks& links) {
    links.init_sound = [] { (void)sound_system().init_sound(); };
    links.sound_ready = [] { return sound_system().sound_ready != 0; };
    links.music_on = [] { return sound_system().music_on != 0; };
    links.music_volume = [] { return sound_system().volume_music; };
    links.release_sound_buffer = [](SoundBuffer& buffer) { sound_system().release_wave(buffer); };
    links.release_sound = [] { sound_system().release_sound(); };
    // Speech plays through the sound device when it is open, else it is dropped.
    links.init_speech = [] {
        SoundSystem& sound = sound_system();
        speech_voice().init_speech(sound.sound_ready ? &sound.device() : nullptr);
    };
    links.stop_speaking = [] { speech_voice().stop_speaking(); };
    links.release_speech = [] { speech_voice().release_speech(); };
}
