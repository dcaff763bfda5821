// The description each demo vehicle's folder carries in readme.txt, which the
// vehicle windows show beside its picture: what the vehicle is, where it
// starts and the few keys that get it going.
#pragma once

/// Writes "vehicles\<name>\readme.txt" for every demo vehicle under the world
/// folder (the vehicles must be written first); false (with a message on
/// stderr) when a folder is missing or a file cannot be written.
[[nodiscard]] bool write_vehicle_readmes(const char* world);
