/*
 * Files window procedures in the toolkit's link table, where screens_command_window looks up those
 * stored by command, then empties the pilot record, so calling it again would drop a flight's
 * counters.
 */
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

void screens_install() {
    GuiLinks& links = gui_links();
    links.title_screen = title_screen_window_proc;
    links.flight_menu = flight_menu_window_proc;
    links.quit = quit_window_proc;
    links.message_box = message_box_window_proc;
    links.screen[kScreenCommandKeysHelp] = keys_help_window_proc;
    links.screen[kScreenCommandAbout] = about_window_proc;
    links.screen[kScreenCommandFreeFlight] = free_flight_window_proc;
    links.screen[kScreenCommandCrash] = crash_window_proc;
    pilot_record_init();
}
