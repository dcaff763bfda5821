// The texts of the "Navigation Settings" window: a tuned frequency, a DME
// distance and a navaid's list item.
#pragma once

#include <cstddef>

struct NavaidRecord;

/// "%6.2f" of a frequency (kHz or MHz); "000.00" for one that is not a number.
void nav_settings_frequency_text(float frequency, char* out, size_t size);
/// "%3.1f nm" of a DME distance in metres when the radio reads one, else "0.0 nm".
void nav_settings_dme_text(bool reads, float metres, char* out, size_t size);
/// "ADF  %s  %06.2f", "VOR ...", "ILS ..." by the navaid's type, "---  ..." for
/// another type, a frequency that is not a number shown as 0.
void nav_settings_item_text(const NavaidRecord& navaid, char* out, size_t size);
