// Loading a frame hierarchy with its meshes and animation from a .x file. The
// caller owns the frame and mesh-container objects: it makes and frees them
// through an allocator, so it can keep its own data beside the common fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math3d.h"
#include "platform/mesh.h"

class AnimationController;
class XFile;

struct HierarchyMeshContainer;

/// A frame: a named local transform with meshes and child frames.
struct HierarchyFrame {
    virtual ~HierarchyFrame() = default;
    std::string name;                                  ///< Empty for an unnamed frame.
    Matrix transformation;                             ///< Local transform; the controller rewrites it.
    HierarchyMeshContainer* mesh_container = nullptr;  ///< First mesh, linked through `next`.
    HierarchyFrame* sibling = nullptr;
    HierarchyFrame* first_child = nullptr;
};

/// One mesh of a frame (the caller's derived type holds the mesh itself).
struct HierarchyMeshContainer {
    virtual ~HierarchyMeshContainer() = default;
    std::string name;
    HierarchyMeshContainer* next = nullptr;
};

/// The caller's object factory for the hierarchy loader and frame_destroy.
class HierarchyAllocator {
public:
    virtual ~HierarchyAllocator() = default;
    /// A new frame (name null for an unnamed one); null fails the load.
    virtual HierarchyFrame* create_frame(const char* name) = 0;
    /// A new mesh container for a loaded mesh (name null for an unnamed one). It may move
    /// what it keeps out of data. Null fails the load.
    virtual HierarchyMeshContainer* create_mesh_container(const char* name, MeshLoadResult& data) = 0;
    virtual void destroy_frame(HierarchyFrame* frame) = 0;
    virtual void destroy_mesh_container(HierarchyMeshContainer* container) = 0;
};

/// Builds the hierarchy of a parsed file: its top-level frames become the root and its
/// siblings (a top-level mesh gets an unnamed frame of its own). With AnimationSet
/// objects a controller is made (else *controller stays null) with every named frame's
/// transformation registered and set 0 on track 0 (enabled, weight 1, speed 1).
/// On failure everything built is destroyed again and *root is null.
[[nodiscard]] bool load_mesh_hierarchy(const XFile& file, uint32_t options, HierarchyAllocator& allocator,
                                       HierarchyFrame** root, std::unique_ptr<AnimationController>* controller);
/// The same from a file on disk (one log line when it cannot be read or parsed).
[[nodiscard]] bool load_mesh_hierarchy_from_x(const char* path, uint32_t options, HierarchyAllocator& allocator,
                                              HierarchyFrame** root,
                                              std::unique_ptr<AnimationController>* controller);

/// Frees a frame, its siblings, children and mesh containers through the allocator.
void frame_destroy(HierarchyFrame* frame, HierarchyAllocator& allocator);
/// The first frame of this exact name, searching the frame, its children, then its siblings.
HierarchyFrame* frame_find(HierarchyFrame* frame, std::string_view name);
