// fuzz-links: objects scene app platform
// Weapon files on hostile text: every number stays finite, the kind flags
// agree with the values, the defaults that depend on the kind are set, the
// bump texture's name ends within its field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "objects/weapons_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WeaponMount w;
    weapon_file_parse(w, reinterpret_cast<const char*>(data), size);
    const float values[] = {w.mass, w.cross_section, w.cd0, w.thrust, w.burn_time, w.time_max, w.launch_vel,
                            w.launch_offset.x, w.launch_offset.y, w.launch_offset.z, w.turret_offset.x,
                            w.turret_offset.y, w.turret_offset.z, w.barrel_offset.x, w.barrel_offset.y,
                            w.barrel_offset.z, w.beta_base, w.gama_base, w.beta_base_min, w.beta_base_max,
                            w.gama_base_min, w.gama_base_max, w.max_engage, w.reload_time, w.scale, w.barrel_fps,
                            w.salvo_rate, w.salvo_size, w.damage, w.reflect, w.bump};
    for (float v : values)
        if (!std::isfinite(v)) std::abort();
    if (w.gun != (w.salvo_rate > 0) || w.max_rounds == 0 || w.reload_time == 0 || w.damage < 0 ||
        !std::memchr(w.bump_name, 0, sizeof w.bump_name))
        std::abort();
    const int32_t interval = weapon_round_interval_ms(w.salvo_rate);
    if (interval < 1) std::abort();
    return 0;
}
