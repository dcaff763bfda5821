// The device state of a picture of one node, set for the picture and put
// back afterwards.
#include "app/picture_state.h"

#include "app/app.h"
#include "app/scene_proxy.h"

namespace {

// Render states a picture changes, kept to be put back.
constexpr uint32_t kStates[] = {rs_lighting, rs_ambient, rs_alphablendenable, rs_alphatestenable, rs_fogenable,
                                rs_zenable,  rs_zwriteenable, rs_clipplaneenable, rs_stencilenable};
static_assert(sizeof kStates / sizeof kStates[0] == 9);

}  // namespace

Light preview_light() {
    Light l;
    l.type = light_directional;
    l.diffuse = {1, 1, 1, 0};
    l.specular = {0, 0, 0, 0};
    l.ambient = {0.35f, 0.35f, 0.35f, 0};
    l.direction = {0, 0, 1};
    l.range = 1000;
    return l;
}

PictureState::PictureState(RenderDevice& d, const Matrix& view, const Matrix& projection, bool depth,
                           const Light* light0)
    : device_(d), view_(d.transform(transform_view)), projection_(d.transform(transform_projection)),
      // Every frame of the model counts as visible, and every subset draws.
      render_all_(app().render_all, 1), filter_(scene_proxy().subset_filter, 0) {
    for (size_t i = 0; i < kSavedStates; ++i) states_[i] = d.render_state(kStates[i]);
    d.set_transform(transform_view, view);
    d.set_transform(transform_projection, projection);
    d.set_render_state(rs_lighting, 1);
    // Every drawn pixel must differ from the cleared 0.
    d.set_render_state(rs_ambient, 0xFFFFFFFFu);
    d.set_render_state(rs_alphablendenable, 0);
    d.set_render_state(rs_alphatestenable, 0);
    d.set_render_state(rs_fogenable, 0);
    d.set_render_state(rs_stencilenable, 0);
    d.set_render_state(rs_zenable, depth ? zb_true : zb_false);
    d.set_render_state(rs_zwriteenable, depth ? 1 : 0);
    if (light0) {
        light_set_ = d.get_light(0, light_);
        light_was_enabled_ = d.light_enabled(0);
        d.set_light(0, *light0);
        d.light_enable(0, true);
    }
}

PictureState::~PictureState() {
    for (size_t i = 0; i < kSavedStates; ++i) device_.set_render_state(kStates[i], states_[i]);
    device_.set_transform(transform_view, view_);
    device_.set_transform(transform_projection, projection_);
    if (light_set_) {
        device_.set_light(0, light_);
        device_.light_enable(0, light_was_enabled_);
    }
}
