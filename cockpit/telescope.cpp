// The telescope: a frameless window that masks the view outside a circle,
// draws bearing and elevation scales and a cross-hair, and zooms the camera
// between 1x and 10x with its knob. The camera's own zoom keys move the knob.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "cockpit/cockpit.h"
#include "cockpit/telescope_local.h"
#include "scene/gui/bitmap_font.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Scale spacing: window units a degree, and the half-width both scales span.
constexpr float kUnitsPerDegree = 0.016f;
constexpr float kScaleHalf = 0.4f;
constexpr float kMajorStep = 0.16f;  // ten degrees
constexpr float kMinorOffset = 0.08f;

// What the window keeps between frames while it is open.
struct TelescopeState {
    GuiControl* knob = nullptr;
    float magnification = 1.0f;
    float remembered_fov = 0;  // the camera's field of view as last set or seen, radians
};

float* current_fov() { return scene_proxy().camera_fov; }
float normal_fov() {
    const float* n = scene_proxy().camera_normal_fov;
    return n ? *n : 0.0f;
}

// Knob text and value from the camera's current field of view; remembers it.
void follow_camera(TelescopeState& t, GuiControl* knob) {
    const float* fov = current_fov();
    if (!fov) return;
    t.magnification = telescope_magnification(*fov, normal_fov());
    if (knob) {
        char text[24];
        std::snprintf(text, sizeof text, "X %3.1f", static_cast<double>(t.magnification));
        knob->gui_set_text(text);
        knob->offset_x = telescope_knob_from_fov(*fov, normal_fov());
    }
    t.remembered_fov = *fov;
}

void set_fov(float value) {
    if (float* fov = current_fov()) *fov = value;
}

void build(GuiWindow& w, TelescopeState& t) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_init_window(-0.95f, 0.61f, 0.95f, 0.84f, kGuiDialog);
    const Overlay2D& o = overlay();
    const float scale = std::min(o.gui_scale_x, o.gui_scale_y);
    w.gui_set_window_scale(scale, scale);
    w.gui_add_control();
    t.knob = w.gui_last_control()->gui_set_control(0.74f, -0.1f, 0.94f, 0.1f, kGuiKnob);
    follow_camera(t, t.knob);
    w.draw_hook = 1;
}

void drag(GuiWindow& w, TelescopeState& t) {
    GuiControl* knob = w.gui_active_control();
    if (!knob || knob != t.knob) return;
    set_fov(telescope_fov_from_knob(knob->offset_x, normal_fov()));
    follow_camera(t, knob);
}

void command(GuiWindow& w, TelescopeState& t, int32_t message) {
    if (message == kGuiDrag) {
        drag(w, t);
    } else if (message == kGuiReactivated) {
        if (w.open) {
            follow_camera(t, w.gui_find_control(kGuiKnob));
        } else {
            set_fov(normal_fov());
        }
    }
}

// Leaving the telescope gives the camera its normal view back.
void restore_view(GuiWindow&, TelescopeState&) { set_fov(normal_fov()); }

void draw(GuiWindow& w, TelescopeState& t) {
    const float* fov = current_fov();
    if (fov && *fov != t.remembered_fov) follow_camera(t, w.gui_find_control(kGuiKnob));
    Overlay2D& o = overlay();
    // A ring from the circle out past every corner masks all but the circular view.
    o.overlay_fill_ring(0, 0, 1.0f, 5.0f, 0xFF000000, 36, 0);
    const SceneView s = scene_view();
    telescope_draw_scales(o, telescope_scales(s.heading, s.pitch), scene_proxy().light_colour[1]);
    // The toolkit draws controls before this hook, and the knob lies outside
    // the circle: shown again over the mask, or the player could not find it.
    if (GuiControl* knob = w.gui_find_control(kGuiKnob)) {
        const int32_t i = w.gui_control_index(knob);
        gui_draw_control(*knob, i == w.pressed_control, i == w.hovered_control, w.text_scale_x, w.text_scale_y, false);
    }
}

void put_line(TelescopeScales& s, float x1, float y1, float x2, float y2) {
    if (s.line_vertices + 2 > kTelescopeLineVertices) return;
    s.lines[s.line_vertices++] = Vec2{x1, y1};
    s.lines[s.line_vertices++] = Vec2{x2, y2};
}

TelescopeLabel* add_label(TelescopeScales& s, float x1, float y1, float x2, float y2) {
    if (s.label_count >= kTelescopeLabels) return nullptr;
    TelescopeLabel& l = s.labels[s.label_count++];
    l = TelescopeLabel{x1, y1, x2, y2, {}, false};
    return &l;
}

// Ten-degree labels wrap past 359 back to 0.
int next_major(int k) {
    k += 10;
    return k > 359 ? k - 360 : k;
}

void bearing_scale(TelescopeScales& s, float heading_deg) {
    float a = heading_deg - 25;
    while (a < 0) a += 360;
    while (a > 360) a -= 360;
    int k = static_cast<int>(0.1f * a) * 10;
    const float f = (a - static_cast<float>(k)) * kUnitsPerDegree;
    for (float x = -kScaleHalf - f; x <= kScaleHalf; x += kMajorStep, k = next_major(k)) {
        if (x < -kScaleHalf) continue;
        put_line(s, x, 0.7f, x, 0.75f);
        if (TelescopeLabel* l = add_label(s, x - 0.05f, 0.6f, x + 0.05f, 0.7f)) std::snprintf(l->text, sizeof l->text, "%03d", k);
    }
    for (float x = -kScaleHalf - f + kMinorOffset; x <= kScaleHalf; x += kMajorStep)
        if (x >= -kScaleHalf) put_line(s, x, 0.7f, x, 0.73f);
    put_line(s, 0, 0.6f, 0, 0.78f);
    float shown = heading_deg;
    if (shown < 0) shown += 360;
    if (TelescopeLabel* l = add_label(s, -0.06f, 0.82f, 0.06f, 0.9f)) {
        std::snprintf(l->text, sizeof l->text, "%05.1f", static_cast<double>(shown));
        l->outlined = true;
    }
}

void elevation_scale(TelescopeScales& s, float pitch_deg) {
    float b = pitch_deg - 25;
    while (b < -180) b += 360;
    while (b > 180) b -= 360;
    int k = static_cast<int>(0.1f * b) * 10;  // toward zero
    const float g = (b - static_cast<float>(k)) * kUnitsPerDegree;
    for (float y = -kScaleHalf - g; y <= kScaleHalf; y += kMajorStep, k = next_major(k)) {
        if (y < -kScaleHalf) continue;
        put_line(s, 0.55f, y, 0.58f, y);
        if (TelescopeLabel* l = add_label(s, 0.45f, y - 0.05f, 0.55f, y + 0.05f))
            std::snprintf(l->text, sizeof l->text, "%02d", std::abs(k));
    }
    for (float y = -kScaleHalf - g + kMinorOffset; y <= kScaleHalf; y += kMajorStep)
        if (y >= -kScaleHalf) put_line(s, 0.55f, y, 0.565f, y);
    put_line(s, 0.45f, 0, 0.58f, 0);
    if (TelescopeLabel* l = add_label(s, 0.6f, -0.04f, 0.72f, 0.04f)) {
        std::snprintf(l->text, sizeof l->text, "%c %05.1f", pitch_deg > 0 ? '+' : '-',
                      static_cast<double>(std::fabs(pitch_deg)));
        l->outlined = true;
    }
}

constexpr GuiWindowTable<TelescopeState> kTable{.build = build, .draw = draw, .command = command, .close = restore_view};

}  // namespace

float telescope_fov_from_knob(float knob, float normal) { return (1 - 0.9f * std::clamp(knob, 0.0f, 1.0f)) * normal; }

float telescope_knob_from_fov(float fov, float normal) {
    if (!(normal > 0)) return 0;
    return std::clamp((1 - fov / normal) / 0.9f, 0.0f, 1.0f);
}

float telescope_magnification(float fov, float normal) {
    if (!(fov > 0) || !std::isfinite(normal / fov)) return 1.0f;
    return normal / fov;
}

TelescopeScales telescope_scales(float heading, float pitch) {
    TelescopeScales s;
    // A NaN attitude would never leave the wrapping loops; show the scales at zero.
    if (!std::isfinite(heading)) heading = 0;
    if (!std::isfinite(pitch)) pitch = 0;
    bearing_scale(s, heading * kDegreesPerRadian);
    elevation_scale(s, pitch * kDegreesPerRadian);
    put_line(s, -0.075f, 0, 0.075f, 0);
    put_line(s, 0, -0.1f, 0, 0.1f);
    return s;
}

void telescope_draw_scales(Overlay2D& o, const TelescopeScales& s, float light_green) {
    // Bright daylight gives dark scales, night light ones.
    const float grey = std::clamp(1 - light_green, 0.0f, 1.0f);
    const uint32_t c = static_cast<uint32_t>(255 * grey);
    const uint32_t line = 0xFF000000u | c << 16 | c << 8 | c;
    OverlayVertex v[kMarineScratchVertices];
    const int n = std::min(s.line_vertices, kMarineScratchVertices);
    for (int i = 0; i < n; ++i) v[i] = OverlayVertex{s.lines[i].x, s.lines[i].y, 0, line};
    marine_draw_lines(o, v, n);
    o.overlay_begin_font(0);
    for (int i = 0; i < s.label_count; ++i) {
        const TelescopeLabel& l = s.labels[i];
        o.overlay_draw_text_3d(l.x1, l.y1, l.x2, l.y2, l.text, grey, grey, grey, 1, false, kFontCentred);
        if (l.outlined) o.overlay_draw_rect(l.x1, l.y1, l.x2, l.y2, line);
    }
    o.overlay_end_font(0);
}

int32_t telescope_window_proc(GuiWindow& w, int32_t message) { return gui_dispatch(w, message, kTable); }
