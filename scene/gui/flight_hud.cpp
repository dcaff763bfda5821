// The ordered list of in-flight layers.
#include "scene/gui/flight_hud.h"

#include "app/app.h"
#include "app/run.h"

namespace {

// The list drawn as one layer: each step of every layer in turn.
class LayerList final : public FlightHud {
public:
    void hud_draw_engine_gauge() override {
        for (int i = 0; i < count; ++i) layers[i]->hud_draw_engine_gauge();
    }
    void hud_draw_replay_bar() override {
        for (int i = 0; i < count; ++i) layers[i]->hud_draw_replay_bar();
    }
    void hud_draw_status_line() override {
        for (int i = 0; i < count; ++i) layers[i]->hud_draw_status_line();
    }
    // Each layer gets the same root by reference, so a change one makes to it is seen by the
    // layers after it.
    void status_line_draw(GuiWindow& root) override {
        for (int i = 0; i < count; ++i) layers[i]->status_line_draw(root);
    }
    void hud_draw_navaid_markers() override {
        for (int i = 0; i < count; ++i) layers[i]->hud_draw_navaid_markers();
    }

    // Slots below `count` are never null, which lets the loops above call through them unchecked.
    // The pointers are not owned.
    FlightHud* layers[kFlightHudLayers] = {};
    int count = 0;
};

// Asks the current run on each call; no reference is cached here.
LayerList& layer_list() { return current_run().part<LayerList>(); }

}  // namespace

FlightHud& flight_hud() { return layer_list(); }

bool add_flight_hud_layer(FlightHud* layer) {
    LayerList& list = layer_list();
    if (!layer) {
        log_printf("In-flight layer: none given");
        return false;
    }
    // Tested before the capacity, so adding a layer again succeeds even when the list is full, and
    // no layer draws twice.
    for (int i = 0; i < list.count; ++i)
        if (list.layers[i] == layer) return true;
    // At count 7 the new layer takes slot 7; at 8 the write below would pass the array's end.
    if (list.count >= kFlightHudLayers) {
        log_printf("In-flight layer: the list holds %d, one more is left out", kFlightHudLayers);
        return false;
    }
    list.layers[list.count++] = layer;
    return true;
}

void clear_flight_hud_layers() {
    LayerList& list = layer_list();
    // Drops the pointers without deleting the layers.
    for (FlightHud*& layer : list.layers) layer = nullptr;
    list.count = 0;
}

int flight_hud_layer_count() { return layer_list().count; }

const FlightHud* flight_hud_layer(int index) {
    const LayerList& list = layer_list();
    return index >= 0 && index < list.count ? list.layers[index] : nullptr;
}
