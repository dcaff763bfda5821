// The world the program's network session acts on.
#pragma once

class NetWorld;

/// The running scene as the network session reaches it.
NetWorld& program_net_world();
