#include "scene/scene_node_services.h"

#include "app/run.h"
#include "scene/coverage_batch.h"
#include "scene/effects_mesh_swap.h"
#include "scene/light_node.h"
#include "scene/mesh_node.h"
#include "scene/vehicle_instances.h"

namespace {

class SceneNodeServices final : public SceneNodes {
public:
    bool load_mesh_model(SceneFrame& mesh, const char* path) override { return mesh_swap_model(mesh, path); }

    // The old light goes first, so that switching on twice never holds two
    // device lights. Switched on, a new light node follows the camera as its
    // child; rendered once, its device light is set at once.
    Light* camera_toggle_light(CameraNode& camera) override {
        LightNode* light = static_cast<LightNode*>(camera.light);
        (void)light_node_release(light);
        camera.light = nullptr;
        camera.light_on = camera.light_on ? 0 : 1;
        if (!camera.light_on) return nullptr;
        if (light_node_create_child(&camera, light) != 0 || !light) return nullptr;
        light->light_node_set_range(kCameraLightRange);
        light->scene_frame_render();
        camera.light = light;
        return &light->light_record;
    }

    // See: SceneNodes. The vehicles' stencil shadows drawn meanwhile gather their cover too.
    void begin_vehicle_models() override {
        vehicle_instances().begin();
        coverage_batch().begin(kDepthVertexProgram, kDepthPixelProgram);
    }
    // See: SceneNodes
    void end_vehicle_models(RenderDevice& device) override {
        vehicle_instances().end(device);
        CoverageBatch& batch = coverage_batch();
        if (batch.empty()) {
            batch.end(device);
            return;
        }
        const StencilCoverStates states(device);
        batch.end(device);
    }
};

}  // namespace

SceneNodes& scene_node_services() { return current_run().part<SceneNodeServices>(); }
