/*
 * Looks for the world's subfolders in the current folder and, when none is there, builds one
 * message and sends the same text to each output.
 */
#include "app/world_folder.h"

#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "platform/files.h"
#include "platform/window.h"

bool world_content_found() {
    for (const char* folder : kWorldFolders)
        if (is_folder(folder)) return true;
    return false;
}

bool report_missing_world(Window* window) {
    if (world_content_found()) return true;
    // With the error code, a failing current_path yields an empty path instead of throwing, so the
    // message still goes out.
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    char text[512];
    std::snprintf(text, sizeof text,
                  "No game content in %s: the game runs in its world folder (the one holding graphics, sounds, "
                  "panels and vehicles).",
                  here.c_str());
    std::fprintf(stderr, "%s\n", text);
    log_printf("%s", text);
    if (window) window->show_message_box(app().window_title, text);
    return false;
}
