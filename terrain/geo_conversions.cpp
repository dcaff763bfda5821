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
constexpr double kMinCosine = 1.0e-6;
constexpr double kRadian = double(kDegreesPerRadian);

double safe_cos(double latitude_degrees) {
    const double c = std::cos(latitude_degrees / kRadian);
    return std::fabs(c) < kMinCosine ? (c < 0 ? -kMinCosine : kMinCosine) : c;
}

bool active(const SceneProxy& p, int columns, int rows) { return p.geographic_scenery && columns > 0 && rows > 0; }

// Scenery metres to degrees over the land's grid, worked in double so that a
// place written to a file keeps its centimetres.
void grid_metres_to_geo(const LandObject& l, double x, double z, double& longitude, double& latitude) {
    const double w = l.west, e = l.east, s = l.south, n = l.north, size = l.cell_size;
    latitude = s + (n - s) * (z / size / double(l.rows));
    longitude = (x / size / double(l.columns) - 0.5) * (e - w) / safe_cos(latitude) + (w + e) / 2;
}

}  // namespace

// Worked in float, as the scene's places are: the float grid bounds and a float
// place then cancel at the grid's centre.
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
    double lon = 0, lat = 0;
    grid_metres_to_geo(*this, x, z, lon, lat);
    longitude = float(lon), latitude = float(lat);
    return true;
}

void LandObject::land_scene_to_geo(float& longitude, float& latitude, float x, float z) const {
    double lon = 0, lat = 0;
    land_scene_to_precise_geo(lon, lat, x, z);
    longitude = float(lon), latitude = float(lat);
}

void LandObject::scene_to_geo(float& longitude, float& latitude, float x, float z) {
    land_scene_to_geo(longitude, latitude, x, z);
}

void LandObject::land_precise_geo_to_scenery_metres(double longitude, double latitude, float& x, float& z) const {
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
    const SceneProxy& p = scene_proxy();
    if (active(p, columns, rows)) {
        grid_metres_to_geo(*this, double(x) + double(p.origin_offset[0]), double(z) + double(p.origin_offset[2]),
                           longitude, latitude);
        return;
    }
    // A flat earth about the origin's geographic position.
    longitude = double(x) * kRadian / (safe_cos(p.origin_latitude) * double(kGeoEarthRadius)) + p.origin_longitude;
    latitude = double(z) * kRadian / double(kGeoEarthRadius) + p.origin_latitude;
}
