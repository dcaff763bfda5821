// make_content <folder> [<old folder>]: writes the demo world that a fresh
// checkout flies in and, when asked, content in older layouts beside it.
// The list of content writers is write_demo_world (demo_world.cpp): add a
// new writer there, so that the picture tests' world has it too.
#include <cstdio>

#include "demo_world.h"
#include "old_content.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_content <world folder> [<old content folder>]\n");
        return 2;
    }
    if (!write_demo_world(argv[1])) return 1;
    return argc == 3 && !(write_old_vehicle_fixtures(argv[2]) && write_old_scenery_fixture(argv[2])) ? 1 : 0;
}
