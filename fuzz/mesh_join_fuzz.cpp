// fuzz-links: network scene_gui app platform
// The peer mesh's join messages (hello, welcome, added, linked, gone, refused)
// on hostile bytes, both ways: from a stranger's link to a host, and from a
// "host" to a joiner. The first byte picks the side; then messages of a
// two-byte length each. Whatever arrives, a table holds at most 24 players,
// each with its own non-zero id and a name without control bytes, this side
// among them once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "network/byte_pack_local.h"
#include "network/peer_mesh_local.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_table(const PeerMesh& mesh) {
    const auto& players = mesh.mesh_players();
    check(players.size() <= static_cast<size_t>(kMeshMaxPlayers));
    int self = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        check(players[i].id != 0);
        for (const char* c = players[i].name; *c; ++c) check(!is_control_byte(*c));
        self += players[i].id == mesh.mesh_local_id();
        for (size_t k = 0; k < i; ++k) check(players[k].id != players[i].id);
    }
    if (mesh.mesh_joined()) check(self == 1);
}

void drain(NetLink& link) {
    NetLinkEvent e;
    while (link.link_poll(e)) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static NetLinkEvent scratch;
    (void)scratch;
    auto network = null_network_create();
    MeshListener quiet;
    PeerMesh mesh(net_link_null(network));
    auto raw = net_link_null(network);
    uint32_t now = 1000;
    uint32_t link = 0;
    const bool to_host = data[0] & 1;
    if (to_host) {
        check(mesh.mesh_host(7000, "host", quiet));
        check(raw->link_open(0));
        link = raw->link_connect(NetAddress{0, 7000}, kMeshProtocolVersion);
    } else {
        check(raw->link_open(7000));
        check(mesh.mesh_join("127.0.0.1", 7000, "joiner", now, quiet));
        mesh.mesh_step(now += 10);
        NetLinkEvent e;
        while (raw->link_poll(e))
            if (e.kind == NetLinkEvent::Kind::connected) link = e.link;
    }
    mesh.mesh_step(now += 10);
    drain(*raw);
    size_t at = 1;
    while (at + 2 <= size) {
        const size_t n = static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8;
        at += 2;
        const size_t take = n < size - at ? n : size - at;
        if (take > 0) (void)raw->link_send(link, data + at, take, true);
        at += take;
        mesh.mesh_step(now += 100);
        drain(*raw);
        check_table(mesh);
    }
    // The hello time-out passes: a stranger that never said who it is is gone.
    mesh.mesh_step(now += kMeshHelloTimeout + kMeshLinkTimeout);
    check_table(mesh);
    if (mesh.mesh_joined()) check(mesh.mesh_strangers() == 0);
    return 0;
}
