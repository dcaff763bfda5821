// What the vehicle editor's four pages share: building their controls, the
// page's place at the screen's top right, the player's vehicle asked through
// its face, lists filled from its answers and pictures loaded by path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/faces/vehicle_face.h"
#include "platform/render_device.h"
#include "scene/gui/gui_builders.h"

class GuiControl;
class GuiWindow;
class SceneFrame;

/// Side of the vehicle picture Save Vehicle writes, pixels.
inline constexpr uint32_t kVehiclePictureSize = 512;

/// A tall page at the screen's top right: its frame (-0.36, -1.76) to (0.36, 1.25), shrunk
/// on screens lower than 780 pixels.
void editor_place_tall_page(GuiWindow& w, const char* title);
/// A wide page at the screen's top right: its frame (-1, -0.7) to (1, 1).
void editor_place_wide_page(GuiWindow& w, const char* title);
/// Replaces the list's items with the lines.
void editor_fill_list(GuiWindow* list, const std::vector<std::string>& lines);
/// The selected item's text of a list ("" for none).
std::string editor_selected_text(const GuiWindow* list);
/// Loads a picture file into the slot (the old one released); an empty slot when missing.
void editor_load_picture(const char* path, TextureHandle& slot);
/// Carries out the request on the player's vehicle; false without one.
bool editor_request(VehicleEdit& edit);
/// The player's vehicle's request of `action` alone; false without a vehicle.
bool editor_request(VehicleEditAction action);

/// Runs a save request; when the file could not be written, a message box
/// over `w` says what was not saved and why (the window stays open).
bool editor_save(GuiWindow& w, VehicleEdit& edit, const char* file);

/// The request number of a page's "Save changes?" question.
inline constexpr int32_t kEditorSaveChangesQuestion = 100;
/// What a page that builds the vehicle knows of work not yet in its file.
struct EditorUnsaved {
    bool changed = false;      ///< the vehicle changed on this page since its file was last saved or loaded
    int32_t next_screen = 0;   ///< the screen command to run once the page has closed (a footer button), 0 none
};
/// A page's answer to the user closing it: with changes it asks "Save changes?"
/// over the page (Yes saves, No discards, closing the question keeps the page)
/// and stays open; true when it may close now.
bool editor_may_close(GuiWindow& w, EditorUnsaved& unsaved);
/// A footer button's move to another page: at once, or after the question when
/// there are changes.
void editor_leave_page(GuiWindow& w, EditorUnsaved& unsaved, int32_t screen);
/// Closes the page once the question is answered (and the work saved or
/// dropped), then asks for the page the user was going to.
void editor_close_page(GuiWindow& w, EditorUnsaved& unsaved);

/// Pages that build the vehicle (components, elements), by bit.
inline constexpr uint8_t kEditorHoldComponents = 1, kEditorHoldElements = 2;
/// Holds the simulation still while a page that builds the vehicle is open, so
/// that a vehicle under construction neither flies, crashes nor respawns; the
/// pause the user had comes back when the last such page lets go.
void editor_hold_simulation(uint8_t page, bool hold);

/// Where the saved line starts to say how to put the vehicle on a side list.
inline constexpr const char* kSideListHint = ": to fly it from Free Flight, add the line \"";
/// The line shown after a vehicle is saved (or, with `done` "converted", converted
/// from an older folder): its name and `done`, and, while neither side list names
/// it, how to add it so that Free Flight offers it.
std::string editor_saved_vehicle_line(const char* name, const char* done = "saved");
/// Both look angles of the chase view the editor pages move the camera out to, radians.
inline constexpr float kEditorChaseLook = 0.5f;
/// With the camera in the player's cockpit, it moves out to the chase view on
/// the vehicle, both look angles at kEditorChaseLook.
void editor_leave_cockpit();
/// The jog value of a two-colour slider: (value - 127.5) / 127.5 cubed, 0 within 0.01 of
/// the middle.
float editor_jog(const GuiWindow* slider);
/// Puts a jog slider back at its middle.
void editor_centre_slider(GuiWindow* slider);
/// The vehicle's folder-name text entry: the number the text starts with, 0 for none.
float editor_number(const char* text);
/// Asks for the screen command on the next frame.
void editor_request_screen(int32_t command);
/// The component names the folder offers ("components\\*.cfg", lower case, cut at the first
/// '.'), in the folder's order, those holding `filter` (all for an empty filter).
std::vector<std::string> editor_component_names(const std::string& filter);
/// The placement that fits a node's own box into the node picture: centred, scaled by the
/// box's diagonal, turned pi/2 + 0.5 about y and -0.5 about x, 10 m before the camera.
[[nodiscard]] Matrix node_picture_placement(const Vec3& box_min, const Vec3& box_max);
/// Draws the node and its children over a blue ground (0xFF4080FF) into a width x height
/// picture, lit by the preview light, and saves it as a JPEG at the content path; the node
/// and the device are as before afterwards. False, logged, when nothing was saved.
bool render_node_picture(SceneFrame* node, const char* path, uint32_t width, uint32_t height);
