// The table of embedded resources, written by the build (cmake/resources.cmake).
#pragma once

#include <cstddef>

/// One embedded file: its type name (upper case), number and bytes.
struct ResourceEntry {
    const char* type;
    int id;
    const unsigned char* begin;
    const unsigned char* end;
};

/// The embedded files, in path order; a null type ends the table.
extern const ResourceEntry kResourceTable[];
/// Entries in kResourceTable before its end marker.
extern const size_t kResourceCount;
