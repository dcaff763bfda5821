#include "headless_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/d3d_app.h"
#include "app/scene.h"
#include "program/wiring.h"
#include "support/temp_folder.h"

void write_island() {
    const int side = 64;
    const float span = side * 100.0f / 111120.0f;
    char header[1024];
    std::snprintf(header, sizeof header,
                  "file_title             = isle\ndata_format            = int16\nmap_projection         = Lat/Lon\n"
                  "left_map_x             = 7.0\nlower_map_y            = 45.0\nright_map_x            = %f\n"
                  "upper_map_y            = %f\nnumber_of_rows         = %d\nnumber_of_columns      = %d\n"
                  "elev_m_unit            = meters\nelev_m_minimum         = -5\nelev_m_maximum         = 300\n"
                  "elev_m_missing_flag    = -9999\n",
                  7.0 + span, 45.0 + span, side, side);
    write_text("scenery/isle/isle.hdr", header);
    std::string grid;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const float d = std::hypot(float(r - side / 2), float(c - side / 2));
            const int16_t h = int16_t(d < 20 ? 300 - 15 * d : -5);
            grid += char(uint16_t(h) & 0xFF);
            grid += char(uint16_t(h) >> 8);
        }
    write_text("scenery/isle/isle.bin", grid);
    write_text("scenery/isle/scenery.txt", "2 320\n-9000 2 0 100 1 sand.jpg\n2 9000 0 100 1 grass.jpg\n\n0\n");
}

bool start_headless_program() {
    D3DApp& a = app();
    a.log_path = nullptr;
    a.window_backend = WindowBackend::null;
    a.render_backend = RenderBackendKind::null;
    if (!a.create_main_window()) return false;
    wire_program();
    return scene().scene_startup();
}
