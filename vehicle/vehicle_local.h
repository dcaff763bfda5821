// The vehicle library's internals. The vehicle object: one simulated aircraft, car, boat, submarine or balloon.
//
// A VehicleObject is the scene's Vehicle (app/neighbours.h) with everything the
// vehicle is and does in one flat object: names, the configuration values of
// "vehicle.cfg", the element tree read from "elements.cfg" or "components.cfg",
// control inputs and flight state, its mission script, its recorded tracks and
// state records. It is constructed empty, loaded from its folder, updated once a
// frame by the scene through vehicle_update and destroyed by the scene.
//
// The inputs live in the scene-facing `controls` array (VehicleInput order) and
// the autopilot's input flags in `overrides`; `type` is the VehicleType; the
// player flag is `cockpit` and the deck-pass flag `deck`.
//
// Units are SI (metres, kilograms, seconds, newtons, radians) unless a member
// says otherwise. Scene axes x east, y up, z north; body axes x right, y up,
// z forward. Main thread only.
//
// Besides, the helpers shared inside the vehicle library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/neighbours.h"
#include "app/screen_commands.h"
#include "app/vehicle_state_record.h"
#include "physics/physics.h"
#include "platform/fault_lines.h"
#include "platform/math3d.h"
#include "platform/render_device.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "vehicle/vehicle.h"

// Objects a vehicle owns that other subsystems define; opaque here. Effect
// nodes (flames, trails, smokes, sprays, wakes) are held as their frames.
class PilotNode;
class LightNode;
class SkinNode;
class AnimNode;
class HierNode;
struct CrewFigure;

// ---- Capacities ----

inline constexpr int kMaxCrew = 12;             ///< crew figures
inline constexpr int kPartSlots = 132;          ///< model part slots
inline constexpr int kWheelPartSlots = 8;       ///< wheel part slots "wheel1" .. "wheel8"
inline constexpr int kPartSlotRecordSize = 80;  ///< bytes of one part slot record (rest matrix and state)
inline constexpr int kVehicleSoundSlots = 30;   ///< sound slots
inline constexpr int kMaxSmokes = 12;           ///< smoke effects
inline constexpr int kMaxFlames = 12;           ///< exhaust flames
inline constexpr int kMaxTrails = 12;           ///< vapour trails
inline constexpr int kMaxLights = 64;           ///< lights of "lights.cfg"
inline constexpr int kMaxStations = 12;         ///< weapon stations
static_assert(kMaxStations <= kMaxRecordStations, "a record names every station");
inline constexpr int kMaxStoreMasses = 12;      ///< store-mass elements
inline constexpr int kMaxDockCables = 4;        ///< dock lines
inline constexpr int kPilotAnimValues = 24;     ///< animation-set values of the pilot and wing models
inline constexpr int kMaxElements = 256;        ///< entries of the element list
inline constexpr int kMaxComponents = 24;       ///< components
inline constexpr int kVehicleNameSize = 40;     ///< name buffers (39 characters and the terminator)
inline constexpr int kVehicleFullNameSize = 80; ///< "name#skin" and the replay file name
inline constexpr int kHullProfileSize = 256;    ///< height levels of the hull profile
inline constexpr int kMaxViewpoints = 23;       ///< viewpoints in use
inline constexpr int kViewpointSlots = 24;      ///< viewpoint array
inline constexpr int kTrackSize = 6400;         ///< entries of each track and of the record buffer
inline constexpr int kTrackKeep = 6200;         ///< a full buffer keeps the newest this many
inline constexpr int kReceivedRecords = 6;      ///< ring of records received from a peer
inline constexpr int kEventQueueSize = 256;     ///< hit-event queue bytes
inline constexpr int kMaxDamageEntries = 256;   ///< lines of "damage.cfg" kept
inline constexpr int kDamageNameSize = 20;      ///< part names of "damage.cfg" (19 characters and the terminator)
inline constexpr int kDamageLevels = 5;         ///< a part at this level has broken off
inline constexpr int kSpecialSlots = 10;        ///< first_motor .. spin_sail
/// Track A samples every this many ms, track B every kTrackBPeriod, records every kRecordPeriod.
inline constexpr int32_t kTrackAPeriod = 100;
inline constexpr int32_t kTrackBPeriod = 1000;
inline constexpr int32_t kRecordPeriod = 200;
/// The crash window is requested again at most this often, ms.
inline constexpr int32_t kCrashWindowPeriod = 5000;

/// The sound slots of a vehicle, each loaded from the file of the same name
/// ("wind.wav" ... "hit_wood.wav").
enum VehicleSound : int {
    kSoundWind = 0, kSoundWave, kSoundWalk, kSoundEngine, kSoundStall, kSoundBreak, kSoundBeep, kSoundChute,
    kSoundChuter, kSoundTurf, kSoundExplode, kSoundSkid, kSoundBounce, kSoundRotor, kSoundFlow, kSoundSplash,
    kSoundStress, kSoundBowWave, kSoundBuzzer, kSoundBang, kSoundHorn, kSoundThrust, kSoundThruster,
    kSoundFlutter, kSoundWinch, kSoundStart, kSoundStop, kSoundHitCloth, kSoundHitMetal, kSoundHitWood,
};
static_assert(kSoundHitWood + 1 == kVehicleSoundSlots, "sound slots");

/// The cockpit control being dragged or stepped (0 none); the arrow keys set 1, 2 and 3.
enum CockpitControl : int32_t {
    kControlNone = 0, kControlStick, kControlThrottle, kControlRudder, kControlControlBar, kControlFlaps,
    kControlCable, kControlElevator, kControlRudderSurface, kControlAileronsLeft, kControlAileronsRight,
    kControlTrim = 14, kControlGear, kControlSpoilers, kControlPitch, kControlMixture, kControlEngine,
    kControlAutoPilot, kControlLights, kControlParkBrakes, kControlReverse, kControlFlow, kControlAnchor,
    kControlBurner, kControlCanopy, kControlBowThruster, kControlSternThruster, kControlAutoSail,
    kControlMainSail, kControlJibSail, kControlSwingDoor, kControlThrottle1, kControlThrottle2, kControlDock,
    kControlBrakes, kControlSlideDoor, kControlSweepDoor,
};
static_assert(kControlAileronsRight == 10 && kControlSweepDoor == 39, "cockpit control codes");

/// The model part slots by their key text (see vehicle_part_key): l left, r right, m middle,
/// t second or top, s slow and f fast form of a propeller or rotor, h handle or lever.
enum PartSlot : int {
    kSlotElevatorL = 0, kSlotElevatorR, kSlotElevatorM, kSlotElevatorT, kSlotRudderL, kSlotRudderR,
    kSlotRudderM, kSlotRudderT, kSlotAileronL, kSlotAileronR, kSlotAileronTL, kSlotAileronTR,
    kSlotElevonL, kSlotElevonR, kSlotStickL, kSlotStickR, kSlotWheelL, kSlotWheelR, kSlotStWheel,
    kSlotStWheeR, kSlotSpropL, kSlotSpropR, kSlotSproptL, kSlotSproptR, kSlotFpropL, kSlotFpropR,
    kSlotFproptL, kSlotFproptR, kSlotSrotorL, kSlotFrotorL, kSlotStrotorL, kSlotFtrotorL, kSlotSrotorR,
    kSlotFrotorR, kSlotStrotorR, kSlotFtrotorR, kSlotSrotor, kSlotFrotor, kSlotStrotor, kSlotFtrotor,
    kSlotPedalR, kSlotPedalL, kSlotPedalTR, kSlotPedalTL, kSlotThrott, kSlotThrot1, kSlotThrot2,
    kSlotPthrot, kSlotFlexWing, kSlotParaWing, kSlotHandleL, kSlotHandleR, kSlotBrakeL, kSlotBrakeR,
    kSlotBrakeH, kSlotCableH, kSlotFlapL, kSlotFlapR, kSlotFlapTL, kSlotFlapTR, kSlotSpoilL,
    kSlotSpoilR, kSlotSpoilTL, kSlotSpoilTR, kSlotString, kSlotRadarL, kSlotRadarR, kSlotVtailL,
    kSlotVtailR, kSlotCollect, kSlotFlameL, kSlotFlameR, kSlotFlameM, kSlotFlameU, kSlotFlameD,
    kSlotBurnerH, kSlotCanopyH, kSlotFlapsH, kSlotTrimH, kSlotGearH, kSlotPcable, kSlotPpitch,
    kSlotPitch, kSlotPmixt, kSlotMixt, kSlotSteer, kSlotSteer1, kSlotSteer2, kSlotSteer3, kSlotWheel1,
    kSlotWheel2, kSlotWheel3, kSlotWheel4, kSlotWheel5, kSlotWheel6, kSlotWheel7, kSlotWheel8,
    kSlotSailB, kSlotSailB2, kSlotSailB3, kSlotSailBL, kSlotSailB2L, kSlotSailB3L, kSlotSailBR,
    kSlotSailB2R, kSlotSailB3R, kSlotSailBF, kSlotSailB2F, kSlotSailB3F, kSlotSailS, kSlotSailS2,
    kSlotSailS3, kSlotSailSL, kSlotSailSL2, kSlotSailSL3, kSlotSailSR, kSlotSailSR2, kSlotSailSR3,
    kSlotSailSF, kSlotSailSF2, kSlotSailSF3, kSlotSpin, kSlotDoorL, kSlotDoorR, kSlotPdoorL,
    kSlotPdoorR, kSlotSweepL, kSlotSweepR, kSlotFoldL, kSlotFoldR, kSlotReverseL, kSlotReverseR,
};
static_assert(kSlotWheel1 == 89 && kSlotWheel8 - kSlotWheel1 + 1 == kWheelPartSlots && kSlotReverseR == kPartSlots - 1,
              "part slot numbers");

/// What a vehicle is; chosen by the [type] line of "vehicle.cfg".
enum VehicleType : int32_t {
    kHangGlider = 0, kParaGlider, kUltraLight, kGlider, kAirplane, kTrike, kParaplane, kAutogyro,
    kHelicopter, kAuto, kBoat, kSub, kBalloon,
    kVehicleTypeNone,  ///< no [type] line read yet; nothing loads it
};

/// Autopilot mode bits (`autopilot_mode`).
enum AutopilotMode : int32_t {
    kAltitudeHold = 1, kHeadingHold = 2, kWaypointFollow = 4, kTerrainLookahead = 8, kSlopeBanking = 16,
    kVerticalSpeedHold = 32,  ///< winged types: hold target_vertical_speed while the engine runs
};

/// Animation sets of the pilot and canopy figures, by the names they carry in the model
/// file; codes 9 to 11 name no set.
enum PilotAnimation : int32_t {
    kPilotStop = 0, kPilotRun, kPilotProne, kPilotPull, kPilotLeft, kPilotStand, kPilotPush, kPilotRight,
    kPilotClose, kPilotAnimations = 12,
};

/// Time ranges of a crew figure's animation track, in the order of its file's keys.
enum CrewRange : int {
    kCrewLoop = 0, kCrewSteer, kCrewThrottle, kCrewMainSheet, kCrewJibSheet, kCrewMainReef, kCrewJibReef,
    kCrewRanges,
};
/// Inputs a crew figure follows, in this order.
enum CrewInput : int {
    kCrewRoll = 0, kCrewThrottleInput, kCrewMainSheetAngle, kCrewJibSheetAngle, kCrewMainSet, kCrewJibSet,
    kCrewInputs,
};

/// A line of an element file kept as read, with the element it followed (compared, never read).
struct KeptElementLine {
    const RigidBody* element = nullptr;
    std::string line;
};

/// One crew figure: a keyframe-animated model on the body frame that plays parts of its
/// single track as the vehicle's inputs move ("vehicles\<name>\pilot<N>.cfg").
struct CrewFigure {
    AnimNode* model = nullptr;               ///< child of body_frame; owned through the frame tree
    float scale = 1.0f;                      ///< the vehicle's [scale_factor]
    char model_name[kVehicleNameSize] = {};  ///< file stem under "pilots\"
    Vec3 position{0, 0, 0};                  ///< on body_frame, m (scaled)
    float alfa = 0;                          ///< yaw of the figure, rad
    float fps = 25.0f;                       ///< animation time units per second
    float fps_rpm = 0;                       ///< idle-loop speed per unit of throttle; 0 uses fps
    float ranges[kCrewRanges][2] = {};       ///< first and second time of each range
    float spans[kCrewRanges] = {};           ///< second - first
    float sums[kCrewRanges] = {};            ///< second + first
    const float* inputs[kCrewInputs] = {};   ///< the vehicle's values the figure follows
    float last[kCrewInputs] = {};            ///< the values last acted upon
    float time = 0;                          ///< present animation time
    int32_t last_tick = 0;                   ///< tick of the last start of an action, ms
    int32_t delay = 0;                       ///< pause before the idle loop repeats, ms
    bool auto_loop = true;                   ///< steer, throttle and main sheet actions wrap
    bool auto_hide = true;                   ///< drawn only near the camera
    float scale_steer = 1.0f;                ///< factor on the roll input
    float scale_throt = 0.01f;               ///< factor on the throttle, the file value x 0.01
    float scale_sailb = 1.0f, scale_sails = 1.0f;  ///< read and kept
};

/// What a level of damage does to a part besides swapping it ("damage.cfg" words).
enum DamageEffect : int32_t {
    kDamageSmoke = 0x01, kDamageFire = 0x02, kDamageExplode = 0x04, kDamageBreak = 0x08,
    kDamageEngine = 0x10, kDamagePilot = 0x20, kDamageFuel = 0x40, kDamageContain = 0x80,
};
/// Index into the vehicle's damage_counters.
enum DamageCounter : int { kPilotHits = 0, kFuelHits, kHitFlag };

/// One line of "damage.cfg": what a part ("*" any part) does at a level, or which part
/// breaks off with it (kDamageContain).
struct DamageEntry {
    char part[kDamageNameSize];       ///< lower case
    int32_t level;                    ///< 1..kDamageLevels
    int32_t shots;                    ///< hits a level takes; 0 every hit counts
    int32_t effects;                  ///< DamageEffect bits
    char contained[kDamageNameSize];  ///< with kDamageContain: the part that breaks off too
};

/// The damage state of one part of damage model 0 (the parts rounds are tested against).
struct DamagePart {
    SceneFrame* part = nullptr;   ///< not owned (in damage model 0)
    int32_t level = 0;            ///< 0..kDamageLevels
    int32_t shots = 0;            ///< hits toward the next level
    bool no_replacement = false;  ///< a level found no damaged version to swap in
};

/// A motor or rotor element's values when it was first damaged or its fuel first hit.
struct MotorMemory {
    RigidBody* element = nullptr;  ///< not owned (in the tree)
    float motor_hp = 0, max_thrust = 0, fuel = 0;  ///< hp, N, s (damage)
    float hit_fuel = 0;                            ///< s at the first fuel hit
    bool damaged = false, fuel_hit = false;        ///< which of the two is remembered
};

/// Records a peer's vehicle holds between two of its frames; a fuller inbox drops its oldest.
inline constexpr int kRemoteInboxSize = 16;

/// The records the network's frame step hands a remote vehicle, kept until the vehicle's
/// own frame takes them in, each as one arrival at that frame's time.
struct RemoteInbox {
    int32_t count = 0;                          ///< records waiting, 0..kRemoteInboxSize
    VehicleStateRecord records[kRemoteInboxSize] = {};  ///< oldest first
    uint32_t sender = 0;                        ///< the peer's player id of the newest record
    char sender_name[kVehicleNameSize] = {};    ///< its call sign
    float lag = 0;                              ///< half the round trip to it, s
};

/// The vehicle object. See the file comment; members are grouped as the vehicle uses them.
class VehicleObject final : public Vehicle, public VehicleControls {
public:
    /// vehicle_construct.
    VehicleObject();
    /// vehicle_destruct.
    ~VehicleObject() override;
    VehicleObject(const VehicleObject&) = delete;
    VehicleObject& operator=(const VehicleObject&) = delete;

    void vehicle_update(bool player) override;  // See: Vehicle
    void vehicle_respawn() override;            // See: Vehicle
    void vehicle_render_shadow() override;        // See: Vehicle
    void vehicle_render_model() override;         // See: Vehicle
    void vehicle_render_extras() override;        // See: Vehicle
    void vehicle_render_cockpit_pass() override;  // See: Vehicle
    void vehicle_render() override;               // See: Vehicle
    void vehicle_draw_deck() override;            // See: Vehicle
    void vehicle_clear_track() override;          // See: Vehicle
    void vehicle_invalidate_device_objects() override {}
    void vehicle_restore_device_objects() override {}
    SceneFrame* vehicle_wake_frame(int k) override { return k == 0 || k == 1 ? wakes[k] : nullptr; }  // See: Vehicle
    const char* vehicle_name() const override { return name; }              // See: Vehicle
    const char* vehicle_load_name() const override { return full_name[0] ? full_name : name; }  // See: Vehicle
    bool vehicle_is_twin() const override { return twin_engines != 0; }     // See: Vehicle
    bool vehicle_has_sail() const override { return has_sails != 0; }       // See: Vehicle
    Panel* vehicle_own_panel() override { return panel; }                   // See: Vehicle
    void vehicle_bind_panel(Panel& target) override;                         // See: Vehicle
    void vehicle_apply_sound_volumes() override;                            // See: Vehicle
    void vehicle_stop_sounds() override;                                    // See: Vehicle
    void vehicle_button_command(int action) override;                      // See: Vehicle
    void vehicle_on_key(const WindowMessage& msg) override;                // See: Vehicle
    bool vehicle_pick_control(int x, int y, uint32_t buttons) override;    // See: Vehicle
    void vehicle_panel_control(int id) override;                          // See: Vehicle
    void vehicle_drag_control(int x, int y, uint32_t buttons, float dx, float dy) override;  // See: Vehicle
    void vehicle_release_control() override;                              // See: Vehicle
    const VehicleReadout* vehicle_readout() const override { return &readout; }  // See: Vehicle
    // What the vehicle table and the world queries read and ask.
    bool vehicle_load_entry(const char* text, int index) override;          // See: Vehicle
    void vehicle_set_slot(int index) override { own_slot = index; }        // See: Vehicle
    void vehicle_set_current(bool current) override { current_vehicle_flag = current; }  // See: Vehicle
    SceneFrame* vehicle_eye_frame() override { return view_frame; }        // See: Vehicle
    SceneFrame* vehicle_position_frame() override { return mass_frame; }   // See: Vehicle
    SceneFrame* vehicle_model_frame() override { return body_frame; }      // See: Vehicle
    int32_t vehicle_past_track(const Vec3*& points) const override {  // See: Vehicle
        points = track_b;
        return track_b_count;
    }
    bool vehicle_on_surface() const override { return on_ground || on_water; }  // See: Vehicle
    float vehicle_length() override { return length; }                     // See: Vehicle
    float vehicle_deck_level() override { return boat_alt + deck_alt; }    // See: Vehicle
    bool vehicle_replay_state(bool& running, Vec3& recorded) override;     // See: Vehicle
    void vehicle_body_motion(Vec3& linear, Vec3& angular) override;        // See: Vehicle
    float vehicle_yaw_rate() override { return turn_rate; }                // See: Vehicle
    void vehicle_sync_bodies() override;                                   // See: Vehicle
    void vehicle_sync_frames() override;                                   // See: Vehicle
    void vehicle_set_attitude(float heading, bool flying) override;        // See: Vehicle
    // A new vehicle flies itself; the player's own starts with its autopilot off.
    void vehicle_set_computer_pilot(bool on) override { autopilot_on = on; }  // See: Vehicle
    void vehicle_undock() override;                                        // See: Vehicle
    SceneFrame* vehicle_ejected_pilot() override;                          // See: Vehicle
    bool vehicle_test_hit(const Vec3& position, const Vec3& velocity) override;  // See: Vehicle
    void vehicle_hit_fuel() override;                                      // See: Vehicle
    SceneFrame* vehicle_weapon_target() override;                          // See: Vehicle
    void vehicle_repair() override;                                        // See: Vehicle
    void vehicle_apply_network_state(const VehicleStateRecord& state, uint32_t sender, const char* sender_name,
                                     float lag) override;  // See: Vehicle

    // The windows, panels and editors reach the vehicle itself.
    VehicleControls& vehicle_controls() override { return *this; }  // See: Vehicle
    bool vehicle_autopilot_settings(AutopilotSettings& out) const override;  // See: VehicleControls
    void vehicle_set_autopilot_settings(const AutopilotSettings& in, bool reset) override;  // See: VehicleControls
    bool vehicle_script_step(ScriptStep& out) const override;             // See: VehicleControls
    void vehicle_set_single_step_script(int32_t opcode) override;         // See: VehicleControls
    int32_t vehicle_station_count() const override { return station_count; }  // See: VehicleControls
    const Weapon* vehicle_station_weapon(int32_t station) const override;  // See: VehicleControls
    int32_t vehicle_selected_station() const override { return selected_station; }  // See: VehicleControls
    void vehicle_set_selected_station(int32_t station) override;          // See: VehicleControls
    float vehicle_wing_span() const override { return wing_span; }         // See: VehicleControls
    void vehicle_fire_selected_station() override;                         // See: VehicleControls
    bool vehicle_replay(VehicleReplay& state, bool apply) override;        // See: VehicleControls
    void vehicle_replay_seek(int32_t position) override;                   // See: VehicleControls
    bool vehicle_release_cable(bool also_release_tow) override;            // See: VehicleControls
    bool vehicle_script(VehicleScriptState& state) override;               // See: VehicleControls
    void vehicle_script_set_step(int32_t step) override;                   // See: VehicleControls
    void vehicle_script_load(const char* name) override;                   // See: VehicleControls
    void vehicle_script_clear() override;                                  // See: VehicleControls
    bool vehicle_situation(VehicleSituation& state, bool apply) override;  // See: VehicleControls
    bool vehicle_status(VehicleStatus& status) override;                   // See: VehicleControls
    void vehicle_set_autopilot(bool on) override;                          // See: VehicleControls
    void vehicle_set_engine(bool on) override { engine_on = on; }          // See: VehicleControls
    void vehicle_refuel_and_reload() override;                             // See: VehicleControls
    void vehicle_set_height(float h) override;                             // See: VehicleControls
    void vehicle_set_heading(float psi) override;                          // See: VehicleControls
    void vehicle_set_speed(float speed) override;                          // See: VehicleControls
    bool vehicle_write_replay(const char* path) override;                  // See: VehicleControls
    bool vehicle_read_replay(const char* path) override;                   // See: VehicleControls
    int32_t vehicle_viewpoint_count() override { return viewpoint_count; } // See: VehicleControls
    void vehicle_add_viewpoint() override;                                 // See: VehicleControls
    void vehicle_delete_viewpoint(int32_t index) override;                 // See: VehicleControls
    void vehicle_select_viewpoint(int32_t index) override;                 // See: VehicleControls
    bool vehicle_write_views_cfg() override;                               // See: VehicleControls
    bool vehicle_release_towed() override;                                 // See: VehicleControls
    // See: VehicleControls
    bool vehicle_tie_cable(Vehicle* tug, SceneFrame* anchor, const VehicleCable& cable) override;
    void vehicle_begin_tow() override;                                     // See: VehicleControls
    bool vehicle_ground_tow(const VehicleCable& cable, float speed) override;  // See: VehicleControls
    void vehicle_start_tug(float target) override;                         // See: VehicleControls
    SceneFrame* vehicle_damage_model(int model) override;                  // See: VehicleControls
    bool vehicle_edit(VehicleEdit& edit) override;                         // See: VehicleControls
    bool vehicle_on_hit(SceneFrame& part, bool effects) override;          // See: VehicleControls

    // ---- Script (the own route is the scene-facing `waypoints`; its `next` is the
    // waypoint being flown to, 1-based, 0 while not navigating) ----
    MissionScript script;                    ///< orders and computer-pilot state

    // ---- Crew, parts and the ejected pilot ----
    int32_t crew_count = 0;                  ///< 0..kMaxCrew
    CrewFigure* crew[kMaxCrew] = {};         ///< owned
    PilotNode* ejected_pilot = nullptr;      ///< owned; null while the pilot sits inside
    SceneFrame* part_models[kPartSlots] = {};  ///< not owned (they belong to the model tree)
    uint8_t part_slots[kPartSlots][kPartSlotRecordSize] = {};  ///< part slot records, cleared
    SceneFrame* engine_flame = nullptr;      ///< flame node of the heating glow; owned

    // ---- Sounds and scene effects ----
    SoundBuffer sounds[kVehicleSoundSlots] = {};     ///< one buffer per sound slot; owned
    SoundBuffer sounds_3d[kVehicleSoundSlots] = {};  ///< the 3D interface of each slot; owned
    SceneFrame* splash = nullptr;            ///< spray node of the bow splash; owned
    LightNode* cockpit_light = nullptr;      ///< owned
    LightNode* burner_light = nullptr;       ///< owned
    SceneFrame* wakes[2] = {};               ///< wake nodes: bow wave, stern wake; owned
    float hull_profile[kHullProfileSize] = {};  ///< largest body z of the hull per height level, m
    int32_t smoke_count = 0;                 ///< 0..kMaxSmokes
    SceneFrame* smokes[kMaxSmokes] = {};     ///< smoke nodes; owned
    int32_t flame_count = 0;                 ///< 0..kMaxFlames
    SceneFrame* flames[kMaxFlames] = {};     ///< flame nodes (kFrameFlame); owned
    int32_t trail_count = 0;                 ///< 0..kMaxTrails
    SceneFrame* trails[kMaxTrails] = {};     ///< trail nodes; owned
    Vec3 light_positions[kMaxLights] = {};   ///< body coordinates, m
    uint32_t light_colours[kMaxLights] = {}; ///< ARGB
    int32_t light_flash_times[kMaxLights] = {};  ///< ms
    bool strobe[kMaxLights] = {};
    float light_sizes[kMaxLights] = {};      ///< sprite half-size factor, >= 0.1
    float light_directions[kMaxLights] = {}; ///< beam heading in body axes, rad
    float light_spreads[kMaxLights] = {};    ///< half-angle of the seen sector, rad
    int32_t light_count = 0;                 ///< 0..kMaxLights
    TextureHandle light_texture;             ///< "graphics\\light.dds"; cached
    TextureHandle deck_texture;              ///< "deck.dds" of the folder; released directly
    TextureHandle chain_texture;             ///< "chain_a.bmp" of the folder, else "graphics\\rope.dds"; cached
    TextureHandle rope_texture;              ///< "rope.bmp" of the folder, else "graphics\\rope.dds"; cached

    // ---- Weapon stations and combat ----
    int32_t station_count = 0;               ///< 0..kMaxStations
    int32_t selected_station = 0;            ///< 1-based; 0 none
    int32_t salvo_shots_left = 0;            ///< rounds left in the engagement's burst
    int32_t next_target_test = 0;            ///< tick of the next lock search, ms
    int32_t next_shot_time = 0;              ///< tick of the engagement's next step, ms
    int32_t horn_end_time = 0;               ///< ms until which the horn sounds
    Weapon* station_weapons[kMaxStations] = {};      ///< owned
    float station_aim_heading[kMaxStations] = {};    ///< aim heading of each station's weapon, rad
    float station_aim_elevation[kMaxStations] = {};  ///< aim elevation, rad
    RigidBody* store_masses[kMaxStoreMasses] = {};   ///< not owned (in the tree)
    RigidBody* dock_cables[kMaxDockCables] = {};     ///< not owned (in the tree)
    SceneFrame* dock_anchors[kMaxDockCables] = {};   ///< the lines' anchor models; removed with their lines

    // ---- Pilot figure and animated models ----
    int32_t pilot_anim_state = 1;
    float pilot_anim_phase = 0;              ///< s
    float pilot_anim_sets[kPilotAnimValues] = {};
    SkinNode* pilot_model = nullptr;         ///< owned
    int32_t wing_anim_state = 1;
    float wing_anim_phase = 0;               ///< s
    float wing_anim_values[kPilotAnimValues] = {};
    SkinNode* wing_model = nullptr;          ///< owned
    AnimNode* gear_model = nullptr;          ///< owned
    AnimNode* anim_model = nullptr;          ///< owned
    AnimNode* engine_model = nullptr;        ///< owned
    AnimNode* wheels_model = nullptr;        ///< owned

    // ---- Element tree ----
    RigidBody* root_body = nullptr;          ///< root of the element tree; owns the tree
    RigidBody* main_gear_left = nullptr;
    RigidBody* main_gear_right = nullptr;
    RigidBody* nose_gear = nullptr;
    RigidBody* nose_gear_right = nullptr;
    RigidBody* control_frame = nullptr;      ///< also the element reader's open frame group
    RigidBody* left_wing = nullptr;
    RigidBody* right_wing = nullptr;
    RigidBody* horiz_stab = nullptr;
    RigidBody* vert_stab = nullptr;
    RigidBody* horiz_body = nullptr;
    RigidBody* vert_body = nullptr;
    RigidBody* vert_stab_right = nullptr;    ///< second hull of a catamaran
    RigidBody* body_drag_right = nullptr;
    RigidBody* vert_body_right = nullptr;
    RigidBody* first_motor = nullptr;
    RigidBody* twin_motor_1 = nullptr;
    RigidBody* twin_motor_2 = nullptr;
    RigidBody* main_rotor = nullptr;
    RigidBody* tail_rotor = nullptr;
    RigidBody* tow_cable = nullptr;
    RigidBody* hook_cable = nullptr;
    RigidBody* main_sail = nullptr;
    RigidBody* jib_sail = nullptr;
    RigidBody* spin_sail = nullptr;
    RigidBody* crew_mass_element = nullptr;
    RigidBody* wheel_parts[kWheelPartSlots] = {};  ///< wheel element each wheel part slot turns with
    int32_t selected_element = 0;            ///< the element the editor works on
    int32_t element_count = 0;               ///< 0..kMaxElements
    RigidBody* elements[kMaxElements] = {};  ///< file order, root first; not owned
    /// Lines of an element file that set the vehicle or its flames rather than an element
    /// ([panel_...], [pilot_...], [camera_...], limits, [flame_...]), each with the element it
    /// followed, so that the element writer puts them back after that element's block.
    std::vector<KeptElementLine> kept_lines;

    // ---- Components, panel and names ----
    int32_t selected_component = 0;          ///< 1-based; 0 none
    int32_t component_count = 0;             ///< 0..kMaxComponents
    SceneFrame* component_frames[kMaxComponents] = {};  ///< not owned
    Panel* panel = nullptr;                  ///< owned
    char panel_name[kVehicleNameSize] = {};
    float panel_x = 0, panel_y = 0, panel_z = 0;  ///< body coordinates, m
    float panel_scale = 1.0f;
    float panel_alfa = 0, panel_beta = 0, panel_gama = 0;  ///< rad
    int32_t own_slot = 0;                    ///< index in the scene's vehicle table
    char name[kVehicleNameSize] = {};        ///< folder name under "vehicles\"
    char skin[kVehicleNameSize] = {};        ///< skin after '#', empty when none
    char full_name[kVehicleFullNameSize] = {};  ///< "name" or "name#skin"
    char replay_file[kVehicleFullNameSize] = {};
    char pilot_name[kVehicleNameSize] = {};
    char eject_name[kVehicleNameSize] = "eject_pilot";

    // ---- Configuration values (named by their vehicle.cfg keys) ----
    float mass = 120, crew_mass = 75;                   ///< kg
    float wing_sur = 10, wing_span = 10;                ///< m2, m
    float wing_dihedral = 0.1f, wing_height = 1.5f;     ///< rad, m
    float wing_al0 = 0.1f, wing_alm = 0.25f;            ///< rad
    float wing_cla = 5, wing_cd0 = 0.1f, wing_cdi = 0.1f;
    float cd_flaps = 0.2f, al_flaps = 0.1f, cd_spoilers = 0.2f, al_spoilers = 0, cd_gear = 0.05f;
    float body_area = 1, body_cd = 0.5f;                ///< m2, -
    float cockpit_size = 10;
    float scale_factor = 0;                             ///< 0: positions as written
    float auto_pilot_gain = 1;
    float boat_length = 15, boat_alt = 1, boat_cgy = 1; ///< m
    float hydro_cruise = 0, hydro_angle = 0, hydro_alt = 0;
    float sur_sailb = 10, sur_sails = 10, sur_spin = 10;  ///< m2
    float clmax_sailb = 1.5f, clmax_sails = 1.5f;
    float pilot_x = 0, pilot_y = 0, pilot_z = 0;        ///< body m
    float camera_x = 0, camera_y = 0, camera_z = 0;     ///< body m
    float wing_x = 0, wing_y = 0, wing_z = 0;           ///< body m
    float cable_x = 0, cable_y = 0, cable_z = 0;        ///< body m
    float hook_x = 0, hook_y = 0, hook_z = 0;           ///< body m
    float main_gear_x = 1, main_gear_y = -1.2f, main_gear_z = -0.5f;  ///< body m
    float nose_gear_y = -1.2f, nose_gear_z = 1.5f;      ///< body m
    float gear_min_kf = 0.01f, gear_max_kf = 0.75f;     ///< wheel brake range
    int32_t has_skids = 0, has_floats = 0;
    int32_t attach_props = 0;                           ///< set by the part models file

    // ---- Models and frames (owned through the tree under mass_frame) ----
    HierNode* main_model = nullptr;
    HierNode* simple_model = nullptr;
    HierNode* broken_model = nullptr;
    HierNode* damage_models[5] = {};
    SceneFrame* mass_frame = nullptr;        ///< position and attitude; owns the subtree
    SceneFrame* body_frame = nullptr;        ///< models, panel, components
    SceneFrame* wing_frame = nullptr;
    SceneFrame* pilot_frame = nullptr;
    SceneFrame* view_frame = nullptr;        ///< eye point
    SceneFrame* smoke_frame = nullptr;       ///< effects

    // ---- Configuration values, continued ----
    float vario_climb = 1000000, vario_sink = -1000000;  ///< m/s
    float max_tilt = 1;
    float sink_max = -5;                     ///< m/s
    float max_g = 6, min_g = -3;             ///< g
    int32_t num_blades = 2;
    float rotor_radius = 3, rotor_chord = 0.2f, rotor_height = 1;  ///< m
    float rotor_tilt = 0.35f;                ///< rad
    float rotor_mass = 10;                   ///< kg
    float spool_rpm = 250;                   ///< rpm
    float rotor_cla = 5.5f, rotor_cd0 = 0.02f, rotor_cdi = 0.02f, rotor_al0 = 0.05f, rotor_alm = 0.15f;

    // ---- Controls and cockpit state (inputs in `controls`) ----
    float airspeed = 10;                     ///< forward airspeed of the last step, m/s
    float smoothed_inputs[3] = {};           ///< followers of roll, pitch, rudder
    float power_levels[3] = {};              ///< mean, engine 1, engine 2; 0 off
    float trim = 0;
    float harness = 0;
    char drag_name[kVehicleNameSize] = {};   ///< label of the cockpit control being dragged
    int32_t drag_control = 0;                ///< CockpitControl, 0 none
    float drag_state = 0;                    ///< vertical drag at the last step of a stepped control
    float pilot_controls[4] = {};            ///< slow copies of roll, pitch, rudder, throttle (pilot figure)
    // The input_override flags are `overrides` 0..3 (roll, pitch, rudder, throttle); `overrides` 4..7
    // hold throttle 1, throttle 2, propeller pitch and mixture while a cockpit lever is dragged.
    bool flow_held = false, thrusters_held = false;  ///< held by a key or a drag: no spring back
    bool drag_flag = false;                  ///< a sail sheet is dragged
    int32_t last_ground_contact = 0;         ///< tick of the last frame on the ground (pilot figure), ms

    // ---- Flight state and flags ----
    int32_t crash_time = 0;                  ///< ms of the last crash
    int32_t update_timer = 0;                ///< next crash-window time, ms
    int32_t damage_counters[3] = {};         ///< pilot hits, fuel hits, hit flag (DamageCounter)
    bool on_ground = false, on_water = false;
    bool stall = false;
    bool overstress = false;
    bool broken = false;
    bool parking_brakes = false;
    bool pilot_running = false;              ///< a foot-launched pilot runs: the launch run pulls the wing forward
    bool current_vehicle_flag = false;       ///< the scene's camera vehicle
    bool on_deck = false;                    ///< ground height came from a deck
    int32_t side = 0;                        ///< 2 allied, 1 axis, 0 none
    bool impact_flags[2] = {};
    Vec3 wind{0, 0, 0};                      ///< m/s at the vehicle
    Vec3 velocity{0, 0, 0};                  ///< world velocity of the root, m/s
    Vec3 ground_velocity{0, 0, 0};           ///< relative to the ground or deck, m/s
    float start_orientation[4] = {};
    int32_t has_engine = 0;
    int32_t twin_engines = 0;
    bool engine_on = false;
    bool flow_active = false;                ///< a burner or reheat is lit
    bool in_mach_cone = false;
    bool previous_engine_on = false;
    int32_t engine_type = 0;                 ///< MotorType
    float fuel_left = 3600;                  ///< s
    float fuel_time = 3600;                  ///< s at full tank
    float rpm = 0, rpm_1 = 0, rpm_2 = 0;
    float rpm_max = 6500, rpm_min = 500;
    float motor_hp = 10;
    float prop_diam = 0.6f;                  ///< m
    float max_thrust = 5000;                 ///< N
    float max_altitude = 20000;              ///< m
    int32_t num_props = 1;
    int32_t ccw_left = 0, ccw_right = 0;
    int32_t has_gear = 0, has_flaps = 0, has_brakes = 0, has_rcs = 0;
    int32_t has_fast_props = 0;
    int32_t has_vector = 0, has_sails = 0, has_catamaran = 0;
    int32_t inverted_running = 0;
    float doors_angle = 1, doors_move = 1, sweeps_angle = 1, thrust_angle = 1;
    float steer_angle = 0.5f;                ///< rad
    float folds_angle = 1.5f;
    float revs_angle = 1;
    bool gear_down = true;
    bool cable_out = false, hook_out = false, lights_on = false, fired = false;
    bool horn_event = false;
    bool docked = false, doors_open = false, canopy_open = false, sweep_on = false, spinnaker_set = false,
         animation_on = false, folding_on = false;
    int32_t flaps_step = 0;                  ///< 0..4
    int32_t spoilers_step = 0;               ///< 0..6
    int32_t dock_cable_mask = 0;
    float waypoint_bearing = 0, waypoint_distance = 0;  ///< to the next waypoint: rad (heading sense), m
    float waypoint_altitude = 0;             ///< absolute altitude of the next waypoint, m
    int32_t waypoint_measured = 0;           ///< the waypoint number waypoint_distance was measured to
    float g_margin = 1;                      ///< share of [max_g] the load leaves the winged law, 0..1
    Vec3 tow_direction{0, 0, 0};             ///< from the tow cable to what it is fastened to, m
    bool autopilot_on = true;
    bool automatic_sails = true;             ///< also the automobile's road following
    int32_t autopilot_mode = kAltitudeHold | kHeadingHold | kWaypointFollow;
    int32_t avoid_until_ms = 0;
    bool pursuit_on = false;
    float pursuit_bank = 0, pursuit_altitude = 0, pursuit_distance = 0;
    float target_altitude = 609.6f;          ///< m (2000 ft)
    float commanded_heading = 0, target_vertical_speed = 0;
    float pid_error[3] = {}, pid_rate[3] = {}, pid_integral[3] = {};
    /// [has_deck] 0/1: other vehicles stand on its deck. The scene-facing Vehicle::deck_alt
    /// follows it: the scene draws such a vehicle before the planar shadows, which fall on it.
    int32_t has_deck = 0;
    int32_t hide_water = 0;                  ///< [hide_water] 0/1
    float deck_alt = 1;                      ///< [deck_alt]: deck height above boat_alt, metres
    int32_t is_hot_air = 0;
    float ballast = 1;                       ///< flow level 0..1
    float flow_input = 0;                    ///< -1..1
    float input_rate = 1, output_rate = 0.1f, volume = 100;
    float gas_temperature = 60;              ///< deg C
    float thruster_inputs[2] = {};           ///< bow, stern, -1..1
    float rotor_torque = 0, rotor_speed = 0; ///< N m, rad/s
    float rotor_roll_trim = 0;               ///< an autogyro's rotor head roll trim, rad of the step's lean
    float gear_position = 0;                 ///< 0 up .. 1 down
    float hull_radius = 0;                   ///< m
    float brake = 0;                         ///< wheel brake coefficient
    float flaps_position = 0;                ///< flap deflection 0..1, follows the flaps step
    float airbrake_position = 0;             ///< spoiler deflection 0..0.996, follows the spoilers step
    float drag_value = 0;                    ///< horizontal drag at the last step of a stepped control
    float main_sheet_angle = 0, jib_sheet_angle = 0;  ///< rad
    float part_anim_e[3] = {};               ///< the third is the spinnaker angle, rad
    float main_sail_drive = 0, jib_drive = 0;
    float main_sail_set = 1, jib_sail_set = 1;
    bool main_sail_side = false, jib_sail_side = false;  ///< the set sail shows its left-tack form
    float main_sail_reef = 0, jib_sail_reef = 0;  ///< 1 - the sail set, as the panel reads it
    float wind_direction = 0;                ///< heading the true wind at the vehicle blows from, rad
    float wind_speed = 0;                    ///< horizontal speed of that wind, m/s

    // ---- Part animation state (advanced only while the full model is shown) ----
    float cable_lever_position = 0;          ///< cable release lever 0..1
    float door_angle = 0;                    ///< 0..doors_angle, rad
    float canopy_slide = 0;                  ///< -doors_move..0, m
    float sweep_angle = 0;                   ///< 0..sweeps_angle, rad
    float fold_angle = 0;                    ///< 0..folds_angle, rad
    float reverser_angle = 0;                ///< 0..revs_angle, rad
    float wheel_speed = 0;                   ///< ground speed that turns the wheel parts, m/s
    float gear_anim_time = 0;                ///< time of gear.x, 0.01..9.99 once animated
    float anim_model_time = 0;               ///< time of anim.x, 0.01..9.99 once animated
    float engine_model_time = 0;             ///< time of engine.x, 0..its length
    float wheels_model_time = 0;             ///< time of wheels.x, 0..its length
    float rotor_angle = 0;                   ///< accumulated phase of the main rotor parts, rad
    float vertical_speed = 0;                ///< smoothed, m/s
    float angle_of_attack = 0;               ///< rad
    float heading = 0, pitch = 0, bank = 0;  ///< rad, attitude of mass_frame
    float sideslip = 0;                      ///< rad
    float turn_rate = 0;                     ///< smoothed, rad/s
    float height_above_ground = 0;           ///< m
    float fuel_fraction = 0;                 ///< fuel left over fuel_time

    VehicleReadout readout;                  ///< what the HUD and overlay read, refreshed each frame

    // ---- Viewpoints ----
    int32_t viewpoint_count = 0;             ///< 0..kMaxViewpoints
    int32_t current_viewpoint = 0;
    Vec3 viewpoints[kViewpointSlots] = {};   ///< body m

    // ---- Track, replay and network buffers ----
    int32_t track_a_count = 0;
    int32_t track_a_next = 0;                ///< ms of the next sample
    int32_t track_b_count = 0;
    int32_t track_b_next = 0;                ///< ms
    Vec3 track_a[kTrackSize] = {};           ///< absolute eye positions, m
    Vec3 track_b[kTrackSize] = {};           ///< longitude, latitude (degrees), 0
    int32_t replay_count = 0;                ///< records in the replay buffer
    int32_t replay_index = 0;
    int32_t record_next = 0;                 ///< ms of the next record
    VehicleStateRecord replay[kTrackSize] = {};
    bool replay_active = false, replay_playing = false, replay_loop = false;
    int32_t replay_clock = 0, replay_time = 0;  ///< ms
    float replay_clock_rest = 0;             ///< the replay clock's fraction of a millisecond, ms
    Vec3 replay_position{0, 0, 0};           ///< absolute position of the replayed pose, m
    int32_t record_events_time = INT32_MIN;  ///< time of the record whose horn and shot were taken, ms
    VehicleStateRecord received[kReceivedRecords] = {};
    int32_t network_player = 0;              ///< non-zero while a peer drives the vehicle
    int32_t network_ring[5] = {};
    RemoteInbox inbox;                       ///< records received, waiting for the vehicle's frame
    int32_t remote_fill = 0;                 ///< records received, 0..5
    int32_t remote_index = 0;                ///< ring slot interpolated from, 0..4
    int32_t remote_clock = 0;                ///< playback time on the sender's clock, ms
    float remote_clock_rest = 0;             ///< its fraction of a millisecond, ms
    int32_t remote_receive_time = 0;         ///< tick the last record was taken, ms
    float remote_lag = 0;                    ///< half the round trip to the sender, s
    int32_t kills_seen = 0;                  ///< the scene's kill count the script has taken in
    char network_player_name[kVehicleNameSize] = {};
    uint8_t hit_event_count = 0;             ///< bytes waiting in event_queue
    uint8_t event_queue[kEventQueueSize] = {};

    // ---- Damage (the [flak] values are the face's flak_burst_*) ----
    int32_t damage_entry_count = 0;          ///< 0..kMaxDamageEntries
    DamageEntry damage_entries[kMaxDamageEntries] = {};
    std::vector<DamagePart> damage_parts;    ///< state of the parts of damage model 0 hit so far
    std::vector<MotorMemory> motor_memories; ///< motors' values at their first damage or fuel hit
    float burst_speed = 10, burst_size = 0.1f;  ///< "[burst]": debris of a hit, m/s and metres
    int32_t burst_count = 25;                ///< "[burst]": pieces of debris

    // ---- Work values and derived values ----
    Matrix work_matrices[3];
    Vec3 work_vectors[4] = {};               ///< [0] air velocity of the environment sampling
    float surface_angles[3] = {};            ///< aileron, elevator, rudder display angles, rad
    float air_density = 1.225f;              ///< kg/m3
    float mach = 0;
    float air_temperature = 288;             ///< K
    float stagnation_temperature = 288;      ///< K
    float glow_wavelength = 10;              ///< micrometres
    float ground_height = 0, water_height = 0;  ///< m, scene
    float weight = 1177.2f;                  ///< N
    float length = 1;                        ///< m
    float wake_width = 0;                    ///< m
    float load_filter_rate = 1;
    float altitude = 0;                      ///< m above sea level
    float load_factor = 0;                   ///< g
    float filtered_loads[5] = {};
    float smoothed_bank = 0;
    float smoothing_rate = 0;                ///< 5 x frame time
    float work_values[5] = {};
    float ref_speed = 10;                    ///< m/s
    float ground_speed = 0;                  ///< m/s along the body's forward axis
    float true_airspeed = 0;                 ///< apparent wind speed, m/s
    float drift = 0;                         ///< apparent wind angle, rad
    float splash_strength = 0;               ///< 0..2, the splash emitter's intensity

    // ---- Assembly, placement and crash state ----
    Vec3 model_box_min{0, 0, 0};             ///< main model's box in model coordinates, m
    Vec3 model_box_max{0, 0, 0};
    float canopy_fold = 0;                   ///< para wing fold angle: 0 open, -pi/2 folded, rad
    bool crashed_before = false;             ///< crash_time holds a real crash tick
    bool crash_window_armed = false;         ///< update_timer holds a real crash-window tick
    bool tree_reported = false;              ///< the missing-tree line was logged
    Vec3 start_position{0, 0, 0};            ///< absolute position kept by vehicle_place, m
    float start_heading = 0;                 ///< rad
};

// ---- Object (construct, release) ----

/// Releases everything the vehicle loaded and returns it to the unloaded state; names,
/// configuration values, inputs and flight state are kept. Harmless twice.
void vehicle_release_all(VehicleObject& v);
/// Checks and stores the vehicle text "name" or "name#skin" (from a situation, a replay, a
/// peer or the user): the name must be a safe folder name of at most 39 characters, the
/// skin a safe name too. False (nothing changed, one log line) otherwise.
[[nodiscard]] bool vehicle_set_name(VehicleObject& v, const char* full_name);

// ---- Configuration file ----

/// Reads "vehicles\<name>\vehicle.cfg", then scales and clamps. False when the name is
/// unsafe or the file cannot be read (one line says why; nothing changed then).
[[nodiscard]] bool vehicle_read_cfg(VehicleObject& v);
/// Parses every line of a vehicle.cfg text, then scales and clamps. The file's faults
/// (unknown keys, numbers refused or clamped) are counted: the first few are logged.
void vehicle_parse_cfg_text(VehicleObject& v, const char* text, size_t length);
/// Parses one line (no line end); returns the values converted (1 for [type] and
/// [engine_type]), 0 for an ignored line. Its fault, if any, is counted in `faults`.
int vehicle_parse_cfg_line(VehicleObject& v, const char* line, FaultLines& faults);
/// With a non-zero [scale_factor], scales the gear, pilot, eye and panel positions.
void vehicle_apply_scale_factor(VehicleObject& v);
/// Lower bounds (non-numbers take the bound) and derived values of the configuration.
void vehicle_clamp_properties(VehicleObject& v);

// ---- Element and component files ----

/// Reads "vehicles\<name>\elements.cfg" (component null) or "components\<component>.cfg"
/// into the tree. False when the file cannot be opened, gave no root or held more than
/// kMaxElements elements (the elements read so far stay).
[[nodiscard]] bool vehicle_read_elements(VehicleObject& v, const char* component);
/// Parses an element file's text into the tree, as vehicle_read_elements after the open.
[[nodiscard]] bool vehicle_parse_elements(VehicleObject& v, const char* text, size_t length);
/// Reads "components.cfg" (adding each component to a fresh root) or, when missing,
/// "elements.cfg". False when elements.cfg fails, or when a component overflows the
/// element list (logged; the later components are not read).
[[nodiscard]] bool vehicle_read_components_cfg(VehicleObject& v);
/// Sets the vehicle's flags, sums and special-element slots from the element list.
void vehicle_summarise_elements(VehicleObject& v);
/// Deletes the tree and clears every element reference of the vehicle.
void vehicle_delete_elements(VehicleObject& v);
/// Clamps, deletes the tree, runs the per-type set-up again and restores rotor, rpm, fuel,
/// the store masses and the root's pose.
void vehicle_rebuild(VehicleObject& v);
/// Deletes the tree and reads "elements.cfg" again; vehicle_rebuild when that fails.
void vehicle_reload_elements(VehicleObject& v);
/// Moves the selected component by (x, y, z) m: its frame, its elements, and the panel,
/// pilot and flame frames that carry its number; nothing of any other component.
void vehicle_move_component(VehicleObject& v, float x, float y, float z);
/// Resets the element reader's flame settings (diameter 1, 2500 K, no smoke, offset 1).
void vehicle_reset_flame_settings();
/// Sets the element's setting of the bracketed key from the value (a word for [control]
/// and [motor_type], where the last word found wins), as the element reader does; false for
/// a key no element has.
bool vehicle_set_element_key(RigidBody& e, const char* key, const char* word, float value);
/// The element's value of the bracketed key as its file says it (flags 0 or 1, [alfa] minus
/// the stored pitch); false for a key that is not a number of an element.
bool vehicle_element_key_value(const RigidBody& e, const char* key, float& out);

// ---- Element and component file writers ----

/// The element file's text of the tree under `root`, walked in pre-order: each element's
/// block, the vehicle's kept lines after the block of the element they followed, "end"
/// before the first root child after a frame group. Elements made at run time are left out
/// with their children. False, with `unsayable` naming the element, for a tree the file
/// cannot say: a frame under a frame, children under an element that is neither the root
/// nor a frame, a body that is not the root.
[[nodiscard]] bool vehicle_elements_text(const VehicleObject& v, const RigidBody* root, std::string& out,
                                         const RigidBody** unsayable = nullptr);
/// Writes "vehicles\<name>\elements.cfg" from the tree (a default tree's main and nose
/// wheels first take the [main_gear_y] and [nose_gear_y] heights), through a temporary file.
/// False without a root, for a tree the file cannot say (`unsayable` names the element; the
/// file stays), or when the file cannot be written.
[[nodiscard]] bool vehicle_save_elements_cfg(VehicleObject& v, const RigidBody** unsayable = nullptr);
/// An element file line that ends a frame's group, as vehicle_note_elements_as_read notes it.
inline constexpr int32_t kElementLineEnd = -2;
/// Notes the vehicle's element file as read (its bytes, and for each of its lines the
/// number in the element list of the element it started or set, kElementLineEnd, or -1
/// for none) with the tree it made: a save of the same tree leaves that file as it is,
/// and a save after edits changes only the lines of what changed, its comments and
/// layout kept.
void vehicle_note_elements_as_read(const VehicleObject& v, std::string bytes, std::vector<int32_t> line_elements);
/// The text of "components.cfg": two comment lines, an empty line and "name\tx\ty\tz" per
/// component (metres, two decimals).
std::string vehicle_components_text(const VehicleObject& v);
/// Writes "vehicles\<name>\components.cfg" through a temporary file, or deletes it when the
/// vehicle has no components. False when it cannot be written.
[[nodiscard]] bool vehicle_write_components_cfg(const VehicleObject& v);
/// Drops the kept lines of the element (before it is deleted).
void vehicle_forget_kept_lines(VehicleObject& v, const RigidBody* element);

// ---- Components ----

/// Reads "components\<name>.cfg" into the tree as the next component's elements and
/// flames, tagged with its number and moved by (x, y, z) m; counts the component even
/// without the file. False when the element list overflowed (the elements read stay).
bool vehicle_add_component_elements(VehicleObject& v, const char* name, float x, float y, float z);
/// Adds the component of that name at (x, y, z) m on the main model: its model (.x or .xx;
/// the first replaces the vehicle's own model with an empty frame), its elements, flames,
/// and the pilot and panel its file names. False, nothing changed, without a model file,
/// with kMaxComponents present or a name that is not a plain file name; false too when the
/// element list overflowed (the component is added with the elements read).
bool vehicle_add_component(VehicleObject& v, const char* name, float x, float y, float z);
/// Removes the selected component: its model, its elements (children first, every vehicle
/// reference to them cleared), flames, panel and pilot model; later components move down one
/// number; none is selected after. Nothing without a valid selection.
void vehicle_remove_component(VehicleObject& v);
/// Removes every component's model, every flame and smoke, and empties the element list
/// (the tree is left to the caller, which reads a new one).
void vehicle_remove_all_components(VehicleObject& v);
/// Clears every reference of the vehicle to the element (special, gear, wing, store, dock
/// and wheel-part slots, the open frame group, motor memories, kept lines).
void vehicle_forget_element(VehicleObject& v, const RigidBody* e);
/// Takes the element out of the tree, forgets it and frees it: with its children, or
/// (with_children false) with them moved under the root first. The element list is the
/// caller's.
void vehicle_delete_element(VehicleObject& v, RigidBody* e, bool with_children);
/// Puts every bound part frame back into its rest pose.
void vehicle_restore_part_poses(VehicleObject& v);
/// Binds the part slots again to the present models, keeps their rest poses and summarises
/// the elements; a broken vehicle is reset.
void vehicle_rebind_parts(VehicleObject& v);

// ---- Vehicle properties and the preferences block of vehicle.cfg ----

/// The "// user preferences" block of the vehicle's type: one "value\t\t[key]" line per
/// editable value, the gear converted back to the file's size; only the comment and an
/// empty line for a type outside 0-12.
std::string vehicle_preferences_block(const VehicleObject& v);
/// The property page's lines: "[key] = value" by runs with an empty item between runs, or
/// the notice that the vehicle is made of components or of elements.
void vehicle_property_lines(const VehicleObject& v, std::vector<std::string>& out);
/// Rewrites "vehicles\<name>\vehicle.cfg" (which must exist) through a temporary file:
/// every line above the first that holds "user preferences" kept as it is, then a fresh
/// block when `save`, none otherwise. False when it cannot be read or written.
[[nodiscard]] bool vehicle_write_cfg(VehicleObject& v, bool save);
/// Reads vehicle.cfg again and rebuilds the vehicle; false, nothing changed, when it cannot.
[[nodiscard]] bool vehicle_reload_cfg(VehicleObject& v);
/// Sets every property whose bracketed key the key text holds to the number the value text
/// starts with (0 for none, "nan" or "inf"; ints truncated), remakes the deck picture for
/// [hide_water] and [deck_alt], and rebuilds the vehicle.
void vehicle_apply_property_line(VehicleObject& v, const char* key_text, const char* value_text);

// ---- State record and tracks ----

/// Samples track A, track B and the state record when each is due.
void vehicle_record_track(VehicleObject& v, VehicleWorld& world);
/// Empties the tracks and the record buffer and stops a replay.
void vehicle_clear_track(VehicleObject& v);
/// Appends a hit part number (1..255) to the event queue; false when the queue is full.
bool vehicle_queue_hit_event(VehicleObject& v, uint8_t part);

// ---- Per-frame update ----

/// One frame of the vehicle in its remote, replay or local mode (see the scene's frame move).
void vehicle_update(VehicleObject& v, bool player, VehicleWorld& world);
/// Samples ground, water, deck and wind, the air data and attitude, and smooths inputs.
void vehicle_sample_environment(VehicleObject& v, VehicleWorld& world);
/// The physics step of a vehicle with an element list (at least 2 elements).
void vehicle_step_elements(VehicleObject& v, VehicleWorld& world);

// ---- Mission script ----

/// Fast-forwards the script to step n (clamped to the step count): keeps the engagement,
/// until and verbal rules of the skipped steps, none of the flying orders.
void mission_script_skip_to(MissionScript& script, VehicleObject& v, VehicleWorld& world, int32_t n);

// ---- Loading, assembly and parts ----

/// Loads "name" or "name#skin" from vehicles\<name>\ as table slot `slot`: side, vehicle.cfg,
/// the per-type set-up with frames, models and default tree, store masses and sounds.
/// False (one log line, both folder texts cleared) for an unsafe name, a missing vehicle.cfg,
/// a [type] naming no type or frames that cannot be made.
[[nodiscard]] bool vehicle_load(VehicleObject& v, const char* text, int slot);
/// Models, part models and part slots, length; called by the set-up once the frames exist.
void vehicle_load_models(VehicleObject& v);
/// Weight, fuel and reference speed; the frames and models on the first call; the default
/// tree of the type while root_body is none. False when a frame or element cannot be made.
[[nodiscard]] bool vehicle_type_setup(VehicleObject& v);
/// True for autos, boats and subs.
bool vehicle_is_surface_type(const VehicleObject& v);
/// The box rule of the root's inertia from the model's extents (each at least 1 m).
void vehicle_set_box_inertia(VehicleObject& v, RigidBody& root);
/// Binds the wheel part slots to the nearest wheel element of the list within 1 m (horizontal).
void vehicle_bind_wheel_parts(VehicleObject& v, RigidBody* const* list, int32_t count);

/// Key text of a part slot ("" for numbers out of range).
const char* vehicle_part_key(int slot);
/// The first mesh frame of the model (searched per direct child of its root) named for the slot.
SceneFrame* vehicle_find_part(SceneFrame* model, int slot);
/// Fills the empty part slots from one model.
void vehicle_bind_parts_from_model(VehicleObject& v, SceneFrame* model);
/// Binds the part slots from the main model, or merges the component models' parts by group.
void vehicle_bind_model_parts(VehicleObject& v);
/// Rest poses, feature flags (flaps, brakes, fast propellers, sails, twin engines), first visibility.
void vehicle_init_parts(VehicleObject& v);
/// Rest pose of a slot.
Matrix vehicle_part_rest(const VehicleObject& v, int slot);
void vehicle_part_set_rest(VehicleObject& v, int slot, const Matrix& m);
/// Pose operations: each recomputes a bound part's local matrix from its rest pose (angles rad).
void vehicle_part_set_visible(VehicleObject& v, int slot, bool on);
void vehicle_part_turn_x(VehicleObject& v, int slot, float a);
void vehicle_part_turn_x_sided(VehicleObject& v, int slot, float a);
void vehicle_part_turn_y(VehicleObject& v, int slot, float a);
void vehicle_part_turn_z(VehicleObject& v, int slot, float a);
/// Turn about Y by a, stretched by sy along Y and sz along Z (main sails sz 1, jibs sy 1).
void vehicle_part_turn_y_stretch(VehicleObject& v, int slot, float a, float sy, float sz);
void vehicle_part_pitch_roll(VehicleObject& v, int slot, float a, float b);
void vehicle_part_flutter(VehicleObject& v, int slot, float a, float b);
void vehicle_part_rotor_disc(VehicleObject& v, int slot, float a, float b, float c);
void vehicle_part_shift(VehicleObject& v, int slot, float x, float y, float z, bool accumulate);
void vehicle_part_spin_axis(VehicleObject& v, int slot, float ax, float ay, float az, float a, float dy);
void vehicle_part_spin_wheel(VehicleObject& v, int slot, float a, float dy);
void vehicle_part_spin_z(VehicleObject& v, int slot, float a);
void vehicle_part_scale(VehicleObject& v, int slot, float sx, float sy, float sz);

/// Reads the boat and sub parts file (helms, propellers, rudders, elevators, radars, sails).
void vehicle_read_parts_cfg(VehicleObject& v);
void vehicle_parse_parts_cfg(VehicleObject& v, const char* text, size_t length);
/// Reads the automobile parts file (steering wheel, road wheels, gear values).
void vehicle_read_wheels_cfg(VehicleObject& v);
void vehicle_parse_wheels_cfg(VehicleObject& v, const char* text, size_t length);
/// Loads one part model into an empty slot under the parent, placed and turned.
void vehicle_load_part_model(VehicleObject& v, int slot, const char* file, const Vec3& position,
                             const Vec3& forward, const Vec3& up, SceneFrame* parent);
/// The first empty slow-propeller slot for a propeller at x (m), by side; -1 when all are taken.
int vehicle_pick_propeller_slot(const VehicleObject& v, float x);

// ---- Built-in steps, impacts, placement, crashes ----

/// The built-in step of the vehicle's type on its default tree.
void vehicle_step_builtin(VehicleObject& v, VehicleWorld& world);
/// The five load-factor filters and the head movement; a pilot hanging under a para wing
/// keeps his eye level in pitch as the wing swings.
void vehicle_smooth_loads(VehicleObject& v, VehicleWorld& world);
/// Impacts, overloads, capsizes; inputs return toward 0; stall cleared on the surface.
void vehicle_detect_impacts(VehicleObject& v, VehicleWorld& world);
/// Places the vehicle at its x and z with the attitude (rad), flying or at rest.
/// Sets the vehicle moving along its nose at its reference speed for the air it is in, with the wind.
void vehicle_set_flying_speed(VehicleObject& v, VehicleWorld& world);
void vehicle_place(VehicleObject& v, VehicleWorld& world, float heading, float pitch, float roll, bool airborne);
/// One step of +-2 pi of the angle into [-pi, pi], the opposite step on the counter.
void wrap_with_counter(float& angle, float& counter);
/// later - earlier of two ticks, correct across the 2^31 ms wrap.
int32_t tick_difference(int32_t later, int32_t earlier);
/// A crash of the severity: effects, wreck mode, broken, autopilot off. At most one a second.
void vehicle_on_crash(VehicleObject& v, VehicleWorld& world, float severity);
/// Sounds and smoke of a crash by severity.
void vehicle_crash_effects(VehicleObject& v, float severity);
/// Puts a crashed vehicle right in place: level, intact, out of wreck mode; refuels an empty tank.
void vehicle_reset(VehicleObject& v);
/// Puts the vehicle back at its start point: autopilot state cleared, its controls as a new
/// vehicle's, everything released and loaded again in its slot (the camera leaves the player's vehicle first and returns to its
/// cockpit), placed at the start heading, in flight when the start lies more than 10 m above
/// the ground or sea there.
void vehicle_respawn(VehicleObject& v, VehicleWorld& world);
/// Fires the selected station (nothing without one).
void vehicle_fire_weapon(VehicleObject& v);
/// Fills the motors' tanks and reloads the stations.
void vehicle_refuel_and_reload(VehicleObject& v);
/// The root body takes the mass frame's pose and the vehicle's velocity.
void vehicle_sync_root_body(VehicleObject& v);
/// Clears the autopilot's controller terms, override flags and the dragged cockpit control.
void vehicle_reset_autopilot_state(VehicleObject& v);

// ---- Keys, joystick buttons and cockpit controls ----

/// Sounds of the scene that the commands play (click, check, change).
inline constexpr int kCommandClick = 4, kCommandCheck = 5, kCommandChange = 6;
/// Drag distance beyond the last step that moves a lever by one step, and the one a
/// notched control or a switch needs.
inline constexpr float kLeverThreshold = 0.01f, kNotchThreshold = 0.03f;

/// A key message for the vehicle: only key-down acts (each auto-repeat one step);
/// Shift and Ctrl as held at the message, Ctrl tested first. `world` gives the surface
/// under the vehicle and the clock.
void vehicle_on_key(VehicleObject& v, VehicleWorld& world, const WindowMessage& msg, bool shift, bool ctrl);
/// The scene's key link: the current vehicle with the program's window and world.
void vehicle_on_key_message(Vehicle& vehicle, const WindowMessage& msg);
/// Joystick action 0..24 (other numbers do nothing).
void vehicle_button_command(VehicleObject& v, VehicleWorld& world, int action);

/// A press over the 3D view: picks a part of the cockpit model, else the own panel's
/// instrument; true when a control is now dragged. `shift` keeps a grabbed control.
bool vehicle_pick_control(VehicleObject& v, int x, int y, uint32_t flags, bool shift);
/// The cockpit model's parts in pick order: the first part the ray (world, unit direction)
/// hits grabs its control; false when none is hit.
bool vehicle_pick_part(VehicleObject& v, const Vec3& direction, const Vec3& origin);
/// The instrument type the panel picked (a lever, a switch) becomes the dragged control.
void vehicle_panel_control(VehicleObject& v, int instrument_type);
/// A move while a control is dragged: h and vd are the horizontal and vertical drag
/// from the press point (0.002 a pixel, vd growing upwards).
void vehicle_drag_control(VehicleObject& v, int x, int y, uint32_t flags, float h, float vd);
/// The release: ends the drag and clears every hold flag, except while Shift is held.
void vehicle_release_control(VehicleObject& v, bool shift);
/// The cockpit light under the eye point follows the light switch.
void vehicle_update_cockpit_light(VehicleObject& v);

// ---- Cockpit panel ----

/// Makes the vehicle's own panel from [panel_name] at the offset (body metres) plus the
/// panel's configured place, under body_frame, and binds its feeds; nothing when the name
/// is empty or no panel can be made. Clears [panel_name].
void vehicle_create_panel(VehicleObject& v, float x, float y, float z);
/// Points the panel's feeds at the vehicle's live values.
void vehicle_bind_panel(VehicleObject& v, Panel& panel);
/// The values only the panel reads (wind, reefs) for this frame; then, when the vehicle is
/// in view and its own panel shown, the panel's instruments.
void vehicle_update_panel(VehicleObject& v, bool in_view);

/// Copies the frame's state into the readout the HUD and overlay read.
void vehicle_fill_readout(VehicleObject& v);

// ---- Viewpoints ----

/// Reads "vehicles\<name>\views.cfg" (scaled by [scale_factor]); none when missing.
void vehicle_read_views_cfg(VehicleObject& v);
/// The viewpoint list from the text of a views.cfg: count, then x y z triples. Bad or
/// missing numbers end the list; a count above kMaxViewpoints reads that many.
void vehicle_parse_views_cfg(VehicleObject& v, const char* text, size_t length);
/// Writes the list back (unscaled) through a temporary file; false when it cannot.
[[nodiscard]] bool vehicle_write_views_cfg(const VehicleObject& v);
/// Appends the eye's present place while the vehicle is current and the list not full.
void vehicle_add_viewpoint(VehicleObject& v);
/// Removes entry `index`; the later ones move up.
void vehicle_delete_viewpoint(VehicleObject& v, int index);
/// Puts the eye at viewpoint `index`, or at the configured camera place (current 0)
/// when there is no such entry.
void vehicle_select_viewpoint(VehicleObject& v, int index);

// ---- Sounds ----

/// Loads one slot from the vehicle's folder, else the common file; true when loaded.
bool vehicle_load_sound(VehicleObject& v, const char* file, int slot, float min_distance);
/// Loads the 30 slots (while the sound system is ready), then applies the volumes.
void vehicle_load_sounds(VehicleObject& v);
/// The sound settings' volumes on every loaded slot.
void vehicle_apply_sound_volumes(VehicleObject& v);
/// One frame of the sounds of a locally stepped vehicle.
void vehicle_update_sounds(VehicleObject& v, VehicleWorld& world);
/// One frame of the sounds of a replayed or network-driven vehicle.
void vehicle_update_remote_sounds(VehicleObject& v, VehicleWorld& world);
/// Stops every slot.
void vehicle_stop_sounds(VehicleObject& v);
/// Plays a slot once; a frequency above 0 (Hz) is set first.
void vehicle_play_sound(VehicleObject& v, int slot, int32_t frequency);
/// Loops a slot at the frequency (Hz) while it is above 1000 Hz; stops it at or below.
void vehicle_loop_sound(VehicleObject& v, int slot, float frequency);
/// Releases every slot's buffer.
void vehicle_release_sounds(VehicleObject& v);

// ---- Effect files and lights ----

/// Reads "smokes.cfg": smoke nodes under smoke_frame. False when the file is missing.
bool read_smokes_cfg(VehicleObject& v);
/// Reads "flames.cfg": flame nodes under smoke_frame. False when the file is missing.
bool read_flames_cfg(VehicleObject& v);
/// Reads "trails.cfg", or for an airplane with wing-tip lights makes and writes the two
/// wing-tip trails. False when neither happened.
bool read_trails_cfg(VehicleObject& v);
/// Writes the trails to "trails.cfg" of the vehicle folder (temporary file, then rename);
/// false with one log line when the folder cannot be written.
bool write_trails_cfg(const VehicleObject& v);
/// Applies "effects.cfg": surface effects on the frames named by its entries.
void vehicle_read_effects_cfg(VehicleObject& v);
/// The stream readers behind the four files, on a file's text.
void vehicle_parse_smokes(VehicleObject& v, const char* text, size_t length);
void vehicle_parse_flames(VehicleObject& v, const char* text, size_t length);
void vehicle_parse_trails(VehicleObject& v, const char* text, size_t length);
void vehicle_parse_effects(VehicleObject& v, const char* text, size_t length);

/// Colour, beam direction and spread of a light by the words of its name (case matters);
/// `forward` tells the light does not sit at the very tail. Sets the strobe flag.
void vehicle_light_kind(const char* name, bool forward, uint32_t& colour, float& direction, float& spread,
                        bool& strobe);
/// Reads "lights.cfg" into the light arrays. False when the file is missing.
bool read_lights_cfg(VehicleObject& v);
void vehicle_parse_lights(VehicleObject& v, const char* text, size_t length);
/// Whether light i shows at tick `now` (ms) seen at angle d from its beam: inside its
/// sector, and for a strobe in its flash (which restarts the flash when it is over).
bool vehicle_light_shows(VehicleObject& v, int i, float d, int32_t now);
/// Draws every light seen from the camera as an additive sprite.
void vehicle_draw_light_sprites(VehicleObject& v);

// ---- Per-frame presentation ----

/// The per-frame visuals of a visible vehicle: wreck, simple or full model; part
/// animation and figures for the full model; water effects in every case.
void vehicle_update_visuals(VehicleObject& v, VehicleWorld& world);
/// Shows or hides a model; its world matrices are refreshed when that changes it.
void vehicle_show_model(SceneFrame* model, bool on);
/// Spray, wake and engine-smoke values from the water level and the engines.
void vehicle_update_water_effects(VehicleObject& v, VehicleWorld& world);
/// Heating glow, flames.cfg flames and condensation trails of every vehicle.
void vehicle_update_effects(VehicleObject& v, VehicleWorld& world);
/// Poses every bound part from the inputs and state (full model only).
void vehicle_animate_parts(VehicleObject& v, VehicleWorld& world);
/// Propellers, rotors, the weight-shift and para wings and the flames.
void vehicle_animate_propulsion(VehicleObject& v, VehicleWorld& world);
/// The per-type pilot figure step, then every crew figure.
void vehicle_animate_pilot(VehicleObject& v, VehicleWorld& world);

// ---- Pilot and crew figures ----

/// Loads "pilots\<pilot_name>\pilot.x" (the vehicle folder's own first) under pilot_frame,
/// places the frame at offset + the pilot position and clears pilot_name.
void vehicle_load_pilot_model(VehicleObject& v, float x, float y, float z);
/// Loads "wing.x" of a para glider under wing_frame with its canopy sets.
void vehicle_load_wing_model(VehicleObject& v);
/// Binds the named sets of the pilot (canopy) model; false without a model or controller.
bool vehicle_bind_pilot_animations(VehicleObject& v);
bool vehicle_bind_wing_animations(VehicleObject& v);
/// The three pose machines: hang and para glider pilot, every other pilot, para glider canopy.
void vehicle_pose_glider_pilot(VehicleObject& v, VehicleWorld& world);
void vehicle_pose_pilot(VehicleObject& v, VehicleWorld& world);
void vehicle_pose_canopy(VehicleObject& v, VehicleWorld& world);
/// Builds the crew from pilot0.cfg .. pilot11.cfg (numbered without gaps).
void vehicle_load_crew(VehicleObject& v);
/// Reads one crew file's text into the figure (ranges, spans and sums, scaled position).
void crew_figure_parse(CrewFigure& figure, const char* text, size_t length);
/// One frame of a figure at tick `now` (ms) after dt seconds.
void crew_figure_update(CrewFigure& figure, int32_t now, float dt);
/// Detaches and deletes the figure's model and the figure.
void crew_figure_release(CrewFigure*& figure);

// ---- Deck and profile pictures ----

/// Boats and subs: "profile.dds" loaded or made once; the hull profile and the catamaran test.
void vehicle_make_profile_texture(VehicleObject& v);
/// With [hide_water]: "deck.dds" loaded or made once.
void vehicle_make_deck_texture(VehicleObject& v);
/// Cars, boats and subs: the bow wave and the stern wake under smoke_frame, sized
/// from the hull (none while the sea is absent). Strips already made are kept.
void vehicle_create_wakes(VehicleObject& v);
/// Releases the deck texture and deletes "deck.dds".
void vehicle_delete_deck_texture(VehicleObject& v);
/// Fills the hull profile from a 256 x 256 picture of 32-bit pixels (rows `pitch` bytes
/// apart); any other size leaves it. True when scanned.
bool vehicle_scan_profile(VehicleObject& v, const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height);

// ---- Render passes ----

/// Parts phase: light sprites, translucent subsets and effects, editor aids.
void vehicle_render_parts(VehicleObject& v);
/// The planar projection of the model onto the surface under the sun, into the stencil buffer.
void vehicle_render_shadow(VehicleObject& v);
/// The current vehicle's depth seen from the sun into the scene's shadow-map texture.
void vehicle_render_shadow_map(VehicleObject& v);
/// After a world-origin shift: the root body follows the mass frame, the effects move.
void vehicle_sync_frames(VehicleObject& v);
/// With the flight-path option: the recorded eye positions as one yellow line strip.
void vehicle_draw_flight_path(VehicleObject& v);
/// The map track as one yellow line strip in the transform the map window set.
void vehicle_draw_map_track(VehicleObject& v);

// ---- Helpers shared inside the vehicle library ----

/// Scene position of the mass frame, or of the root body while there is no frame, m.
Vec3 vehicle_position(const VehicleObject& v);
/// World side (x), up (y) and forward (z) axes of the body frame (else the mass frame,
/// else the root body).
void vehicle_body_axes(const VehicleObject& v, Vec3& side, Vec3& up, Vec3& forward);
/// Row r (0..3) of a matrix: the x, y, z axes and the translation.
inline Vec3 matrix_row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }
/// v limited to lo..hi.
inline float clamp_value(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline constexpr float kHalfPi = 1.5707964f;
/// Rotor radii below this are taken as this, so the disc area and the inertia never vanish, m.
inline constexpr float kMinRotorRadius = 0.1f;
/// How far an autogyro's mast leans its disc back from the body, rad.
inline constexpr float kAutogyroMastTilt = 0.17f;
/// The hub sits behind the centre of mass as far as a disc leaned back by the mast and this
/// much more, rad: the stick's few taps back and the blades' flapping back at flying speed.
/// So the disc's lift passes near the centre of mass in the climb and cruise; with the hub
/// further forward, a stick held well back pitched the gyro up beyond the tail's hold as it
/// slowed after the lift-off, until it fell off sideways.
inline constexpr float kAutogyroHubLean = 0.1f;
/// Reference speeds below this are taken as this, m/s.
inline constexpr float kMinReferenceSpeed = 0.1f;

/// Builds one default element tree. An element that cannot be allocated turns the
/// builder's `ok` off and hands out a scratch element outside the tree, so the tree
/// code needs no null checks; finish() then frees the partial tree.
struct TreeBuilder {
    explicit TreeBuilder(VehicleObject& vehicle);
    /// The root (kind body) with the vehicle's name and mass and the given inertias; stored in root_body.
    RigidBody* root(float ixx, float iyy, float izz);
    /// The root with the box inertia of the model.
    RigidBody* box_root();
    /// A child at (x, y, z) in the parent's axes.
    RigidBody* add(RigidBody* parent, float x, float y, float z, ElementKind kind, const char* name);
    /// The vehicle's wing values (al0, alm, cd0, cdi, cla).
    void wing_values(RigidBody& e) const;
    /// The vehicle's motor values.
    void motor_values(RigidBody& e) const;
    /// Refreshes the tree; on an allocation failure frees it (one log line) and returns false.
    bool finish();

    VehicleObject& v;
    bool ok = true;
    RigidBody scratch;
};

/// The model's x, y and z extents, each at least 1 m.
void model_extents(const VehicleObject& v, float& a, float& b, float& c);
/// The motor type of an [engine_type] value (prop for values out of range).
MotorType motor_type_of(int32_t engine_type);
/// The bumper points under the root with the offset (dx, dy, dz), m.
void vehicle_add_bumper_points(VehicleObject& v, TreeBuilder& b, float dx, float dy, float dz);
/// Centres the auto's body frame on its model and moves the gear with it; binds the wheel parts of a file tree.
void vehicle_align_auto(VehicleObject& v);
/// Hull radius and body frame of a boat or sub.
void vehicle_measure_hull(VehicleObject& v);

void build_weight_shift_tree(VehicleObject& v, TreeBuilder& b);
void build_para_wing_tree(VehicleObject& v, TreeBuilder& b);
void build_fixed_wing_tree(VehicleObject& v, TreeBuilder& b);
void build_rotorcraft_tree(VehicleObject& v, TreeBuilder& b);
void build_auto_tree(VehicleObject& v, TreeBuilder& b);
void build_boat_tree(VehicleObject& v, TreeBuilder& b);
void build_sub_tree(VehicleObject& v, TreeBuilder& b);
void build_balloon_tree(VehicleObject& v, TreeBuilder& b);

// ---- Pieces of the vehicle steps shared by the element-driven and the built-in steps ----

/// A main wing's control from the roll input and sideslip: incidence a0 +- 0.1 roll (rad),
/// stall shift a0 -+ 0.1 sideslip, extra drag cd; left for the left wing's signs.
void vehicle_drive_wing(RigidBody& e, bool left, float a0, float cd, float roll, float sideslip);
/// The hull's wave drag over the speed ratio to the reference speed.
void vehicle_hull_drag(const VehicleObject& v, RigidBody& e);
/// Bow and stern thrusters turn and push the root.
void vehicle_thrusters(VehicleObject& v, RigidBody& root, const Vec3& side, float ft);
/// Reaction control: the stick turns the root directly.
void vehicle_reaction_control(VehicleObject& v, RigidBody& root, float ft);
/// Scales roll, pitch and rudder down above four times the reference dynamic pressure.
void vehicle_limit_inputs_by_speed(VehicleObject& v);
/// Immersion, splash, bow wave and waterline of boats and subs after the step; with
/// bwave_needs_flow the bow wave sounds only with a flow level above 0.5.
void vehicle_surface_values(VehicleObject& v, const Vec3& forward, bool bwave_needs_flow);
/// Logs once that the vehicle's tree lacks the elements its step needs.
void missing_elements(VehicleObject& v);

// ---- Positional files (smokes, flames, trails, lights, effects) ----

/// Largest positional file read, bytes.
inline constexpr size_t kMaxPositionalFile = 64 * 1024;
/// Numbers of the positional files beyond this magnitude are refused as not numbers.
inline constexpr double kPositionalNumberLimit = 1.0e6;

/// The white-space separated words of a positional file. Once a number cannot be read
/// (the end, or a word that is no finite number) the stream has failed, as a read of a
/// failed stream: every later number reads 0 and every later word is empty.
class WordStream {
public:
    WordStream(const char* text, size_t length) : text_(text ? text : ""), end_(text ? length : 0) {}
    /// The next word, cut to fit `size` bytes with its terminator; false (empty) at the end.
    bool word(char* out, size_t size);
    /// The next word as a number (an integer word too), then one label word skipped.
    float number();
    /// As number(), truncated toward zero and kept within lo..hi.
    int32_t count(int32_t lo, int32_t hi);
    /// A number without a label after it.
    float bare_number();
    bool failed() const { return failed_; }

private:
    bool next(const char*& start, size_t& length);
    const char* text_;
    size_t end_;
    size_t pos_ = 0;
    bool failed_ = false;
};

/// Reads vehicles\<name>\<file> (at most kMaxPositionalFile bytes) into `out`; false when
/// missing, unsafe or refused (a file that is there but refused gets one line saying why).
bool read_vehicle_file(const VehicleObject& v, const char* file, std::vector<uint8_t>& out);
/// "vehicles\<name>\<path>" in place of `path` when the folder part of it exists inside
/// the vehicle's folder (the vehicle's own pilots and crews come first). Cut to size.
void vehicle_folder_first(const VehicleObject& v, char* path, size_t size);

// ---- Pictures of the hull ----

/// Side of the profile and deck pictures, pixels.
inline constexpr uint32_t kPictureSize = 256;
/// The node seen from the side into a lockable 256 x 256 A8R8G8B8 render-target surface,
/// made while `surface` is empty: cleared to 0, the node's box filling the picture,
/// columns along its z (minimum at column 0), rows down its height (top at row 0).
void render_profile_picture(SceneFrame* node, TextureHandle& surface);
/// The node seen from below into a new 256 x 256 A8R8G8B8 render-target texture with a
/// depth buffer: cleared to 0, columns along its x, rows from its minimum z at the top;
/// only what lies at most `cut` box heights above the box centre.
void render_deck_picture(SceneFrame* node, TextureHandle& texture, float cut);

// ---- Steps of the update, the loader and the commands ----
// Each lives in the file of its own rules; the ones still to be built do nothing.

/// The replay mode's step: the clock follows the simulation rate, the index moves at most
/// one record a call, the pose and values are interpolated and the discrete values taken
/// from the lower record; then the root body follows the mass frame (replay.cpp).
void vehicle_replay_step(VehicleObject& v, VehicleWorld& world);
/// Writes the records and both tracks to a replay file (temporary file, then rename);
/// false with one log line when it cannot.
[[nodiscard]] bool vehicle_write_replay(const VehicleObject& v, const char* path);
/// Reads a replay file of this vehicle and starts playing it, looping. The whole file is
/// checked first (counts 0..kTrackSize within its length, a safe terminated name equal to
/// the vehicle's, every record valid with its time never going back, finite tracks, nothing
/// after them); a file refused leaves the vehicle's recording as it was (one log line).
[[nodiscard]] bool vehicle_read_replay(VehicleObject& v, const char* path);
/// vehicle_read_replay on a file's bytes already read (`path` names it in log lines).
[[nodiscard]] bool vehicle_parse_replay(VehicleObject& v, const uint8_t* data, size_t size, const char* path);
/// The mass frame takes the recorded attitude (rad) at the scene position (m).
void vehicle_take_record_pose(VehicleObject& v, const Vec3& scene_position, float heading, float pitch, float bank);
/// Inputs, sheet or fuel and trim, engine values, angles, velocity, load and aims between
/// records a (t 0) and b (t 1).
void vehicle_take_record_values(VehicleObject& v, const VehicleStateRecord& a, const VehicleStateRecord& b, float t);
/// The discrete values and events of a record: steps, station, switches, lights, crash or
/// repair, the waypoint (with its message for the current vehicle), the horn and a shot
/// (once per record).
void vehicle_take_record_events(VehicleObject& v, VehicleWorld& world, const VehicleStateRecord& record);
/// Whole milliseconds of `seconds` with the fraction carried in `rest` to the next call.
int32_t clock_advance_ms(float seconds, float& rest);
/// The root body takes the mass frame's local matrix and is refreshed.
void vehicle_sync_root_to_frame(VehicleObject& v);
/// Fills the situation's vehicle values from the vehicle: attitude, speed along the nose,
/// engine, balloon and sail values, controls, autopilot targets, switches, the script or
/// replay it follows with its progress, and its tow (situation.cpp).
void vehicle_read_situation(VehicleObject& v, VehicleWorld& world, VehicleSituation& s);
/// Puts the situation's values back on a vehicle whose mass frame stands where the file
/// places it: the attitude turns the frame, the root body follows it with the saved speed,
/// a saved script or replay (looked for in "replays\\") is loaded and advanced, the tow
/// is fastened again. Values that are not finite leave the vehicle's own.
void vehicle_apply_situation(VehicleObject& v, VehicleWorld& world, const VehicleSituation& s);
/// Puts a record a peer sent, already found valid (state_record_valid), in the vehicle's
/// inbox; false (nothing kept) for sender 0 or a station this vehicle does not have.
[[nodiscard]] bool vehicle_receive_record(VehicleObject& v, uint32_t sender, const char* sender_name,
                                         const VehicleStateRecord& record, float lag);
/// Moves the inbox's records into the received ring at the vehicle's frame, each as one arrival:
/// the ring moves down, the fill count grows to 5, the clock follows the newest record until
/// the ring is full and is nudged toward two records behind it after that (remote.cpp).
void vehicle_take_inbox(VehicleObject& v, VehicleWorld& world);
/// The remote mode's step: with five records and one within the last 10 s, the clock moves
/// by the real frame time and the vehicle is placed between ring slots i and i + 1, past the
/// newest by extrapolation, blended with dead reckoning; discrete values from the newer slot.
void vehicle_remote_step(VehicleObject& v, VehicleWorld& world);
/// Sends record `index` of the buffer to the network session's peers, for a local vehicle.
void vehicle_send_state_record(VehicleObject& v, int32_t index);
/// Bearing, distance and altitude of the next waypoint of the vehicle's route (the scene's
/// while it has none); past its closest approach inside max(2 x airspeed, 50 m) the route
/// moves on, says so for the current vehicle and, after the last, ends or loops (waypoints.cpp).
void vehicle_check_waypoint(VehicleObject& v, VehicleWorld& world);
/// Carries out the script's present order for the vehicle once a frame: the autopilot on
/// with altitude and heading hold, the route's next waypoint cleared, then the order's own
/// targets and discrete controls, and the status reported when it changed (computer_pilot.cpp).
void mission_script_execute_step(MissionScript& script, VehicleObject& v, VehicleWorld& world);
/// Target search and attack: the last eligible vehicle of the table is pursued (lead of
/// min(0.005 x distance, 2) s) and, within the fire range, shot at by the first station that may.
void ai_engage(MissionScript& script, VehicleObject& v, VehicleWorld& world);
/// Ends the present step when an until condition holds; true then.
bool mission_script_check_until(MissionScript& script, VehicleObject& v);
/// The nearest airfield of the vehicle's side (all runways without a side) by ground distance,
/// longitude wrapped, becomes the destination with its runway direction; the origin and the
/// present heading without one.
void ai_nearest_airfield(MissionScript& script, VehicleObject& v, VehicleWorld& world);
/// The landing pattern's set-up: the points and heights of the legs about the nearest runway.
void ai_landing_pattern_setup(MissionScript& script, VehicleObject& v, VehicleWorld& world);
/// The control law of the vehicle's type, while the autopilot or a script flies it: writes
/// the inputs it owns and raises their override flags (autopilot.cpp).
void vehicle_autopilot(VehicleObject& v, VehicleWorld& world);
/// With waypoint following on and a waypoint ahead, the commanded heading becomes its
/// bearing; true then.
bool autopilot_follow_waypoint(VehicleObject& v);
/// With slope banking on, turns toward the side with more rising air (10 m out); true
/// when it set the commanded heading. False while the next waypoint is within a 5:1 glide.
bool autopilot_slope_bank(VehicleObject& v, VehicleWorld& world);
/// With look-ahead on, probes the ground 3, 6 and 9 s ahead; when one lies below it, turns
/// to the lowest of nine headings within 1 rad at that reach and climbs. True for 1000 ms
/// after the last such turn.
bool autopilot_terrain_lookahead(VehicleObject& v, VehicleWorld& world);
/// A sailing boat without engine and with its sails trimmed automatically, less than 1 rad
/// off the wind: the commanded heading holds it 1 rad off the wind; true then.
bool autopilot_sail_heading(VehicleObject& v);
/// The car steers toward the nearest road point ahead (10..500 m); true when one was found.
bool vehicle_find_road_point(VehicleObject& v, VehicleWorld& world);
/// Heading the wind at the vehicle blows toward, rad (0 in calm air).
float vehicle_downwind_heading(const VehicleObject& v);
/// Once a frame with sails: the sheets trimmed to the apparent wind when `automatic` and
/// neither sheet is dragged, else moved by the pitch input (1 rad/s at full, within 1.5 rad)
/// and eased back when let out too far forward of the beam; the spinnaker's swing, the
/// drive readings and the luffing sound (sails.cpp).
void vehicle_update_sails(VehicleObject& v, VehicleWorld& world, bool automatic);
/// The set sails to the sail elements (lift scale, spinnaker active) and the sail parts
/// shown on their tack or furled; after a record was taken or a situation loaded.
void vehicle_set_sails(VehicleObject& v);
/// The per-frame sail poses: the spinnaker, and each set sail swung by its sheet on the
/// tack side, slamming over on a jibe; a furled sail keeps its visibility. While the main sail
/// is set, an eye point off the centre line keeps to the windward side.
void vehicle_animate_sail_parts(VehicleObject& v);

/// Reads "stores.cfg" into the weapon stations; false when the vehicle has none (weapon_stations.cpp).
bool vehicle_read_stores_cfg(VehicleObject& v);
/// The next station in turn, then none; says which on the message line.
void vehicle_select_station(VehicleObject& v);
/// Once a frame in every mode: aims and moves the stations' weapons; ends an ejection
/// whose figure has landed.
void vehicle_update_weapons(VehicleObject& v, VehicleWorld& world);

/// The stations of a "stores.cfg" text: N (0..12) and N records of a weapon folder and x, y, z
/// (m, each word followed by a label). A folder name that is unsafe or too long drops its
/// station, a weapon that does not load too, leaving no gap; a number that is malformed or
/// missing ends the reading with one log line. True (the vehicle's stations replaced).
bool vehicle_parse_stores_cfg(VehicleObject& v, const char* text, size_t length);
/// Deletes the stations' weapons; no station selected.
void vehicle_release_stations(VehicleObject& v);
/// Once a second while a station is selected: a guided weapon takes the vehicle best aligned
/// within 0.5 rad as its target; the player hears the lock with the heads-up window open
/// (weapon_engagement.cpp).
void vehicle_check_weapon_lock(VehicleObject& v, VehicleWorld& world);
/// While the vehicle has a war target: picks the first station that reaches it (retrying once
/// a second), then fires bursts at it (30 rounds 200 ms apart from a gun, else 3 a second)
/// until the burst is spent or the target broken, which ends the engagement.
void vehicle_auto_engage(VehicleObject& v, VehicleWorld& world);
/// Before the vehicle goes: the other vehicles' weapons and engagements let go of it.
void vehicle_drop_weapon_targets(VehicleObject& v, VehicleWorld& world);

/// Adds the stations' store masses to the element tree (store_masses.cpp).
void vehicle_add_store_masses(VehicleObject& v);
/// Takes one round of the selected station from its store mass and the weight.
void vehicle_drop_store_mass(VehicleObject& v);
/// Fills every station again.
void vehicle_reload_stores(VehicleObject& v);

/// Lets go of what the tow cable holds, then lays the anchor ("common\\anchor.x") on the
/// ground under the mass frame and holds it on the tow cable, a quarter longer than the
/// drop; true when it lies there (tow_and_dock.cpp).
bool vehicle_drop_anchor(VehicleObject& v, VehicleWorld& world);
/// Lets go of what the tow cable holds (an anchor is taken away) and, with also_release_tow
/// when it holds nothing, of the first tow of the table that holds this vehicle's hook;
/// true when something was released ("Cable released").
bool vehicle_release_cable(VehicleObject& v, VehicleWorld& world, bool also_release_tow);
/// The first vehicle of the table whose tow cable holds this vehicle's hook lets go; true then.
bool vehicle_release_towed(VehicleObject& v, VehicleWorld& world);
/// The vehicle's hook is taken by the tow cable of the vehicle whose deck it reached, the
/// rope as long as the gap ("Hook Attached").
void vehicle_attach_hook(VehicleObject& v, VehicleWorld& world);
/// Ties the tow cable to the tug's hook (tug non-null) or to the anchor frame with the
/// cable's flags, force and rest length, stiffness the weight per metre and a quarter
/// of that as damping; the cable is out and the tug's hook taken. False, nothing tied,
/// without a tow cable, a hook on the tug or anything to tie to.
bool vehicle_tie_cable(VehicleObject& v, VehicleObject* tug, SceneFrame* anchor, const VehicleCable& cable);
/// Parking brakes off, the cable out, the autopilot off and afresh, and the tie's message.
void vehicle_begin_tow(VehicleObject& v);
/// The ground tow: a tow truck on the ground the rest length ahead, turned to the heading,
/// driving on at `speed` m/s over the ground, holds the tow cable (released first); then
/// vehicle_begin_tow. False, nothing changed, without a tow cable or a truck model (logged).
bool vehicle_ground_tow(VehicleObject& v, VehicleWorld& world, const VehicleCable& cable, float speed);
/// Undocks, else releases the cable, else lowers or raises the hook.
void vehicle_toggle_hook(VehicleObject& v, VehicleWorld& world);
/// Sets the dock lines to the docked flag: all four, or none.
void vehicle_update_dock_cables(VehicleObject& v, VehicleWorld& world);
/// Makes dock line i for each set bit i of mask (0..15; higher bits are ignored) and removes
/// the others; docked with all four. Without a root body no line and no anchor is made.
void vehicle_set_dock_cables(VehicleObject& v, VehicleWorld& world, int32_t mask);
/// Before the element tree goes (removal or reload): the anchors go, the cables let go.
void vehicle_drop_ties(VehicleObject& v);
/// The first call ejects the pilot: a figure under a parachute leaves the eye point at the
/// vehicle's velocity + 25 m/s along the eye's up axis, and the player's camera chases it
/// ("Ejected Safely"). The second, once it has landed, ends the ejection: the player's
/// camera goes free where it is ("Landed Safely") and the figure is deleted (ejected_pilot.cpp).
void vehicle_eject_pilot(VehicleObject& v, VehicleWorld& world);
/// Deletes the ejected figure, a camera chasing it going free first.
void vehicle_remove_ejected_pilot(VehicleObject& v, VehicleWorld& world);
/// Once a frame: a figure that has finished its landing ends the ejection.
void vehicle_check_ejected_pilot(VehicleObject& v, VehicleWorld& world);
/// Draws the tow cable while it holds something and the dock lines as sagging ropes,
/// once in each render pass (cables.cpp).
void vehicle_draw_cables(VehicleObject& v);
/// Pieces each rope is drawn in.
inline constexpr int kCablePieces = 10;
/// Vertices of one piece: two crossed quads of two triangles.
inline constexpr int kCablePieceVertices = 12;
/// A vertex of a rope piece (position, one texture set).
struct CableVertex {
    float x, y, z;  ///< scene metres
    float u, v;
};
static_assert(sizeof(CableVertex) == 20, "cable vertex layout");
/// The rope's 11 points from the cable's position to b: a straight line lowered by
/// sag x sin(pi t), sag = sqrt(rest^2 - length^2) (0 for a taut cable). False for values
/// that are not finite.
bool cable_rope_points(const RigidBody& cable, const Vec3& b, Vec3 out[kCablePieces + 1]);
/// The piece a..b as two quads across s1 and across s2 (a triangle list); the texture
/// repeats floor(|b - a| / repeat) times along the piece, on its v axis when `along`, else on u.
void cable_piece_vertices(const Vec3& a, const Vec3& b, const Vec3& s1, const Vec3& s2, float repeat, bool along,
                          CableVertex out[kCablePieceVertices]);
/// Loads the chain and rope textures of the vehicle's folder, else "graphics\\rope.dds".
void vehicle_load_rope_textures(VehicleObject& v);
/// Gives both textures back.
void vehicle_release_rope_textures(VehicleObject& v);

/// Kinds of crash damage.
enum CrashKind : int { kCrashWater = 1, kCrashGround = 2, kCrashCollision = 4, kCrashBump = 5, kCrashRammed = 6 };
/// Reads "damage.cfg" of the vehicle's folder into its damage table; a missing file leaves it
/// empty (damage_file.cpp).
void vehicle_read_damage_cfg(VehicleObject& v);
/// The damage table from the text of a "damage.cfg": one entry a line but [burst] and [flak];
/// a name over 19 characters skips its line and lines past 256 entries are ignored (one log
/// line each); [burst] and [flak] values that are not finite or are negative keep the old ones.
void vehicle_parse_damage_cfg(VehicleObject& v, const char* text, size_t length);
/// The damage state of a part of damage model 0, made at level 0 on first use.
DamagePart& vehicle_damage_part(VehicleObject& v, SceneFrame& part);
/// One hit on a part of damage model 0 (effects false for crash damage): shots counted,
/// level raised, the part swapped for its damaged version or broken off; true when the
/// level rose and it was acted upon (damage.cpp).
bool vehicle_on_hit(VehicleObject& v, VehicleWorld& world, SceneFrame& part, bool effects);
/// Queues the part's place in vehicle_damage_part_list (1-based, up to 255) for the peers, for
/// the current vehicle; a part that is not in that list is not reported.
void vehicle_report_hit_part(VehicleObject& v, const SceneFrame& part);
/// The first frame under root (root excluded, depth first) of the name, any case; null when none.
SceneFrame* vehicle_find_named_frame(SceneFrame* root, const char* name);
/// The damaged version takes the original's place in its parent and in the part slots; the
/// original is deleted.
void vehicle_swap_part(VehicleObject& v, VehicleWorld& world, SceneFrame& orig, SceneFrame& damaged);
/// The part leaves the vehicle as a "falling object" in the land's effects frame at its world
/// pose, flying off and spinning at random; the falling frame, or null when there is no
/// effects frame (the part is deleted then).
SceneFrame* vehicle_break_off(VehicleObject& v, VehicleWorld& world, SceneFrame& part);
/// The parts of damage model 0 that hold a mesh, in file order.
void vehicle_damage_part_list(const VehicleObject& v, std::vector<SceneFrame*>& out);
/// The fourth fuel hit: with damage models 3 and 4, every intact part but the fuel's falls off
/// burning or is dented, and the vehicle smokes and burns.
void vehicle_break_apart(VehicleObject& v, VehicleWorld& world);
/// The fuel of every motor and rotor element times the factor.
void vehicle_scale_motor_fuel(VehicleObject& v, float factor);
/// What a part's damage at a level does to the elements, the pilot and the fuel
/// (damage_consequences.cpp).
void vehicle_damage_part(VehicleObject& v, VehicleWorld& world, const char* name, int32_t level);
/// A round bursting at the vehicle: the fuel hit of the damage rules.
void vehicle_fuel_hit(VehicleObject& v, VehicleWorld& world);
/// The pilot cannot fly any more: the autopilot spirals the player's vehicle down at the bank
/// heading `heading` (rad) with the message.
void vehicle_disable_pilot(VehicleObject& v, float heading);
/// Damage of an impact of a kind at a speed, m/s: the parts near the surface or the impact
/// point take hits (damage.cpp).
void vehicle_crash_damage(VehicleObject& v, VehicleWorld& world, int kind, float speed);
/// An overload of the wings breaks off every wing part damage model 4 has.
void vehicle_check_wing_overload(VehicleObject& v, VehicleWorld& world);
/// Every other vehicle of the table within the two radii takes crash damage at this one's
/// impact point and airspeed.
void vehicle_check_collisions(VehicleObject& v, VehicleWorld& world);
/// A moving point (scene m, m/s) against the parts of damage model 0; a part hit takes a hit
/// with effects. True on a hit.
bool vehicle_hit_test(VehicleObject& v, VehicleWorld& world, const Vec3& point, const Vec3& velocity);
