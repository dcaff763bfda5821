// The null splash: no window, the last picture kept for tests.
#include "platform/splash_local.h"

bool NullSplashSystem::create(int width, int height) {
    width_ = width;
    height_ = height;
    return true;
}

bool NullSplashSystem::show(const uint32_t* pixels, int width, int height) {
    width_ = width;
    height_ = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    picture_.resize(count);
    // Read back as the window would give it: opaque whatever the top byte was.
    for (size_t i = 0; i < count; ++i) picture_[i] = pixels[i] | 0xFF000000u;
    shown_ = true;
    return true;
}

bool NullSplashSystem::read_back(std::vector<uint32_t>& pixels, int& width, int& height) const {
    if (!shown_) return false;
    pixels = picture_;
    width = width_;
    height = height_;
    return true;
}
