// The effect links of the running program and the part of them that the
// application core answers itself.
#include "app/effects.h"
#include "app/scene_passes.h"

EffectLinks& effect_links() {
    static EffectLinks links;
    return links;
}

void install_effect_links() {
    // A disabled object must leave the local height texture, or vehicles and
    // the camera would still stand on it.
    effect_links().rerun_height_pass = scene_render_height_texture;
}
