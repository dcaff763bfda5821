// The program's built-in resources: the string table, TEXT pages, pictures
// and shader sources, found by type name and number as the game asks for them.
#pragma once

#include <cstddef>
#include <cstdint>

/// Bytes of one resource; `data` is null when there is no such resource.
struct ResourceBytes {
    const uint8_t* data = nullptr;  ///< first byte; stays valid for the whole run
    size_t size = 0;                ///< bytes
};

/// The resource of a type ("TEXT", "BINARY", "BITMAP", "RCDATA", "ICON";
/// any letter case) and number.
[[nodiscard]] ResourceBytes find_resource(const char* type, int id);

/// Copies string `id` of the string table into `buf` (cut to `size` - 1
/// characters, terminated). Returns the characters copied; 0, with `buf`
/// empty, when there is no such string.
int load_resource_string(int id, char* buf, int size);
