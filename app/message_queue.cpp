// The message queue: a small ring of fixed lines; a post to a full ring drops
// its oldest line and counts it.
#include "app/message_queue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_forwarding.h"
#include "app/speech_voice.h"

namespace {

// The waiting lines are the `count` slots from `first` on, wrapping past the last slot to 0.
struct MessageQueue {
    char lines[kMessageQueueSize][kMessageLineSize] = {};
    int first = 0;  // the oldest waiting line
    int count = 0;
    int32_t dropped = 0;
};
MessageQueue& queue() { return current_run().part<MessageQueue>(); }

}  // namespace

void post_message(const char* text, int sound, bool speak) {
    MessageQueue& q = queue();
    // Dropping the oldest frees the very slot the new line takes: with 16 waiting and `first` 3,
    // `first` becomes 4, `count` 15, and (4 + 15) % 16 is 3 again.
    if (q.count == kMessageQueueSize) {
        q.first = (q.first + 1) % kMessageQueueSize;
        --q.count;
        ++q.dropped;
    }
    char* line = q.lines[(q.first + q.count) % kMessageQueueSize];
    std::snprintf(line, kMessageLineSize, "%s", text ? text : "");
    ++q.count;
    // Copies the whole slot, so `message_line()` must have room for kMessageLineSize bytes.
    std::memcpy(message_line(), line, kMessageLineSize);
    if (sound >= 0) scene_proxy_play_scene_sound(sound);
    if (speak) speech_voice().speak(line);
}

void post_messagef(const char* format, ...) {
    char text[kMessageLineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Posts with the defaults, so a formatted message is neither sounded nor spoken.
    post_message(text);
}

bool take_message(char* out, size_t size) {
    MessageQueue& q = queue();
    // An unusable `out` leaves the message waiting.
    if (q.count == 0 || !out || size == 0) return false;
    std::snprintf(out, size, "%s", q.lines[q.first]);
    q.first = (q.first + 1) % kMessageQueueSize;
    // Until the last line is taken, `message_line()` keeps the newest post.
    if (--q.count == 0) message_line()[0] = '\0';
    return true;
}

int32_t take_dropped_messages() {
    const int32_t n = queue().dropped;
    queue().dropped = 0;
    return n;
}

void clear_messages() {
    queue() = MessageQueue{};
    message_line()[0] = '\0';
}
