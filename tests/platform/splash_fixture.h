// Shared steps of the splash tests: pictures with a different value in every
// pixel, and the show, read back and close sequence every backend must pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/splash.h"

// A picture whose every pixel differs from its neighbours, with junk in the
// unused top byte.
inline std::vector<uint32_t> splash_test_picture(int width, int height, uint32_t seed) {
    std::vector<uint32_t> p(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint32_t>(i * 2654435761u + seed) ^ 0x5A000000u;
    return p;
}

// The picture as the splash gives it back: opaque.
inline std::vector<uint32_t> splash_test_opaque(std::vector<uint32_t> p) {
    for (uint32_t& v : p) v |= 0xFF000000u;
    return p;
}

// Opens a splash, shows pictures (one of another size), reads each back,
// closes it and opens it once more.
inline void splash_test_show_sequence(WindowBackend backend) {
    ASSERT_TRUE(create_splash(backend, 350, 244));
    EXPECT_TRUE(splash_exists());
    std::vector<uint32_t> got;
    int w = -1, h = -1;
    EXPECT_FALSE(splash_read_back(got, w, h));  // nothing shown yet
    EXPECT_EQ(w, 0);

    const std::vector<uint32_t> first = splash_test_picture(350, 244, 1);
    ASSERT_TRUE(splash_show(first.data(), 350, 244));
    ASSERT_TRUE(splash_read_back(got, w, h));
    EXPECT_EQ(w, 350);
    EXPECT_EQ(h, 244);
    EXPECT_TRUE(got == splash_test_opaque(first));

    // A new picture replaces the old one whole; one of another size resizes
    // the window to it.
    const std::vector<uint32_t> second = splash_test_picture(350, 244, 77);
    ASSERT_TRUE(splash_show(second.data(), 350, 244));
    ASSERT_TRUE(splash_read_back(got, w, h));
    EXPECT_TRUE(got == splash_test_opaque(second));
    const std::vector<uint32_t> wide = splash_test_picture(500, 120, 3);
    ASSERT_TRUE(splash_show(wide.data(), 500, 120));
    ASSERT_TRUE(splash_read_back(got, w, h));
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 120);
    EXPECT_TRUE(got == splash_test_opaque(wide));

    destroy_splash();
    EXPECT_FALSE(splash_exists());
    EXPECT_FALSE(splash_read_back(got, w, h));
    EXPECT_TRUE(got.empty());
    destroy_splash();  // harmless

    // Open again after closing: the window system was left in order.
    ASSERT_TRUE(create_splash(backend, 8, 8));
    const std::vector<uint32_t> small = splash_test_picture(8, 8, 9);
    EXPECT_TRUE(splash_show(small.data(), 8, 8));
    destroy_splash();
}
