// Internals of the splash: the backend seam under the common argument checks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// What a window system does for the splash. Sizes and pictures arrive checked.
class SplashSystem {
public:
    virtual ~SplashSystem() = default;
    virtual bool create(int width, int height) = 0;
    // Shows the picture, resizing the window first when its size differs.
    virtual bool show(const uint32_t* pixels, int width, int height) = 0;
    virtual bool read_back(std::vector<uint32_t>& pixels, int& width, int& height) const = 0;
};

// The null splash: keeps the last picture.
class NullSplashSystem final : public SplashSystem {
public:
    bool create(int width, int height) override;
    bool show(const uint32_t* pixels, int width, int height) override;
    bool read_back(std::vector<uint32_t>& pixels, int& width, int& height) const override;

private:
    std::vector<uint32_t> picture_;
    int width_ = 0, height_ = 0;
    bool shown_ = false;
};

// The SDL splash; its window is closed when the object goes.
std::unique_ptr<SplashSystem> make_sdl_splash_system();
