#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "platform/window.h"
#include "tests/support/null_neighbours.h"

namespace {

std::vector<std::string>& message_calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The toolkit, the vehicle and the network session, recording what reaches them.
struct MessageGui : Gui {
    static inline bool spends = false;  ///< a window takes every message
    bool gui_on_message(const WindowMessage& m) override {
        message_calls().push_back("gui " + std::to_string(m.message));
        return spends;
    }
};
struct MessageNet : NetSession {
    void net_poll_join(uint64_t id) override { message_calls().push_back("join " + std::to_string(id)); }
};
struct StillVehicle final : NullVehicle {
    void vehicle_on_key(const WindowMessage& m) override {
        message_calls().push_back("vehicle " + std::to_string(m.message));
    }
};

TestFactories message_factories() {
    TestFactories f;
    f.gui = []() -> Gui* { return new MessageGui; };
    f.net = []() -> NetSession* { return new MessageNet; };
    return f;
}

// A scene whose toolkit, network session and vehicle record the messages that reach them;
// the Tab command shows as "selected" when it put its text on the message line.
struct MessageRig {
    Scene scene{app(), message_factories()};
    StillVehicle vehicle;
    static inline std::vector<std::string>& calls = message_calls();

    MessageRig() {
        calls.clear();
        scene_proxy().gui_text_entry_focus = scene_proxy().gui_key_focus = 0;
    }
    ~MessageRig() {
        scene.current_vehicle = nullptr;
        app().front_end = 0;
        scene_proxy().gui_key_focus = 0;
    }
    static std::vector<std::string> send(uint32_t message, uint64_t wparam) {
        calls.clear();
        message_line()[0] = '\0';
        scene_on_message({message, wparam, 0});
        if (std::strncmp(message_line(), "Selected - ", 11) == 0) calls.push_back("selected");
        return calls;
    }
};

using Calls = std::vector<std::string>;
const std::string kDown = std::to_string(msg_keydown);
const std::string kTimer = std::to_string(msg_timer);

TEST(SceneMessages, FrontEndOnlyFeedsGuiViewAndJoin) {
    MessageRig rig;
    rig.scene.current_vehicle = &rig.vehicle;
    app().front_end = 1;
    // No command key and no vehicle key without a world.
    EXPECT_EQ(MessageRig::send(msg_keydown, vk_tab), (Calls{"gui " + kDown}));
    EXPECT_EQ(MessageRig::send(msg_timer, 7), (Calls{"gui " + kTimer, "join 7"}));
}

TEST(SceneMessages, WorldRunsHooksThenCommands) {
    MessageRig rig;
    rig.scene.current_vehicle = &rig.vehicle;
    app().front_end = 0;
    EXPECT_EQ(MessageRig::send(msg_keydown, vk_tab), (Calls{"gui " + kDown, "vehicle " + kDown, "selected"}));
    EXPECT_EQ(MessageRig::send(msg_timer, 3), (Calls{"gui " + kTimer, "vehicle " + kTimer, "join 3"}));
    // A focused GUI list keeps its keys from the vehicle; Tab still selects.
    scene_proxy().gui_key_focus = 1;
    EXPECT_EQ(MessageRig::send(msg_keydown, vk_tab), (Calls{"gui " + kDown, "selected"}));
    // A key a window spends (the page keys of the text in front) goes nowhere else.
    scene_proxy().gui_key_focus = 0;
    MessageGui::spends = true;
    EXPECT_EQ(MessageRig::send(msg_keydown, vk_tab), (Calls{"gui " + kDown}));
    MessageGui::spends = false;
}

TEST(SceneMessages, ViewControlSeesEveryMessage) {
    MessageRig rig;
    for (const uint8_t front_end : {0, 1}) {
        app().front_end = front_end;
        rig.scene.view_control.look_yaw = 0;
        scene_on_message({msg_keydown, vk_numpad4, 0});
        EXPECT_NE(rig.scene.view_control.look_yaw, 0.0f) << "front_end " << int(front_end);
    }
}

}  // namespace
