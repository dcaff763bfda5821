// The camera's chase of a frame that is not a vehicle (an ejected pilot under
// its parachute), for the folders above the application core. Every operation
// works on active_scene() and does nothing without one. Main thread only.
#pragma once

class SceneFrame;
class Vehicle;

/// When the vehicle is the current one: the camera leaves its cockpit and chases `frame`
/// from `distance` metres.
void scene_proxy_chase_frame(Vehicle& vehicle, SceneFrame& frame, float distance);
/// Before `frame` is deleted: a camera chasing it or locked on it goes free where it is.
void scene_proxy_forget_frame(const SceneFrame& frame);
