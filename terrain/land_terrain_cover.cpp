// The main pass's terrain under opaque ground decals: the depth of the near
// patch quarters the decals lie on is laid first, the pixels the decals will
// paint are marked in the stencil, and those quarters' shaded draws leave the
// marked pixels out (the other quarters are drawn as ever). The driver tests
// the depth and stencil before the terrain's pixel program runs, so the ground
// that the runway and its kin hide is never shaded. The depth left behind and
// every pixel of the picture are those of the terrain drawn in full: a marked
// pixel that another quarter hides from the decal gets that quarter's colour,
// as that quarter is drawn without the stencil test.
#include <cstdint>

#include "app/app.h"
#include "app/frame_stencil.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "scene/visual_node.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

constexpr uint32_t kCoverBit = 1;
constexpr int kMaxCovers = Terrain::kMaxCovers;

// The stencil and colour states the covered pass changes, put back after it; the
// stencil's eight first, as the marks' clearing keeps those alone.
constexpr uint32_t kSavedStates[] = {rs_stencilenable, rs_stencilfail,  rs_stencilzfail,      rs_stencilpass,
                                     rs_stencilfunc,   rs_stencilref,   rs_stencilmask,       rs_stencilwritemask,
                                     rs_colorwriteenable};
static_assert(kSavedStates[7] == rs_stencilwritemask, "LandCoverMarksClearing keeps the first eight states");
constexpr int kSavedCount = int(sizeof kSavedStates / sizeof kSavedStates[0]);

// The decals land_render draws next with the shaded programs and an opaque
// texture, each of which paints its pixels whatever lay under them. None when
// something among the ground visuals could show the ground through a decal's
// pixels: a visual with depth writes or with children of its own (drawn before
// a decal, in front of it, it would keep the decal off pixels the terrain left
// out), or a frame that is not a visual.
int opaque_decals(LandObject& land, VisualNode* (&out)[kMaxCovers]) {
    SceneFrame* parent = land.visuals_frame;
    if (!parent) return 0;
    const SceneProxy& p = scene_proxy();
    int n = 0;
    for (int32_t i = 0; i < parent->child_count; ++i) {
        SceneFrame* c = parent->children[i];
        if (!c || !c->visible) continue;
        if (c->type != kFrameVisual || c->child_count > 0) return 0;
        auto* v = static_cast<VisualNode*>(c);
        if (v->depth_write) return 0;
        if (c->camera_distance - c->radius >= p.shader_range || !c->scene_frame_in_frustum(c)) continue;
        if (!v->visual_node_covers_opaquely()) continue;
        if (n == kMaxCovers) return n;
        out[n++] = v;
    }
    return n;
}

}  // namespace

bool land_render_terrain_covered(LandObject& land) {
    const App& a = app();
    RenderDevice* d = a.device.get();
    Terrain& terrain = land.terrain;
    // The decals are drawn shaded only with the object shadows; the stencil exists only with can_shadow_volume.
    if (!d || !a.object_shadow_pass || !a.dense_pass || !a.can_shadow_volume || !terrain.depth_pixel_program ||
        !terrain.depth_vertex_program)
        return false;
    VisualNode* covers[kMaxCovers];
    const int n = opaque_decals(land, covers);
    if (n == 0) return false;

    // The ground each decal lies on: its box seen from above.
    for (int i = 0; i < n; ++i)
        terrain.cover_footprints[i] = cover_footprint(covers[i]->box_min, covers[i]->box_max, covers[i]->world);
    terrain.cover_count = n;
    uint32_t saved[kSavedCount];
    for (int i = 0; i < kSavedCount; ++i) saved[i] = d->render_state(kSavedStates[i]);
    d->set_render_state(rs_stencilwritemask, 0xFFFFFFFFu);
    if (!frame_stencil_take_clear()) d->clear(clear_stencil, 0, 1.0f, 0);

    // The covered patches' depth, as their shaded draws leave it.
    d->set_render_state(rs_colorwriteenable, 0);
    terrain.terrain_render_depth();

    // The pixels the decals will paint: those their shaded draw passes.
    d->set_render_state(rs_stencilenable, 1);
    d->set_render_state(rs_stencilfunc, cmp_always);
    d->set_render_state(rs_stencilref, kCoverBit);
    d->set_render_state(rs_stencilmask, 0xFFFFFFFFu);
    d->set_render_state(rs_stencilfail, stencilop_keep);
    d->set_render_state(rs_stencilzfail, stencilop_keep);
    d->set_render_state(rs_stencilpass, stencilop_replace);
    for (int i = 0; i < n; ++i) covers[i]->visual_node_render_cover(kLandDepthPixelProgram);

    // The shaded terrain, the covered patches outside the marks. No stencil writes: the
    // driver can then test before the pixel program even where the program may discard.
    d->set_render_state(rs_colorwriteenable, saved[kSavedCount - 1]);
    d->set_render_state(rs_stencilfunc, cmp_notequal);
    d->set_render_state(rs_stencilmask, kCoverBit);
    d->set_render_state(rs_stencilpass, stencilop_keep);
    d->set_render_state(rs_stencilwritemask, 0);
    terrain.terrain_render(true);

    terrain.cover_count = 0;
    // The marks stay until the decals' own draws clear them (the vehicles' shadows need
    // the stencil clear): a second clear of the stencil alone would read and write every
    // pixel of the depth buffer it shares.
    terrain.cover_marks_left = true;
    for (int i = 0; i < kSavedCount; ++i) d->set_render_state(kSavedStates[i], saved[i]);
    return true;
}

// Each decal that marked its pixels draws them again shaded right after the
// terrain, through the same vertex program and triangles: its draw meets every
// mark, and clears it whether its depth test passes there or not.
LandCoverMarksClearing::LandCoverMarksClearing(RenderDevice* device, Terrain& terrain) {
    if (!device || !terrain.cover_marks_left) return;
    terrain.cover_marks_left = false;
    device_ = device;
    for (int i = 0; i < kStates; ++i) saved_[i] = device->render_state(kSavedStates[i]);
    device->set_render_state(rs_stencilenable, 1);
    device->set_render_state(rs_stencilfunc, cmp_always);
    device->set_render_state(rs_stencilref, 0);
    device->set_render_state(rs_stencilmask, 0xFFFFFFFFu);
    device->set_render_state(rs_stencilfail, stencilop_zero);
    device->set_render_state(rs_stencilzfail, stencilop_zero);
    device->set_render_state(rs_stencilpass, stencilop_zero);
    device->set_render_state(rs_stencilwritemask, kCoverBit);
}

LandCoverMarksClearing::~LandCoverMarksClearing() {
    if (!device_) return;
    for (int i = 0; i < kStates; ++i) device_->set_render_state(kSavedStates[i], saved_[i]);
}
