// The on-screen messages: every part of the game posts its message here, and
// the status line takes them out once a frame, so that two messages of one
// frame (two chat lines, a hit and a kill) both reach the message log.
#pragma once

#include <cstddef>
#include <cstdint>

/// Messages that wait for the status line at the most; a post beyond drops the oldest.
inline constexpr int kMessageQueueSize = 16;

/// Posts a message: played with scene sound `sound` (none below 0) and spoken
/// when `speak`. `message_line` keeps the last message posted until the status
/// line takes the messages out.
void post_message(const char* text, int sound = -1, bool speak = false);
/// Posts a formatted message, cut to the message line's size.
void post_messagef(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Takes the oldest waiting message into `out` (terminated, cut to `size`); false when none waits.
bool take_message(char* out, size_t size);
/// Messages dropped because the queue was full since the last call (counted
/// for the log), and the count reset.
int32_t take_dropped_messages();
/// Forgets every waiting message and the dropped count, and clears `message_line`.
void clear_messages();
