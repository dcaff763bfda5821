// Load time of a 100,352-triangle model from the text form of a .x file and
// from its binary form (the same content), through the whole mesh load.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/mesh.h"
#include "platform/xfile.h"

namespace {

// A flat grid of 225 x 224 squares (100,800 triangles) with normals and
// texture coordinates, written in the text form.
std::string grid_model() {
    const int nx = 225, nz = 224;
    // A row of 225 squares has 226 vertices, so the grid has 226 * 225 = 50,850 vertices and every
    // index fits in 16 bits.
    const int vx = nx + 1, vz = nz + 1;
    std::string s = "xof 0302txt 0032\nMesh Grid {\n" + std::to_string(vx * vz) + ";\n";
    // A comma follows each vertex but the last, which a second semicolon closes: "0;0;0;," comes
    // first and "225;0;224;;" ends the list.
    for (int z = 0; z < vz; ++z)
        for (int x = 0; x < vx; ++x)
            s += std::to_string(x) + ";0;" + std::to_string(z) + ";" + ((x + 1 == vx && z + 1 == vz) ? ";\n" : ",\n");
    s += std::to_string(nx * nz * 2) + ";\n";
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            // The row stride is vx, not nx. The first square has corners 0, 1, 226 and 227 and
            // gives triangles 0,226,1 and 1,226,227, which share a diagonal and wind the same way.
            const int a = z * vx + x, b = a + 1, c = a + vx, d = c + 1;
            const bool last = x + 1 == nx && z + 1 == nz;
            s += "3;" + std::to_string(a) + "," + std::to_string(c) + "," + std::to_string(b) + ";,\n";
            s += "3;" + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d) + (last ? ";;\n" : ";,\n");
        }
    // One upward normal serves the whole grid; the face list still needs an entry per triangle,
    // each naming normal 0 three times.
    s += "MeshNormals { 1; 0;1;0;; " + std::to_string(nx * nz * 2) + ";\n";
    for (int i = 0; i < nx * nz * 2; ++i) s += (i + 1 == nx * nz * 2) ? "3;0,0,0;;\n" : "3;0,0,0;,\n";
    s += "}\nMeshTextureCoords { " + std::to_string(vx * vz) + ";\n";
    for (int i = 0; i < vx * vz; ++i) s += (i + 1 == vx * vz) ? "0;0;;\n" : "0;0;,\n";
    s += "}\n}\n";
    return s;
}

const std::string& text_model() {
    // Built at the first call and kept, so both benchmarks start from the same text.
    static const std::string text = grid_model();
    return text;
}

void BM_LoadTextX(benchmark::State& state) {
    const std::string& text = text_model();
    for (auto _ : state) {
        MeshLoadResult out;
        if (!mesh_load_from_x_memory(text.data(), text.size(), 0, out)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(out.mesh);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadTextX)->Unit(benchmark::kMillisecond);

void BM_LoadBinaryX(benchmark::State& state) {
    std::vector<uint8_t> binary;
    // Converted once ahead of the loop, so the timing covers only the load from memory.
    if (!xfile_text_to_binary(text_model(), binary)) {
        state.SkipWithError("conversion failed");
        return;
    }
    for (auto _ : state) {
        MeshLoadResult out;
        if (!mesh_load_from_x_memory(binary.data(), binary.size(), 0, out)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(out.mesh);
    }
    state.counters["bytes"] = static_cast<double>(binary.size());
}
BENCHMARK(BM_LoadBinaryX)->Unit(benchmark::kMillisecond);

}  // namespace
