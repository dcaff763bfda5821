// The screen commands: the numbers by which menus, keys and vehicles ask the
// window toolkit for a screen. The toolkit runs the pending one once a frame;
// 5 to kScreenCommandCount open the window registered under that number.
#pragma once

#include <cstdint>

enum ScreenCommand : int32_t {
    kScreenCommandNone = 0,
    kScreenCommandFlightMenu = 1,           ///< the in-flight root screen
    kScreenCommandTitle = 2,                ///< the front end's title screen
    kScreenCommandWindowStyle = 3,          ///< applies the window style
    kScreenCommandCentreWindow = 4,         ///< centres the main window
    kScreenCommandFirstWindow = 5,          ///< the first command that opens a registered window
    kScreenCommandVideoProperties = 5,      ///< the video properties window (the title screen's Settings)
    kScreenCommandSoundProperties = 6,      ///< the sound properties window
    kScreenCommandJoystickAxes = 7,         ///< the joystick axes window
    kScreenCommandJoystickButtons = 8,      ///< the joystick buttons window
    kScreenCommandWeatherTime = 9,          ///< the weather and time window (closes the date and time window)
    kScreenCommandDateTime = 10,            ///< the date and time window (closes the weather and time window)
    kScreenCommandAdvancedWeather = 11,     ///< the advanced weather window
    kScreenCommandForecastWeather = 12,     ///< the weather forecast window
    kScreenCommandWaterSettings = 13,       ///< the water settings window
    kScreenCommandLandSettings = 14,        ///< the land settings window
    kScreenCommandSelectVehicle = 15,       ///< the Select Vehicle window
    kScreenCommandManageVehicles = 16,      ///< the Manage Vehicles window
    kScreenCommandVehicleOptions = 17,      ///< the Vehicle Options window
    kScreenCommandAtmosphereSettings = 18,  ///< the atmosphere settings window
    kScreenCommandVehicleViews = 19,        ///< the vehicle views window
    kScreenCommandObjectsDesign = 20,       ///< the scenery editor's Objects Design window
    kScreenCommandObjectsManagement = 21,   ///< the scenery editor's Objects Management window
    kScreenCommandSceneryFiles = 22,        ///< the scenery editor's Scenery Files window
    kScreenCommandInstantReplay = 23,       ///< the instant replay window
    kScreenCommandKeysHelp = 24,            ///< the keys and controls window
    kScreenCommandAbout = 25,               ///< the about window
    kScreenCommandVehicleProperties = 26,   ///< the vehicle editor's Vehicle Properties window
    kScreenCommandVehicleElements = 27,     ///< the vehicle editor's Vehicle Elements window
    kScreenCommandVehicleComponents = 28,   ///< the vehicle editor's Add Vehicle Components window
    kScreenCommandFreeFlight = 29,          ///< the Free Flight window
    kScreenCommandAdjustVehicles = 30,      ///< the Adjust Vehicles window
    kScreenCommandVehicleEditor = 31,       ///< the vehicle editor window (26, 27, 28 or 32) the vehicle offers
    kScreenCommandNewVehicle = 32,          ///< the vehicle editor's Create a new vehicle window
    kScreenCommandCrash = 33,               ///< the crash window
    kScreenCommandScriptManager = 34,       ///< the script manager window
    kScreenCommandChat = 35,                ///< the chat input line
    kScreenCommandCount = 35,               ///< the highest command number
};
