// The line array the marine devices share, their case and the own position they measure from.
#include <algorithm>

#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "cockpit/marine_local.h"
#include "scene/gui/gui.h"

namespace {
OverlayVertex g_scratch[kMarineScratchVertices];
}  // namespace

OverlayVertex* marine_scratch_vertices() { return g_scratch; }

void marine_draw_lines(Overlay2D& o, int vertices) {
    const int n = std::min(vertices, kMarineScratchVertices) / 2;
    if (!o.device || n <= 0) return;
    o.device->set_fvf(kOverlayVertexFormat);
    (void)o.device->draw_primitive_up(prim_line_list, static_cast<uint32_t>(n), g_scratch, sizeof(OverlayVertex));
}

void marine_build_case(GuiWindow& w, const char* title, float left, float bottom) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(left, bottom, 0.73f, 0.77f, kGuiDialog);
    if (GuiControl* body = w.gui_find_control(kGuiWindowBody)) body->gui_control_set_colour(63, 63, 63, 191);
    if (GuiControl* bar = w.gui_find_control(kGuiTitleBar)) bar->gui_control_set_colour(127, 127, 127, 255);
    w.gui_set_title(title);
}

Vec3 own_position() {
    const SceneView s = scene_view();
    if (s.current_vehicle)
        if (const VehicleReadout* r = s.current_vehicle->vehicle_readout()) return r->position;
    return s.camera_position;
}
