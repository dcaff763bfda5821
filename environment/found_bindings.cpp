// The textures and world transform kept across a pass drawn after the land.
#include "environment/environment_local.h"

void FoundBindings::keep(const RenderDevice& d) {
    for (uint32_t i = 0; i < render_max_texture_stages; ++i) textures[i] = d.texture(i);
    world = d.transform(transform_world);
}

void FoundBindings::put_back(RenderDevice& d) const {
    for (uint32_t i = 0; i < render_max_texture_stages; ++i) d.set_texture(i, textures[i]);
    d.set_transform(transform_world, world);
}
