// make_content <folder>: writes the demo world that a fresh checkout flies in.
// The list of content writers is write_demo_world (demo_world.cpp): add a
// new writer there, so that the picture tests' world has it too.
#include <cstdio>

#include "demo_world.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_content <world folder>\n");
        return 2;
    }
    return write_demo_world(argv[1]) ? 0 : 1;
}
