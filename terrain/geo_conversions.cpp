// Conversions between longitude and latitude, scenery metres and scene
// coordinates: over the loaded scenery's grid while it is active (rows
// stretched by 1/cos(latitude) about the centre column), otherwise a flat
// earth about the origin's geographic position.
#include <cmath>

#include "app/scene_proxy.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Smallest cosine divided by: a latitude at a pole keeps a finite longitude.
constexpr float kMinCosine = 1.0e-6f;

float safe_cos(float latitude_degrees) {
    const float c = std::cos(latitude_degrees / kDegreesPerRadian);
    return std::fabs(c) < kMinCosine ? (c < 0 ? -kMinCosine : kMinCosine) : c;
}


bool active(const SceneProxy& p, int columns, int rows) { return p.geographic_scenery && columns > 0 && rows > 0; }

}  // namespace

void LandObject::land_geo_to_scenery_metres(float longitude, float latitude, float& x, float& z) const {
    if (active(scene_proxy(), columns, rows)) {
        const float zg = float(rows) * (latitude - south) / (north - south);
        const float xg = float(columns) *
                         ((longitude - (west + east) / 2) * std::cos(latitude / kDegreesPerRadian) / (east - west) + 0.5f);
        x = xg * cell_size;
        z = zg * cell_size;
        return;
    }
    x = std::cos(latitude / kDegreesPerRadian) * kGeoEarthRadius * longitude / kDegreesPerRadian;
    z = kGeoEarthRadius * latitude / kDegreesPerRadian;
}

void LandObject::land_geo_to_scene(float longitude, float latitude, float& x, float& z) {
    const SceneProxy& p = scene_proxy();
    if (active(p, columns, rows)) {
        land_geo_to_scenery_metres(longitude, latitude, x, z);
        x -= p.origin_offset[0];
        z -= p.origin_offset[2];
        return;
    }
    x = std::cos(p.origin_latitude / kDegreesPerRadian) * kGeoEarthRadius * (longitude - p.origin_longitude) /
        kDegreesPerRadian;
    z = (latitude - p.origin_latitude) * kGeoEarthRadius / kDegreesPerRadian;
}

void LandObject::land_geo_to_map_pixel(float longitude, float latitude, int32_t& column, int32_t& row) const {
    if (!active(scene_proxy(), columns, rows)) {
        column = row = -1;
        return;
    }
    geo_to_map_pixel(MapGrid{columns, rows, west, east, south, north}, longitude, latitude, column, row);
}

bool LandObject::land_scenery_metres_to_geo(float& longitude, float& latitude, float x, float z) const {
    if (!active(scene_proxy(), columns, rows)) return false;
    latitude = south + (north - south) * ((z / cell_size) / float(rows));
    longitude = ((x / cell_size) / float(columns) - 0.5f) * (east - west) / safe_cos(latitude) + (west + east) / 2;
    return true;
}

void LandObject::land_scene_to_geo(float& longitude, float& latitude, float x, float z) const {
    const SceneProxy& p = scene_proxy();
    if (land_scenery_metres_to_geo(longitude, latitude, x + p.origin_offset[0], z + p.origin_offset[2])) return;
    longitude = x * kDegreesPerRadian / (safe_cos(p.origin_latitude) * kGeoEarthRadius) + p.origin_longitude;
    latitude = z * kDegreesPerRadian / kGeoEarthRadius + p.origin_latitude;
}

void LandObject::scene_to_geo(float& longitude, float& latitude, float x, float z) {
    land_scene_to_geo(longitude, latitude, x, z);
}

void LandObject::land_precise_geo_to_scenery_metres(double longitude, double latitude, float& x, float& z) const {
    constexpr double kRadian = double(kDegreesPerRadian);
    if (active(scene_proxy(), columns, rows)) {
        const double w = west, e = east, so = south, n = north, size = cell_size;
        x = float(double(columns) * ((longitude - (w + e) / 2) * std::cos(latitude / kRadian) / (e - w) + 0.5) * size);
        z = float(double(rows) * (latitude - so) / (n - so) * size);
        return;
    }
    x = float(std::cos(latitude / kRadian) * double(kGeoEarthRadius) * longitude / kRadian);
    z = float(double(kGeoEarthRadius) * latitude / kRadian);
}

void LandObject::land_scene_to_precise_geo(double& longitude, double& latitude, float x, float z) const {
    constexpr double kRadian = double(kDegreesPerRadian);
    const SceneProxy& p = scene_proxy();
    const double sx = double(x) + double(p.origin_offset[0]), sz = double(z) + double(p.origin_offset[2]);
    if (active(p, columns, rows)) {
        const double w = west, e = east, so = south, n = north, size = cell_size;
        latitude = so + (n - so) * (sz / size / double(rows));
        double c = std::cos(latitude / kRadian);
        if (std::fabs(c) < double(kMinCosine)) c = c < 0 ? -double(kMinCosine) : double(kMinCosine);
        longitude = (sx / size / double(columns) - 0.5) * (e - w) / c + (w + e) / 2;
        return;
    }
    float lon = 0, lat = 0;  // a flat earth about the origin, as the scene's other conversions
    land_scene_to_geo(lon, lat, x, z);
    longitude = lon, latitude = lat;
}
