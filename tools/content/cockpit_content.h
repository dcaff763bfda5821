// The cockpit's demo content: an instrument folder for every instrument kind
// and the panel folders that use them.
#pragma once

/// instruments\<name>\ for every analog, radio and read-out kind.
bool write_cockpit_instruments(const char* world);
/// panels\<name>\ for the seventeen default panels and the two own cockpits.
bool write_cockpit_panels(const char* world);
/// Both of the above.
inline bool write_cockpit_content(const char* world) {
    const bool instruments = write_cockpit_instruments(world);
    return write_cockpit_panels(world) && instruments;
}

#include <string>

/// The lines of an ADF, a VOR and an ILS for a scenery's navaids.txt around an
/// airfield at (longitude, latitude) degrees whose runway heads `runway`
/// degrees: the ILS on the runway, the VOR 3 km north, the beacon 8 km out on
/// the approach. For the scenery's own writer to append.
std::string cockpit_demo_navaids(float longitude, float latitude, float runway);
