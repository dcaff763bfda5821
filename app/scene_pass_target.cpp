// Binding a render-to-texture target for one pass and putting the device's
// own target back afterwards, and the matrices of the top-down views.
#include "app/app.h"
#include "app/pass_target.h"
#include "app/scene_passes.h"

bool pass_target_begin(RenderDevice* device, PassTarget& pass, const Surface& target, const Surface& depth) {
    if (!device) return false;
    pass.saved_target = device->render_target(0);
    pass.saved_depth = device->depth_stencil();
    pass.saved_viewport = device->viewport();
    pass.began_scene = false;
    if (!device->set_render_target(0, target) || !device->set_depth_stencil(depth)) {
        log_failure("setting the pass render target");
        (void)device->set_render_target(0, pass.saved_target);
        (void)device->set_depth_stencil(pass.saved_depth);
        device->set_viewport(pass.saved_viewport);
        return false;
    }
    // A pass asked for inside the main pass draws within its scene.
    pass.began_scene = device->begin_scene();
    return true;
}

void pass_target_end(RenderDevice* device, PassTarget& pass) {
    if (!device) return;
    if (pass.began_scene) (void)device->end_scene();
    pass.began_scene = false;
    (void)device->set_render_target(0, pass.saved_target);
    (void)device->set_depth_stencil(pass.saved_depth);
    device->set_viewport(pass.saved_viewport);
}

Matrix top_down_view(float x, float y, float z, float heading) {
    return matrix_translation(-x, -y, -z) * matrix_rotation_y(-heading) * matrix_rotation_x(-kPi / 2);
}

Matrix top_down_projection(float half_width, float depth_scale) {
    return matrix_scaling(1.0f / half_width, 1.0f / half_width, depth_scale);
}
