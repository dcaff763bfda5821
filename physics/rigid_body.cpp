// The element tree: construction, linking, freeing, placement and the two
// operations that retune contacts and switch wreck mode.
#include <cassert>
#include <cstdio>
#include <initializer_list>
#include <new>

#include "app/run.h"
#include "physics/physics_local.h"
#include "platform/random.h"

namespace {

// Cables fastened to an element or a frame, so that freeing either end can loosen them.
struct AttachedCables {
    // Head of a doubly linked list threaded through the cables' own attach_prev and attach_next;
    // null while no cable is fastened.
    RigidBody* first = nullptr;
};
RigidBody*& attached_cables() { return current_run().part<AttachedCables>().first; }

void list_insert(RigidBody& cable) {
    // The head has no attach_prev, so membership takes both tests; without the second, inserting
    // the head again would link it to itself.
    if (cable.attach_prev || attached_cables() == &cable) return;
    cable.attach_next = attached_cables();
    if (attached_cables()) attached_cables()->attach_prev = &cable;
    attached_cables() = &cable;
}

void list_remove(RigidBody& cable) {
    // An element outside the list leaves here. Going on would take its missing attach_prev for the
    // mark of the head and overwrite the head with a null attach_next, losing the whole list.
    if (!cable.attach_prev && attached_cables() != &cable) return;
    if (cable.attach_prev) cable.attach_prev->attach_next = cable.attach_next;
    else attached_cables() = cable.attach_next;
    if (cable.attach_next) cable.attach_next->attach_prev = cable.attach_prev;
    // Cleared links make a second removal do nothing and let list_insert take the cable again.
    cable.attach_prev = cable.attach_next = nullptr;
}

void list_update(RigidBody& cable) {
    // A cable stays listed until both its element and its frame are cleared, so losing one end
    // does not hide the other from the scans below.
    if (cable.attached_element || cable.attached_frame) list_insert(cable);
    else list_remove(cable);
}

void copy_name(RigidBody& e, const char* name) {
    std::snprintf(e.name, sizeof(e.name), "%s", name ? name : "");
}

bool is_contact_kind(ElementKind k) {
    return k == ElementKind::point || k == ElementKind::wheel || k == ElementKind::bumper;
}

// Visits the element, its children chain and its siblings chain, as every
// subtree operation of the tree does.
template <typename Fn>
void for_subtree(RigidBody* e, Fn&& fn) {
    for (; e; e = e->next_sibling) {
        fn(*e);
        for_subtree(e->first_child, fn);
    }
}

}  // namespace

int physics_random() { return msvc_rand(); }

void rigid_body_construct(RigidBody& element) {
    // Has to come before the reset, which wipes the links and would leave list neighbours pointing
    // at an element that no longer knows it is listed.
    list_remove(element);
    element = RigidBody{};
    // Gives a value from 0 to 3; a draw of 16384 gives about 1.5. Each construction uses up one
    // random number, so building more elements shifts later draws.
    element.wreck_cla = 3.0f * static_cast<float>(physics_random()) / 32767.0f;
}

void rigid_body_release_attachments(RigidBody& element) {
    list_remove(element);
    for (RigidBody* c = attached_cables(); c;) {
        // Read before list_update, which clears attach_next when it takes the cable off the list.
        RigidBody* next = c->attach_next;
        if (c->attached_element == &element) {
            c->attached_element = nullptr;
            list_update(*c);
        }
        c = next;
    }
}

// A null end lets go. The cable holds a bare pointer, and being listed is what lets
// rigid_body_release_attachments clear it when that end is freed.
void rigid_body_attach_element(RigidBody& cable, RigidBody* end) {
    cable.attached_element = end;
    list_update(cable);
}

void rigid_body_attach_frame(RigidBody& cable, SceneFrame* frame) {
    cable.attached_frame = frame;
    list_update(cable);
}

void rigid_body_forget_frame(const SceneFrame* frame) {
    if (!frame) return;
    for (RigidBody* c = attached_cables(); c;) {
        RigidBody* next = c->attach_next;
        if (c->attached_frame == frame) {
            c->attached_frame = nullptr;
            list_update(*c);
        }
        c = next;
    }
}

// Frees all that the element leads to, its children and its later siblings, but not the element
// itself. To keep the siblings, detach the element first.
void rigid_body_destroy(RigidBody& element) {
    // Iterative along the siblings chain: long flat trees must not recurse deeply.
    RigidBody* child = element.first_child;
    RigidBody* sibling = element.next_sibling;
    element.first_child = nullptr;
    element.next_sibling = nullptr;
    for (RigidBody* chain : {child, sibling}) {
        while (chain) {
            RigidBody* next = chain->next_sibling;
            // Cut from the chain before the recursive call, so that call finds only children and
            // the recursion goes as deep as the tree, not as long as the chain.
            chain->next_sibling = nullptr;
            rigid_body_destroy(*chain);
            rigid_body_release_attachments(*chain);
            delete chain;
            chain = next;
        }
    }
}

RigidBody* rigid_body_delete(RigidBody* element, uint32_t flags) {
    if (!element) return nullptr;
    rigid_body_destroy(*element);
    // Bit 0 frees the element as well; without it only what hangs on the element goes.
    if (flags & 1u) {
        rigid_body_release_attachments(*element);
        delete element;
    }
    return element;
}

// Appends, so children keep the order in which they were added. Only the given child gets its
// parent set; siblings already chained behind it come along with their old parent pointers.
void rigid_body_link_child(RigidBody* parent, RigidBody* child) {
    if (!child || !parent) return;
    child->parent = parent;
    if (!parent->first_child) {
        parent->first_child = child;
        return;
    }
    RigidBody* last = parent->first_child;
    while (last->next_sibling) last = last->next_sibling;
    last->next_sibling = child;
}

RigidBody* rigid_body_add_child(RigidBody* parent, ElementKind kind, const char* name) {
    assert(parent);
    if (!parent) return nullptr;
    RigidBody* e = new (std::nothrow) RigidBody;
    if (!e) return nullptr;
    rigid_body_construct(*e);
    e->kind = kind;
    copy_name(*e, name);
    rigid_body_link_child(parent, e);
    return e;
}

RigidBody* rigid_body_add_child_at(RigidBody* parent, float x, float y, float z, ElementKind kind,
                                   const char* name) {
    assert(parent);
    if (!parent) return nullptr;
    RigidBody* e = new (std::nothrow) RigidBody;
    if (!e) return nullptr;
    rigid_body_construct(*e);
    e->kind = kind;
    copy_name(*e, name);
    // Only local is set here; world and position follow at the next rigid_body_refresh or substep.
    e->local = matrix_translation(x, y, z);
    rigid_body_link_child(parent, e);
    return e;
}

namespace {
// Depth-first, the children chain before the later siblings; true once cleared.
bool unlink_from(RigidBody* e, const RigidBody* target) {
    for (; e; e = e->next_sibling) {
        if (e->first_child == target) {
            // The target keeps its own next_sibling, so the siblings behind it leave the tree with
            // it.
            e->first_child = nullptr;
            return true;
        }
        if (unlink_from(e->first_child, target)) return true;
        if (e->next_sibling == target) {
            e->next_sibling = nullptr;
            return true;
        }
    }
    return false;
}
}  // namespace

void rigid_body_unlink(RigidBody* element, const RigidBody* target) {
    // A null target would match the first empty link, so it is turned away here.
    if (target) unlink_from(element, target);
}

// Takes one element out and hands its children, then its later siblings, to its parent. With
// children A, B, C and B holding b1 and b2, detaching B leaves A, b1, b2, C. A parentless element
// is left as it is.
void rigid_body_detach(RigidBody* element) {
    if (!element || !element->parent) return;
    RigidBody* parent = element->parent;
    rigid_body_unlink(parent, element);
    RigidBody* children = element->first_child;
    RigidBody* later = element->next_sibling;
    element->first_child = element->next_sibling = element->parent = nullptr;
    for (RigidBody* chain : {children, later}) {
        if (!chain) continue;
        // rigid_body_link_child sets the parent of the first element only, so the whole chain is
        // given its new parent here.
        for (RigidBody* e = chain; e; e = e->next_sibling) e->parent = parent;
        rigid_body_link_child(parent, chain);
    }
}

void rigid_body_free_tree(RigidBody** slot) {
    if (!slot || !*slot) return;
    // With a parent, the detach moves children and siblings away and only this element is freed.
    // Without one, the detach does nothing and the delete takes the children and later siblings
    // too.
    rigid_body_detach(*slot);
    rigid_body_delete(*slot, 1);
    *slot = nullptr;
}

RigidBody* rigid_body_root(RigidBody* element) {
    if (!element) return nullptr;
    while (element->parent) element = element->parent;
    return element;
}

// Parents are placed before their children, whose world matrix is built from the parent's. Setting
// position and shaft_axis along with it keeps the next substep from reading a relocation as speed
// or as a tilt rate of the rotor shaft. A null velocity leaves the speeds alone.
void rigid_body_refresh(RigidBody& element, const Vec3* velocity) {
    for (RigidBody* e = &element; e; e = e->next_sibling) {
        e->world = e->parent ? e->local * e->parent->world : e->local;
        e->position = matrix_row4(e->world);
        e->shaft_axis = matrix_row2(e->world);
        if (velocity) e->velocity = *velocity;
        if (e->first_child) rigid_body_refresh(*e->first_child, velocity);
    }
}

void rigid_body_set_position(RigidBody& element, float x, float y, float z) {
    element.local._41 = x;
    element.local._42 = y;
    element.local._43 = z;
    rigid_body_refresh(element);
}

void rigid_body_set_angles(RigidBody& element, float yaw, float pitch, float roll) {
    element.beta = yaw;
    element.alfa = pitch;
    element.gama = roll;
    Matrix m = matrix_rotation_yaw_pitch_roll(yaw, pitch, roll);
    // The fresh rotation matrix carries no place, so the old translation row is copied over before
    // it replaces local.
    m._41 = element.local._41;
    m._42 = element.local._42;
    m._43 = element.local._43;
    element.local = m;
    rigid_body_refresh(element);
}

void rigid_body_translate(RigidBody& element, float dx, float dy, float dz) {
    element.local._41 += dx;
    element.local._42 += dy;
    element.local._43 += dz;
    rigid_body_refresh(element);
}

void rigid_body_tune_contacts(RigidBody& element, float m, float r, bool hard) {
    // A radius of zero would make the springs infinite; a millimetre is the smallest contact.
    float rr = r > 0.001f ? r : 0.001f;
    for_subtree(&element, [&](RigidBody& e) {
        if (!is_contact_kind(e.kind)) return;
        e.radius = r;
        // With m = 1000 and r = 0.5 this gives kt 5000 and kd 1000. Only the divisor uses the
        // floored radius; radius and max_land take r as given.
        e.kt = 2.5f * m / rr;
        e.kd = 0.5f * m / rr;
        e.max_thrust = 25.0f * m;
        e.max_float = 5.0f * m;
        e.max_land = 5.0f * r;
        if (hard) {
            e.kf = 0.5f;
            e.wkt = 12.5f * m;
            e.wkd = 2.5f * m;
            e.wkf = 0.01f;
            e.wkw = 0.01f;
        } else {
            e.kf = 1.5f;
            e.wkt = 2.5f * m;
            e.wkd = 0.5f * m;
            e.wkf = 0.1f;
            e.wkw = 0.1f;
        }
    });
}

void rigid_body_tune_contacts_scaled(RigidBody& element, float m, float rg, float rw, float k) {
    // Below 1, k counts as 1, so it can only soften the contacts: k = 1 gives factors 10 and 2.5,
    // k = 4 gives 2.5 and 0.625. Unlike rigid_body_tune_contacts, radius and kf stay untouched.
    float kk = k > 1.0f ? k : 1.0f;
    float a = 10.0f / kk, b = 2.5f / kk;
    float rgg = rg > 0.001f ? rg : 0.001f;
    float rww = rw > 0.001f ? rw : 0.001f;
    for_subtree(&element, [&](RigidBody& e) {
        if (!is_contact_kind(e.kind)) return;
        e.kt = a * m / rgg;
        e.kd = b * m / rgg;
        e.wkt = a * m / rww;
        e.wkd = b * m / rww;
        e.wkf = 0.0f;
        e.wkw = 0.0f;
        e.max_thrust = 25.0f * m;
        e.max_float = 5.0f * m;
        e.max_land = 5.0f * rg;
    });
}

namespace {
template <typename T>
void swap_values(T& a, T& b) {
    T t = a;
    a = b;
    b = t;
}
}  // namespace

void rigid_body_set_wreck(RigidBody& element, bool wreck) {
    // Subtrees of an element already in the asked mode are not visited.
    for (RigidBody* e = &element; e; e = e->next_sibling) {
        if (e->wreck == wreck) return;
        // A second swap would bring the old values back, which is why an element already in the
        // asked mode must not reach this point.
        swap_values(e->kw, e->wreck_kw);
        swap_values(e->wing_cla, e->wreck_cla);
        swap_values(e->wing_cd0, e->wreck_cd0);
        swap_values(e->volume, e->wreck_volume);
        // Runs from 20 for a draw of 0 down to -20 for 32767, so the elements of one wreck differ.
        e->sink_timer = (1.0f - 2.0f * static_cast<float>(physics_random()) / 32767.0f) * 20.0f;
        e->wreck = wreck;
        // A frozen root is skipped by rigid_body_step, so a change of mode has to wake it.
        e->frozen = false;
        if (e->first_child) rigid_body_set_wreck(*e->first_child, wreck);
    }
}
