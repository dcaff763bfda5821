// The echo sounder: a window whose echogram scrolls one column to the left at
// each update, the water white, the bottom a dark line over a speckled
// sediment band, and fish, wrecks and hulls under the vessel dark marks; with
// a depth read-out, a depth scale, ZOOM, LOCK and a range slider.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/faces/animal.h"
#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_animals.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/texture_load.h"
#include "app/faces/vehicle_face.h"
#include "cockpit/cockpit.h"
#include "cockpit/echo_sounder_local.h"
#include "cockpit/marine_local.h"
#include "platform/random.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// The buttons' picture, as on the GPS case.
constexpr int kButtonPicture = 227;
// Across distance within which a flock echoes, metres.
constexpr float kFlockReach = 5.0f;
// Shortest range the slider can set, metres. ZOOM does not use it and can go down to 1 m.
constexpr float kMinRange = 5.0f;


// k runs 0..63: 0 is the dark mark colour, 1 is yellow (255, 255, 0) and 63 a dark red (131, 7,
// 0). Above 64 the green term turns negative and would spill into the other colour bytes.
uint32_t palette(int k) {
    if (k <= 0) return kEchoMarkColour;
    const uint32_t r = static_cast<uint32_t>(255 - 2 * (k - 1)), g = static_cast<uint32_t>(255 - 4 * (k - 1));
    return 0xFF000000u | r << 16 | g << 8;
}

// The call's result is ignored, so h keeps its starting 0 if nothing is written to it.
// echo_sounder_update takes a height of 0 as not measured yet.
float query_floor(const Vec3& own) {
    float h = 0;
    scene_proxy_ground_height(own.x, own.z, h);
    return h;
}

// A row of the picture for a height; rows run 0 at the own position to 127 at the range.
float row_of(float scale, float own_y, float height) { return (own_y - height) * 127.0f * scale; }

GuiControl* add(GuiWindow& w, float x1, float y1, float x2, float y2, uint32_t kind, const char* text = nullptr) {
    w.gui_add_control();
    GuiControl* c = w.gui_last_control()->gui_set_control(x1, y1, x2, y2, kind);
    if (text) c->gui_set_text(text);
    return c;
}

GuiControl* add_button(GuiWindow& w, float x1, float y1, float x2, float y2, const char* text) {
    GuiControl* c = add(w, x1, y1, x2, y2, kGuiToggleButton, text);
    if (overlay().device) (void)overlay().overlay_load_texture_resource(kButtonPicture, c->picture, true);
    return c;
}

// The slider holds half the range in metres, while `scale` is one over the range. A 50 m range is
// scale 0.02 and puts the slider at 25; slider_moved does the inverse.
void set_slider_to_range(EchoSounderState& e) {
    if (e.slider) e.slider->gui_set_slider_value(0.5f / e.scale);
}

void build(GuiWindow& w, EchoSounderState& e) {
    marine_build_case(w, "ECHO SOUND");
    e.picture = add(w, -0.69f, -0.65f, 0.45f, 0.65f, kGuiPicture);
    e.zoom = add_button(w, 0.5f, 0.55f, 0.7f, 0.65f, "ZOOM");
    e.lock = add_button(w, 0.5f, 0.4f, 0.7f, 0.5f, "LOCK");
    e.lock->toggles = 1;
    w.gui_add_child_window();
    e.slider = w.gui_top_window();
    e.slider->gui_build_frame(0.5f, -0.4f, 0.63f, 0.3f, kGuiVSlider);
    add(w, 0.5f, -0.6f, 0.7f, -0.5f, kGuiLabel, "DEPTH")->gui_control_set_third_colour(255, 255, 255, 255);
    const Vec3 own = own_position();
    // The floor has to be measured before the automatic range, which works from floor_height, and
    // the slider is set last from the resulting scale.
    e.floor_height = query_floor(own);
    echo_sounder_auto_range(e, own.y);
    set_slider_to_range(e);
    w.draw_hook = 1;
    w.update = 1;
}

void release_lock(EchoSounderState& e) {
    if (e.lock) e.lock->on = 0;
}

void zoom_pressed(GuiWindow& w, EchoSounderState& e) {
    // The message does not say which button was pressed, so the active control is compared with
    // ZOOM. The null test keeps a missing active control from matching a missing button.
    if (!w.gui_active_control() || w.gui_active_control() != e.zoom) return;
    echo_sounder_auto_range(e, own_position().y);
    set_slider_to_range(e);
    release_lock(e);
}

void slider_moved(GuiWindow& w, EchoSounderState& e) {
    GuiWindow* s = e.slider;
    if (!s || w.gui_active_child() != s) return;
    // Holding the slider value at 2.5 or more limits the scale to 1 / 5 and keeps a slider at zero
    // from dividing by zero.
    e.scale = 1 / (2 * std::max(s->gui_slider_value(), 0.5f * kMinRange));
    release_lock(e);
}

void command(GuiWindow& w, EchoSounderState& e, int32_t message) {
    if (message == kGuiActivate) zoom_pressed(w, e);
    else if (message == kGuiChildSliderMoved) slider_moved(w, e);
}

void draw(GuiWindow&, EchoSounderState& e) {
    const GuiControl* picture = e.picture;
    if (!picture) return;
    // Drawing asks for the next column and update consumes the request, so a window that is not
    // drawn does not scroll. LOCK works by withholding the request; one already pending still adds
    // its column.
    if (!e.lock || !e.lock->on) e.pending = true;
    Overlay2D& o = overlay();
    const float x1 = picture->x1, y1 = picture->y1, x2 = picture->x2, y2 = picture->y2;
    // A texture is only usable on the device that made it, so after a device change nothing is
    // shown until update has made a new one.
    if (e.echogram && e.device == o.device) {
        o.overlay_draw_picture(x1, y1, x2, y2, o.gui_draw_color, e.echogram);
        o.overlay_draw_rect(x1, y1, x2, y2, 0xFF000000);
    }
    EchoDepthScale& scale = e.depth_scale;
    echo_depth_scale(e.scale, x2, y1, y2, scale);
    OverlayVertex v[kMarineScratchVertices];
    const int n = std::min(scale.line_vertices, kMarineScratchVertices);
    for (int i = 0; i < n; ++i) v[i] = OverlayVertex{scale.lines[i].x, scale.lines[i].y, 0, 0xFF000000};
    marine_draw_lines(o, v, n);
    o.overlay_begin_font(1);
    for (int i = 0; i < scale.label_count; ++i)
        o.overlay_draw_text_at(scale.labels[i].x, scale.labels[i].y, scale.labels[i].text, 0xFF000000, 1, 1, 1);
    o.overlay_end_font(1);
    char depth[32];
    // The own height is current but the floor height dates from the last column, so under LOCK the
    // floor part of this figure stands still.
    std::snprintf(depth, sizeof depth, "%3.1f m", static_cast<double>(own_position().y - e.floor_height));
    o.overlay_draw_text_font(x1 + 0.05f, y2 - 0.25f, x1 + 0.6f, y2, depth, 0xFF000000, 2, 2, 3, 0);
}

void update(GuiWindow&, EchoSounderState& e) {
    echo_sounder_update(e, app().device.get(), scene_proxy().tick, echo_sources_from_scene());
}

// The echogram goes with the window; a device already gone took it along.
void release_echogram(GuiWindow&, EchoSounderState& e) {
    if (e.echogram && e.device && e.device == app().device.get()) e.device->release(e.echogram);
    e.echogram = {};
    e.device = nullptr;
}

constexpr GuiWindowTable<EchoSounderState> kTable{
    .build = build, .update = update, .draw = draw, .command = command, .close = release_echogram};

}  // namespace

EchoSources echo_sources_from_scene() {
    EchoSources s;
    const SceneView v = scene_view();
    s.own = own_position();
    s.current = v.current_vehicle;
    s.vehicle_count = v.vehicle_count;
    s.vehicles = v.vehicles;
    s.animals = scene_view_animals(s.animal_count);
    s.objects = neighbours().land->objects_frame;
    return s;
}

// `heights` must have room for kMaxEchoes values. Animals are taken first, then the ground
// objects, then the other vehicles; once it is full, later echoes are dropped, as are heights that
// are not finite.
int echo_sounder_collect_echoes(const EchoSources& s, float* heights) {
    int n = 0;
    const auto keep = [&](float h) {
        if (n < kMaxEchoes && std::isfinite(h)) heights[n++] = h;
    };
    for (int i = 0; i < s.animal_count && s.animals; ++i) {
        const Animal* a = s.animals[i];
        if (!a || !a->frame) continue;
        const Vec3 p = a->frame->scene_frame_pos();
        // The reach is a square around the vessel and ignores height. Animals above the vessel are
        // kept here and left out when the column is painted.
        if (std::fabs(p.x - s.own.x) < kFlockReach && std::fabs(p.z - s.own.z) < kFlockReach) keep(p.y);
    }
    // The rays give their hit distance negative: own y plus it is the hit's height.
    const Vec3 down{0, -1, 0};
    SceneFrame* hit = nullptr;
    float distance = 0;
    if (s.objects && s.objects->scene_frame_hit_ray(down, s.own, hit, distance)) keep(s.own.y + distance);
    for (int i = 0; i < s.vehicle_count && s.vehicles; ++i) {
        Vehicle* v = s.vehicles[i];
        if (!v || v == s.current) continue;
        SceneFrame* body = v->vehicle_model_frame();
        hit = nullptr;
        if (body && body->scene_frame_hit_ray(down, s.own, hit, distance)) keep(s.own.y + distance);
    }
    return n;
}

void echo_sounder_auto_range(EchoSounderState& e, float own_y) {
    // The floor is placed at four fifths of the picture: 40 m of water gives a 50 m range, scale
    // 0.02 and row 101.6. The lower limit of 1 m also covers a floor at or above the vessel.
    const float range = std::max((own_y - e.floor_height) * 1.25f, 1.0f);
    // A depth that is not a number passes through std::max, so it is caught here and gives a 100 m
    // range.
    e.scale = std::isfinite(range) ? 1 / range : 0.01f;
}

// Expects 32-bit texels and a pitch, in bytes, no smaller than a row; the caller checks the pitch.
// Older columns are only moved, so they keep the scale they were painted with.
void echo_sounder_scroll(const EchoSounderState& e, uint8_t* bits, int32_t pitch, float own_y, const float* echoes,
                         int count) {
    const float bottom = row_of(e.scale, own_y, e.floor_height);
    int k = 0;
    for (int h = 0; h < kEchogramSize; ++h) {
        auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(h) * pitch);
        // Source and destination overlap by all but one texel, hence memmove. The last texel is
        // left over and is rewritten just below.
        std::memmove(row, row + 1, (kEchogramSize - 1) * sizeof(uint32_t));
        if (static_cast<float>(h) < bottom) {
            row[kEchogramSize - 1] = 0xFFFFFFFF;
        } else {
            // One dark texel at the bottom, then sediment fading with a random speckle.
            row[kEchogramSize - 1] = palette(k);
            // The step is 0..7, and a step of 0 repeats the colour, so the dark line can be more
            // than one row thick. The cap keeps k within the palette.
            k = std::min(k + (msvc_rand() & 7), 63);
        }
    }
    for (int i = 0; i < count; ++i) {
        const float r = row_of(e.scale, own_y, echoes[i]);
        // Echoes at or above the vessel and those beyond the range are dropped. At scale 0.02 an
        // echo 25 m down gives 63.5 and marks row 63, over the water or sediment painted before.
        if (r > 0 && r < kEchogramSize) {
            auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(r) * pitch);
            row[kEchogramSize - 1] = kEchoMarkColour;
        }
    }
}

void echo_sounder_update(EchoSounderState& e, RenderDevice* d, uint32_t now, const EchoSources& sources) {
    // The unsigned difference stays right when the tick counter wraps round.
    if (now - e.last_scroll <= kEchoScrollMs || !e.pending) return;
    e.pending = false;
    // Set before the steps that can fail, so a failed texture is tried again, and logged again,
    // only after the full interval.
    e.last_scroll = now;
    if (!d) return;
    // A handle from another device is forgotten, not released through the new one.
    if (e.device != d) e.echogram = {};
    if (!e.echogram) {
        if (!create_filled_texture(d, e.echogram, kEchogramSize, kEchogramSize, true, 0xFFFFFFFF)) {
            log_printf("echo sounder: the echogram texture could not be made");
            return;
        }
        e.device = d;
    }
    float echoes[kMaxEchoes];
    const int count = echo_sounder_collect_echoes(sources, echoes);
    // A floor never measured before sets the range from the water found.
    const bool unmeasured = e.floor_height == 0;
    // The old height must be tested before this line overwrites it.
    e.floor_height = query_floor(sources.own);
    if (unmeasured) echo_sounder_auto_range(e, sources.own.y);
    LockedRect locked;
    if (!d->lock_rect(e.echogram, 0, 0, nullptr, 0, locked) || !locked.bits) return;
    // With a narrower pitch the shift would run into the next row, so the column is skipped, but
    // the texture is still unlocked.
    if (locked.pitch >= static_cast<int32_t>(kEchogramSize * sizeof(uint32_t)))
        echo_sounder_scroll(e, static_cast<uint8_t*>(locked.bits), locked.pitch, sources.own.y, echoes, count);
    (void)d->unlock_rect(e.echogram, 0, 0);
}

void echo_depth_scale(float scale, float x2, float y1, float y2, EchoDepthScale& out) {
    out.line_vertices = 0;
    out.label_count = 0;
    static constexpr float kSteps[] = {5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2};
    out.step = 1;
    // Takes the largest step under a fifth of the range. At 48 m a step of 10 gives 0.208 and
    // fails, 5 gives 0.104 and passes. Ranges of 10 m or less pass none and keep the step of 1.
    for (float c : kSteps) {
        // Float rounding must not let a step of exactly a fifth of the range pass.
        if (scale * c < 0.2f - 1e-6f) {
            out.step = c;
            break;
        }
    }
    const auto line = [&](float ax, float ay, float bx, float by) {
        if (out.line_vertices + 2 > static_cast<int>(std::size(out.lines))) return false;
        out.lines[out.line_vertices++] = Vec2{ax, ay};
        out.lines[out.line_vertices++] = Vec2{bx, by};
        return true;
    };
    (void)line(x2 - 0.05f, y1 + 0.02f, x2 - 0.05f, y2 - 0.02f);
    const float d = scale * out.step * (y2 - y1);
    // Written as a negation so that a spacing that is not a number is refused along with zero and
    // negative ones.
    if (!(d > 0) || !std::isfinite(d)) return;
    const float ticks = std::ceil((y2 - y1) / d);
    // Past the array's end the ticks stop: a range of hundreds of kilometres shows its first 127.
    const int n = ticks < 256 ? static_cast<int>(ticks) : 256;
    // Ticks run down from y2, the vessel's level, starting at 1 because depth 0 is the edge
    // itself. At 48 m, 9.6 intervals round up to 10, giving ticks at 5 to 45 m.
    for (int j = 1; j < n; ++j) {
        const float y = y2 - static_cast<float>(j) * d;
        // The tick is added before the label count is tested, so the last tick may stand without a
        // label.
        if (!line(x2 - 0.08f, y, x2 - 0.02f, y) || out.label_count >= static_cast<int>(std::size(out.labels))) break;
        auto& l = out.labels[out.label_count++];
        l.x = x2 - 0.16f, l.y = y - 0.03f;
        std::snprintf(l.text, sizeof l.text, "%d", static_cast<int>(static_cast<float>(j) * out.step));
    }
}

int32_t echo_sounder_window_proc(GuiWindow& w, int32_t message) { return gui_dispatch(w, message, kTable); }
