// The status line over the flight: the data line along the top edge, the
// last message below it for three seconds, the status words at the top right
// and the message log. It is also where the messages posted since the last
// frame are taken out, in order, and put into the toolkit's message area.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "app/sound_system.h"
#include "platform/math3d.h"
#include "scene/gui/bitmap_font.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/replay_local.h"
#include "screens/screens_local.h"

namespace {

constexpr uint32_t kMessageShowMs = 3000;
// Text flags: placed from the corner, or centred in the rectangle.
constexpr uint32_t kFromCorner = 0;
constexpr uint32_t kCentred = 1;

StatusMessage& shown_message() { return current_run().part<StatusMessage>(); }

// One pixel across and up in the status line's units.
void pixel(float& x, float& y) {
    const Overlay2D& o = overlay();
    const Viewport vp = o.device ? o.device->viewport() : Viewport{};
    x = vp.width ? 2 * o.gui_scale_x / static_cast<float>(vp.width) : 0;
    y = vp.height ? 2 * o.gui_scale_y / static_cast<float>(vp.height) : 0;
}

// Yellow over a black shadow a pixel down and right: the lines stay readable
// over a bright sky, a fire's glow or the yellow of a crash.
void yellow_text(float x1, float y1, float x2, float y2, const char* text, uint32_t flags) {
    Overlay2D& o = overlay();
    float px = 0, py = 0;
    pixel(px, py);
    o.overlay_draw_text_3d(x1 + px, y1 - py, x2 + px, y2 - py, text, 0, 0, 0, 1, true, flags);
    o.overlay_draw_text_3d(x1, y1, x2, y2, text, 1, 1, 0, 1, true, flags);
}

void yellow_text_at(float x, float y, const char* text) {
    Overlay2D& o = overlay();
    float px = 0, py = 0;
    pixel(px, py);
    o.overlay_draw_text_at(x + px, y - py, text, 0xFF000000, 1, 1, 1);
    o.overlay_draw_text_at(x, y, text, 0xFFFFFF00, 1, 1, 1);
}

// Width of the text in the status line's font, overlay units; 0 without a device.
float status_text_width(const char* text) {
    float width = 0, height = 0;
    return text && overlay().overlay_text_size(text, 1, width, height) ? width : 0;
}

// A status word's cell: 0.4 wide, or as wide as the word with a margin.
float status_word_cell_width(float text_width) {
    constexpr float kCell = 0.4f, kMargin = 0.06f;
    return std::isfinite(text_width) && text_width + kMargin > kCell ? text_width + kMargin : kCell;
}

}  // namespace

void format_data_line(const DataLineValues& v, char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    if (v.mode == 1) {
        std::snprintf(out, size, "%d fps", v.fps);
        return;
    }
    if (v.mode != 2) return;
    const double t = std::fabs(static_cast<double>(v.time_of_day));
    const int h = static_cast<int>(t);
    const int m = static_cast<int>((t - h) * 60);
    const int s = static_cast<int>((t - h) * 3600 - m * 60);
    int heading = static_cast<int>(v.heading);
    if (heading < 0) heading += 360;
    std::snprintf(out, size, "%8.4f%c  %8.4f%c  %d ft  %02d:%02d:%02d  %03d deg  %d kts  %d fps",
                  std::fabs(static_cast<double>(v.longitude)), v.longitude > 0 ? 'E' : 'W',
                  std::fabs(static_cast<double>(v.latitude)), v.latitude > 0 ? 'N' : 'S',
                  static_cast<int>(v.altitude * kFeetPerMetre), h, m, s, heading, static_cast<int>(v.speed_kts),
                  v.fps);
}

void status_drain_message(char* line, size_t size, bool log_shown, uint32_t tick, StatusMessage& shown) {
    if (!line || size == 0 || line[0] == '\0') return;
    // The line is written by sprintf all over the program: never trust its terminator.
    char text[sizeof shown.text];
    const size_t n = strnlen(line, size < sizeof text ? size : sizeof text - 1);
    std::memcpy(text, line, n);
    text[n] = '\0';
    gui_log_line(text);
    if (!log_shown) {
        std::memcpy(shown.text, text, n + 1);
        shown.expiry = tick + kMessageShowMs;
    }
    std::memset(line, 0, size);
}

void status_line_forget_messages() {
    clear_messages();
    std::memset(scene_proxy().gui_message_area, 0, sizeof scene_proxy().gui_message_area);
    shown_message() = StatusMessage{};
}

void format_status_word(bool paused, bool replay, float replay_position, float replay_count, const char* controller,
                        float sim_rate, char* out, size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    if (paused)
        std::snprintf(out, size, "Paused");
    else if (replay)
        std::snprintf(out, size, "Replay [ %d / %d ]", static_cast<int>(replay_position * kReplaySecondsPerRecord),
                      static_cast<int>(replay_count * kReplaySecondsPerRecord));
    else if (controller)
        std::snprintf(out, size, "Controlled [ %s ]", controller);
    else if (sim_rate != 1.0f)
        std::snprintf(out, size, "Rate x %4.2f", static_cast<double>(sim_rate));
}

int32_t message_log_lines(float sy) {
    const int32_t n = static_cast<int32_t>(15 * sy - 2);
    static_assert(kMessageLogShownLines == kGuiMessageAreaLines - 1);
    return n < 0 ? 0 : n > kMessageLogShownLines ? kMessageLogShownLines : n;
}

void status_line_draw(GuiWindow& root) {
    SceneProxy& hub = scene_proxy();
    App& a = app();
    Overlay2D& o = overlay();
    const SceneView s = scene_view();
    Vehicle* v = s.current_vehicle;
    const VehicleReadout* readout = v ? v->vehicle_readout() : nullptr;
    const bool log_shown = hub.message_area_on != 0;
    const float sx = o.gui_scale_x, sy = o.gui_scale_y;

    o.overlay_begin_font(0);
    o.overlay_begin_font(1);
    char posted[kMessageLineSize];
    while (take_message(posted, sizeof posted)) status_drain_message(posted, sizeof posted, log_shown, hub.tick, shown_message());
    if (const int32_t dropped = take_dropped_messages())
        log_printf("%d messages dropped: more than %d came in one frame", static_cast<int>(dropped), kMessageQueueSize);
    // A line written straight into message_line, by a test or a tool, shows too.
    status_drain_message(message_line(), sizeof message_line(), log_shown, hub.tick, shown_message());

    DataLineValues d;
    d.mode = hub.status_mode;
    d.fps = hub.fps;
    d.longitude = hub.camera_longitude;
    d.latitude = hub.camera_latitude;
    d.altitude = hub.camera_altitude;
    d.time_of_day = hub.time_of_day;
    if (readout) {
        d.heading = readout->heading * kDegreesPerRadian;
        d.speed_kts = readout->airspeed * kKnotsPerMetrePerSecond;
    } else if (s.present) {
        d.heading = s.heading * kDegreesPerRadian;
        d.speed_kts = hub.frame_time > 0 ? s.free_camera_step * kKnotsPerMetrePerSecond / hub.frame_time : 0;
    }
    char text[256];
    format_data_line(d, text, sizeof text);
    if (text[0]) yellow_text(-sx + 0.05f, sy - kDataLineHeight, sx, sy, text, kFromCorner);
    if (shown_message().shown_at(hub.tick)) {
        const float top = flight_messages_top(root);
        yellow_text(-sx + 0.05f, top - kDataLineHeight, sx, top, shown_message().text, kFromCorner);
    }

    // Status words right to left in cells 0.4 wide; a word longer than that
    // (a vehicle's name) widens its cell leftwards, so it is never cut.
    float x2 = sx - 0.8f;
    auto word = [&](const char* w) {
        const float x1 = x2 - status_word_cell_width(status_text_width(w));
        yellow_text(x1, sy - kDataLineHeight, x2, sy, w, kCentred);
        x2 = x1;
    };
    const bool data_on = hub.status_mode != 0;
    if (v && data_on) word(v->vehicle_name());
    const char* controller = readout && readout->player_id != 0 ? readout->player_name : nullptr;
    VehicleReplay replay;
    const bool replaying = v && v->vehicle_controls().vehicle_replay(replay, false) && replay.replaying;
    format_status_word(a.paused != 0, replaying, static_cast<float>(replay.position), static_cast<float>(replay.count),
                       controller, hub.sim_rate, text, sizeof text);
    if (text[0]) word(text);
    if (!a.use_joystick && data_on) word("Joystick");
    if (!sound_system().sound_on && data_on) word("Sound");

    if (log_shown) {
        const int32_t n = message_log_lines(sy);
        for (int32_t i = 0; i < n; ++i)
            yellow_text_at(-0.95f * sx, -0.5f * sy + 0.1f * static_cast<float>(i), hub.gui_message_area[i]);
    }
    o.overlay_end_font(0);
    o.overlay_end_font(1);
}

namespace {

class StatusLineLayer final : public FlightHud {
public:
    void status_line_draw(GuiWindow& root) override { ::status_line_draw(root); }  // See: FlightHud
};

}  // namespace

FlightHud& status_line_layer() { return current_run().part<StatusLineLayer>(); }
