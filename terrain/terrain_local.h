// Helpers shared by the land's files: lenient reading of the text formats,
// the camera's pose from the hub, and paths inside the scenery folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/math3d.h"

class LandObject;
class RenderDevice;
class SceneProxy;
class Terrain;
struct SceneryObjectRecord;

/// Longest word the text readers keep; longer words are cut.
inline constexpr size_t kTextWordSize = 128;
/// Bytes of a path inside the scenery folder, with the terminator.
inline constexpr size_t kLandPathSize = 256;

/// A read position in a text held in memory.
struct TextCursor {
    const char* p = nullptr;
    const char* end = nullptr;

    TextCursor(const char* text, size_t size) : p(text), end(text + size) {}
    bool at_end() const { return p >= end; }
    /// The next whitespace-separated word, cut to size - 1 characters; false at the end.
    bool next_word(char* word, size_t size);
    /// The next line without its line end (CR LF or LF); false at the end.
    bool next_line(const char*& line, size_t& length);
    /// Skips to just after the next line end.
    void skip_line();
};

/// An integer as atoi reads it, cut to the int32 range.
int32_t leading_int(const char* text);

/// A float truncated toward zero into the int16 range.
int16_t truncate_to_int16(float value);

/// The translation and the forward axis of the hub's camera (zero when none).
Vec3 camera_position(const SceneProxy& proxy);
Vec3 camera_forward(const SceneProxy& proxy);

/// "scenery\<current scenery>\<file>" into out; false when it does not fit.
bool current_scenery_path(char* out, size_t size, const char* file);
/// "scenery\<folder>\<file>" into out; false when it does not fit.
bool scenery_path(char* out, size_t size, const char* folder, const char* file);
/// The geographic position of a record's point in scenery metres; its
/// position as read while no scenery is active.
void object_record_geo(const LandObject& land, const SceneryObjectRecord& rec, float& longitude, float& latitude);
/// The whole file as text; false when missing or unreadable.
bool read_text_file(const char* path, std::string& out);

/// Draws the water lists of the near patches of step 1 with the device's
/// current textures and states (terrain renderer).
void draw_fine_water_lists(Terrain& terrain);

/// The program number when the device can run it, else 0 (fixed function).
uint32_t runnable_program(RenderDevice* device, uint32_t number);
