// Joystick backend over SDL's joystick subsystem.
#include "platform/joystick.h"
#include "platform/joystick_local.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

// Devices are packed in the order they open, so a device index here can be lower than SDL's own:
// if the second of three joysticks fails to open, SDL's index 2 becomes device 1. The object owns
// the open handles and one reference on SDL's joystick subsystem, taken by
// make_system_joystick_backend.
class SdlJoystickBackend final : public JoystickBackend {
public:
    // The handles belong to the subsystem, so they are closed before its reference is given back.
    ~SdlJoystickBackend() override {
        close_all();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // Closes the old handles first, so indices from an earlier call may now mean other devices.
    int enumerate() override {
        close_all();
        SDL_JoystickUpdate();
        const int n = SDL_NumJoysticks();
        count_ = 0;
        for (int i = 0; i < n && count_ < kJoystickMaxDevices; ++i) {
            SDL_Joystick* j = SDL_JoystickOpen(i);
            if (!j) continue;  // a device that cannot be opened is skipped
            Device& d = devices_[count_++];
            d.joystick = j;
            const char* name = SDL_JoystickName(j);
            std::snprintf(d.name, sizeof d.name, "%s", name ? name : "");
            d.axes = std::clamp(SDL_JoystickNumAxes(j), 0, kJoystickAxes);
            d.hat = SDL_JoystickNumHats(j) > 0;
            d.buttons = std::clamp(SDL_JoystickNumButtons(j), 0, kJoystickButtons);
        }
        // The whole count is reported so callers can see ignored devices.
        return std::max(n, count_);
    }

    const char* name(int index) const override { return valid(index) ? devices_[index].name : ""; }
    int axis_count(int index) const override { return valid(index) ? devices_[index].axes : 0; }
    bool has_hat(int index) const override { return valid(index) && devices_[index].hat; }

    // Leaves `out` untouched on failure.
    bool read(int index, JoystickRawState& out) override {
        if (!valid(index)) return false;
        // Joystick events are turned off, so the state has to be refreshed here before it is
        // queried.
        SDL_JoystickUpdate();
        const Device& d = devices_[index];
        // A handle outlives the unplugged device, so attachment is tested apart from the index.
        if (!SDL_JoystickGetAttached(d.joystick)) return false;
        // Clearing first makes axes and buttons the device lacks read 0.
        out = JoystickRawState{};
        out.axis_count = d.axes;
        for (int i = 0; i < d.axes; ++i) out.axes[i] = SDL_JoystickGetAxis(d.joystick, i);
        out.has_hat = d.hat;
        // SDL's hat bits match JoystickRawState (1 up, 2 right, 4 down, 8 left), so no conversion
        // is needed.
        if (d.hat) out.hat = SDL_JoystickGetHat(d.joystick, 0);
        out.button_count = d.buttons;
        for (int i = 0; i < d.buttons; ++i) out.buttons[i] = SDL_JoystickGetButton(d.joystick, i);
        return true;
    }

private:
    struct Device {
        SDL_Joystick* joystick = nullptr;
        char name[kJoystickNameLength] = {};
        int axes = 0, buttons = 0;
        bool hat = false;
    };

    // Tests against the opened devices, not the number enumerate returned: with ten working
    // joysticks it returns 10, but only 0..7 pass.
    bool valid(int index) const { return index >= 0 && index < count_; }

    // Resetting the count makes a second call do nothing.
    void close_all() {
        for (int i = 0; i < count_; ++i) SDL_JoystickClose(devices_[i].joystick);
        count_ = 0;
    }

    Device devices_[kJoystickMaxDevices];
    int count_ = 0;
};

// Virtual controllers attached by tests, each held open so values can be set.
constexpr int kMaxVirtual = 16;
// g_virtual and g_virtual_index run in parallel; the first g_virtual_count entries are in use.
SDL_Joystick* g_virtual[kMaxVirtual] = {};
int g_virtual_index[kMaxVirtual] = {};
int g_virtual_count = 0;

SDL_Joystick* find_virtual(int index) {
    for (int i = 0; i < g_virtual_count; ++i)
        if (g_virtual_index[i] == index) return g_virtual[i];
    return nullptr;
}

}  // namespace

std::unique_ptr<JoystickBackend> make_system_joystick_backend() {
    // SDL counts subsystem starts, so this one is matched by the backend's destructor.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    // Devices are polled; their events would only crowd the window's queue.
    SDL_JoystickEventState(SDL_IGNORE);
    return std::make_unique<SdlJoystickBackend>();
}

int joystick_virtual_attach(const char* name, int axes, int buttons, int hats) {
    // The table is tested first, so a full one takes no subsystem reference. Each attached
    // controller holds one reference, which the failure paths below and
    // joystick_virtual_detach_all give back.
    if (g_virtual_count >= kMaxVirtual || SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return -1;
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return -1;
    }
    // The setters need an open handle, so it stays open until detaching.
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) {
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return -1;
    }
    g_virtual[g_virtual_count] = j;
    g_virtual_index[g_virtual_count] = index;
    ++g_virtual_count;
    return index;
}

void joystick_virtual_detach_all() {
    // Detach from the highest index down so lower indices stay valid.
    for (int i = g_virtual_count - 1; i >= 0; --i) {
        SDL_JoystickClose(g_virtual[i]);
        SDL_JoystickDetachVirtual(g_virtual_index[i]);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    g_virtual_count = 0;
}

// An index that was not attached here has no handle and gives false without reaching SDL.
bool joystick_virtual_set_axis(int index, int axis, int16_t value) {
    SDL_Joystick* j = find_virtual(index);
    return j && SDL_JoystickSetVirtualAxis(j, axis, value) == 0;
}

bool joystick_virtual_set_button(int index, int button, bool down) {
    SDL_Joystick* j = find_virtual(index);
    return j && SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0) == 0;
}

bool joystick_virtual_set_hat(int index, int hat, uint8_t bits) {
    SDL_Joystick* j = find_virtual(index);
    return j && SDL_JoystickSetVirtualHat(j, hat, bits) == 0;
}
