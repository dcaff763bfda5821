// The application object: window state, options, the render state the passes
// share, the in-memory log and the render device. One instance lives for the
// whole run (app()); tests build their own.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/main_loop.h"
#include "app/options.h"
#include "app/texture_cache.h"
#include "app/vector_helpers.h"
#include "platform/render_device.h"
#include "platform/window.h"

/// Size of the window title and class name, with the terminator.
inline constexpr int kWindowTitleSize = 40;
/// Size of the log buffer; the log holds at most kLogBufferSize - 1 characters.
inline constexpr size_t kLogBufferSize = 64000;
/// Size of one formatted log line with its CR LF and terminator.
inline constexpr int kLogLineSize = 256;
/// Size of the one-line on-screen message, with the terminator.
inline constexpr int kMessageLineSize = 128;
/// The general failure code of functions that return 0 on success.
inline constexpr int32_t kFailure = static_cast<int32_t>(0x80004005u);
/// Name of the log file written at exit, in the current folder.
inline constexpr const char* kLogFileName = "Logfile.txt";

/// The one-line on-screen message that many parts of the game write, the run's.
char (&message_line())[kMessageLineSize];

/// The line that ends a full log; every later line is dropped.
inline constexpr const char* kLogFullLine = "Log full: later lines are dropped";
/// Shortest time between two writes of a kept log file, ms.
inline constexpr uint32_t kLogWritePeriodMs = 1000;

/// The in-memory log: lines end with CR LF. Room for kLogFullLine is kept
/// back: the first line that does not fit is replaced by that line, which
/// ends the log. Any thread may append.
class AppLog {
public:
    /// Appends one formatted line (printf rules; cut at 253 characters) and CR LF.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// As printf, with an argument list.
    void vprintf(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    /// Characters held, 0..kLogBufferSize - 1.
    size_t length() const;
    /// Copies the text (zero-terminated, cut to size - 1 characters) into out.
    void copy_text(char* out, size_t size) const;
    /// Empties the log.
    void clear();
    /// Writes the whole text to path through a temporary file renamed over it; false on failure.
    [[nodiscard]] bool write_file(const char* path) const;

    /// From now on keeps the file at `path` (null stops) up to date, so that a
    /// hang or a kill still leaves a log: writes it now, then again after new
    /// lines, at most once every kLogWritePeriodMs.
    void keep_written(const char* path);
    /// Writes the kept file when lines came since its last write and the
    /// period has passed. Called every frame.
    void write_if_due();
    /// Writes the text to `path` (null: nothing). When the file cannot be
    /// written the text so far goes to standard error, and from then on every
    /// new line too. False when the file was not written.
    bool write_or_report(const char* path);
    /// True once lines go to standard error.
    bool echoing() const { return echo_.load(); }

    /// Milliseconds of the clock that paces the writes; tests may replace it.
    uint32_t (*now_ms)() = default_clock;

private:
    static uint32_t default_clock();

    mutable std::mutex lock_;
    size_t length_ = 0;
    bool full_ = false;  // kLogFullLine is written; later lines are dropped
    char buffer_[kLogBufferSize] = {};

    std::recursive_mutex write_lock_;  // one write of the file at a time (a write may log)
    const char* keep_path_ = nullptr;  // the file kept up to date, or null
    uint32_t last_write_ms_ = 0;
    std::atomic<bool> dirty_{false};  // lines came since the last write
    std::atomic<bool> echo_{false};   // the file cannot be written: lines go to standard error
};

/// Texture memory below which volume textures are limited to kSmallMemoryVolumeSize, MB.
inline constexpr int32_t kSmallMemoryMb = 512;
/// Largest volume texture side on a card with little texture memory, pixels.
inline constexpr int32_t kSmallMemoryVolumeSize = 512;
/// A centred window widens to the full work area when less than this would remain on a side, pixels.
inline constexpr int32_t kMinWindowMargin = 50;

/// What the device can do, summarised from its caps once it is created (all zero before).
struct DeviceSummary {
    int32_t max_textures = 0;           ///< textures in one pass
    int32_t max_stages = 0;             ///< texture blend stages
    int32_t max_texture_size = 0;       ///< smaller of the largest texture width and height, pixels
    int32_t max_volume_size = 0;        ///< largest volume side, pixels (512 below 512 MB of texture memory)
    int32_t max_clip_planes = 0;        ///< user clip planes
    int32_t max_active_lights = 0;      ///< lights in one draw
    int32_t vertex_shader_version = 0;  ///< major * 10 + minor (1.1 gives 11)
    int32_t pixel_shader_version = 0;   ///< major * 10 + minor
    int32_t texture_memory_mb = 0;      ///< available texture memory, MB
    uint8_t can_a8r8g8b8 = 0;           ///< 32-bit textures with alpha
    uint8_t can_v8u8 = 0;               ///< signed bump-map textures
    uint8_t can_table_fog = 0;          ///< per-pixel fog from depth
    uint8_t can_vertex_fog = 0;         ///< per-vertex fog
    uint8_t can_bump_maps = 0;          ///< the bump-map texture op
    uint8_t can_shaders = 0;            ///< vertex and pixel programs of version 1.1 or higher
    uint8_t can_volume_textures = 0;    ///< volume textures
    uint8_t can_shadow_volume = 0;      ///< the depth buffer has stencil bits
    uint8_t can_index32 = 0;            ///< 32-bit index buffers
};

/// Creates a device on an adapter; the application's default calls the adapter.
using DeviceFactory = std::unique_ptr<RenderDevice> (*)(RenderAdapter& adapter, Window* window,
                                                        const PresentParameters& params);

/// The application object. Members are public: every subsystem reads the
/// options and the pass state directly.
class App : public AppOptions, public DeviceSummary {
public:
    App();
    /// Releases the cached textures and the device, then writes the log file (write_log_at_exit).
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- Window and timing ----
    Window* window = nullptr;                    ///< the main window once created (main_window)
    char window_title[kWindowTitleSize] = {};  ///< title and window class name
    int32_t sleep_time = 10;         ///< main-loop frame period, ms
    int32_t step_time = 10;          ///< physics step length, ms
    int32_t max_client_width = 0;    ///< client width of a maximised window, pixels (read at window creation)
    int32_t max_client_height = 0;   ///< client height of a maximised window, pixels
    int32_t window_width = 0;        ///< configured window or screen width, pixels
    int32_t window_height = 0;       ///< configured window or screen height, pixels
    int32_t window_mode = 2;         ///< 0 full screen, 1 centred window, 2 maximised window
    uint8_t minimised = 0;           ///< the window is minimised
    uint8_t paused = 0;              ///< the simulation is paused
    uint8_t front_end = 0;           ///< no world is loaded; only the title screen and menus run
    uint8_t leaving_world = 0;       ///< the flight is being left

    // ---- Render state shared by the passes ----
    float draw_distance = 10000;          ///< far distance, metres; fog density is 2.3 / draw_distance
    float max_specular = 1.0f;            ///< upper bound of a material's specular components at mesh load
    uint32_t fog_colour = 0xFFFFFFFF;     ///< fog colour of the current pass, ARGB
    uint32_t fog_colour_dim = 0xFFFFFFFF; ///< the fog colour at half intensity, ARGB
    uint32_t clear_colour = 0xFF000000;   ///< back-buffer clear colour, ARGB
    uint32_t mip_lod_bias;                ///< sampler mip LOD bias as float bits (-2.0)
    uint8_t above_water_pass = 1;         ///< the pass is set up for a camera above water
    uint8_t footprint_pass = 0;           ///< the land draws its vegetation footprint texture
    uint8_t shadow_caster_pass = 0;       ///< the land draws its shadow casters
    uint8_t render_all = 0;               ///< every frame counts as visible (off-screen passes)
    uint8_t caustics_pass = 0;            ///< under-water caustics on
    uint8_t layered_fog_pass = 0;         ///< layered fog in this pass
    uint8_t dense_pass = 0;               ///< dense detail textures in this pass
    uint8_t object_shadow_pass = 0;       ///< object shadows in this pass
    uint8_t vehicle_shadow_pass = 0;      ///< vehicle stencil shadows in this pass
    uint8_t vehicle_shader_pass = 0;      ///< vehicle shaders in this pass
    uint8_t vehicle_model_pass = 0;       ///< vehicle models are drawing
    uint8_t texture_pass = 0;             ///< the scene draws into a render-target texture
    uint8_t waves_active = 0;             ///< the sea's wave surface is active
    uint8_t camera_upright = 1;           ///< option "[camera_upright]"
    uint8_t cockpit_pass = 0;             ///< the cockpit pass draws
    uint8_t heat_plume_seen = 0;          ///< a heat plume was drawn in this frame
    uint8_t keep_texture_format = 0;      ///< cached loads keep the image file's pixel format
    uint8_t skin_textures_first = 0;      ///< mesh loads look in the current skin folder first
    int32_t pass_kind = 0;                ///< 0 main view, 1 reflection, 2 refraction
    int32_t cull_mode = cull_ccw;         ///< cull mode of the current orientation (cull_*)
    int32_t reverse_cull_mode = cull_cw;  ///< the opposite cull mode, for mirrored passes

    // ---- Log ----
    AppLog log;  ///< the in-memory log, written to log_path at exit

    // ---- Texture cache ----
    TextureCache texture_cache;  ///< named, reference-counted textures of the device

    // ---- Device ----
    uint32_t adapter_ordinal = 0;                  ///< which adapter
    int32_t device_type = 1;                       ///< 1 hardware device
    std::unique_ptr<RenderAdapter> adapter;       ///< the adapter; created by create_device when null
    std::unique_ptr<RenderDevice> device;          ///< the device every subsystem draws with
    int32_t windowed = 1;                          ///< render in a window (0 full screen)
    int32_t use_24bit_depth = 1;                   ///< 24-bit depth; only then are stencil formats looked for
    PresentParameters present_parameters;          ///< filled by fill_present_parameters
    DeviceCaps device_caps;                        ///< read by log_device_caps
    DisplayMode display_mode;                      ///< desktop mode in a window, the chosen mode in full screen

    // ---- Platform choice (the program uses SDL and GL; tests use the null backends) ----
    WindowBackend window_backend = WindowBackend::sdl;    ///< backend of the main window
    RenderBackendKind render_backend = RenderBackendKind::gl;  ///< backend of the adapter made by create_device
    DeviceFactory device_factory;                 ///< how create_device makes the device
    Window main_window;                           ///< the window window points to once created
    const char* log_path = kLogFileName;          ///< where write_log_at_exit writes

    // ---- Window ----
    /// Creates the hidden main window titled window_title, reads the maximised client
    /// size and takes it as the window size. False (logged) when no window can be opened.
    [[nodiscard]] bool create_main_window();
    /// Puts the text on the clipboard, the main window its owner; false
    /// without the main window or when the window system refuses it.
    [[nodiscard]] bool copy_text_to_clipboard(const char* text);
    /// Shows the window once after start-up in the configured mode and size:
    /// maximised, full screen (mode 0) or a centred window (mode 1).
    void apply_initial_window_size();
    /// Framed window over the work area when windowed, else full screen at display_mode's
    /// size (a window when the display has no such mode); then resets the device.
    void apply_window_style();
    /// Places the window so its client area has display_mode's size, centred on the desktop.
    void centre_window();

    // ---- Device ----
    /// Creates the device, falling back to software vertex processing; logs the caps. False ends start-up.
    [[nodiscard]] bool create_device();
    /// Fills present_parameters for the window or full screen and picks the depth format.
    void fill_present_parameters();
    /// Resets the device for the current window size or mode; true when there is no device.
    [[nodiscard]] bool reset_device();
    /// Empties the texture cache, releases the device, then the adapter; safe to call twice.
    void release_device();
    /// Reads the caps into the summary, writes the caps block to the log, then limits
    /// max_volume_size on cards with little texture memory.
    void log_device_caps();
    /// The render states every pass starts from; normal_cull false for mirrored passes.
    void set_default_render_states(bool normal_cull);

    /// Writes the log to log_path once; later calls do nothing. Run by the destructor.
    void write_log_at_exit();

private:
    bool log_written_ = false;
};

/// The application object of the running program, built on first use and
/// destroyed at process exit (which writes the log file).
App& app();

/// The device reset with the scene's device objects released before and
/// restored after; the hub provides it.
[[nodiscard]] bool reset_device(App& a);

/// Appends one formatted line to the program's log (printf rules).
void log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Appends one line of the platform layer to the program's log: the sink the
/// program gives set_platform_log_sink.
void log_platform_line(const char* line);

/// Passes `ok` through; when it is false, logs "<what> failed", where `what` names the
/// step ("creating the sea vertex buffer").
[[nodiscard]] bool check(bool ok, const char* what);
/// Logs "<what> failed" for a step that has already failed.
void log_failure(const char* what);

/// The bit pattern of a float, for states that take floats.
uint32_t float_bits(float f);
