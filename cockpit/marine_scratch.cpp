// The line drawing the marine devices share, their case and the own position they measure from.
#include <algorithm>

#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "cockpit/marine_local.h"
#include "scene/gui/gui.h"

// Draws line lists for the marine devices, resets a window to a grey case with a title, and gives
// the point distances are measured from: the current vehicle's readout position, or the camera
// when there is no vehicle or it has no readout.
void marine_draw_lines(Overlay2D& o, const OverlayVertex* lines, int vertices) {
    // Two vertices make a line, so an odd last vertex is dropped: 7 give 3 lines. Vertices past
    // the scratch capacity are left out.
    const int n = std::min(vertices, kMarineScratchVertices) / 2;
    if (!o.device || !lines || n <= 0) return;
    o.device->set_fvf(kOverlayVertexFormat);
    (void)o.device->draw_primitive_up(prim_line_list, static_cast<uint32_t>(n), lines, sizeof(OverlayVertex));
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
