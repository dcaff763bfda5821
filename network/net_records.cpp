// Writing and reading the records. Each layout is listed once, as a walk over
// its fields with their offsets, and the writer and the reader both follow
// that walk, so the two cannot disagree.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "network/byte_pack_local.h"
#include "network/net_records_local.h"
#include "platform/platform_log.h"

namespace {

// What the walks hand a visitor: a field's offset and the value behind it.
struct Writer {
    uint8_t* out;
    void f32(size_t at, const float& v) const { pack_f32(out, at, v); }
    void i32(size_t at, const int32_t& v) const { pack_i32(out, at, v); }
    void u8(size_t at, const uint8_t& v) const { out[at] = v; }
};
// Does no bounds check of its own: read_checked matches the record's size before any field is
// read. The finite flag gathers over every f32 call, so one test after a whole walk covers all the
// floats read.
struct Reader {
    const uint8_t* in;
    bool finite = true;
    void f32(size_t at, float& v) {
        v = unpack_f32(in, at);
        finite = finite && std::isfinite(v);
    }
    void i32(size_t at, int32_t& v) const { v = unpack_i32(in, at); }
    // Any nonzero byte becomes 1, so a flag read from a peer holds only 0 or 1 and needs no
    // clamping later.
    void u8(size_t at, uint8_t& v) const { v = in[at] != 0; }
};

// V is deduced const when writing and mutable when reading, which lets one list serve both
// directions. Offsets start at 4 because the type takes bytes 0 to 3.
template <class W, class V>
void weather_fields(W& w, V& v) {
    w.f32(4, v.time_of_day), w.f32(8, v.date), w.f32(12, v.wind_direction), w.f32(16, v.wind_speed);
    w.f32(20, v.fog_air), w.f32(24, v.fog_sea), w.f32(28, v.fog_max);
    w.f32(32, v.low_cover), w.f32(36, v.high_cover), w.i32(40, v.volumetric);
    w.f32(44, v.cloud_size), w.f32(48, v.cloud_suck);
    w.f32(52, v.fog_alt), w.f32(56, v.cloud_base), w.f32(60, v.cloud_high);
    w.f32(64, v.thermal_radius), w.f32(68, v.thermal_lift), w.i32(72, v.thermal_count);
    // The single flag byte at 88 puts the next float at 89, so fields from here on are unaligned
    // and must go through the pack calls, never through a cast pointer. The last float, at 139,
    // ends at 143, the record's size.
    w.f32(76, v.buffet_cell), w.f32(80, v.buffet_x), w.f32(84, v.buffet_y), w.u8(88, v.use_buffet);
    w.f32(89, v.rain), w.f32(93, v.hail), w.f32(97, v.snow), w.u8(101, v.thunder);
    w.f32(102, v.fresnel), w.f32(106, v.size_min), w.f32(110, v.bump), w.u8(114, v.use_waves);
    w.f32(115, v.sea_r), w.f32(119, v.sea_g), w.f32(123, v.sea_b);
    w.f32(127, v.wave_height), w.f32(131, v.tide), w.f32(135, v.current_x), w.f32(139, v.current_z);
}

// Three columns of 64 floats follow the count: x from 8, y from 8 + 256 = 264, z from 520, ending
// at 776. Every slot is walked whatever the count says, so the layout has one fixed size. Changing
// kMaxWaypoints means moving these offsets too.
template <class W, class R>
void waypoint_fields(W& w, R& r) {
    w.i32(4, r.waypoint_count);
    for (int i = 0; i < kMaxWaypoints; ++i) {
        w.f32(8 + 4 * i, r.waypoint_x[i]);
        w.f32(264 + 4 * i, r.waypoint_y[i]);
        w.f32(520 + 4 * i, r.waypoint_z[i]);
    }
}

// Entries are stored by column, not by vehicle. The names fill 8 to 8 + 80 * 24 = 1928, then each
// column takes 24 * 4 = 96 bytes, which gives 2024, 2120, 2216, 2312 and an end at 2408, where the
// receiver's slot sits. Entry 2 has its longitude at 1936.
template <class W, class V>
void list_entry_fields(W& w, V& v, int i) {
    w.f32(1928 + 4 * i, v.longitude), w.f32(2024 + 4 * i, v.latitude);
    w.f32(2120 + 4 * i, v.altitude), w.f32(2216 + 4 * i, v.heading), w.i32(2312 + 4 * i, v.owner);
}

// The name fills bytes 4 to 83, so the floats begin at 84 and end at 100. No owner is carried;
// after a read it stays at its default of 0.
template <class W, class V>
void new_vehicle_fields(W& w, V& v) {
    w.f32(84, v.longitude), w.f32(88, v.latitude), w.f32(92, v.altitude), w.f32(96, v.heading);
}

// Zero means there is no fixed size. Pictures fall there as well, since their size depends on
// their content, and the reader handles them before it asks here.
size_t size_of(int32_t type) {
    switch (type) {
    case kRecordChat: return kChatRecordSize;
    case kRecordCamera: return kCameraRecordSize;
    case kRecordWeather: return kWeatherRecordSize;
    case kRecordWaypoints: return kWaypointsRecordSize;
    case kRecordVehicleList: return kVehicleListRecordSize;
    case kRecordNewVehicle: return kNewVehicleRecordSize;
    case kRecordRemoveVehicle: return kRemoveVehicleRecordSize;
    case kRecordVehicleState: return kVehicleStateRecordSize;
    case kRecordPing: case kRecordPong: case kRecordKill: case kRecordRespawned: return kSignalRecordSize;
    default: return 0;
    }
}

// A NaN fails every one of these comparisons, so it is rejected here even without the reader's
// finite flag.
bool on_globe(const RecordVehicle& v) {
    return std::fabs(v.longitude) <= 180.0f && std::fabs(v.latitude) <= 90.0f &&
           std::fabs(v.altitude) <= kMaxRecordAltitude && std::fabs(v.heading) <= kMaxRecordAngle;
}

float clamped(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// The ranges the weather, water, land and atmosphere windows can set.
void clamp_weather(WeatherValues& w) {
    w.time_of_day = clamped(w.time_of_day, 0.0f, 24.0f);
    // A year counts as 24, so the upper limit of 4800 is 200 years.
    w.date = clamped(w.date, 0.0f, 24.0f * 200.0f);
    // An angle wraps instead of stopping at a limit: 7 radians becomes about 0.72. fmod keeps the
    // sign, so -7 becomes about -0.72 and the result lies between minus and plus one turn.
    w.wind_direction = std::fmod(w.wind_direction, 2.0f * static_cast<float>(M_PI));
    w.wind_speed = clamped(w.wind_speed, 0.0f, 100.0f);
    for (float* f : {&w.fog_air, &w.fog_sea, &w.fog_max}) *f = clamped(*f, 0.0f, 200000.0f);
    w.low_cover = clamped(w.low_cover, 0.0f, 1.0f);
    w.high_cover = clamped(w.high_cover, 0.0f, 1.0f);
    w.volumetric = std::clamp(w.volumetric, 0, 256);
    w.cloud_size = clamped(w.cloud_size, 0.0f, 10000.0f);
    w.cloud_suck = clamped(w.cloud_suck, 0.0f, 100.0f);
    for (float* f : {&w.fog_alt, &w.cloud_base, &w.cloud_high}) *f = clamped(*f, 0.0f, 30000.0f);
    w.thermal_radius = clamped(w.thermal_radius, 0.0f, 10000.0f);
    w.thermal_lift = clamped(w.thermal_lift, -50.0f, 50.0f);
    w.thermal_count = std::clamp(w.thermal_count, 0, 1000);
    w.buffet_cell = clamped(w.buffet_cell, 0.0f, 10000.0f);
    w.buffet_x = clamped(w.buffet_x, 0.0f, 100.0f);
    w.buffet_y = clamped(w.buffet_y, 0.0f, 100.0f);
    for (float* f : {&w.rain, &w.hail, &w.snow, &w.sea_r, &w.sea_g, &w.sea_b}) *f = clamped(*f, 0.0f, 1.0f);
    w.fresnel = clamped(w.fresnel, 0.0f, 10.0f);
    w.size_min = clamped(w.size_min, 0.0f, 10000.0f);
    w.bump = clamped(w.bump, 0.0f, 10.0f);
    w.wave_height = clamped(w.wave_height, 0.0f, 30.0f);
    w.tide = clamped(w.tide, -100.0f, 100.0f);
    w.current_x = clamped(w.current_x, -20.0f, 20.0f);
    w.current_z = clamped(w.current_z, -20.0f, 20.0f);
}

// Where the reason of a drop goes: the caller's pointer, or the log.
const char** g_why = nullptr;

// Always returns false, so a failed check can report and leave in one statement. The reasons
// passed in are string literals, so the caller may keep the pointer.
bool drop(int32_t type, const char* why) {
    if (g_why) *g_why = why;
    else platform_log("netplay: dropped record %d: %s", static_cast<int>(type), why);
    return false;
}

// Declared ahead because net_record_read, outside the unnamed namespace, calls it before its
// definition further down.
bool read_checked(const uint8_t* bytes, size_t size, NetRecord& r);

}  // namespace

// Splits at the first '#': "glider#red" is checked as "glider" and "red". A second '#' falls into
// the skin part and is refused there, and "#red" or "glider#" fails on its empty part.
bool net_safe_load_name(const char* name) {
    if (!name || !name[0]) return false;
    const char* hash = std::strchr(name, '#');
    auto safe_part = [](const char* b, const char* e) {
        if (b == e || *b == '.' ) return false;  // empty, hidden, "." or ".."
        for (const char* c = b; c != e; ++c)
            if (is_control_byte(*c) || *c == '/' || *c == '\\' || *c == ':' || *c == '#') return false;
        return true;
    };
    const char* end = name + std::strlen(name);
    if (!hash) return safe_part(name, end);
    return safe_part(name, hash) && safe_part(hash + 1, end);
}

// Returns 0 and leaves the buffer untouched for a null buffer, an unknown type or a picture.
// Values are written as given; the range checks are all on the reading side.
size_t net_record_write(const NetRecord& r, uint8_t* out) {
    const size_t size = r.type == kRecordPicture ? 0 : size_of(r.type);
    if (!out || size == 0) return 0;
    // Clears the whole record first, so bytes no field fills go out as zeros and not as old buffer
    // content.
    std::memset(out, 0, size);
    Writer w{out};
    pack_i32(out, 0, r.type);
    switch (r.type) {
    case kRecordChat: pack_text(out, 4, kChatTextSize, r.chat); break;
    case kRecordCamera: w.f32(4, r.longitude), w.f32(8, r.latitude), w.f32(12, r.altitude); break;
    case kRecordWeather: weather_fields(w, r.weather); break;
    case kRecordWaypoints: waypoint_fields(w, r); break;
    case kRecordVehicleList:
        w.i32(4, r.vehicle_count);
        // Writes all 24 entries whatever vehicle_count says, so entries past the count are sent
        // too, with whatever the caller left in them.
        for (int i = 0; i < kMaxRecordVehicles; ++i) {
            pack_text(out, 8 + kLoadNameSize * i, kLoadNameSize, r.vehicles[i].load_name);
            list_entry_fields(w, r.vehicles[i], i);
        }
        w.i32(2408, r.receiver_slot);
        break;
    case kRecordNewVehicle:
        pack_text(out, 4, kLoadNameSize, r.vehicles[0].load_name);
        new_vehicle_fields(w, r.vehicles[0]);
        break;
    case kRecordRemoveVehicle: w.i32(4, r.vehicle_index); break;
    case kRecordVehicleState:
        w.i32(4, r.vehicle_index);
        // The type and the index take the first 8 bytes, which leaves 140 of the record's 148 for
        // the state.
        state_record_encode(r.state, out + 8);
        break;
    // Ping, pong, kill and respawned consist of the type alone, already packed above.
    default: break;
    }
    return size;
}

bool net_record_read(const uint8_t* bytes, size_t size, NetRecord& r, const char** why) {
    // Lends the caller's pointer to drop for this one call and clears it afterwards, so no later
    // drop writes through a stale pointer. It is shared by the whole program, so reads must not
    // overlap. On success the caller's reason is left unchanged.
    g_why = why;
    const bool ok = read_checked(bytes, size, r);
    g_why = nullptr;
    return ok;
}

namespace {

bool read_checked(const uint8_t* bytes, size_t size, NetRecord& r) {
    if (!bytes || size < 4) return drop(0, "shorter than a type");
    // Starts from defaults, so fields this type does not carry hold no values from an earlier
    // record. A read that fails later leaves the record partly filled, so its values count only
    // when the result is true.
    r = NetRecord{};
    r.type = unpack_i32(bytes, 0);
    if (r.type < kFirstRecordType || r.type > kLastRecordType) return drop(r.type, "unknown type");
    if (r.type == kRecordPicture) {
        if (size < kPictureRecordHead) return drop(r.type, "shorter than its head");
        const int32_t n = unpack_i32(bytes, 4);
        // The range test comes before the cast, because a negative length would turn into a huge
        // size. A length of 100 needs a record of exactly 108 bytes; anything shorter or longer is
        // dropped.
        if (n < 0 || n > kMaxPictureBytes || size != kPictureRecordHead + static_cast<size_t>(n))
            return drop(r.type, "its picture length lies");
        r.picture_size = n;
        return true;
    }
    // This exact match is what allows the fixed offsets below to be read without further bounds
    // checks.
    if (size != size_of(r.type)) return drop(r.type, "wrong size");
    Reader rd{bytes};
    switch (r.type) {
    case kRecordChat:
        if (!unpack_shown_text(bytes, 4, kChatTextSize, r.chat)) return drop(r.type, "text not terminated");
        break;
    case kRecordCamera: {
        rd.f32(4, r.longitude), rd.f32(8, r.latitude), rd.f32(12, r.altitude);
        // A stand-alone vehicle carries the position to on_globe; its heading stays 0 and passes.
        RecordVehicle at;
        at.longitude = r.longitude, at.latitude = r.latitude, at.altitude = r.altitude;
        if (!rd.finite || !on_globe(at)) return drop(r.type, "position off the globe");
        break;
    }
    case kRecordWeather:
        weather_fields(rd, r.weather);
        // Has to come before the clamp, which would turn an infinite value into an ordinary limit
        // and hide it.
        if (!rd.finite) return drop(r.type, "a value is not finite");
        clamp_weather(r.weather);
        break;
    case kRecordWaypoints:
        waypoint_fields(rd, r);
        if (r.waypoint_count < 0 || r.waypoint_count > kMaxWaypoints) return drop(r.type, "waypoint count out of range");
        // Covers all 64 slots, so a NaN in an unused slot also drops the record, while the globe
        // check below looks only at the counted ones.
        if (!rd.finite) return drop(r.type, "a value is not finite");
        // x longitude, z latitude, y altitude.
        for (int i = 0; i < r.waypoint_count; ++i)
            if (std::fabs(r.waypoint_x[i]) > 180.0f || std::fabs(r.waypoint_z[i]) > 90.0f ||
                std::fabs(r.waypoint_y[i]) > kMaxRecordAltitude)
                return drop(r.type, "waypoint off the globe");
        break;
    case kRecordVehicleList:
        rd.i32(4, r.vehicle_count);
        rd.i32(2408, r.receiver_slot);
        // The count is checked before it bounds the loop that fills vehicles. Only counted entries
        // are decoded, so the bytes of unused entries are ignored and those entries keep their
        // defaults.
        if (r.vehicle_count < 0 || r.vehicle_count > kMaxRecordVehicles) return drop(r.type, "vehicle count out of range");
        if (r.receiver_slot < 0 || r.receiver_slot >= kMaxRecordVehicles) return drop(r.type, "slot index out of range");
        for (int i = 0; i < r.vehicle_count; ++i) {
            RecordVehicle& v = r.vehicles[i];
            list_entry_fields(rd, v, i);
            if (!unpack_text(bytes, 8 + kLoadNameSize * i, kLoadNameSize, v.load_name) || !net_safe_load_name(v.load_name))
                return drop(r.type, "unsafe vehicle name");
            if (v.owner <= 0) return drop(r.type, "owner is no player");
        }
        // One test after the loop is enough, since the same reader went through every counted
        // entry.
        if (!rd.finite) return drop(r.type, "a value is not finite");
        for (int i = 0; i < r.vehicle_count; ++i)
            if (!on_globe(r.vehicles[i])) return drop(r.type, "position off the globe");
        break;
    case kRecordNewVehicle: {
        RecordVehicle& v = r.vehicles[0];
        new_vehicle_fields(rd, v);
        if (!unpack_text(bytes, 4, kLoadNameSize, v.load_name) || !net_safe_load_name(v.load_name))
            return drop(r.type, "unsafe vehicle name");
        if (!rd.finite || !on_globe(v)) return drop(r.type, "position off the globe");
        // The record carries no count; this one matches the single entry filled in.
        r.vehicle_count = 1;
        break;
    }
    case kRecordRemoveVehicle: rd.i32(4, r.vehicle_index); break;
    case kRecordVehicleState:
        rd.i32(4, r.vehicle_index);
        if (r.vehicle_index < 0 || r.vehicle_index >= kMaxRecordVehicles) return drop(r.type, "vehicle index out of range");
        // Any vehicle's record: whether the receiving copy has the station is that vehicle's to say.
        state_record_decode(bytes + 8, r.state);
        // The state is decoded first and judged here, so it must not be used when this fails.
        if (!state_record_valid(r.state, kMaxRecordStations)) return drop(r.type, "a value out of range");
        break;
    default: break;
    }
    return true;
}

}  // namespace
