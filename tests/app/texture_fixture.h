// A null render device in a fresh current folder, for the texture tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/render_device.h"
#include "platform/window.h"
#include "support/temp_folder.h"

/// Builds a null window and device and makes a new empty folder current;
/// both go away after the test.
class TextureFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Texel (x, y) of level 0 as the 32-bit word stored there.
    uint32_t texel32(TextureHandle t, uint32_t x, uint32_t y);
    /// Texel (x, y) of level 0 as the 16-bit word stored there.
    uint16_t texel16(TextureHandle t, uint32_t x, uint32_t y);
    /// A one-level texture of a 16-bit format filled with one word.
    TextureHandle make_texture16(uint32_t format, uint32_t width, uint32_t height, uint16_t fill);

    TempFolder folder{"quorlan_textures_"};  // first made, last gone: the device goes before it
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    std::unique_ptr<RenderDevice> device;
};
