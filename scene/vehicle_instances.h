// The vehicles' lit meshes of one pass gathered by model and drawn together. A software
// driver spends on each draw several times what a few hundred vertices cost, and a fleet
// is mostly the same few models: the parts that are the same mesh with the same materials
// are drawn in one draw for up to kVehicleInstancesPerDraw of them, each copy of the mesh
// in a device buffer naming its slot of world matrices, instead of one draw a part.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render_device.h"

class Mesh;
class MeshNode;

/// The vertex program of the gathered parts: the vehicle program (193) reading the
/// world-view-projection and world matrices of the copy's slot.
inline constexpr uint32_t kVehicleInstancedVertexProgram = 1293;
/// Copies of one mesh a draw takes at most; slot k's matrices lie in vertex registers
/// kVehicleInstanceRegisters + 8k .. + 8k + 7 (world-view-projection, then world).
inline constexpr uint32_t kVehicleInstancesPerDraw = 16;
inline constexpr uint32_t kVehicleInstanceRegisters = 32;
/// The vertex format of the copies: the mesh's own (position, normal, one uv set) and
/// a second uv set whose u is the slot.
inline constexpr uint32_t kVehicleInstanceFvf = fvf_xyz | fvf_normal | fvf_tex2;

/// A mesh laid `copies` times into one mesh of kVehicleInstanceFvf: copy k's vertices
/// follow copy k - 1's, and each range of the source's attribute table has its faces for
/// copy 0, 1, ... one after the other. Attribute a * kVehicleInstancesPerDraw + n - 1 of
/// the copies is the first n copies of the source's attribute a, so that drawing that
/// subset draws attribute a of n parts at once.
struct InstanceCopies {
    std::unique_ptr<Mesh> mesh;
    uint64_t revision = 0;  // the source's revision they were made from
    uint32_t copies = 0;
};

/// Copies of the mesh (position, normal, one uv set, sorted by attribute), as many as
/// fit up to kVehicleInstancesPerDraw; false when the mesh has another format, no table or
/// is too large for two.
[[nodiscard]] bool make_instance_copies(const Mesh& source, InstanceCopies& out);

/// Gathers between begin and end. Main thread only.
class VehicleInstances {
public:
    /// Starts gathering: the vehicle program path hands its meshes to add from now on.
    void begin();
    bool active() const { return active_; }
    /// Keeps the node to be drawn at end, with the pass's subset filter of now. False, with
    /// nothing kept, when nothing gathers or the node cannot be drawn so (draw it now).
    [[nodiscard]] bool add(MeshNode& node);
    /// Draws what was gathered, each model's parts together, and stops gathering.
    void end(RenderDevice& device);

private:
    struct Group {
        MeshNode* first = nullptr;
        uint64_t key = 0;
        int32_t filter = 0;
        std::vector<MeshNode*> nodes;
    };
    // The mesh's contents as one number, kept while its revision stays.
    uint64_t content(const Mesh& mesh);
    bool same_look(const MeshNode& a, const MeshNode& b) const;
    bool active_ = false;
    bool programs_ = false;  // the device has the programs the gathered draws take
    std::vector<Group> groups_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> by_key_;
    struct Content {
        uint64_t revision = 0;
        uint64_t hash = 0;
    };
    std::unordered_map<const Mesh*, Content> contents_;
};

/// The program's one gatherer.
VehicleInstances& vehicle_instances();
