// The frame-hierarchy loader.
#include "platform/hierarchy.h"

#include "platform/animation.h"
#include "platform/platform_log.h"
#include "platform/skin.h"
#include "platform/xfile.h"

namespace {

// Turns parsed objects into frames and mesh containers made by the allocator. It keeps only a
// reference to the allocator, so it must not outlive the load call that made it.
struct Builder {
    HierarchyAllocator& alloc;
    uint32_t options;

    // The pointer borrows from the string and is good only while that string lives.
    static const char* cname(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

    bool add_mesh(const XFileObject& o, HierarchyFrame& frame) {
        MeshLoadResult data;
        if (!mesh_load_from_object(o, options, data)) return false;
        HierarchyMeshContainer* c = alloc.create_mesh_container(cname(o.name()), data);
        if (!c) {
            platform_log("xfile: mesh \"%s\" was refused", o.name().c_str());
            return false;
        }
        // The common fields are set here after creation, so whatever the allocator left in them is
        // overwritten.
        c->name = o.name();
        c->next = nullptr;
        // Walks to the null link at the end of the list, so a frame's meshes keep the order of the
        // file.
        HierarchyMeshContainer** at = &frame.mesh_container;
        while (*at) at = &(*at)->next;
        *at = c;
        return true;
    }

    // Makes the frame and links it in at *slot before reading its children, so that a
    // failure part-way leaves everything reachable for frame_destroy.
    bool add_frame(const XFileObject& o, HierarchyFrame** slot) {
        HierarchyFrame* f = alloc.create_frame(cname(o.name()));
        if (!f) {
            platform_log("xfile: frame \"%s\" was refused", o.name().c_str());
            return false;
        }
        f->name = o.name();
        f->mesh_container = nullptr;
        // The links must be null before the frame is hung into the tree, because frame_destroy
        // follows them if a later step fails.
        f->sibling = f->first_child = nullptr;
        // Stays in force when the frame has no matrix child.
        f->transformation = Matrix();
        *slot = f;
        // Points at the null link where the next child frame goes: first_child at the start, then
        // the sibling link of the child added last.
        HierarchyFrame** child_slot = &f->first_child;
        for (uint32_t i = 0; i < o.child_count(); ++i) {
            bool ref = false;
            const XFileObject* c = o.child(i, &ref);
            // Only objects nested in place are built; references to objects defined elsewhere are
            // passed over.
            if (!c || ref) continue;
            switch (c->type()) {
            case XTemplate::frame_transform_matrix:
                if (!xfile_read_matrix(*c, f->transformation)) {
                    platform_log("xfile: frame \"%s\": bad matrix", o.name().c_str());
                    return false;
                }
                break;
            case XTemplate::mesh:
                if (!add_mesh(*c, *f)) return false;
                break;
            case XTemplate::frame:
                // A child that fails part-way is already linked at child_slot, so the caller's
                // clean-up reaches it. After success *child_slot is not null, which the next line
                // relies on.
                if (!add_frame(*c, child_slot)) return false;
                child_slot = &(*child_slot)->sibling;
                break;
            default: break;
            }
        }
        return true;
    }
};

// Loops over siblings and recurses into children. The controller gets the address of each named
// matrix, so the frames must stay alive for as long as it is used.
void register_frames(HierarchyFrame* f, AnimationController& c) {
    for (; f; f = f->sibling) {
        if (!f->name.empty()) (void)c.register_output(f->name, &f->transformation);
        register_frames(f->first_child, c);
    }
}

}  // namespace

bool load_mesh_hierarchy(const XFile& file, uint32_t options, HierarchyAllocator& allocator, HierarchyFrame** root,
                         std::unique_ptr<AnimationController>* controller) {
    if (!root) return false;
    *root = nullptr;
    if (controller) controller->reset();
    Builder b{allocator, options};
    // The tree grows under this local and reaches *root only at the very end, so a failed load
    // leaves *root null.
    HierarchyFrame* first = nullptr;
    HierarchyFrame** slot = &first;
    bool ok = true;
    for (uint32_t i = 0; i < file.top_level_count() && ok; ++i) {
        const XFileObject& o = *file.top_level(i);
        if (o.type() == XTemplate::frame) {
            ok = b.add_frame(o, slot);
            // A frame that failed after being linked is still in the list; only a refused frame
            // leaves *slot null.
            if (*slot) slot = &(*slot)->sibling;
        } else if (o.type() == XTemplate::mesh) {
            HierarchyFrame* f = allocator.create_frame(nullptr);
            if (!f) {
                ok = false;
                break;
            }
            f->mesh_container = nullptr;
            f->sibling = f->first_child = nullptr;
            f->transformation = Matrix();
            *slot = f;
            // The frame is linked before its mesh is read, so a mesh that fails to load is freed
            // together with its frame.
            slot = &f->sibling;
            ok = b.add_mesh(o, *f);
        }
    }
    // A file with nothing but animation sets counts as a failure too.
    if (ok && !first) {
        platform_log("xfile: the file holds no frame or mesh");
        ok = false;
    }
    if (!ok) {
        frame_destroy(first, allocator);
        return false;
    }
    if (controller) {
        const uint32_t tps = file.ticks_per_second(kDefaultTicksPerSecond);
        auto c = std::make_unique<AnimationController>();
        // A second pass, so that animation sets may stand before or after the frames in the file.
        for (uint32_t i = 0; i < file.top_level_count(); ++i) {
            const XFileObject& o = *file.top_level(i);
            if (o.type() != XTemplate::animation_set) continue;
            std::unique_ptr<AnimationSet> set;
            // A broken set is left out (logged); the model still loads.
            if (animation_set_from_x(o, tps, set)) c->add_animation_set(std::move(set));
        }
        // Without one usable set the new controller is dropped and *controller keeps the null from
        // the reset above.
        if (c->animation_set_count() > 0) {
            register_frames(first, *c);
            (void)c->set_track_animation_set(0, 0);
            (void)c->set_track_enable(0, true);
            *controller = std::move(c);
        }
    }
    *root = first;
    return true;
}

bool load_mesh_hierarchy_from_x(const char* path, uint32_t options, HierarchyAllocator& allocator,
                                HierarchyFrame** root, std::unique_ptr<AnimationController>* controller) {
    // Cleared here as well, because a file that cannot be opened returns before
    // load_mesh_hierarchy does it.
    if (root) *root = nullptr;
    XFile file;
    if (!file.open_file(path)) return false;
    return load_mesh_hierarchy(file, options, allocator, root, controller);
}

void frame_destroy(HierarchyFrame* frame, HierarchyAllocator& allocator) {
    while (frame) {
        // Read before the frame is freed. Siblings are walked in the loop and only children
        // recurse, so the stack grows with the depth of the tree and not with the number of
        // siblings.
        HierarchyFrame* next = frame->sibling;
        frame_destroy(frame->first_child, allocator);
        for (HierarchyMeshContainer* c = frame->mesh_container; c;) {
            HierarchyMeshContainer* n = c->next;
            allocator.destroy_mesh_container(c);
            c = n;
        }
        allocator.destroy_frame(frame);
        frame = next;
    }
}

HierarchyFrame* frame_find(HierarchyFrame* frame, std::string_view name) {
    for (; frame; frame = frame->sibling) {
        // Exact and case-sensitive. An empty name finds the first unnamed frame.
        if (frame->name == name) return frame;
        if (HierarchyFrame* f = frame_find(frame->first_child, name)) return f;
    }
    return nullptr;
}
