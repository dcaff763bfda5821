#include "old_content.h"

#include <cstdio>
#include <string>
#include <vector>

#include "content_file.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

// The per-type files: value then key, as the older game wrote them, with the
// free text after an at sign.
constexpr const char kPlane[] =
    "1\t[glider_type]\n1\t[has_engine]\n1\t[eng_type]\n65\t[hp]\n2300\t[rpm_max]\n600\t[rpm_min]\n"
    "72\t[prop_diam]\n2\t[prop_num]\n540\t[mass]\n16.2\t[sur_w]\n10.7\t[spn_w]\n0.28\t[al_max]\n"
    "0.05\t[al_dihed]\n0.03\t[al_inst]\n5.2\t[cla_w]\n0.012\t[cd0_w]\n0.05\t[cdi_w]\n0.6\t[sur_b]\n"
    "0.03\t[cd0]\n4.5\t[g_max]\n6\t[sink_max]\n0.3\t[x_lg1]\n1.1\t[y_lg1]\n-4.8\t[x_lg2]\n0.9\t[y_lg2]\n"
    "0.1\t[lg_kf]\n0\t[camera_x0]\n0.9\t[camera_y0]\n-0.5\t[camera_z0]\n1\t[has_flaps]\n1\t[has_brakes]\n"
    "0\t[x_st]\n-0.3\t[y_st]\n0.5\t[z_st]\n"
    "0\t@readme\nAn old two-seat monoplane.\nEasy on the controls, slow to climb.\n";

constexpr const char kBoat[] =
    "1\thas_elevator\n180\tboat_length\n12\tboat_alt\n400\tmotor_hp\n250000\tmass\n5400\tmax_fuel_time\n"
    "30\tcross_section_sur\n0.004\thydro_cdf\n0\tbridge_x\n6\tbridge_y\n10\tbridge_z\n0\tpanel_dx\n"
    "-0.2\tpanel_dy\n1\tpanel_dz\n0\tprop_x\n-2\tprop_y\n-26\tprop_z\n0\trudder_x\n-1.5\trudder_y\n-27\trudder_z\n";

constexpr const char kHeli[] =
    "1\t[has_engine]\n180\t[hp]\n1200\t[mass]\n4.5\t[r_blade]\n0.25\t[c_blade]\n2\t[n_blade]\n"
    "5.7\t[cla_blade]\n0.011\t[cd_blade]\n0.02\t[alfa_0]\n1.6\t[sur_b]\n0.05\t[cd0]\n0\t[camera_x]\n"
    "1.2\t[camera_y]\n0.8\t[camera_z]\n1\t[lg_kf]\n0\t@readme\nA light helicopter of the old kind.\n";

bool write_text_file(const std::string& path, const char* text) {
    if (make_folders(path.substr(0, path.rfind('/')).c_str()) &&
        save_file_atomically(path.c_str(), text, std::char_traits<char>::length(text)))
        return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

// A 64 x 32 picture in one colour with a darker band, as the pictures the
// vehicle choice shows.
bool write_picture(const std::string& path, uint32_t colour, bool bmp) {
    Image image;
    if (!make_image(image, 64, 32, kImageFormatX8R8G8B8)) return false;
    uint32_t* texels = reinterpret_cast<uint32_t*>(image.bytes.data());
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 64; ++x) texels[y * 64 + x] = (y > 12 && y < 20) ? 0xFF202020u : colour;
    std::vector<uint8_t> bytes;
    if (bmp) {
        // A bottom-up 24-bit bitmap, the older game's picture format.
        const uint32_t row = 64 * 3, size = 54 + row * 32;
        bytes.assign(size, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
        };
        bytes[0] = 'B', bytes[1] = 'M';
        put32(2, size), put32(10, 54), put32(14, 40), put32(18, 64), put32(22, 32);
        bytes[26] = 1, bytes[28] = 24;
        put32(34, row * 32);
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                const uint32_t t = texels[(31 - y) * 64 + x];
                uint8_t* p = &bytes[54 + y * row + x * 3];
                p[0] = uint8_t(t), p[1] = uint8_t(t >> 8), p[2] = uint8_t(t >> 16);
            }
    } else if (!encode_jpeg(image, 90, bytes)) {
        return false;
    }
    if (save_file_atomically(path.c_str(), bytes.data(), bytes.size())) return true;
    std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

bool write_old_vehicle_fixtures(const char* folder) {
    const std::string v = std::string(folder) + "/vehicles/";
    return write_text_file(v + "oldplane/plane.cfg", kPlane) &&
           write_picture(v + "oldplane/glider.jpg", 0xFFC8A040u, false) &&
           write_text_file(v + "oldsub/boat.cfg", kBoat) && write_picture(v + "oldsub/boat.bmp", 0xFF405060u, true) &&
           write_text_file(v + "oldheli/heli.cfg", kHeli);
}
