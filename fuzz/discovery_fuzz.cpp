// fuzz-links: network scene_gui app platform
// Discovery datagrams on hostile bytes, to a host and to a joiner that is
// searching: a host answers at most one datagram with one answer and its table
// stays its own; a searcher connects at most once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "network/peer_mesh_local.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kNetLinkMaxPacket) size = kNetLinkMaxPacket;
    auto network = null_network_create();
    MeshListener quiet;
    PeerMesh host(net_link_null(network)), searcher(net_link_null(network));
    auto raw = net_link_null(network);
    check(raw->link_open(7100));
    check(host.mesh_host(7000, "host", quiet));
    uint32_t now = 1000;
    // The searcher looks on the raw endpoint's port: only the fuzzed answer can reach it.
    check(searcher.mesh_join("", 7100, "searcher", now, quiet, "127.255.255.255"));
    searcher.mesh_step(now);
    (void)raw->link_discover(NetAddress{0, 7000}, data, size);
    (void)raw->link_discover(NetAddress{0, searcher.mesh_port()}, data, size);
    host.mesh_step(now += 10);
    searcher.mesh_step(now += 10);
    int answers = 0, connects = 0;
    NetLinkEvent e;
    while (raw->link_poll(e)) {
        answers += e.kind == NetLinkEvent::Kind::discovery;
        connects += e.kind == NetLinkEvent::Kind::connected;
    }
    check(answers <= 2);  // the searcher's own search, and the host's answer to the datagram
    check(connects <= 1);
    check(host.mesh_players().size() == 1 && host.mesh_is_host());
    check(!searcher.mesh_joined());
    return 0;
}
