// The scene's own nodes as the application core reaches them: the model swap
// of a destroyed scenery mesh, the light the camera carries and the gathering
// of the vehicles' models drawn in one pass.
// Every operation does nothing (beyond the flag it keeps) by default: this
// class as it stands is the absent subsystem, and the scene folder derives
// from it.
#pragma once

#include "app/camera.h"
#include "platform/render_device.h"

class SceneFrame;

/// The scene's nodes.
class SceneNodes {
public:
    virtual ~SceneNodes() = default;
    /// Releases a mesh's model and loads the model file `path` in its place;
    /// false when it does not load. While absent a destroyed mesh is disabled instead.
    virtual bool load_mesh_model(SceneFrame& mesh, const char* path) {
        (void)mesh, (void)path;
        return false;
    }
    /// Switches the light the camera carries (`light_on` and its light node)
    /// and returns that node's device light while it is on, null while off.
    /// While absent only `light_on` is switched.
    virtual Light* camera_toggle_light(CameraNode& camera) {
        camera.light_on = camera.light_on ? 0 : 1;
        return nullptr;
    }
    /// Starts gathering the vehicles' lit meshes drawn from now on, to be drawn model by
    /// model at end_vehicle_models. While absent each is drawn at once.
    virtual void begin_vehicle_models() {}
    /// Draws what was gathered since begin_vehicle_models and stops gathering.
    virtual void end_vehicle_models(RenderDevice& device) { (void)device; }
};
