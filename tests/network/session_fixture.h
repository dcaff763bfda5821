// Sessions over the null backend, each acting on a world double that keeps
// its vehicles, its message lines and what was applied to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/faces/vehicle_face.h"
#include "network/game_session_local.h"

/// A vehicle that only remembers the states it was handed.
struct StubVehicle : Vehicle {
    std::string name;
    // What net_world_describe hands out for this vehicle, apart from the load name, which comes
    // from `name`.
    RecordVehicle placed;
    int states = 0;
    uint32_t last_sender = 0;
    // Stays at -1 until a first state arrives, so a lag of 0 can be told from none at all.
    float last_lag = -1;
    const char* vehicle_name() const override { return name.c_str(); }
    float vehicle_length() override { return 10.0f; }
    // The state itself is not kept, only how many came and the sender and lag of the last one.
    void vehicle_apply_network_state(const VehicleStateRecord&, uint32_t sender, const char*, float lag) override {
        ++states;
        last_sender = sender;
        last_lag = lag;
    }
};

/// The world double.
struct StubWorld : NetWorld {
    std::vector<std::unique_ptr<StubVehicle>> vehicles;
    std::vector<std::string> lines, notices, spoken;
    uint32_t now = 1000;
    // `timer` is set by the session through net_world_join_timer, and StubProgram::frame reads it
    // to choose which step to run.
    bool in_flight = false, timer = false, leaving = false;
    int positions = 0, weathers = 0, waypoint_sets = 0, clears = 0, kills = 0, sessions_started = 0;
    float longitude = 0, latitude = 0, altitude = 0;
    WeatherValues weather;
    int32_t waypoint_count = 0;
    std::string own_vehicle = "glider";
    // Stays at -1 until net_world_add_own is called, so slot 0, which gives 0, still shows.
    float own_offset = -1;
    // The loaded scenery's box, degrees (none: every place is taken).
    bool scenery = false;
    float west = 0, east = 0, south = 0, north = 0;

    // The reference lasts until the vehicle is removed or cleared; adding more does not move it.
    // The net_player is left as a new Vehicle has it, and net_world_add sets it afterwards.
    StubVehicle& add_local(const std::string& name, float lon = 10.f, float lat = 50.f) {
        vehicles.push_back(std::make_unique<StubVehicle>());
        vehicles.back()->name = name;
        vehicles.back()->placed.longitude = lon;
        vehicles.back()->placed.latitude = lat;
        return *vehicles.back();
    }
    bool heard(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    // Gives the first match only, and null when that player has no vehicle here.
    StubVehicle* owned_by(uint32_t id) {
        for (auto& v : vehicles)
            if (v->net_player == id) return v.get();
        return nullptr;
    }

    void net_world_say(const char* text, int) override { lines.emplace_back(text); }
    void net_world_notice(const char* title, const char* text, int) override {
        notices.push_back(std::string(title) + "/" + text);
    }
    void net_world_session_started() override { ++sessions_started; }
    void net_world_speak(const char* text) override { spoken.emplace_back(text); }
    // Time stands still unless a test or StubProgram::frame moves `now`, so lags and time outs
    // come out the same on every run.
    uint32_t net_world_tick() override { return now; }
    bool net_world_leaving() override { return leaving; }
    void net_world_join_timer(bool on) override { timer = on; }
    void net_world_enter_flight() override {
        in_flight = true;
        // Entering flight starts with an empty table, but does not count in `clears`.
        vehicles.clear();
    }
    void net_world_camera(float& lon, float& lat, float& alt) override { lon = 10.5f, lat = 50.5f, alt = 300.f; }
    void net_world_set_position(float lon, float lat, float alt) override {
        ++positions;
        longitude = lon, latitude = lat, altitude = alt;
    }
    // One call for both directions: with `apply` the world takes over `w` and counts it, without
    // it `w` is filled from what the world holds.
    void net_world_weather(WeatherValues& w, bool apply) override {
        if (apply) ++weathers, weather = w;
        else w = weather;
    }
    // Only the count is kept; the three arrays are neither read nor filled in either direction.
    void net_world_waypoints(int32_t& count, float*, float*, float*, bool apply) override {
        if (apply) ++waypoint_sets, waypoint_count = count;
        else count = waypoint_count;
    }
    int net_world_vehicle_count() override { return static_cast<int>(vehicles.size()); }
    Vehicle* net_world_vehicle(int i) override {
        return i >= 0 && i < net_world_vehicle_count() ? vehicles[static_cast<size_t>(i)].get() : nullptr;
    }
    void net_world_describe(Vehicle& v, RecordVehicle& out) override {
        // The whole record is copied first and the name written over it after; the other way
        // round, the copy would wipe the name. A name too long for load_name is cut.
        out = static_cast<StubVehicle&>(v).placed;
        std::snprintf(out.load_name, sizeof out.load_name, "%s", static_cast<StubVehicle&>(v).name.c_str());
    }
    // Two ways to fail on demand, both answered with null: the load name "missing", for a vehicle
    // this program does not have, and a table that is already full.
    Vehicle* net_world_add(const RecordVehicle& r, uint32_t owner) override {
        if (std::string(r.load_name) == "missing" || vehicles.size() >= kNetTableVehicles) return nullptr;
        StubVehicle& v = add_local(r.load_name, r.longitude, r.latitude);
        v.net_player = owner;
        return &v;
    }
    // Finds the vehicle by address and destroys it, so the caller's reference is dead afterwards
    // and later vehicles move down one index.
    void net_world_remove(Vehicle& vehicle) override {
        for (size_t i = 0; i < vehicles.size(); ++i)
            if (vehicles[i].get() == &vehicle) {
                vehicles.erase(vehicles.begin() + static_cast<long>(i));
                return;
            }
    }
    void net_world_clear() override {
        ++clears;
        vehicles.clear();
    }
    void net_world_clear_others() override {
        ++clears;
        // Runs from the back because an erase shifts what follows: of three vehicles it looks at
        // 2, 1, 0 and skips none. Those with net_player 0 stay.
        for (size_t i = vehicles.size(); i-- > 0;)
            if (vehicles[i]->net_player != 0) vehicles.erase(vehicles.begin() + static_cast<long>(i));
    }
    bool net_world_place_ok(float lon, float lat) override {
        // Places up to half a degree outside the box still pass: with `east` at 11, a longitude of
        // 11.5 is taken and 11.6 is not.
        return !scenery || (lon >= west - 0.5f && lon <= east + 0.5f && lat >= south - 0.5f && lat <= north + 0.5f);
    }
    Vehicle* net_world_add_own(int slot) override {
        if (vehicles.size() >= kNetTableVehicles) return nullptr;
        // Ten per slot, so slot 3 leaves 30 for a test to check. The offset is only noted; the
        // vehicle itself is placed at add_local's default position.
        own_offset = static_cast<float>(slot) * 10.0f;
        return &add_local(own_vehicle);
    }
    bool net_world_count_kill(const char*) override {
        ++kills;
        return true;
    }
};

/// A program: its world and its session.
struct StubProgram {
    // Has to stand before `session`: the session is built on this world, and members are destroyed
    // in reverse order, so the world outlives it.
    StubWorld world;
    std::unique_ptr<GameSession> session;
    explicit StubProgram(const std::shared_ptr<NullNetwork>& network)
        : StubProgram(net_link_null(network), [network] { return net_link_null(network); }) {}
    /// Over any backend (ENet on loopback).
    explicit StubProgram(std::unique_ptr<NetLink> link, NetLinkMaker make_door = net_link_enet)
        : session(static_cast<GameSession*>(network_session_construct(world, std::move(link), std::move(make_door)))) {
        // Answers each tracker request at once with success and zero bytes, so the session gets an
        // empty reply without a real request.
        session->set_tracker_get([](const char*, char*, size_t& n, void*) { return n = 0, true; }, nullptr);
    }
    /// One frame: the clock moves 20 ms, the join's poll or the frame step runs.
    void frame() {
        // Fifty frames make one second. The clock moves first, so the step already sees the new
        // time.
        world.now += 20;
        // Read anew each frame: once the session turns its join timer off, the next frame goes to
        // net_frame_step.
        if (world.timer) session->net_poll_join(kJoinTimerId);
        else session->net_frame_step();
    }
};
