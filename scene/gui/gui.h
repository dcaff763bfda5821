// The in-game window toolkit. Every screen, dialog and tool window is a
// GuiWindow drawn over the scene; a window owns its controls and child
// windows and has one window procedure that receives numbered messages
// (GuiMessage) from inside the toolkit's mouse, key, per-frame and drawing
// entry points. Main thread only; nothing is queued.
//
// Units: control rectangles and window sizes are in normalised screen units,
// y up; one unit is 320 pixels across and 240 pixels up at any resolution,
// the viewport spans +-gui_scale_x by +-gui_scale_y (overlay().gui_scale_*).
//
// Shared toolkit state lives where the rest of the program reads it: the
// keyboard focus, the edit buffer and the message area in scene_proxy(); the
// mouse point, the pending screen command, the draw alpha and the message-box
// texts in overlay().
#pragma once

#include <cstdint>

#include "app/faces/gui.h"
#include "app/screen_commands.h"
#include "platform/math3d.h"
#include "platform/render_device.h"

class GuiWindow;
class GuiControl;
struct GuiPointer;

/// A window procedure: receives the window it belongs to and a GuiMessage.
using GuiWindowProc = int32_t (*)(GuiWindow& window, int32_t message);

/// Entries by which the control and child arrays start and grow.
inline constexpr int32_t kGuiArrayGrowth = 64;
/// Free 32-bit slots of a window for its procedure.
inline constexpr int32_t kGuiUserSlots = 112;
/// Text buffer sizes with the terminator: ordinary controls, text areas, text entries.
inline constexpr int32_t kGuiTextSize = 128;
inline constexpr int32_t kGuiTextAreaSize = 16384;
inline constexpr int32_t kGuiTextEntrySize = 1024;
/// Lines kept in the message area (line 0 the newest) and characters of one line.
inline constexpr int32_t kGuiMessageAreaLines = 25;
inline constexpr int32_t kGuiMessageAreaChars = 149;
/// Milliseconds after the last list key before the list's parent is told.
inline constexpr int32_t kGuiTypeAheadDelay = 500;
/// Height of one list item, units.
inline constexpr float kGuiListItemHeight = 0.08f;

/// Messages to window procedures.
enum GuiMessage : int32_t {
    kGuiBuild = 0,              ///< clear and build the frame and controls
    kGuiPress = 1,              ///< a control of the window was pressed
    kGuiActivate = 2,           ///< the pressed control was released
    kGuiDrag = 3,               ///< the pressed control was dragged
    kGuiDrawHook = 4,           ///< draw extra content (window units) after the controls
    kGuiUpdate = 5,             ///< per-frame update
    kGuiReactivated = 6,        ///< an existing window was opened or shown again
    kGuiClose = 7,              ///< the window is closing
    kGuiEnter = 8,              ///< Enter was pressed
    kGuiMessageBoxAnswer = 9,   ///< the message box was answered
    kGuiChildSelection = 10,    ///< a child without procedure changed its selection
    kGuiChildActivated = 11,    ///< a child without procedure was released or closed
    kGuiChildSliderMoved = 12,  ///< a slider child without procedure moved
    kGuiCloseRequest = 13,      ///< the user asks the window to close; kGuiKeepOpen refuses
};

/// The answer to kGuiCloseRequest of a window that stays open (it closes itself later).
inline constexpr int32_t kGuiKeepOpen = 1;

/// Control kinds; numbers above kGuiPanel behave as kGuiPanel.
enum GuiControlKind : uint32_t {
    kGuiWindowBody = 0, kGuiTitleBar = 1, kGuiCloseButton = 2, kGuiZoomButton = 3,
    kGuiUpArrow = 4, kGuiDownArrow = 5, kGuiLeftArrow = 6, kGuiRightArrow = 7,
    kGuiCheckBox = 8, kGuiPushButton = 9, kGuiTextArea = 10, kGuiLabel = 11,
    kGuiHThumb = 12, kGuiVThumb = 13, kGuiTrough = 14, kGuiListArea = 15, kGuiListItem = 16,
    kGuiPicture = 17, kGuiMenuPanel = 18, kGuiTitleText = 19, kGuiMenuEntry = 20, kGuiComboField = 21,
    kGuiPad = 22, kGuiKnob = 23, kGuiTextEntry = 24, kGuiHotSpot = 25, kGuiCutCornerButton = 26,
    kGuiGradientPanel = 27, kGuiTopLeftCorner = 28, kGuiTopRightCorner = 29, kGuiBottomLeftCorner = 30,
    kGuiBottomRightCorner = 31, kGuiLeftEdge = 32, kGuiRightEdge = 33, kGuiBottomEdge = 34, kGuiTopEdge = 35,
    kGuiToggleButton = 36, kGuiPanel = 37,
};

/// Window kinds; numbers above kGuiNewWindow build no frame.
enum GuiWindowKind : uint32_t {
    kGuiDialog = 0, kGuiTextView = 1, kGuiListBox = 2, kGuiComboBox = 3,
    kGuiHSlider = 4, kGuiVSlider = 5, kGuiHSliderTwoColour = 6, kGuiVSliderTwoColour = 7,
    kGuiMenuBar = 8, kGuiDropDown = 9, kGuiPlainPanel = 10, kGuiNewWindow = 11,
};

/// Message-box types (any number above 5 is a please-wait notice).
enum MessageBoxType : int32_t {
    kMessageBoxQuestion = 0,      ///< "Yes", "No"
    kMessageBoxMessage = 1,       ///< "OK"
    kMessageBoxTextEntry = 2,     ///< entry preset with the default text; "Accept", "Cancel"
    kMessageBoxFileList = 3,      ///< files matching the default text; "Accept", "Cancel"
    kMessageBoxFileListBare = 4,  ///< as 3 with the extensions cut
    kMessageBoxCheck = 5,         ///< question with a check box labelled with the default text
    kMessageBoxWait = 6,          ///< no button; only Enter answers
};

/// One control of a window. Colours are R, G, B, alpha ints 0..255.
class GuiControl {
public:
    GuiControl() = default;
    /// Frees the text buffer and releases the three textures.
    virtual ~GuiControl();
    GuiControl(const GuiControl&) = delete;
    GuiControl& operator=(const GuiControl&) = delete;

    char* text = nullptr;            ///< owned text buffer; null when the kind has none
    int32_t text_size = 0;           ///< bytes of the text buffer with the terminator
    TextureHandle picture;           ///< drawn over the face
    TextureHandle pressed_picture;   ///< used instead of the picture while shown pressed
    TextureHandle icon;              ///< square picture at the right end
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  ///< rectangle, window units, x1 < x2, y1 < y2
    float offset_x = 0, offset_y = 0;      ///< thumb or content offset, pad point, knob value (offset x)
    float value_x = 0, value_y = 0;        ///< committed thumb position
    float range = 0;                 ///< largest thumb offset, units
    float scale = 1.0f;              ///< content value per unit of thumb offset; knob sensitivity
    float caret_time = 1.0f;         ///< caret blink timer, seconds
    uint32_t kind = kGuiPanel;       ///< GuiControlKind
    int32_t face[4] = {214, 211, 206, 255};
    int32_t border[4] = {0, 0, 0, 255};
    int32_t text_colour[4] = {0, 0, 0, 255};
    int32_t pressed_face[3] = {255, 255, 255};
    int32_t hover_face[3] = {127, 127, 127};
    int32_t pressed_border[3] = {0, 0, 0};
    int32_t hover_border[3] = {0, 0, 0};
    int32_t pressed_text[3] = {0, 0, 0};
    int32_t hover_text[3] = {0, 0, 0};
    uint8_t visible = 1;          ///< drawn, and hit when also hit enabled
    uint8_t hit_enabled = 1;      ///< can be pressed
    uint8_t hover_sensitive = 0;  ///< can become the hovered control
    uint8_t shows_pressed = 1;    ///< pressed colours and picture while pressed or toggled on
    uint8_t filled = 0;
    uint8_t outlined = 0;
    uint8_t on = 0;               ///< toggle state
    uint8_t bevelled = 0;
    uint8_t toggles = 0;          ///< a push or toggle button flips `on` when released
    uint8_t font2 = 0;            ///< fixed-pitch font 2
    uint8_t centred = 1;
    uint8_t left = 0;             ///< left-aligned 0.02 in from x1
    uint8_t multi_line = 0;
    uint8_t bold = 0;             ///< font 1
    uint8_t font4 = 0;
    uint8_t font3 = 0;
    uint8_t game_font = 0;
    uint8_t editable = 0;         ///< text entry with a caret while focused
    uint8_t right_arrow = 0, left_arrow = 0;
    uint8_t point_sampled = 0;
    uint8_t word_wrap = 0;        ///< text areas: lines break at words to fit the area, which then never scrolls sideways

    /// Stores the rectangle and kind, applies the kind's scheme, flags, picture
    /// and a fresh zeroed text buffer; returns this control.
    GuiControl* gui_set_control(float x1, float y1, float x2, float y2, uint32_t kind);
    /// Applies colour scheme 0..8 (other numbers only derive); returns this control.
    GuiControl* gui_set_control_scheme(int32_t scheme);
    /// Copies text into the buffer (cut to fit); nothing without a buffer.
    void gui_set_text(const char* value);
    /// Face R, G, B and alpha.
    void gui_control_set_colour(int r, int g, int b, int a) { set4(face, r, g, b, a); }
    /// Border R, G, B and alpha.
    void gui_control_set_text_colour(int r, int g, int b, int a) { set4(border, r, g, b, a); }
    /// Text R, G, B and alpha.
    void gui_control_set_third_colour(int r, int g, int b, int a) { set4(text_colour, r, g, b, a); }
    /// Pressed face R, G, B and face alpha.
    void gui_control_set_pressed_colour(int r, int g, int b, int a) {
        pressed_face[0] = r, pressed_face[1] = g, pressed_face[2] = b, face[3] = a;
    }
    /// Hover face R, G, B and face alpha.
    void gui_control_set_hover_colour(int r, int g, int b, int a) {
        hover_face[0] = r, hover_face[1] = g, hover_face[2] = b, face[3] = a;
    }
    /// Font number by the font flags: 6 the game font, else 3, 4, 1, 2, 0.
    int32_t gui_font() const;
    /// The rectangle shifted by the thumb or item offset.
    void gui_shifted_rect(float& ax1, float& ay1, float& ax2, float& ay2) const;
    /// Point test: hit enabled, visible, strictly inside the shifted rectangle.
    bool gui_control_hit(float x, float y) const;
    /// Hover test: visible, hover sensitive, inside the widened rectangle; sets resize cursors.
    bool gui_control_hover(float x, float y) const;
    /// Ray test against the shifted rectangle placed by `absolute`; writes the ray parameter.
    bool gui_control_hit_ray(const Vec3& origin, const Vec3& direction, const Matrix& absolute,
                             float& distance) const;
    /// Loads a text file into a text entry (at most 1022 characters); see GuiWindow::gui_load_text_file.
    void gui_load_entry_file(const char* path, bool skip_to_marker);

private:
    static void set4(int32_t* c, int r, int g, int b, int a) { c[0] = r, c[1] = g, c[2] = b, c[3] = a; }
};

/// Moller-Trumbore ray-triangle test with back faces rejected; writes the ray parameter.
bool gui_ray_hits_triangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, const Vec3& c,
                           float& t);

/// One user slot of a window: a control or child pointer, or small state.
union GuiUserSlot {
    void* ptr;
    int32_t i;
    float f;
};

/// A window of the toolkit. Indices of the pressed, selected, hovered
/// control and of the active and hovered child are 1-based, 0 none.
class GuiWindow {
public:
    /// Window defaults; both arrays allocated with 64 empty entries.
    GuiWindow();
    /// Clears the window (children and controls are deleted).
    virtual ~GuiWindow();
    GuiWindow(const GuiWindow&) = delete;
    GuiWindow& operator=(const GuiWindow&) = delete;

    GuiWindow* parent = nullptr;   ///< owning window; null for the root
    Matrix placement;              ///< local to parent: scale on the diagonal, translation in row 4
    Matrix absolute;               ///< placement times the parent's absolute
    Matrix inverse_view;           ///< maps a normalised mouse point into window units
    Matrix inverse_absolute;       ///< maps a point of the window's 3D plane into window units
    uint32_t kind = kGuiNewWindow; ///< GuiWindowKind
    uint8_t open = 1;              ///< drawn, updated and hit only when set
    uint8_t own_alpha = 0;         ///< the window's alpha applies to its controls
    uint8_t opacity_slider = 0;    ///< dialog frames get an opacity slider in the title bar
    uint8_t draw_hook = 0;         ///< message 4 after drawing
    uint8_t update = 0;            ///< message 5 each frame
    uint8_t auto_fade = 0;         ///< fades out when not hovered
    uint8_t fade_in = 0;           ///< alpha rises 255 per second
    uint8_t dirty = 1;             ///< matrices and text scale to recompute
    uint8_t scroll_up = 1;         ///< the last list key moved up
    /// A question box: while it is open its parent's other children and
    /// controls take no click and no hover; a click beside it does nothing.
    uint8_t modal = 0;
    /// Text views: Page Up, Page Down, Home and End scroll the text while its
    /// dialog is the window in front, with no click in it first.
    uint8_t page_keys = 0;
    float width = 0, height = 0;   ///< frame size, window units
    float hit_distance = 0;        ///< ray parameter of the last 3D hit
    float text_scale_x = 1.0f, text_scale_y = 1.0f;
    float last_mouse_x = 0, last_mouse_y = 0;  ///< last normalised mouse point (drag deltas)
    float mouse_x = 0, mouse_y = 0;            ///< last mouse point, window units
    float ray_mouse_x = 0, ray_mouse_y = 0;    ///< previous point of a 3D-ray drag, window units
    float press_scale_x = 0, press_scale_y = 0;
    float alpha = 255.0f;          ///< 0..255
    float fade_time = 0;           ///< seconds since last hovered or pressed
    int32_t control_count = 0, child_count = 0;
    int32_t pressed_control = 0, selected_control = 0, active_child = 0;
    int32_t hovered_control = 0, hovered_child = 0;
    int32_t columns = 0, lines = 0;  ///< text views: size of the text in characters
    int32_t control_capacity = 0, child_capacity = 0;
    GuiControl** controls = nullptr;  ///< owned
    GuiWindow** children = nullptr;   ///< owned
    GuiUserSlot user[kGuiUserSlots] = {};  ///< free for the procedure; never read by the toolkit
    GuiWindowProc procedure = nullptr;
    /// The window's own state (scene/gui/gui_state.h): owned, made when the
    /// window is built, freed when it closes or is deleted.
    void* state = nullptr;
    void (*state_delete)(void*) = nullptr;  ///< frees `state` as its own type
    const void* state_type = nullptr;       ///< tells the state's type apart

    // ---- Arrays and lookup ----
    /// Appends a default control (growing the array by 64 when full); returns the new count.
    int32_t gui_add_control();
    /// The most recently added control, null when none.
    GuiControl* gui_last_control() const;
    /// The first control, null when none.
    GuiControl* gui_first_control() const;
    GuiControl* gui_control_at(int32_t index_1based) const;  ///< null when out of range
    GuiWindow* gui_child_at(int32_t index_1based) const;     ///< null when out of range
    /// Deletes the last control, when there is one.
    void gui_remove_last_control();
    /// Appends a default child window (growing by 64); returns the new count.
    int32_t gui_add_child_window();
    /// The last child (drawn last, hit first), null when none.
    GuiWindow* gui_top_window() const;
    /// Deletes every child and control; counts 0, capacities kept.
    void gui_clear_window();
    /// The first child with the procedure, or null.
    GuiWindow* gui_find_window(GuiWindowProc proc) const;
    /// The first child of a GuiWindowKind from the bottom, or null.
    GuiWindow* gui_find_window_of_kind(uint32_t kind) const;
    /// The same searched from the top.
    GuiWindow* gui_find_top_window_of_kind(uint32_t kind) const;
    /// The first control of a GuiControlKind, or null.
    GuiControl* gui_find_control(uint32_t kind) const;
    /// The same searched from the last.
    GuiControl* gui_find_control_last(uint32_t kind) const;
    /// The pressed control, or null.
    GuiControl* gui_active_control() const;
    /// The hovered control, or null.
    GuiControl* gui_hovered_control() const;
    /// The selected list item or focused entry, or null.
    GuiControl* gui_selected_control() const;
    /// The child taking the current input, or null.
    GuiWindow* gui_active_child() const;
    /// Makes a child the active one and returns it; for a non-child sets 0 and returns this.
    GuiWindow* gui_make_active_child(GuiWindow* child);
    /// True when a control is pressed, has text and equals `text` ignoring case.
    bool gui_active_control_is(const char* text) const;
    /// 1-based index of a child, 0 when it is not one.
    int32_t gui_child_index(const GuiWindow* child) const;
    /// 1-based index of a control, 0 when it is not one.
    int32_t gui_control_index(const GuiControl* control) const;

    // ---- Window management ----
    /// Clears the focus, stores the procedure and sends message 0.
    void gui_set_root_screen(GuiWindowProc proc);
    /// Opens a child with the procedure on a kind-8 or kind-10 root (re-activating or replacing, by root kind).
    void gui_open_window(GuiWindowProc proc);
    /// True when the window is now shown.
    bool gui_toggle_window(GuiWindowProc proc);
    /// Deletes every child with the procedure and clears the focus.
    void gui_close_window(GuiWindowProc proc);
    /// Sends 7 to the topmost child and deletes it, unless it refuses (13); clears the
    /// focus. False when the child stayed.
    bool gui_close_top_window();
    /// Detaches a child (the others keep their order) and deletes it; nothing when it is not a child.
    void gui_delete_child(GuiWindow* child);
    /// On a kind-8 or kind-10 root: closes topmost children while they are dialogs.
    void gui_close_dialogs();
    /// Sends 7 and hides the window, without asking; nothing without a procedure.
    void gui_close();
    /// Asks a window with a state (scene/gui/gui_state.h) whether the user may close
    /// it (message 13); false when it answers kGuiKeepOpen. True for any other window.
    bool gui_may_close();
    /// Frees the window's state, at once or, while the toolkit walks its windows,
    /// when the outermost walk ends (a handler may still hold it).
    void gui_release_state();
    /// Placement translation, parent units; marks dirty.
    void gui_set_window_position(float x, float y);
    /// Placement scale; marks dirty.
    void gui_set_window_scale(float sx, float sy);
    /// Sets the game-font flag on every control of this window and its descendants.
    void gui_use_game_font();
    /// Sends a message to the procedure when there is one.
    void gui_send(int32_t message);

    // ---- Frames ----
    /// Clears the window and stores kind and size with own alpha; builds no controls.
    void gui_init_window(float x1, float y1, float x2, float y2, uint32_t kind);
    /// Clears the window and builds the standard controls of a GuiWindowKind.
    void gui_build_frame(float x1, float y1, float x2, float y2, uint32_t kind);
    /// Text of the title bar, else of the first title-text control.
    void gui_set_title(const char* text);
    /// Hides the title bar, close and zoom buttons and the eight frame pieces.
    void gui_unhighlight_frame();

    // ---- Input ----
    /// Button down at a normalised point; true when a control here or in a child was pressed.
    bool gui_window_down(float x, float y);
    /// Button down by a pick ray for windows placed in 3D.
    bool gui_window_ray_down(const Vec3& origin, const Vec3& direction);
    /// The toolkit's reaction to the pressed control and message 1 (or 10/12 to the parent).
    bool gui_window_press();
    /// Mouse move with the button held, normalised point.
    void gui_window_drag_to(float x, float y);
    /// Drag by a pick ray at the stored hit distance.
    void gui_window_ray_drag(const Vec3& origin, const Vec3& direction);
    /// Applies a move in window units to the pressed control; message 3 (or 12 to the parent).
    void gui_window_drag(float dx, float dy);
    /// Hover test at a normalised point; true when a control or child is hovered.
    bool gui_window_hover(float x, float y);
    /// Button up: acts on the pressed control wherever the pointer is; messages 2, 7 or 11.
    void gui_window_release();
    /// Enter, Page Up/Down and the arrow keys (13..40).
    void gui_on_nav_key(uint32_t key);
    /// Tells the parent (10, then 11) that keys changed this list's selection.
    void gui_finish_type_ahead();

    // ---- Lists, text views, sliders, menus ----
    /// Keeps slider troughs, list and text scrolling and the opacity slider consistent.
    void gui_layout();
    /// List boxes: appends an item 0.08 high (text cut to 127); layout on any kind.
    void gui_add_list_item(const char* text);
    /// List boxes: deletes the last item; layout.
    void gui_remove_last_item();
    /// Deletes every list item and clears the pressed and selected controls; layout.
    void gui_clear_list();
    /// Number of list items.
    int32_t gui_list_count() const;
    /// Position of the selected item among the items, -1 none.
    int32_t gui_selected_list_index() const;
    /// Text of the pressed item, else the selected control, else the message line.
    const char* gui_selected_text() const;
    /// Presses and selects item `index` (0-based), scrolling it into view.
    void gui_select_list_item(int32_t index);
    /// Selects the first item with the text (case ignored) and scrolls it to the top.
    void gui_select_list_text(const char* text);
    /// Sorts the item texts ascending, case ignored.
    void gui_sort_list();
    /// Navigation keys step the selection; other characters search by initial.
    void gui_list_key(uint32_t key);
    /// Adds an item per file matching a wildcard path; names cut at their first dot unless kept.
    void gui_fill_list_from_files(const char* pattern, bool keep_extension);
    /// Resizes a list box to its items (at least 4 rows), showing the first.
    void gui_fit_list_window();
    /// Combo boxes: adds an item to the list.
    void gui_top_add_list_item(const char* text);
    /// Combo boxes: selects an item and shows it in the field.
    void gui_top_select_item(int32_t index);
    /// Combo boxes: the selected item, -1 none.
    int32_t gui_top_selected_index() const;
    /// Combo boxes: selects the first item with the text (case ignored), scrolled
    /// into view, and shows the selected item in the field.
    void gui_window_select_combo_text(const char* text);
    /// Combo boxes: resizes the list to its items.
    void gui_window_fit_combo_list();
    /// Combo boxes: the pressed item of the list has the text (case ignored).
    bool gui_top_active_control_is(const char* text) const;
    /// Text views: replaces the text (cut to 16383 characters); layout.
    void gui_set_text(const char* text);
    /// Text views: appends a line feed and the text; layout.
    void gui_append_text(const char* text);
    /// Text views: loads a text file (tabs to 16 columns, at most 16382 characters), optionally after its first '@' line.
    void gui_load_text_file(const char* path, bool skip_to_marker);
    /// Text views: Page Up/Down scroll by pages (what the view shows, less a line),
    /// Home and End to the start and the end, the arrows by lines and columns.
    void gui_text_view_key(uint32_t key);
    /// Slider value: thumb offset times scale (0..255 by default); 0 for other kinds.
    float gui_slider_value() const;
    /// Moves the thumb to a value, clamped to its range; layout.
    void gui_set_slider_value(float v);
    /// Menu bars: adds a title 0.24 wide along the top and its drop-down with the procedure (no message 0).
    void gui_add_menu(const char* title, GuiWindowProc proc);
    /// Drop-downs: adds an entry below the last one.
    void gui_add_menu_item(const char* text);

    // ---- Drawing ----
    /// Draws the window, its controls and open children (recomputing matrices and fades).
    void gui_draw_window();
    /// Recomputes the matrices and text scale when dirty.
    void gui_update_matrices();

    /// x scale of the placement (row 1 length).
    float placement_scale_x() const;
    float placement_scale_y() const;

private:
    void grow_controls();
    void grow_children();
    void delete_child_at(int32_t index_0based);
    void release_notify();
    void menu_controls_visible(bool visible);
    int32_t modal_child() const;
    bool press_at(const GuiPointer& at);
    void drag_at(const GuiPointer& at);
};

/// The root window class (adds nothing).
class GuiRoot : public GuiWindow {};

/// The one root window; its procedure is the current root screen.
GuiWindow& gui_root();
/// Rebuilds the root with window defaults (kind 11, open); all windows are deleted.
void gui_root_init();
/// Clears the root at exit.
void gui_root_destroy();

/// The window procedures the program registers with the toolkit: the root
/// screens, the quit and message box windows, the windows of the screen
/// commands and of the key windows. One not registered opens nothing.
struct GuiLinks {
    GuiWindowProc title_screen = nullptr;  ///< root screen of the front end (kind 10)
    GuiWindowProc flight_menu = nullptr;   ///< root screen in flight (kind 8)
    GuiWindowProc main_menu = nullptr;     ///< the other root screen in flight, the main menu bar (kind 8, F11)
    GuiWindowProc quit = nullptr;          ///< opened by Escape with no dialog left
    GuiWindowProc message_box = nullptr;   ///< the message box window
    /// Windows opened by screen commands 5..35 (index = command); 9 the weather
    /// and time window, 10 the date and time window, 26, 27, 28 and 32 the
    /// vehicle editors of command 31, 35 the chat line.
    GuiWindowProc screen[kScreenCommandCount + 1] = {};
    /// The windows the command keys and joystick buttons open and close, by KeyWindow.
    GuiWindowProc key_windows[kKeyWindowCount] = {};
    /// The entry of one key window.
    GuiWindowProc& key_window(KeyWindow window) { return key_windows[static_cast<int>(window)]; }
};
/// The toolkit's links.
GuiLinks& gui_links();

/// Clears text-entry focus, key focus and pending type-ahead.
void gui_clear_focus();

// ---- Root entry points (each does nothing while the root is hidden) ----
/// Button down at a client pixel; true when a control was pressed.
bool gui_mouse_down(int32_t px, int32_t py);
/// Mouse move at a client pixel; bit 0 of buttons = left button held.
void gui_mouse_move(int32_t px, int32_t py, uint32_t buttons);
/// Button up.
void gui_mouse_up();
/// A window message (msg_keydown, msg_char, msg_mousewheel) with its first
/// parameter. True when it was spent on a window and nothing else is to act
/// on it: the wheel over a window, the page keys of the text in front.
bool gui_on_key(uint32_t message, uint32_t param);
/// Copies the edit buffer into the focused text entry.
void gui_commit_edit_text();
/// Per-frame: window updates, then the pending screen command.
void gui_update();
/// Message 5 to every open window with the update flag, children first.
void gui_update_windows(GuiWindow& window);
/// The pending screen command, or the type-ahead completion and focus upkeep.
void gui_run_pending_command(GuiWindow& root);
/// The GUI render pass.
void gui_render();
/// Reads the viewport, sets the scales and rebuilds the current root screen.
void gui_resize();
/// Overlay objects restored, then gui_resize.
void gui_restore_device_objects();
/// Overlay objects released.
void gui_invalidate_device_objects();
/// Opens (or replaces) the message box; parent is told with message 9.
void gui_message_box(GuiWindow& root, GuiWindow* parent, const char* title, const char* text, int32_t type,
                     int32_t request, const char* default_text);
/// Answers the message box: hides `box` and sends message 9 to the parent, if any.
void gui_message_box_answer(GuiWindow& box, int32_t answer);
/// Pushes a line into the message area (line 0 the newest; cut to 149 characters).
void gui_log_line(const char* text);
/// The number the caller gave with the open message box.
int32_t& message_box_request();
/// The GUI view matrix: scaling by 640 / viewport width and 480 / height.
Matrix& gui_view_matrix();

/// Draws one control (pressed: the window's pressed or selected control;
/// hovered: its hovered control); text immediate and clipped unless batched.
void gui_draw_control(GuiControl& control, bool pressed, bool hovered, float text_scale_x, float text_scale_y,
                      bool batched);

class Gui;
/// The toolkit as the application's neighbour.
Gui* gui_construct();
