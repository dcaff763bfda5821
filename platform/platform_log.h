// One line of text from the platform layer to whoever keeps the program's log.
#pragma once

/// Receives one finished log line (no line end). Called from any thread.
using PlatformLogSink = void (*)(const char* line);

/// Routes platform log lines to `sink`; null restores the default (standard error).
void set_platform_log_sink(PlatformLogSink sink);

/// Formats one line (printf rules, cut at 255 characters) and hands it to the sink.
void platform_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
