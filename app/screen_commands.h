// The screen commands: the numbers by which menus, keys and vehicles ask the
// window toolkit for a screen. The toolkit runs the pending one once a frame;
// 5 to kScreenCommandCount open the window registered under that number.
#pragma once

#include <cstdint>

enum ScreenCommand : int32_t {
    kScreenCommandNone = 0,
    kScreenCommandFlightMenu = 1,     ///< the in-flight root screen
    kScreenCommandTitle = 2,          ///< the front end's title screen
    kScreenCommandWindowStyle = 3,    ///< applies the window style
    kScreenCommandCentreWindow = 4,   ///< centres the main window
    kScreenCommandFirstWindow = 5,    ///< the first command that opens a registered window
    kScreenCommandVideoProperties = 5, ///< the video properties window (the title screen's Settings)
    kScreenCommandWeatherTime = 9,    ///< the weather and time window (closes the date and time window)
    kScreenCommandDateTime = 10,      ///< the date and time window (closes the weather and time window)
    kScreenCommandWaterSettings = 13, ///< the water settings window
    kScreenCommandInstantReplay = 23, ///< the instant replay window
    kScreenCommandKeysHelp = 24,      ///< the keys and controls window
    kScreenCommandAbout = 25,         ///< the about window
    kScreenCommandFreeFlight = 29,    ///< the Free Flight window
    kScreenCommandVehicleEditor = 31, ///< the vehicle editor the player's vehicle offers
    kScreenCommandCrash = 33,         ///< the crash window
    kScreenCommandChat = 35,          ///< the chat input line
    kScreenCommandCount = 35,         ///< the highest command number
};
