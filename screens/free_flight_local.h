// The chooser of the Free Flight and Join Session windows: the map's view, the
// selected scenery, the tables the map shows and the place picked to start.
// Each window has its own, made when it is built and freed when it closes.
#pragma once

#include "screens/start_lists_local.h"
#include "screens/world_map_local.h"

/// See the file comment.
struct FreeFlightState {
    MapView map;                          ///< the world map's view
    int selected_scenery = 0;             ///< 1-based into the land's scenery index, 0 none
    StartPoint points[kMaxStartPoints];   ///< start points the map shows
    int point_count = 0;
    bool points_are_runways = false;      ///< the points are the side's runways, else the scenery's locations
    int selected_point = 0;               ///< 1-based into points (drawn filled), 0 none
    bool has_choice = false;              ///< a place to start from was picked
    StartPoint choice;                    ///< the place picked: a runway of the list or a point on the map
    MapLabel labels[kMaxStartPoints];     ///< names the map shows
    int label_count = 0;
    MapLabelLayout labels_drawn;          ///< where the last draw put the names

    float anchor[4] = {};                 ///< map centre and pointer when the map was pressed
    bool dragging = false;                ///< the map is being dragged
    Tracker trackers[kMaxTrackers];       ///< the session trackers offered
    int tracker_count = 0;
};

class GuiWindow;
/// The chooser of a built Free Flight or Join Session window; null for any other window.
FreeFlightState* free_flight_state(const GuiWindow& window);
