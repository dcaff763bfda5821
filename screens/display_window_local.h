// What the windows a cockpit display opens share: the dark frame with its
// grey title bar, the push buttons on the key face, and a line list gathered
// and drawn in one call.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/render_device.h"
#include "scene/gui/overlay.h"

class GuiControl;
class GuiWindow;

/// Clears the window and builds it as a dialog frame over (x1, y1, x2, y2),
/// window units, with its title, the body (63, 63, 63, alpha 191) and the
/// title bar (127, 127, 127).
void display_build_frame(GuiWindow& w, float x1, float y1, float x2, float y2, const char* title);
/// Appends a push button with its caption on the key face picture.
GuiControl* display_add_key(GuiWindow& w, float x1, float y1, float x2, float y2, const char* caption);

/// Lines of one colour each end, drawn as one line list when flushed or full.
template <int Vertices>
struct DisplayLineBatch {
    OverlayVertex v[Vertices];
    int n = 0;
    void line(float x1, float y1, uint32_t c1, float x2, float y2, uint32_t c2) {
        if (n + 2 > Vertices) flush();
        v[n++] = {x1, y1, 0, c1};
        v[n++] = {x2, y2, 0, c2};
    }
    /// Closed polygon of `segments` lines through (cx + k r cos a, cy + r sin a).
    void ellipse(float cx, float cy, float r, uint32_t c, int segments, float k) {
        const float step = 6.2831853f / float(segments);
        for (int i = 0; i < segments; ++i) {
            const float a0 = float(i) * step, a1 = a0 + step;
            line(cx + k * r * std::cos(a0), cy + r * std::sin(a0), c, cx + k * r * std::cos(a1), cy + r * std::sin(a1), c);
        }
    }
    void flush() {
        RenderDevice* d = overlay().device;
        if (d && n >= 2) {
            d->set_fvf(kOverlayVertexFormat);
            (void)d->draw_primitive_up(prim_line_list, static_cast<uint32_t>(n / 2), v, sizeof(OverlayVertex));
        }
        n = 0;
    }
};

/// Filled rectangles, drawn as one triangle list when flushed or full.
template <int Vertices>
struct DisplayFillBatch {
    OverlayVertex v[Vertices];
    int n = 0;
    void rect(float x1, float y1, float x2, float y2, uint32_t c) {
        if (n + 6 > Vertices) flush();
        const OverlayVertex a{x1, y1, 0, c}, b{x2, y1, 0, c}, d{x2, y2, 0, c}, e{x1, y2, 0, c};
        v[n++] = a, v[n++] = b, v[n++] = d;
        v[n++] = a, v[n++] = d, v[n++] = e;
    }
    void flush() {
        RenderDevice* d = overlay().device;
        if (d && n >= 3) {
            d->set_fvf(kOverlayVertexFormat);
            (void)d->draw_primitive_up(prim_triangle_list, static_cast<uint32_t>(n / 3), v, sizeof(OverlayVertex));
        }
        n = 0;
    }
};
