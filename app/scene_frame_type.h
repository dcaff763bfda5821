// Type codes of the scene-graph objects, stored in SceneFrame::type.
#pragma once

#include <cstdint>

/// The class of a scene frame. Each frame class sets its code in its
/// constructor; code 9 is never used.
enum SceneFrameType : int32_t {
    kFramePlain = 0,          ///< plain SceneFrame (also the particle-spray and wake nodes)
    kFrameMesh = 1,           ///< MeshNode, default name "mesh"
    kFrameLight = 2,          ///< LightNode, "light"
    kFrameCamera = 3,         ///< CameraNode, "camera"
    kFrameArray = 4,          ///< ArrayNode, "array"
    kFrameDecal = 5,          ///< DecalNode, "decal"
    kFrameVisual = 6,         ///< VisualNode, "visual"
    kFrameHier = 7,           ///< HierNode, "hier"
    kFrameAnim = 8,           ///< AnimNode, "anim"
    kFrameSmoke = 10,         ///< SmokeNode, "smoke"
    kFrameSkin = 11,          ///< SkinNode, "cskin"
    kFrameThermal = 12,       ///< ThermalNode, "thermal"
    kFrameBody = 13,          ///< BodyNode, no default name
    kFramePilot = 14,         ///< PilotNode, no default name
    kFrameFlame = 15,         ///< FlameNode, "flame"
    kFrameTrail = 16,         ///< TrailNode, "trail"
    kFrameFloater = 17,       ///< FloaterNode, "floater"
    kFrameBlink = 18,         ///< BlinkNode, "blink"
    kFrameSound = 19,         ///< SoundNode, "sound"
    kFrameGroundWeapon = 20,  ///< GroundWeaponNode, "ground_weapon"
};
