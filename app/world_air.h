// World queries of the hub about the air and the sea: the wind a body meets at
// a point (base wind, ridge lift, thermals, cloud suction, the wind shadow of
// other vehicles, turbulence), the lift of the sea surface on a body just
// below it, the fog visibility along a line of sight from the camera, and the
// collision warning of surface vehicles.
//
// Scene coordinates (local to the floating origin), metres and m/s. Every
// query reads the hub (scene_proxy()), the application's options and pass
// state (app()) and the scene built last (active_scene()); an absent
// neighbour (land, sky, sea) adds nothing. Main thread only.
#pragma once

#include "platform/math3d.h"

/// Absolute ground height (metres above sea level) above which ridge lift thins
/// out with the point's height.
inline constexpr float kRidgeLiftFullHeight = 10.0f;
/// Least factor the wind shadow of other vehicles leaves of the wind, 0..1.
inline constexpr float kWindShadowFloor = 0.25f;
/// Seconds ahead within which a closing surface vehicle sets off the warning.
inline constexpr float kCollisionLookAhead = 30.0f;
/// Closing speed at or below which no collision is warned of, m/s.
inline constexpr float kCollisionMinSpeed = 5.0f;
/// A thermal's base and top core radii as shares of the thermal radius setting.
inline constexpr float kThermalBaseRadiusShare = 0.75f;
inline constexpr float kThermalTopRadiusShare = 1.25f;

/// Air velocity (m/s) at scene point (x, y, z): the base wind with the vertical
/// air speed, reduced in the wind shadow of other vehicles ("[use_wind_shadow]")
/// and with the turbulence grid added ("[use_buffet]").
void scene_proxy_wind_at(Vec3& wind, float x, float y, float z);
/// Vertical air speed (m/s, up positive) at scene point (x, y, z): ridge lift
/// of the terrain against the wind, thermals and the low cloud field's suction.
void scene_proxy_vertical_air_speed(float x, float y, float z, float& speed);
/// Adds to speed (m/s) the lift of every thermal frame at scene point (x, y, z).
void scene_proxy_thermal_lift(float x, float y, float z, float& speed);
/// Every thermal frame gets base radius 0.75 and top radius 1.25 times the
/// hub's "[thermal_rd]" and its "[thermal_vy]" strength (after the weather
/// changed); nothing until the land is loaded.
void scene_proxy_apply_thermal_settings();
/// Lift factor (sqrt of metres) of the sea surface for a scene point just below
/// it: positive under the rest level (a trough), negative under a crest, 0 while
/// the waves are still, with the point above the surface or at or below the
/// sea's wave depth.
float scene_proxy_wave_lift(float x, float y, float z);
/// Fog visibility in metres for an object at local height `height` (scene y)
/// seen from the camera, for the current pass: water and air in the refraction
/// pass, air and high air with layered fog, else the draw distance.
float visibility_at_height(float height);
/// True when the vehicle being updated (`updating_vehicle`) is in contact with
/// ground or water and on a collision course with another vehicle in contact
/// ("[collision_horn]" on).
bool scene_proxy_collision_threat();
