// Controls: kinds, colour schemes, hit tests.
#include <cstring>
#include <strings.h>

#include "app/app.h"
#include "app/run.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_local.h"
#include "scene/gui/overlay.h"

namespace {

// Scheme table: face R, G, B, face alpha, text R, G, B.
constexpr int32_t kSchemes[9][7] = {
    {225, 245, 255, 255, 255, 255, 255}, {128, 64, 0, 255, 255, 255, 255}, {214, 211, 206, 255, 0, 0, 0},
    {255, 255, 192, 255, 0, 0, 0},       {245, 245, 245, 225, 0, 0, 0},    {127, 127, 127, 255, 0, 0, 0},
    {255, 255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 0, 0, 0},    {255, 255, 255, 255, 0, 0, 0},
};

// What a kind sets up beyond the constructor values.
struct KindSetup {
    // Row of kSchemes that gui_set_control passes to gui_set_control_scheme.
    int8_t scheme;
    // Bytes to allocate for the text, terminator included. 0 leaves the control without a buffer,
    // and gui_set_text then does nothing.
    int32_t text_size;
    int32_t picture;          // resource, 0 none
    int32_t pressed_picture;  // resource, 0 none
};

// Indexed directly by kind, so the rows must keep the order of the kind constants, with kGuiPanel
// last.
constexpr KindSetup kKinds[kGuiPanel + 1] = {
    {7, 0, 239, 0},    {7, 128, 241, 0},  {2, 0, 0, 0},      {2, 0, 0, 0},     {2, 128, 0, 0},   {2, 128, 0, 0},
    {2, 128, 0, 0},    {2, 128, 0, 0},    {3, 128, 0, 0},    {8, 128, 227, 243}, {3, 16384, 0, 0}, {5, 128, 0, 0},
    {2, 0, 0, 0},      {2, 0, 0, 0},      {4, 0, 0, 0},      {3, 0, 0, 0},     {3, 128, 0, 0},   {7, 128, 0, 0},
    {4, 0, 0, 0},      {1, 128, 0, 0},    {4, 128, 0, 0},    {3, 128, 0, 0},   {1, 0, 0, 0},     {7, 128, 174, 0},
    {3, 1024, 0, 0},   {6, 0, 0, 0},      {6, 128, 0, 0},    {0, 0, 0, 0},     {0, 0, 0, 0},     {0, 0, 0, 0},
    {0, 0, 0, 0},      {0, 0, 0, 0},      {0, 0, 0, 0},      {0, 0, 0, 0},     {0, 0, 0, 0},     {0, 0, 0, 0},
    {7, 128, 0, 0},    {4, 0, 0, 0},
};

// The built-in pictures are loaded once per device and shared by every control
// that shows them; controls never release these themselves.
struct BuiltInPicture {
    int32_t id;
    TextureHandle texture;
    // Device the texture was loaded on, compared with the overlay's current device to tell whether
    // the handle can still be used.
    RenderDevice* device;
};
struct BuiltInPictures {
    BuiltInPicture list[5] = {{174, {}, nullptr}, {227, {}, nullptr}, {239, {}, nullptr}, {241, {}, nullptr}, {243, {}, nullptr}};
};
BuiltInPicture (&pictures())[5] { return current_run().part<BuiltInPictures>().list; }

// Compares against the handles loaded so far; an empty table entry never matches.
bool is_built_in(TextureHandle t) {
    for (const BuiltInPicture& p : pictures())
        if (p.texture && p.texture == t) return true;
    return false;
}

// A picture a window procedure set on a control belongs to the control.
void release(TextureHandle& t) {
    // The built-in test comes first because other controls may be showing the same handle. The
    // control's own copy is emptied either way, so a second call finds nothing to release.
    if (t && !is_built_in(t) && overlay().device) overlay().device->release(t);
    t = {};
}

// Returns the shared handle for a resource and loads it on first use. Resource 0, a missing device
// or a number outside the table gives an empty handle.
TextureHandle load(int32_t resource) {
    if (resource == 0) return {};
    Overlay2D& o = overlay();
    if (!o.device) return {};
    for (BuiltInPicture& p : pictures()) {
        if (p.id != resource) continue;
        if (p.device != o.device) p.texture = {};  // a handle of an earlier device is not ours to release
        // The device is recorded only after a successful load. After a failure the next call still
        // sees a different device, clears the handle and tries again.
        if (!p.texture && o.overlay_load_texture_resource(resource, p.texture, true)) p.device = o.device;
        return p.texture;
    }
    return {};
}

void set_cursor(CursorShape shape) {
    if (app().window) app().window->set_cursor(shape);
}

}  // namespace

// Has to run while the overlay still holds the device that loaded the pictures, because handles of
// another device are forgotten without a release. Emptying the entries lets load() fetch the
// pictures again later.
void gui_release_built_in_pictures() {
    for (BuiltInPicture& p : pictures()) {
        if (p.texture && p.device && p.device == overlay().device) p.device->release(p.texture);
        p.texture = {};
        p.device = nullptr;
    }
}

// The control owns its text buffer. Its three pictures go through release(), which spares the
// shared built-in ones.
GuiControl::~GuiControl() {
    delete[] text;
    release(picture);
    release(pressed_picture);
    release(icon);
}

// Copies face, border and text colours from the table, then derives the pressed and hover colours
// from them. Schemes 6, 7 and 8 return early with fixed values and leave the other pressed and
// hover colours as they were. A scheme outside 0 to 8 keeps the current base colours and only
// derives the rest.
GuiControl* GuiControl::gui_set_control_scheme(int32_t scheme) {
    if (scheme >= 0 && scheme <= 8) {
        const int32_t* s = kSchemes[scheme];
        set4(face, s[0], s[1], s[2], s[3]);
        set4(border, 0, 0, 0, 255);
        set4(text_colour, s[4], s[5], s[6], 255);
        if (scheme == 6) {
            for (int i = 0; i < 3; ++i) pressed_text[i] = hover_text[i] = 255;
            return this;
        }
        if (scheme == 7 || scheme == 8) {
            const int32_t pressed[2][3] = {{165, 255, 0}, {255, 255, 127}};
            const int32_t hover[2][3] = {{255, 255, 0}, {255, 255, 127}};
            for (int i = 0; i < 3; ++i) {
                pressed_face[i] = pressed[scheme - 7][i];
                hover_face[i] = hover[scheme - 7][i];
            }
            return this;
        }
    }
    const int32_t minimum_hover[3] = {50, 100, 150};
    for (int i = 0; i < 3; ++i) {
        // Pressed faces are 50 brighter, capped at 255. Hover faces are inverted but held above a
        // minimum, so light faces don't turn nearly black: scheme 2's 214, 211, 206 inverts to 41,
        // 44, 49 and becomes 50, 100, 150.
        pressed_face[i] = face[i] + 50 > 255 ? 255 : face[i] + 50;
        const int32_t h = 255 - face[i];
        hover_face[i] = h < minimum_hover[i] ? minimum_hover[i] : h;
        pressed_border[i] = border[i];
        hover_border[i] = 255 - border[i];
        pressed_text[i] = text_colour[i];
        hover_text[i] = 255 - text_colour[i];
    }
    return this;
}

// Turns the control into new_kind over the rectangle and returns it for chaining. Colours, the
// flags below, pictures and text start over, so text and flag changes must come after this call.
// Fields not named here, such as word_wrap, toggles and icon, keep their values.
GuiControl* GuiControl::gui_set_control(float ax1, float ay1, float ax2, float ay2, uint32_t new_kind) {
    x1 = ax1, y1 = ay1, x2 = ax2, y2 = ay2;
    // The clamp keeps the kKinds lookup inside the table.
    kind = new_kind > kGuiPanel ? kGuiPanel : new_kind;
    const KindSetup& k = kKinds[kind];
    gui_set_control_scheme(k.scheme);
    // Flags back to the constructor values, then the kind's own.
    visible = 1, hit_enabled = 1, hover_sensitive = 0, shows_pressed = 1, filled = 0, outlined = 0;
    bevelled = 0, centred = 1, left = 0, bold = 0, editable = 0;
    switch (kind) {
    case kGuiWindowBody: shows_pressed = 0, outlined = 1; break;
    case kGuiTitleBar:
        shows_pressed = 0, outlined = 1, left = 1, bold = 1;
        // Has to follow gui_set_control_scheme, which writes text_colour from the table.
        set4(text_colour, 255, 255, 255, 255);
        break;
    case kGuiCloseButton: case kGuiZoomButton: case kGuiUpArrow: case kGuiDownArrow: case kGuiLeftArrow:
    case kGuiRightArrow: case kGuiHThumb: case kGuiVThumb:
        filled = 1, bevelled = 1;
        break;
    case kGuiPushButton: case kGuiKnob: case kGuiCutCornerButton: case kGuiToggleButton:
        hover_sensitive = 1, bold = 1;
        break;
    case kGuiTextArea: filled = 1, outlined = 1, centred = 0; break;
    // With hit_enabled off, gui_control_hit returns false, so a click can reach what lies behind
    // the label.
    case kGuiLabel: hit_enabled = 0; break;
    case kGuiTrough: filled = 1, outlined = 1; break;
    case kGuiListArea: case kGuiComboField: case kGuiPanel: hit_enabled = 0, filled = 1, outlined = 1; break;
    case kGuiListItem: left = 1; break;
    case kGuiPicture: hit_enabled = 0, outlined = 1, bold = 1, centred = 0; break;
    case kGuiMenuPanel: hover_sensitive = 1; break;
    case kGuiTitleText: hit_enabled = 0, filled = 1, outlined = 1, left = 1, bold = 1; break;
    case kGuiMenuEntry: filled = 1, hover_sensitive = 1, centred = 0; break;
    case kGuiPad:
        // A pad starts at half its extents: one 0.6 wide gets offset_x 0.3.
        offset_x = (x2 - x1) * 0.5f;
        offset_y = (y2 - y1) * 0.5f;
        break;
    case kGuiTextEntry: filled = 1, outlined = 1, editable = 1; break;
    case kGuiHotSpot: hover_sensitive = 1; break;
    case kGuiGradientPanel: shows_pressed = 0, outlined = 1; break;
    default:
        // Corners and edges are tested as one range, so their constants must stay contiguous from
        // kGuiTopLeftCorner to kGuiTopEdge.
        if (kind >= kGuiTopLeftCorner && kind <= kGuiTopEdge) hover_sensitive = 1;
        break;
    }
    // Pictures of the previous kind go before the new ones are loaded. Shared ones survive
    // release(), so load() can hand the same handle back.
    release(picture);
    release(pressed_picture);
    picture = load(k.picture);
    pressed_picture = load(k.pressed_picture);
    delete[] text;
    text = nullptr;
    text_size = k.text_size;
    // The trailing parentheses zero the buffer, so it reads as an empty string until a text is
    // set. A size of 128 holds 127 characters and the terminator.
    if (text_size > 0) text = new char[static_cast<size_t>(text_size)]();
    return this;
}

// Ignores a null value and controls without a buffer; longer text is cut to text_size - 1
// characters. The value must not point into this control's own buffer, since snprintf does not
// allow overlap.
void GuiControl::gui_set_text(const char* value) {
    if (!text || !value) return;
    snprintf(text, static_cast<size_t>(text_size), "%s", value);
}

// The first flag set wins, so a control with both bold and font2 uses font 1. The result is a
// number that font_of() in the drawing code maps to a font.
int32_t GuiControl::gui_font() const {
    if (game_font) return 6;
    if (font3) return 3;
    if (font4) return 4;
    if (bold) return 1;
    if (font2) return 2;
    return 0;
}

// Thumbs slide along their own axis and list items scroll vertically. Other kinds use the offsets
// differently, as a pad position or a text shift, so their rectangle stays put. Drawing, hits and
// hover all go through here and therefore agree on where a control is.
void GuiControl::gui_shifted_rect(float& ax1, float& ay1, float& ax2, float& ay2) const {
    ax1 = x1, ay1 = y1, ax2 = x2, ay2 = y2;
    if (kind == kGuiHThumb) ax1 += offset_x, ax2 += offset_x;
    if (kind == kGuiVThumb || kind == kGuiListItem) ay1 += offset_y, ay2 += offset_y;
}

bool GuiControl::gui_control_hit(float x, float y) const {
    if (!hit_enabled || !visible) return false;
    float ax1, ay1, ax2, ay2;
    gui_shifted_rect(ax1, ay1, ax2, ay2);
    // The comparisons are strict, so a point on the edge shared by two neighbours hits neither,
    // and a rectangle without width is never hit.
    return ax1 < x && x < ax2 && ay1 < y && y < ay2;
}

// Tests a slightly larger rectangle than the hit test and ignores hit_enabled. It also has a side
// effect: over knobs, corners and edges it sets the cursor shape and flags the change.
bool GuiControl::gui_control_hover(float x, float y) const {
    if (!visible || !hover_sensitive) return false;
    float ax1, ay1, ax2, ay2;
    gui_shifted_rect(ax1, ay1, ax2, ay2);
    if (!(ax1 - 0.003125f <= x && x <= ax2 + 0.003125f && ay1 - 0.004166f <= y && y <= ay2 + 0.004166f)) return false;
    CursorShape shape;
    if (kind == kGuiKnob || (kind >= kGuiTopLeftCorner && kind <= kGuiBottomRightCorner)) {
        shape = CursorShape::size_all;
    } else if (kind == kGuiLeftEdge || kind == kGuiRightEdge) {
        shape = CursorShape::size_we;
    } else if (kind == kGuiBottomEdge || kind == kGuiTopEdge) {
        shape = CursorShape::size_ns;
    } else {
        return true;
    }
    set_cursor(shape);
    overlay().gui_cursor_changed = 1;
    return true;
}

// Möller-Trumbore test that keeps u and v scaled by det, so the one division waits until a hit is
// certain. Triangles facing away or parallel to the ray give a det below the threshold and are
// rejected. t is written only on a hit, in multiples of d, and is negative when the triangle lies
// behind o.
bool gui_ray_hits_triangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c, float& t) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = vec3_cross(d, e2);
    const float det = vec3_dot(e1, p);
    if (det < 0.00001f) return false;
    const Vec3 s = o - a;
    const float u = vec3_dot(s, p);
    if (u < 0 || u > det) return false;
    const Vec3 q = vec3_cross(s, e1);
    const float v = vec3_dot(d, q);
    if (v < 0 || u + v > det) return false;
    t = vec3_dot(e2, q) / det;
    return true;
}

bool GuiControl::gui_control_hit_ray(const Vec3& origin, const Vec3& direction, const Matrix& absolute,
                                     float& distance) const {
    if (!hit_enabled || !visible) return false;
    float ax1, ay1, ax2, ay2;
    gui_shifted_rect(ax1, ay1, ax2, ay2);
    const Vec3 p11 = vec3_transform_coord(Vec3{ax1, ay1, 0}, absolute);
    const Vec3 p12 = vec3_transform_coord(Vec3{ax1, ay2, 0}, absolute);
    const Vec3 p22 = vec3_transform_coord(Vec3{ax2, ay2, 0}, absolute);
    const Vec3 p21 = vec3_transform_coord(Vec3{ax2, ay1, 0}, absolute);
    // The rectangle is split along the p11 to p22 diagonal. Both triangles must keep the same
    // winding, since the test is one-sided: with an identity matrix, rays heading towards +z pass
    // and those towards -z do not.
    return gui_ray_hits_triangle(origin, direction, p11, p12, p22, distance) ||
           gui_ray_hits_triangle(origin, direction, p22, p21, p11, distance);
}
