/*
 * Checks how element trees are built, linked, refreshed, switched to wreck state, tuned and freed,
 * without stepping any physics. Each test builds its tree from a bare root on the heap, changes it
 * through the rigid_body functions and reads the fields back. The tests are plain TEST cases, so
 * no fixture frees the roots: a test that allocates one hands it to rigid_body_free_tree itself.
 * Expected numbers are worked out by hand from the inputs, and random values are pinned by a seed,
 * overwritten or checked only against a range.
 */
#include "physics_fixture.h"
#include "platform/random.h"

namespace {

// Names come out in sibling-chain order, so comparing the result checks order and membership
// together. Grandchildren are not visited.
std::vector<std::string> child_names(RigidBody* parent) {
    std::vector<std::string> out;
    for (RigidBody* c = parent->first_child; c; c = c->next_sibling) out.emplace_back(c->name);
    return out;
}

// The caller owns the result. It must come from new because the tests end by passing it to
// rigid_body_free_tree, which also sets the caller's pointer to null.
RigidBody* new_root() {
    RigidBody* r = new RigidBody;
    rigid_body_construct(*r);
    r->kind = ElementKind::body;
    return r;
}

TEST(RigidBodyTree, ConstructionDefaultsAndWreckSlopeFromTheGameGenerator) {
    // Seeding has to come before the construction, which draws wreck_cla from this generator: 3 *
    // 41 / 32767 is about 0.00375.
    msvc_srand(1);  // the generator's first number is then 41
    RigidBody e;
    rigid_body_construct(e);
    EXPECT_FLOAT_EQ(e.wreck_cla, 3.0f * 41.0f / 32767.0f);
    EXPECT_EQ(e.kind, ElementKind::end);
    EXPECT_EQ(e.control, ControlCode::none);
    EXPECT_FLOAT_EQ(e.kt, 20000.0f);
    EXPECT_FLOAT_EQ(e.mass, 100.0f);
    EXPECT_TRUE(e.active);
    EXPECT_FLOAT_EQ(e.shaft_axis.y, 1.0f);
    // The seed fixes only the first draw, so the later ones are held to the range 0 to 3.
    for (int i = 0; i < 200; ++i) {
        rigid_body_construct(e);
        EXPECT_GE(e.wreck_cla, 0.0f);
        EXPECT_LE(e.wreck_cla, 3.0f);
    }
}

TEST(RigidBodyTree, AddLinkAndChildOrder) {
    RigidBody* root = new_root();
    RigidBody* a = rigid_body_add_child_at(root, 1, 2, 3, ElementKind::wing, "a");
    RigidBody* b = rigid_body_add_child(root, ElementKind::motor, "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(child_names(root), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a->parent, root);
    EXPECT_FLOAT_EQ(a->local._43, 3.0f);
    rigid_body_link_child(root, nullptr);  // nothing happens
    EXPECT_EQ(child_names(root).size(), 2u);
    // A null parent yields null instead of an unlinked element, so callers can test the result.
    EXPECT_EQ(rigid_body_add_child(nullptr, ElementKind::wing, "x"), nullptr);
    EXPECT_EQ(rigid_body_root(b), root);
    rigid_body_free_tree(&root);
    EXPECT_EQ(root, nullptr);
}

// Freeing a middle element frees it alone: its children and then its later
// siblings end the parent's chain.
TEST(RigidBodyTree, FreeingMiddleElementMovesItsChildrenAndLaterSiblingsUp) {
    RigidBody* root = new_root();
    RigidBody* a = rigid_body_add_child(root, ElementKind::frame, "a");
    RigidBody* b = rigid_body_add_child(root, ElementKind::frame, "b");
    (void)rigid_body_add_child(root, ElementKind::wing, "c");
    (void)rigid_body_add_child(b, ElementKind::point, "b1");
    (void)rigid_body_add_child(b, ElementKind::point, "b2");
    (void)a;
    // The chain a, b, c becomes a, b1, b2, c: the children take the place of b in their own order.
    // The local b is nulled, while root stays valid.
    rigid_body_free_tree(&b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(child_names(root), (std::vector<std::string>{"a", "b1", "b2", "c"}));
    // Being in the chain is not enough; b1 and b2 must also point up to root instead of the freed
    // b.
    for (RigidBody* c = root->first_child; c; c = c->next_sibling) EXPECT_EQ(c->parent, root);
    rigid_body_free_tree(&root);
}

TEST(RigidBodyTree, RefreshOfAChildAlsoRefreshesLaterSiblingsAndDescendants) {
    RigidBody* root = new_root();
    RigidBody* a = rigid_body_add_child_at(root, 1, 0, 0, ElementKind::frame, "a");
    RigidBody* b = rigid_body_add_child_at(root, 2, 0, 0, ElementKind::frame, "b");
    RigidBody* b1 = rigid_body_add_child_at(b, 0, 3, 0, ElementKind::point, "b1");
    rigid_body_refresh(*root);
    // Both matrices are written by hand because the refresh below starts at a and takes the root's
    // world matrix as it finds it. With the root at x = 10, a lands at 10 + 1 = 11, b at 10 + 2 =
    // 12, and b1 at (12, 3).
    root->local._41 = 10.0f;                  // moved without refresh
    root->world._41 = 10.0f;
    Vec3 v{1, 2, 3};
    // The velocity passed in reaches a, its later sibling b and the descendant b1, but not the
    // parent.
    rigid_body_refresh(*a, &v);
    EXPECT_FLOAT_EQ(a->position.x, 11.0f);
    EXPECT_FLOAT_EQ(b->position.x, 12.0f);
    EXPECT_FLOAT_EQ(b1->position.x, 12.0f);
    EXPECT_FLOAT_EQ(b1->position.y, 3.0f);
    EXPECT_FLOAT_EQ(b1->velocity.z, 3.0f);
    EXPECT_FLOAT_EQ(root->velocity.z, 0.0f);  // the root was not visited
    rigid_body_free_tree(&root);
}

TEST(RigidBodyTree, SetAnglesKeepsPositionAndStoresAngles) {
    RigidBody* root = new_root();
    rigid_body_set_position(*root, 5, 6, 7);
    rigid_body_set_angles(*root, 0.5f, 0.25f, -0.1f);
    EXPECT_FLOAT_EQ(root->beta, 0.5f);
    EXPECT_FLOAT_EQ(root->alfa, 0.25f);
    EXPECT_FLOAT_EQ(root->gama, -0.1f);
    EXPECT_FLOAT_EQ(root->position.x, 5.0f);
    EXPECT_FLOAT_EQ(root->position.z, 7.0f);
    rigid_body_translate(*root, 1, 0, 0);
    EXPECT_FLOAT_EQ(root->position.x, 6.0f);
    rigid_body_free_tree(&root);
}

TEST(RigidBodyTree, WreckExchangeHappensOnceAndIsUndone) {
    RigidBody* root = new_root();
    RigidBody* wing = rigid_body_add_child(root, ElementKind::wing, "wing");
    wing->kw = 0.02f;
    wing->wing_cla = 4.0f;
    wing->wing_cd0 = 0.03f;
    wing->volume = 50.0f;
    // Construction gives wreck_cla a random value, so it is fixed here to make the exchange
    // predictable.
    wing->wreck_cla = 1.0f;
    rigid_body_set_wreck(*root, true);
    // The second call must change nothing. A plain swap would put wing_cla back to 4 and leave a
    // wreck flying on intact values.
    rigid_body_set_wreck(*root, true);
    EXPECT_TRUE(wing->wreck);
    EXPECT_FLOAT_EQ(wing->wing_cla, 1.0f);
    EXPECT_FLOAT_EQ(wing->wing_cd0, 0.25f);
    EXPECT_FLOAT_EQ(wing->kw, 0.5f);
    EXPECT_FLOAT_EQ(wing->volume, 100.0f);
    EXPECT_GE(wing->sink_timer, -20.0f);
    EXPECT_LE(wing->sink_timer, 20.0f);
    // Undoing the wreck must also release a frozen root, not just restore the wing's values.
    root->frozen = true;
    rigid_body_set_wreck(*root, false);
    EXPECT_FALSE(root->frozen);
    EXPECT_FLOAT_EQ(wing->kw, 0.02f);
    EXPECT_FLOAT_EQ(wing->wing_cla, 4.0f);
    EXPECT_FLOAT_EQ(wing->wing_cd0, 0.03f);
    EXPECT_FLOAT_EQ(wing->volume, 50.0f);
    rigid_body_free_tree(&root);
}

TEST(RigidBodyTree, ContactTuningTouchesOnlyContactKinds) {
    RigidBody* root = new_root();
    RigidBody* point = rigid_body_add_child(root, ElementKind::point, "p");
    RigidBody* wheel = rigid_body_add_child(root, ElementKind::wheel, "w");
    RigidBody* bumper = rigid_body_add_child(root, ElementKind::bumper, "b");
    RigidBody* wing = rigid_body_add_child(root, ElementKind::wing, "wing");
    // Copied before any tuning as the reference for untouched fields. It serves for the root's kt
    // too, as both elements start from the same value.
    const RigidBody before = *wing;
    rigid_body_tune_contacts(*root, 1000.0f, 0.5f, false);
    for (RigidBody* e : {point, wheel, bumper}) {
        EXPECT_FLOAT_EQ(e->kt, 5000.0f);
        EXPECT_FLOAT_EQ(e->kd, 1000.0f);
        EXPECT_FLOAT_EQ(e->max_land, 2.5f);
        EXPECT_FLOAT_EQ(e->kf, 1.5f);
        EXPECT_FLOAT_EQ(e->wkt, 2500.0f);
    }
    // Only the last argument differs from the first call: kf drops from 1.5 to 0.5 and wkt rises
    // from 2500 to 12500.
    rigid_body_tune_contacts(*root, 1000.0f, 0.5f, true);
    EXPECT_FLOAT_EQ(point->kf, 0.5f);
    EXPECT_FLOAT_EQ(point->wkt, 12500.0f);
    EXPECT_FLOAT_EQ(root->kt, before.kt);
    rigid_body_tune_contacts_scaled(*root, 1000.0f, 0.5f, 1.0f, 0.5f);  // divisor raised to 1
    EXPECT_FLOAT_EQ(wheel->kt, 20000.0f);
    EXPECT_FLOAT_EQ(wheel->wkt, 10000.0f);
    EXPECT_FLOAT_EQ(wheel->wkf, 0.0f);
    EXPECT_FLOAT_EQ(wheel->wkw, 0.0f);
    EXPECT_FLOAT_EQ(wheel->radius, 0.5f);  // kept from the first tuning
    EXPECT_FLOAT_EQ(wing->kt, before.kt);
    EXPECT_FLOAT_EQ(wing->wkf, before.wkf);
    EXPECT_FLOAT_EQ(wing->max_thrust, before.max_thrust);
    rigid_body_tune_contacts(*root, 1000.0f, 0.0f, false);  // a zero radius stays finite
    EXPECT_TRUE(std::isfinite(point->kt));
    rigid_body_free_tree(&root);
}

// A cable fastened into another tree is loosened when that tree is freed, and
// a freed cable leaves no trace behind.
TEST(RigidBodyTree, FreeingATreeLoosensCablesFastenedToIt) {
    RigidBody* tug = new_root();
    RigidBody* towed = new_root();
    RigidBody* cable = rigid_body_add_child(tug, ElementKind::cable, "tow_cable");
    RigidBody* hook = rigid_body_add_child(towed, ElementKind::hook, "hook_cable");
    rigid_body_attach_element(*cable, hook);
    // Only a distinct non-null address is needed to stand for a frame, so an int provides it; the
    // test never reads a SceneFrame through the pointer.
    int frame_storage = 0;
    SceneFrame* frame = reinterpret_cast<SceneFrame*>(&frame_storage);
    // This cable sits in the tree about to be freed while fastened to the frame that is forgotten
    // later. It must drop out of the attachment bookkeeping when freed, or that later call could
    // reach freed memory.
    RigidBody* anchor = rigid_body_add_child(towed, ElementKind::cable, "anchor");
    rigid_body_attach_frame(*anchor, frame);
    // Frees the hook while the cable, owned by the tug's tree, lives on; its attached_element must
    // become null rather than dangle.
    rigid_body_free_tree(&towed);
    EXPECT_EQ(cable->attached_element, nullptr);
    rigid_body_attach_frame(*cable, frame);
    // Forgetting a frame clears the link in the living cable, which can then be freed normally
    // with its tree.
    rigid_body_forget_frame(frame);
    EXPECT_EQ(cable->attached_frame, nullptr);
    rigid_body_free_tree(&tug);
}

}  // namespace
