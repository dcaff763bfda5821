// The cockpit's demo content: an instrument folder for every instrument kind
// and the panel folders that use them.
#pragma once

/// instruments\<name>\ for every analog, radio and read-out kind.
bool write_cockpit_instruments(const char* world);
/// panels\<name>\ for the seventeen default panels with their list files
/// panels\<name>.cfg, and the two own cockpits.
bool write_cockpit_panels(const char* world);
/// Both of the above.
inline bool write_cockpit_content(const char* world) {
    const bool instruments = write_cockpit_instruments(world);
    return write_cockpit_panels(world) && instruments;
}

