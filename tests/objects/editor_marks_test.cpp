// The scenery editor's marks on the object nodes: the selection box of a
// selected node while the world is not drawn whole, and a sound source's
// yellow cross, which shows only in the editor since a sound has no picture.
#include <functional>

#include "app/scene_node_factory.h"
#include "objects/ground_weapon_node.h"
#include "objects/objects_fixture.h"
#include "objects/objects_local.h"

namespace {

using EditorMarksTest = ObjectsTest;

// What a node's render adds to its plain drawing: nothing, the selection box
// (twelve edges and the drop line) or the axis cross (three lines).
enum class Mark { none, box, cross };

struct Counted {
    uint64_t draws, primitives;
};

ArrayNode* make_array() {
    ArrayNode* a = nullptr;
    EXPECT_EQ(array_node_create(a), 0);
    a->count = 10, a->size = 20, a->built_size = 20;
    a->width = a->height = 2;
    a->dry_only = 0;
    EXPECT_TRUE(a->array_node_build("tree.dds"));
    return a;
}

DecalNode* make_decal(bool light, bool dark) {
    DecalNode* d = nullptr;
    EXPECT_EQ(decal_node_create(d), 0);
    d->light_mode = light ? 1 : 0;
    d->sway = 0;
    d->blink = dark ? 1 : 0;
    d->blink_on = 0;
    d->width = d->height = 2;
    (void)d->decal_node_set_texture("bush.dds");
    return d;
}

SmokeNode* make_smoke() {
    SmokeNode* s = nullptr;
    EXPECT_EQ(smoke_node_create(s), 0);
    EXPECT_TRUE(s->smoke_node_setup("graphics\\smoke.dds"));
    scene_proxy().no_origin_shift = 1;
    for (int i = 0; i < 20; ++i) {
        s->visible = 1;
        s->scene_frame_frame_move();
    }
    return s;
}

TEST_F(EditorMarksTest, SelectedNodesShowTheirBoxAndSoundsTheirCross) {
    struct Kind {
        const char* what;
        std::function<SceneFrame*()> make;
        Mark selected, unselected, draw_everything, editor_off;
    };
    const Kind kinds[] = {
        {"sound", [] { SoundNode* n = nullptr; EXPECT_EQ(sound_node_create(n), 0); return n; },
         Mark::box, Mark::cross, Mark::box, Mark::none},
        {"billboard array", [] { return make_array(); }, Mark::box, Mark::none, Mark::none, Mark::box},
        {"sprite", [] { return make_decal(false, false); }, Mark::box, Mark::none, Mark::none, Mark::box},
        {"light between flashes", [] { return make_decal(true, true); }, Mark::box, Mark::none, Mark::none,
         Mark::box},
        {"smoke", [] { return make_smoke(); }, Mark::box, Mark::none, Mark::none, Mark::box},
        {"ground weapon", [] { GroundWeaponNode* n = nullptr; EXPECT_EQ(ground_weapon_node_create(n), 0); return n; },
         Mark::box, Mark::none, Mark::none, Mark::box},
    };
    SceneProxy& p = scene_proxy();
    App& a = app();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        SceneFrame* n = k.make();
        ASSERT_TRUE(n);
        n->scene_frame_set_position(0, 2, 0);  // 50 m ahead of the camera
        auto render = [&](int32_t editor, bool selected, bool all) {
            p.editor_mode = editor;
            n->selected = selected ? 1 : 0;
            a.render_all = all ? 1 : 0;
            device().reset_stats();
            n->scene_frame_render();
            EXPECT_EQ(device().render_state(rs_lighting), 1u);
            return Counted{draws(), primitives()};
        };
        const Counted plain = render(0, false, false);
        auto mark = [&](int32_t editor, bool selected, bool all) {
            const Counted c = render(editor, selected, all);
            if (c.draws == plain.draws && c.primitives == plain.primitives) return Mark::none;
            if (c.draws == plain.draws + 1 && c.primitives == plain.primitives + 13) return Mark::box;
            if (c.draws == plain.draws + 1 && c.primitives == plain.primitives + 3) return Mark::cross;
            ADD_FAILURE() << "extra draws " << c.draws - plain.draws << ", lines " << c.primitives - plain.primitives;
            return Mark::none;
        };
        // The editor's mode word is any non-zero value.
        EXPECT_EQ(mark(4, true, false), k.selected);
        EXPECT_EQ(mark(4, false, false), k.unselected);
        EXPECT_EQ(mark(4, true, true), k.draw_everything);
        EXPECT_EQ(mark(0, true, false), k.editor_off);
        p.editor_mode = 0;
        scene_node_release(n);
    }
}

}  // namespace
