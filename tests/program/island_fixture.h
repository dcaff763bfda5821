// A small scenery for the program's tests, written into the current folder.
#pragma once

/// "scenery\isle\": a 64 x 64 grid of 100 m cells from 7 E 45 N, a round
/// island 300 m high in the middle and sea around it, with its class table.
void write_island();
