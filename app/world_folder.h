// The world folder: the game runs with it as its current folder and finds all
// of its content there.
#pragma once

class Window;

/// Folders of a world; a current folder holding none of them is not one.
inline constexpr const char* kWorldFolders[] = {"graphics", "sounds", "panels", "vehicles", "scenery", "common"};

/// True when the current folder holds any of kWorldFolders.
[[nodiscard]] bool world_content_found();

/// When the current folder holds no world content, says so on standard
/// error, in the log and in a message box over `window` (null: none). The
/// program goes on either way; returns whether content was found.
bool report_missing_world(Window* window);
