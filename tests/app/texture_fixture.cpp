/*
 * Sets up a null window, adapter and device for each texture test and gives access to single
 * texels. Each helper locks level 0, copies words through the returned pitch and unlocks again.
 * SetUp has to succeed before any helper is called, since they all go through the device.
 */
#include "texture_fixture.h"

#include <cstring>
#include <string>

namespace fs = std::filesystem;

void TextureFixture::SetUp() {
    fs::create_directories("models");
    ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 64, 64));
    adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
    PresentParameters params;
    params.back_buffer_width = params.back_buffer_height = 64;
    device = adapter->create_device(&window, params);
    ASSERT_NE(device, nullptr);
}

void TextureFixture::TearDown() {
    // Textures a derived test still holds must be released before this call, while the device
    // exists.
    device.reset();
}

uint32_t TextureFixture::texel32(TextureHandle t, uint32_t x, uint32_t y) {
    LockedRect locked;
    EXPECT_TRUE(device->lock_rect(t, 0, 0, nullptr, lock_readonly, locked));
    uint32_t v = 0;
    // Rows are pitch bytes apart, which may exceed width * 4. If the lock gives no pointer the
    // result is 0, beside the failed expectation.
    if (locked.bits) std::memcpy(&v, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, 4);
    device->unlock_rect(t, 0, 0);
    return v;
}

uint16_t TextureFixture::texel16(TextureHandle t, uint32_t x, uint32_t y) {
    LockedRect locked;
    EXPECT_TRUE(device->lock_rect(t, 0, 0, nullptr, lock_readonly, locked));
    uint16_t v = 0;
    if (locked.bits) std::memcpy(&v, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 2, 2);
    device->unlock_rect(t, 0, 0);
    return v;
}

TextureHandle TextureFixture::make_texture16(uint32_t format, uint32_t width, uint32_t height, uint16_t fill) {
    TextureHandle t;
    EXPECT_TRUE(device->create_texture(width, height, 1, 0, format, pool_managed, t));
    LockedRect locked;
    EXPECT_TRUE(device->lock_rect(t, 0, 0, nullptr, 0, locked));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 2, &fill, 2);
    device->unlock_rect(t, 0, 0);
    return t;
}
