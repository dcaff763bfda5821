// The instrument plug-in host: the plug-in comes only from its instrument's
// own folder under a checked name, paints through a drawing table over our
// canvas (it links nothing of the game), and sees a fresh drawing state at
// each repaint, as a device context taken anew would give it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_proxy_resources.h"
#include "cockpit/cockpit_local.h"
#include "cockpit/instrument_plugin_local.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/glyphs.h"
#include "scene/gui/hud_canvas.h"

namespace {

static_assert(INSTRUMENT_CANVAS_WIDTH == kHudCanvasWidth && INSTRUMENT_CANVAS_HEIGHT == kHudCanvasHeight);

// The canvas behind a handle; null once the repaint that handed it out is over.
Canvas* canvas_of(InstrumentCanvas* c) { return c ? static_cast<Canvas*>(c->host) : nullptr; }

// Coordinates a plug-in passes are clamped far outside the picture, so that
// the rasteriser's own arithmetic never overflows.
constexpr int kCoordinateLimit = 1 << 20;
int coord(int v) { return v < -kCoordinateLimit ? -kCoordinateLimit : v > kCoordinateLimit ? kCoordinateLimit : v; }

// Fonts by height and weight, opened once and kept for the run (a plug-in
// may select one every repaint).
constexpr int kFontMin = 6, kFontMax = 128;
struct PluginFonts {
    PluginFonts() = default;
    PluginFonts(const PluginFonts&) = delete;
    PluginFonts& operator=(const PluginFonts&) = delete;
    ~PluginFonts() {
        for (auto& sizes : faces)
            for (GlyphFace* f : sizes)
                if (f) glyph_face_close(f);
    }
    GlyphFace* faces[kFontMax + 1][2] = {};
};
const GlyphFace* font_for(int pixel_height, bool bold) {
    GlyphFace* (&faces)[kFontMax + 1][2] = current_run().part<PluginFonts>().faces;
    const int h = pixel_height < kFontMin ? kFontMin : pixel_height > kFontMax ? kFontMax : pixel_height;
    GlyphFace*& f = faces[h][bold ? 1 : 0];
    if (!f) f = glyph_face_open(nullptr, h, bold ? kGlyphBold : 0);
    return f;
}

void op_select_pen(InstrumentCanvas* c, int visible, int width, uint32_t colour) {
    if (Canvas* k = canvas_of(c)) canvas_select_pen(k, CanvasPen{visible != 0, width < 0 ? 0 : width > 64 ? 64 : width, colour});
}
void op_select_brush(InstrumentCanvas* c, int visible, uint32_t colour) {
    if (Canvas* k = canvas_of(c)) canvas_select_brush(k, CanvasBrush{visible != 0, colour});
}
void op_select_font(InstrumentCanvas* c, int pixel_height, int bold) {
    if (Canvas* k = canvas_of(c)) canvas_select_font(k, font_for(pixel_height, bold != 0));
}
void op_set_text_colour(InstrumentCanvas* c, uint32_t colour) {
    if (Canvas* k = canvas_of(c)) canvas_set_text_color(k, colour);
}
void op_set_background(InstrumentCanvas* c, uint32_t colour, int opaque) {
    if (Canvas* k = canvas_of(c)) canvas_set_background(k, colour, opaque != 0);
}
void op_move_to(InstrumentCanvas* c, int x, int y) {
    if (Canvas* k = canvas_of(c)) canvas_move_to(k, coord(x), coord(y));
}
void op_line_to(InstrumentCanvas* c, int x, int y) {
    if (Canvas* k = canvas_of(c)) canvas_line_to(k, coord(x), coord(y));
}
void op_rectangle(InstrumentCanvas* c, int x1, int y1, int x2, int y2) {
    if (Canvas* k = canvas_of(c)) canvas_rectangle(k, coord(x1), coord(y1), coord(x2), coord(y2));
}
void op_ellipse(InstrumentCanvas* c, int x1, int y1, int x2, int y2) {
    if (Canvas* k = canvas_of(c)) canvas_ellipse(k, coord(x1), coord(y1), coord(x2), coord(y2));
}
void op_fill_rect(InstrumentCanvas* c, int x1, int y1, int x2, int y2, uint32_t colour) {
    if (Canvas* k = canvas_of(c)) canvas_fill_rect(k, coord(x1), coord(y1), coord(x2), coord(y2), colour);
}
void op_text_out(InstrumentCanvas* c, int x, int y, const char* text, int length) {
    Canvas* k = canvas_of(c);
    if (!k || !text) return;
    canvas_text_out(k, coord(x), coord(y), text, length);
}
void op_set_transform(InstrumentCanvas* c, const float m[6]) {
    Canvas* k = canvas_of(c);
    if (!k || !m) return;
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(m[i]) || std::fabs(m[i]) > float(kCoordinateLimit)) return;  // a transform that cannot be drawn is ignored
    canvas_set_transform(k, CanvasTransform{m[0], m[1], m[2], m[3], m[4], m[5]});
}
void op_get_transform(InstrumentCanvas* c, float m[6]) {
    Canvas* k = canvas_of(c);
    if (!k || !m) return;
    const CanvasTransform t = canvas_get_transform(k);
    m[0] = t.m11, m[1] = t.m12, m[2] = t.m21, m[3] = t.m22, m[4] = t.dx, m[5] = t.dy;
}

constexpr InstrumentCanvasOps kCanvasOps = {
    op_select_pen, op_select_brush, op_select_font, op_set_text_colour, op_set_background, op_move_to, op_line_to,
    op_rectangle,  op_ellipse,      op_fill_rect,   op_text_out,        op_set_transform,  op_get_transform,
};

// The drawing state a fresh device context has; the pixels stay.
void reset_drawing_state(Canvas* c) {
    canvas_select_pen(c, CanvasPen{});
    canvas_select_brush(c, CanvasBrush{});
    canvas_select_font(c, nullptr);
    canvas_set_text_color(c, 0);
    canvas_set_background(c, 0xFFFFFF, true);
    canvas_set_transform(c, CanvasTransform{});
    canvas_move_to(c, 0, 0);
}

template <typename Fn>
Fn export_of(DynLibHandle lib, const char* name) {
    // dlsym answers with an object pointer; the exports are C functions.
    return reinterpret_cast<Fn>(library_symbol(lib, name));
}

}  // namespace

CockpitInstrumentPlugin::~CockpitInstrumentPlugin() { instrument_plugin_unload(); }

bool CockpitInstrumentPlugin::instrument_plugin_load(const InstrumentPluginSource& source) {
    return instrument_plugin_load_named(source.feeds, source.name);
}

bool CockpitInstrumentPlugin::instrument_plugin_load_named(const PanelFeeds* feeds, const char* name) {
    instrument_plugin_unload();
    user_data = feeds;
    (void)make_picture();
    // The name comes from content and becomes a path to native code: a plain
    // folder name only, so nothing loads from outside the instruments.
    if (!name || !is_safe_name(name, kPluginNameSize - 1)) {
        log_printf("Plug-in instrument \"%.*s\" not loaded: not a plain folder name", kPluginNameSize - 1, name ? name : "");
        return false;
    }
    char path[2 * kPanelWordSize];
    std::snprintf(path, sizeof path, "instruments\\%s\\instrument.dll", name);
    scene_proxy_prefix_vehicle_folder(path, sizeof path);
    module = open_library(path);  // the .so first; never the system's search path
    if (!module) return false;
    create_instrument = export_of<InstrumentCreateFn>(module, "create_instrument");
    if (!create_instrument) {
        // Nothing of a library that cannot be created is ever called.
        log_printf("Plug-in instrument %s not used: it exports no create_instrument", path);
        close_library(module);
        module = nullptr;
        return false;
    }
    update_instrument = export_of<InstrumentUpdateFn>(module, "update_instrument");
    delete_instrument = export_of<InstrumentDeleteFn>(module, "delete_instrument");
    pick_instrument = export_of<InstrumentPickFn>(module, "pick_instrument");
    move_instrument = export_of<InstrumentPickFn>(module, "move_instrument");
    unpick_instrument = export_of<InstrumentUnpickFn>(module, "unpick_instrument");
    update_instrument_ex = export_of<InstrumentUpdateExFn>(module, "update_instrument_ex");
    create_instrument(reinterpret_cast<const InstrumentFeeds*>(user_data));
    return true;
}

bool CockpitInstrumentPlugin::make_picture() {
    if (!canvas) canvas = canvas_create(kHudCanvasWidth, kHudCanvasHeight, CanvasFormat::rgb565);
    RenderDevice* d = app().device.get();
    if (d != device) {
        // A texture of another device is not ours to release.
        texture = TextureHandle{};
        device = d;
    }
    if (d && !static_cast<bool>(texture) &&
        !d->create_texture(kHudCanvasWidth, kHudCanvasHeight, 1, 0, fmt_r5g6b5, pool_managed, texture)) {
        texture = TextureHandle{};
    }
    return canvas && static_cast<bool>(texture);
}

void CockpitInstrumentPlugin::instrument_plugin_update() {
    if (!update_instrument_ex && !update_instrument) return;
    if (!make_picture()) return;
    reset_drawing_state(canvas);
    handle = InstrumentCanvas{INSTRUMENT_CANVAS_ABI, kHudCanvasWidth, kHudCanvasHeight, &kCanvasOps, canvas};
    if (update_instrument_ex) update_instrument_ex(reinterpret_cast<const InstrumentFeeds*>(user_data), &handle);
    else update_instrument(&handle);
    handle.host = nullptr;  // a handle kept past the call draws nothing
    (void)hud_canvas_copy_to_texture(canvas, *device, texture);
}

void CockpitInstrumentPlugin::instrument_plugin_pick(float x, float y) {
    if (pick_instrument) pick_instrument(x, y);
}

void CockpitInstrumentPlugin::instrument_plugin_move(float x, float y) {
    if (move_instrument) move_instrument(x, y);
}

void CockpitInstrumentPlugin::instrument_plugin_unpick() {
    if (unpick_instrument) unpick_instrument();
}

TextureHandle CockpitInstrumentPlugin::instrument_plugin_texture() const {
    return device == app().device.get() ? texture : TextureHandle{};
}

void CockpitInstrumentPlugin::forget_entry_points() {
    create_instrument = nullptr;
    update_instrument = nullptr;
    delete_instrument = nullptr;
    pick_instrument = nullptr;
    move_instrument = nullptr;
    unpick_instrument = nullptr;
    update_instrument_ex = nullptr;
}

void CockpitInstrumentPlugin::instrument_plugin_unload() {
    if (module && delete_instrument) delete_instrument();
    close_library(module);
    module = nullptr;
    forget_entry_points();
    if (device && device == app().device.get() && static_cast<bool>(texture)) (void)device->release(texture);
    texture = TextureHandle{};
    device = nullptr;
    canvas_destroy(canvas);
    canvas = nullptr;
}

InstrumentPlugin* cockpit_instrument_plugin_construct() { return new CockpitInstrumentPlugin; }
