/*
 * Turns the caps of the device, or of the adapter while there is no device, into the limits and
 * yes/no flags kept in App, and writes them to the log as one block. The shadow volume flag is not
 * worked out here: fill_present_parameters sets it, so that must have run before for the log to be
 * right.
 */
#include "app/app.h"

#include <cstring>

namespace {
const char* can(uint8_t flag) { return flag ? "Can do" : "Cant do"; }
}  // namespace

void App::log_device_caps() {
    // Reset first, so that without a device and an adapter the fields come from default caps and
    // not from an earlier card.
    device_caps = DeviceCaps{};
    if (device) device_caps = device->caps();
    else if (adapter) device_caps = adapter->caps();
    const DeviceCaps& c = device_caps;

    max_textures = int32_t(c.max_simultaneous_textures);
    max_stages = int32_t(c.max_texture_blend_stages);
    // The smaller side is taken so that a square texture of this size fits: 4096 by 2048 gives
    // 2048.
    max_texture_size = int32_t(c.max_texture_width < c.max_texture_height ? c.max_texture_width : c.max_texture_height);
    // May be lowered at the end of the function, so it can differ from device_caps and from the
    // logged value.
    max_volume_size = int32_t(c.max_volume_extent);
    max_clip_planes = int32_t(c.max_user_clip_planes);
    max_active_lights = int32_t(c.max_active_lights);
    vertex_shader_version = int32_t(c.vertex_shader_version);
    pixel_shader_version = int32_t(c.pixel_shader_version);
    texture_memory_mb = int32_t(c.texture_memory_mb);
    // The adapter answers the format questions against the desktop format.
    can_a8r8g8b8 = adapter && adapter->check_format(fmt_a8r8g8b8, format_use_texture);
    can_v8u8 = adapter && adapter->check_format(fmt_v8u8, format_use_texture);
    // Table fog needs the fog table itself and at least one depth source for it, z or w.
    can_table_fog = (c.raster_caps & prastercaps_fogtable) && (c.raster_caps & (prastercaps_zfog | prastercaps_wfog));
    can_vertex_fog = (c.raster_caps & prastercaps_fogvertex) != 0;
    can_bump_maps = (c.texture_op_caps & texture_op_cap(top_bumpenvmap)) != 0;
    // Both versions must be above 10: 11 with 11 passes, 11 with 10 does not.
    can_shaders = vertex_shader_version > 10 && pixel_shader_version > 10;
    can_volume_textures = (c.texture_caps & ptexcaps_volumemap) != 0;
    // 0xFFFF is the highest index 16 bits can hold, so a larger limit means that 32-bit indices
    // are of use.
    can_index32 = c.max_vertex_index > 0xFFFF;

    const char* dashes = "------------------------------------------------";
    log.printf("%s", "");
    log.printf("%s", dashes);
    log.printf("Adapter is %s", c.description);
    log.printf("Texture memory = %d MB", texture_memory_mb);
    log.printf("%s", "");
    log.printf("Max texture size = %d", max_texture_size);
    log.printf("Max volume size = %d", max_volume_size);
    log.printf("Max textures = %d", max_textures);
    log.printf("Max stages = %d", max_stages);
    log.printf("Max clip planes = %d", max_clip_planes);
    log.printf("Max active lights = %d", max_active_lights);
    log.printf("%s", "");
    log.printf("Vertex Shader Version = %d", vertex_shader_version);
    log.printf("Pixel Shader Version = %d", pixel_shader_version);
    log.printf("%s", "");
    log.printf("Adapter %s A8R8G8B8", can(can_a8r8g8b8));
    log.printf("Adapter %s V8U8", can(can_v8u8));
    log.printf("%s", "");
    log.printf("Adapter %s VertexFog", can(can_vertex_fog));
    log.printf("Adapter %s TableFog", can(can_table_fog));
    log.printf("Adapter %s BumpMaps", can(can_bump_maps));
    log.printf("Adapter %s Shaders", can(can_shaders));
    log.printf("Adapter %s VolumeTex", can(can_volume_textures));
    log.printf("Adapter %s ShadowVolume", can(can_shadow_volume));
    log.printf("Adapter %s 32BitIndexBuffers", can(can_index32));
    log.printf("%s", dashes);
    log.printf("%s", "");

    // After the block, so the log shows what the card reports.
    if (texture_memory_mb < kSmallMemoryMb && max_volume_size > kSmallMemoryVolumeSize)
        max_volume_size = kSmallMemoryVolumeSize;
}
