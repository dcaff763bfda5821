// Cost of loading a 1024 x 1024 texture: a DXT1 DDS and a JPEG, decoded from
// memory, shaped as the texture cache shapes them, and loaded from disk into
// a null-device texture through the cache.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/texture_cache.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "platform/window.h"

namespace {

constexpr uint32_t kSize = 1024;

// The two files, made once: DXT1 blocks with a full mip chain, and a JPEG of
// a gradient with noise (quality 90), plus a null device to load into.
struct Files {
    Files() {
        msvc_srand(1);
        Image dxt;
        (void)make_image(dxt, kSize, kSize, kImageFormatDXT1, full_mip_count(kSize, kSize));
        for (uint8_t& b : dxt.bytes) b = uint8_t(msvc_rand());
        (void)encode_dds(dxt, dds);

        Image picture;
        (void)make_image(picture, kSize, kSize, kImageFormatA8R8G8B8);
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x) {
                uint32_t n = uint32_t(msvc_rand() % 32);
                uint32_t c = 0xFF000000u | ((x / 4 + n) & 0xFF) << 16 | ((y / 4 + n) & 0xFF) << 8 | ((x + y) / 8 & 0xFF);
                std::memcpy(&picture.bytes[(size_t(y) * kSize + x) * 4], &c, 4);
            }
        (void)encode_jpeg(picture, 90, jpeg);

        dir = std::filesystem::temp_directory_path() / ("quorlan_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        dds_path = (dir / "terrain.dds").string();
        jpeg_path = (dir / "terrain.jpg").string();
        (void)save_file_atomically(dds_path.c_str(), dds.data(), dds.size());
        (void)save_file_atomically(jpeg_path.c_str(), jpeg.data(), jpeg.size());

        (void)window.create(WindowBackend::null, "bench", 0, 0, 64, 64);
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        PresentParameters params;
        params.back_buffer_width = params.back_buffer_height = 64;
        device = adapter->create_device(&window, params);
    }
    ~Files() {
        device.reset();
        std::filesystem::remove_all(dir);
    }
    std::vector<uint8_t> dds, jpeg;
    std::filesystem::path dir;
    std::string dds_path, jpeg_path;
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    std::unique_ptr<RenderDevice> device;
};

Files& files() {
    static Files f;
    return f;
}

void BM_DecodeDdsDxt1(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        Image image;
        benchmark::DoNotOptimize(decode_dds(f.dds.data(), f.dds.size(), image, "bench"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.dds.size()));
}
BENCHMARK(BM_DecodeDdsDxt1)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        Image image;
        benchmark::DoNotOptimize(decode_image(f.jpeg.data(), f.jpeg.size(), image, "bench"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.jpeg.size()));
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

// The cache's ".dds" rule: A8R8G8B8 with the file's mip chain.
void BM_ShapeDdsDxt1ToArgbMips(benchmark::State& state) {
    Files& f = files();
    ImageLoadOptions options;
    options.format = kImageFormatA8R8G8B8;
    options.levels = 0;
    for (auto _ : state) {
        Image image;
        benchmark::DoNotOptimize(load_image_memory(f.dds.data(), f.dds.size(), options, image, "bench"));
    }
}
BENCHMARK(BM_ShapeDdsDxt1ToArgbMips)->Unit(benchmark::kMillisecond);

// The cache's kind 0 rule: R5G6B5 with a full mip chain.
void BM_ShapeJpegToR5G6B5Mips(benchmark::State& state) {
    Files& f = files();
    ImageLoadOptions options;
    options.format = kImageFormatR5G6B5;
    options.levels = 0;
    for (auto _ : state) {
        Image image;
        benchmark::DoNotOptimize(load_image_memory(f.jpeg.data(), f.jpeg.size(), options, image, "bench"));
    }
}
BENCHMARK(BM_ShapeJpegToR5G6B5Mips)->Unit(benchmark::kMillisecond);

// From disk into a null-device texture through the cache (uncached, so every
// iteration reads, decodes and uploads), then released.
void load_through_cache(benchmark::State& state, const std::string& path) {
    Files& f = files();
    TextureCache cache;
    TextureLoadFlags flags;
    for (auto _ : state) {
        TextureHandle t;
        if (!cache.load_cached_texture(f.device.get(), flags, path.c_str(), t, 0, false)) {
            state.SkipWithError("load failed");
            break;
        }
        (void)cache.release_cached_texture(f.device.get(), t);
    }
}
void BM_CacheLoadDdsDxt1(benchmark::State& state) { load_through_cache(state, files().dds_path); }
void BM_CacheLoadJpeg(benchmark::State& state) { load_through_cache(state, files().jpeg_path); }
BENCHMARK(BM_CacheLoadDdsDxt1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheLoadJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
