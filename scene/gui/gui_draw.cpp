// Drawing: the GUI pass, windows with their fades and controls by kind.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/gui_local.h"
#include "scene/gui/overlay.h"

namespace {

// Draws the GUI as one pass over the window tree. gui_render sets the device state, draws the HUD
// parts under a menu bar, starts at the root window and puts the state back. Each window brings
// its matrices up to date, advances its fade, draws its controls, then its open children, then its
// hook and pads. Text is collected per font and flushed before the children, so that child windows
// cover it. The overlay carries the current draw alpha from window to window.
constexpr float kTwoPi = 6.2831853f;
// Batches are flushed in this order, so font 1 is drawn first; 6 is the game font.
constexpr int kBatchOrder[7] = {1, 2, 0, 3, 4, 5, 6};

// Length of a row's first three elements, which is how much the matrix stretches that axis.
float row_length(const Matrix& m, int row) {
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

// Clamps before the casts, because a negative int would turn into a huge unsigned value.
uint32_t argb(const int32_t* rgb, int32_t a) {
    return color_argb(static_cast<uint32_t>(std::clamp(a, 0, 255)), static_cast<uint32_t>(std::clamp(rgb[0], 0, 255)),
                      static_cast<uint32_t>(std::clamp(rgb[1], 0, 255)),
                      static_cast<uint32_t>(std::clamp(rgb[2], 0, 255)));
}

BitmapFont* font_of(int32_t n) {
    Overlay2D& o = overlay();
    if (n == 6) return o.game_font;
    return n >= 0 && n < kOverlayFontCount ? o.fonts[n] : nullptr;
}

void draw_check_mark(float x1, float y1, float x2, float y2, uint32_t colour) {
    overlay().overlay_fill_chevron(x1, y1, x2, y2, colour);
}

void draw_text(GuiControl& c, float x1, float y1, float x2, float y2, uint32_t colour, bool shown, float sx,
               float sy, bool batched) {
    BitmapFont* font = font_of(c.gui_font());
    if (!font || !font->device || !font->texture) return;
    const char* text = c.text;
    // Room for a full entry text, the caret and the terminator.
    char with_caret[kGuiTextEntrySize + 2];
    uint32_t flags = 0;
    float ox = 0, oy = 0;
    if (c.editable && shown) {
        // Drawing drives the blink: the timer falls from 1 to 0 and restarts, and the caret shows
        // in the lower half. At 0.01 with a frame of 0.02 it goes below zero, returns to 1 and
        // hides the caret for the next half second.
        c.caret_time -= scene_proxy().frame_time;
        if (c.caret_time < 0) c.caret_time = 1.0f;
        if (c.caret_time >= 0 && c.caret_time <= 0.5f) {
            snprintf(with_caret, sizeof with_caret, "%s_", c.text);
            text = with_caret;
        }
        // Only an entry being edited takes this branch. At rest it falls through to the alignment
        // flags like other controls.
        flags = kFontWrap, ox = 0.04f, oy = (y2 - y1) - 0.08f;
    } else if (c.multi_line) {
        // Words stay whole; a word longer than the line breaks at the edge.
        flags = kFontWordWrap, ox = 0.02f, oy = (y2 - y1) - 0.08f;
    } else if (c.left) {
        flags = kFontCentredVertically;
        x1 += 0.02f;
    } else if (c.centred) {
        flags = kFontCentred;
    } else {
        // The control's offsets shift the text here, which lets it scroll inside a fixed
        // rectangle.
        ox = c.offset_x + 0.02f, oy = (y2 - y1) + c.offset_y - 0.08f;
        // Wrapped lines keep the margins the text view's layout leaves (0.06 in all).
        if (c.word_wrap) flags = kFontWordWrap, x2 -= 0.04f;
    }
    if (batched) font->bitmap_font_draw_text_3d(x1, y1, x2, y2, text, flags, ox, oy, sx, sy, colour);
    else font->bitmap_font_draw_text(x1, y1, x2, y2, text, flags, ox, oy, sx, sy, colour);
}

}  // namespace

// Paints from back to front: the kind's backdrop, fill, picture, outline, bevel, marks and text.
// Pressed colours win over hover colours, and hover over normal ones.
void gui_draw_control(GuiControl& c, bool pressed, bool hovered, float sx, float sy, bool batched) {
    if (!c.visible) return;
    Overlay2D& o = overlay();
    // The window's draw alpha caps the face alpha: a face of 225 in a window faded to 100 is drawn
    // at 100. Border and text keep their own alpha.
    const int32_t face_alpha = std::min(c.face[3], static_cast<int32_t>(o.gui_draw_alpha));
    // A toggle that is on looks the same as a pressed control, but only if shows_pressed allows
    // it.
    const bool shown = (pressed || (c.toggles && c.on)) && c.shows_pressed;
    const TextureHandle pic = shown && c.pressed_picture ? c.pressed_picture : c.picture;
    const int32_t* face = shown ? c.pressed_face : hovered ? c.hover_face : c.face;
    const int32_t* border = shown ? c.pressed_border : hovered ? c.hover_border : c.border;
    const int32_t* text = shown ? c.pressed_text : hovered ? c.hover_text : c.text_colour;
    const uint32_t face_c = argb(face, face_alpha), border_c = argb(border, c.border[3]);
    const uint32_t text_c = argb(text, c.text_colour[3]);
    float x1, y1, x2, y2;
    c.gui_shifted_rect(x1, y1, x2, y2);
    const float w = x2 - x1, h = y2 - y1;

    if (c.kind == kGuiCheckBox) {
        // The box sits at the right end, 0.06 wide: with x2 at 1.0 it runs from 0.93 to 0.99. The
        // tick further down repeats these numbers, so change them together.
        o.overlay_fill_rect(x2 - 0.07f, y1 + 0.02f, x2 - 0.01f, y2 - 0.02f, argb(face, c.text_colour[3]));
        o.overlay_draw_bevel(x2 - 0.07f, y1 + 0.02f, x2 - 0.01f, y2 - 0.02f, false, 0xFFD4D0C8, 0xFF000000);
    } else if (c.kind == kGuiCutCornerButton) {
        const uint32_t top = shown ? 0xFF000000 : hovered ? 0xFFFF4000 : 0xFFFF8000;
        const uint32_t bottom = shown ? 0xFFFF0000 : 0xFF000000;
        o.overlay_draw_bevel_box(x1, y1, x2, y2, bottom, top, 0xFF000000);
    } else if (c.kind == kGuiGradientPanel) {
        o.overlay_fill_rect_gradient(x1, y1, x2, y2, color_argb(64, 127, 191, 255), 0xFFFFFFFF);
    }
    if (c.filled) o.overlay_fill_rect(x1, y1, x2, y2, face_c);
    if (pic) {
        if (c.kind == kGuiKnob) {
            // Half the width times the square root of 2 is the distance from centre to corner of a
            // square. offset_x counts turns: 0 gives an eighth of a turn, and 0.25 takes a quarter
            // turn off that.
            const float half = w / 2;
            o.overlay_draw_rotated_textured_quad((x1 + x2) / 2, (y1 + y2) / 2, half * 1.4142135f,
                                                 0.7853982f - kTwoPi * c.offset_x, face_c, pic);
        } else if (c.point_sampled && o.device) {
            // Sampler state stays on the device, so linear filtering is put back right after the
            // quad; otherwise later pictures would be point sampled too.
            o.device->set_sampler_state(0, samp_magfilter, texf_point);
            o.device->set_sampler_state(0, samp_minfilter, texf_point);
            o.overlay_draw_textured_quad(x1, y1, x2, y2, 0, 0.999f, 0.999f, 0, face_c, pic);
            o.device->set_sampler_state(0, samp_magfilter, texf_linear);
            o.device->set_sampler_state(0, samp_minfilter, texf_linear);
        } else {
            o.overlay_draw_picture(x1, y1, x2, y2, face_c, pic);
            // The icon goes over the right end of the picture, three quarters as wide as the
            // control is high. It needs a main picture to appear at all.
            if (c.icon) o.overlay_draw_picture(x2 - 0.75f * h, y1, x2, y2, face_c, c.icon);
        }
    }
    if (c.outlined) o.overlay_draw_rect(x1, y1, x2, y2, border_c);
    if (c.bevelled) o.overlay_draw_bevel(x1, y1, x2, y2, shown, 0xFF000000, 0xFFFFFFFF);
    // These arrows keep the normal border colour even while the control is hovered or pressed.
    const uint32_t normal_border = argb(c.border, c.border[3]);
    if (c.right_arrow) o.overlay_fill_arrow_right(x1, y1, x2, y2, normal_border, false);
    if (c.left_arrow) o.overlay_fill_arrow_left(x1, y1, x2, y2, normal_border, false);
    switch (c.kind) {
    case kGuiCloseButton: o.overlay_fill_cross_mark(x1 + 0.01f, y1 + 0.0125f, x2 - 0.01f, y2 - 0.0125f, border_c); break;
    case kGuiZoomButton: {
        const float stripe = 0.004166f;
        // When on, the button shows two overlapping frames, the second shifted right and up; when
        // off, a single one. The stripe thickens the frame's y2 edge like a small title bar.
        if (c.on) {
            o.overlay_draw_rect(x1 + 0.01f, y1 + 0.0125f, x2 - 0.02f, y2 - 0.025f, border_c);
            o.overlay_fill_rect(x1 + 0.01f, y2 - 0.025f - stripe, x2 - 0.02f, y2 - 0.025f, border_c);
            o.overlay_draw_rect(x1 + 0.02f, y1 + 0.025f, x2 - 0.01f, y2 - 0.0125f, border_c);
        } else {
            o.overlay_draw_rect(x1 + 0.01f, y1 + 0.0125f, x2 - 0.01f, y2 - 0.0125f, border_c);
        }
        o.overlay_fill_rect(x1 + (c.on ? 0.02f : 0.01f), y2 - 0.0125f - stripe, x2 - 0.01f, y2 - 0.0125f, border_c);
        break;
    }
    case kGuiUpArrow: case kGuiDownArrow: case kGuiLeftArrow: case kGuiRightArrow: {
        // The arrow takes the middle 30% of the width and the middle half of the height: a button
        // 0.048 by 0.08 gets one of 0.0144 by 0.04.
        const float ax1 = x1 + 0.35f * w, ay1 = y1 + 0.25f * h, ax2 = x2 - 0.35f * w, ay2 = y2 - 0.25f * h;
        if (c.kind == kGuiUpArrow) o.overlay_fill_arrow(ax1, ay1, ax2, ay2, text_c, false);
        if (c.kind == kGuiDownArrow) o.overlay_fill_arrow_down(ax1, ay1, ax2, ay2, text_c, false);
        if (c.kind == kGuiLeftArrow) o.overlay_fill_arrow_left(ax1, ay1, ax2, ay2, text_c, false);
        if (c.kind == kGuiRightArrow) o.overlay_fill_arrow_right(ax1, ay1, ax2, ay2, text_c, false);
        break;
    }
    case kGuiCheckBox:
        if (c.on) draw_check_mark(x2 - 0.07f, y1 + 0.02f, x2 - 0.01f, y2 - 0.02f, border_c);
        break;
    case kGuiListItem:
        if (shown) {
            draw_check_mark(x2 - 0.07f, y1 + 0.02f, x2 - 0.01f, y2 - 0.02f, border_c);
            o.overlay_draw_rect(x1 + 0.003125f, y1 + 0.004166f, x2 - 0.003125f, y2 - 0.004166f, border_c);
        }
        break;
    case kGuiMenuEntry:
        if (c.on) draw_check_mark(x2 - 0.07f, y1 + 0.02f, x2 - 0.01f, y2 - 0.02f, border_c);
        break;
    case kGuiPad: o.overlay_draw_cross_lines(x1, y1, x2, y2, c.offset_x, c.offset_y, border_c); break;
    default: break;
    }
    if (c.text) draw_text(c, x1, y1, x2, y2, text_c, shown, sx, sy, batched);
}

// Recomputes the cached matrices only when dirty. The parent's absolute matrix must already be
// current, which is why gui_draw_window updates the parent first. Children are just marked, and
// catch up when they are drawn or updated themselves.
void GuiWindow::gui_update_matrices() {
    if (!dirty) return;
    absolute = parent ? placement * parent->absolute : placement;
    // A matrix that cannot be inverted, such as one scaled to zero, leaves a default Matrix in
    // place of the inverse.
    if (!matrix_inverse(inverse_view, absolute * gui_view_matrix())) inverse_view = Matrix();
    if (!matrix_inverse(inverse_absolute, absolute)) inverse_absolute = Matrix();
    const Overlay2D& o = overlay();
    const float rx = row_length(absolute, 0), ry = row_length(absolute, 1);
    // Dividing by the window's own stretch cancels it out, so text keeps its size: a window scaled
    // by 2 halves the text scale. A zero-length row uses 1 to avoid the division.
    text_scale_x = rx > 0 ? o.gui_scale_x / rx : 1.0f;
    text_scale_y = ry > 0 ? o.gui_scale_y / ry : 1.0f;
    for (int32_t i = 0; i < child_count; ++i) children[i]->dirty = 1;
    dirty = 0;
}

void GuiWindow::gui_draw_window() {
    GuiWalk walk;
    Overlay2D& o = overlay();
    // A parent dirtied after this window was computed passes it on here.
    if (parent && parent->dirty) parent->gui_update_matrices();
    gui_update_matrices();
    const float dt = scene_proxy().frame_time;
    if (auto_fade) {
        // A hovered or pressed control restarts the fade. The window stays opaque for one second
        // and fades during the next: at 1.5 seconds alpha is 127.5. Past 2 seconds the return
        // skips its children as well.
        if (hovered_control || pressed_control) fade_time = 0;
        else fade_time = std::min(fade_time + dt, 5.0f);
        alpha = 255.0f * std::clamp(2.0f - fade_time, 0.0f, 1.0f);
        if (fade_time > 2.0f) return;
    } else if (fade_in) {
        // Adds 255 per second, so a window starting at 0 is opaque after one second.
        alpha = std::min(alpha + 255.0f * dt, 255.0f);
    }
    RenderDevice* dev = o.device;
    if (dev) dev->set_transform(transform_world, absolute);
    o.overlay_update_scale();
    // The draw alpha is shared overlay state. A window without own_alpha draws with whatever value
    // was set last.
    if (own_alpha) {
        o.gui_draw_alpha = alpha;
        o.gui_draw_color = color_argb(static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)), 255, 255, 255);
    }
    if (dev) dev->set_texture(0, {});
    // Text views draw their text at once; other windows collect it per font between begin and
    // flush.
    const bool batched = kind != kGuiTextView;
    if (batched)
        for (int f : kBatchOrder)
            if (BitmapFont* font = font_of(f)) font->bitmap_font_begin();
    for (int32_t i = 1; i <= control_count; ++i) {
        // pressed_control, selected_control and hovered_control count from 1, with 0 for none,
        // hence the i - 1 here.
        GuiControl* c = controls[i - 1];
        // Pads wait for the last loop, so they end up above the children and anything the draw
        // hook paints.
        if (batched && c->kind == kGuiPad) continue;
        gui_draw_control(*c, i == pressed_control || i == selected_control, i == hovered_control, text_scale_x,
                         text_scale_y, batched);
    }
    // Must come before the children are drawn, or this window's text would appear on top of them.
    if (batched)
        for (int f : kBatchOrder)
            if (BitmapFont* font = font_of(f); font && font->device && font->texture) font->bitmap_font_flush();
    for (int32_t i = 1; i <= child_count; ++i) {
        GuiWindow* child = gui_child_at(i);
        if (child->open) child->gui_draw_window();
    }
    // Each child has set its own world transform, so this window's is put back before the hook and
    // the pads draw.
    if (dev) dev->set_transform(transform_world, absolute);
    o.overlay_update_scale();
    if (draw_hook) gui_send(kGuiDrawHook);
    for (int32_t i = 1; i <= control_count; ++i) {
        GuiControl* c = controls[i - 1];
        if (c->kind == kGuiPad)
            gui_draw_control(*c, i == pressed_control || i == selected_control, i == hovered_control, text_scale_x,
                             text_scale_y, true);
    }
}

// Does nothing while the root is closed or when the scene cannot begin. Without a device the
// windows are still walked, so matrices and fades keep advancing.
void gui_render() {
    GuiWindow& root = gui_root();
    if (!root.open) return;
    GuiWalk walk;
    Overlay2D& o = overlay();
    RenderDevice* dev = o.device;
    App& a = app();
    if (dev) {
        if (!dev->begin_scene()) return;
        // The GUI is drawn solid even in wireframe mode, and the wireframe fill returns after the
        // scene has ended.
        if (a.wireframe) dev->set_render_state(rs_fillmode, fill_solid);
        dev->set_render_state(rs_cullmode, cull_none);
        dev->set_render_state(rs_zenable, zb_false);
        dev->set_render_state(rs_lighting, 0);
        dev->set_render_state(rs_fogenable, 0);
        if (a.use_mipmaps)
            for (uint32_t s = 0; s < 2; ++s) dev->set_sampler_state(s, samp_mipfilter, texf_none);
        Material white;
        white.diffuse = {1, 1, 1, 1};
        white.ambient = {1, 1, 1, 1};
        dev->set_material(white);
        dev->set_texture(0, {});
        dev->set_transform(transform_view, gui_view_matrix());
        dev->set_transform(transform_projection, Matrix());
        dev->set_transform(transform_world, Matrix());
    }
    o.overlay_update_scale();
    // The HUD parts go first so that windows cover them, and only when the root is a menu bar.
    if (root.kind == kGuiMenuBar) {
        FlightHud& hud = flight_hud();
        if (a.see_g_effect) hud.hud_draw_engine_gauge();
        if (a.see_controls) hud.hud_draw_replay_bar();
        hud.hud_draw_status_line();
        hud.status_line_draw(root);
    }
    root.gui_draw_window();
    if (!dev) return;
    // These states are set to fixed values rather than to saved ones, so code that had depth
    // testing, lighting or fog off before this pass must switch it off again.
    dev->set_render_state(rs_cullmode, static_cast<uint32_t>(a.cull_mode));
    dev->set_render_state(rs_zenable, zb_true);
    dev->set_render_state(rs_lighting, 1);
    dev->set_render_state(rs_fogenable, 1);
    if (a.use_mipmaps)
        for (uint32_t s = 0; s < 2; ++s) dev->set_sampler_state(s, samp_mipfilter, texf_linear);
    (void)dev->end_scene();
    if (a.wireframe) dev->set_render_state(rs_fillmode, fill_wireframe);
}
