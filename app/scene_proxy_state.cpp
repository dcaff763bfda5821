#include "app/run.h"
#include "app/scene_proxy.h"

#include <cmath>

SceneProxy::SceneProxy() {
    // Two forecast sets (present, target), each the same calm default weather.
    static constexpr float kForecastDefault[kForecastValues] = {0, 0, 0, 25000, 0, 0, 0,
                                                                1000, 3000, 1000, 150000, 1000, 0, 0};
    for (int i = 0; i < kForecastValues; ++i) {
        forecast[i] = kForecastDefault[i];
        forecast[kForecastValues + i] = kForecastDefault[i];
    }
    for (int i = 0; i < 3; ++i) {
        const float alpha = i == 2 ? 0.1f : 1.0f;
        materials[i].diffuse = materials[i].ambient = ColorValue{1, 1, 1, alpha};
    }
    // The shadow and vehicle pass matrices start as identities, the height pass's as zero.
    for (int i = kHeightProjection; i <= kHeightView; ++i)
        for (auto& row : pass_matrices[i].m)
            for (float& v : row) v = 0;
}

void SceneProxy::scene_proxy_set_wind(float speed, float direction) {
    wind_speed = speed;
    wind_direction = direction;
    wind_x = speed * std::sin(direction);
    wind_z = speed * std::cos(direction);
}

SceneProxy& scene_proxy() { return current_run().part<SceneProxy>(); }
