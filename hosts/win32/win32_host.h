// Everything the Win32 host keeps for its one run of the process: what the command line asked,
// the window, the scene's run state, the settings, the close protocol, the drag and the
// display's power. The window procedure reaches it here, as it reaches nothing else.
#pragma once
#include <windows.h>
#include <cstdint>

#include "core/render/saver_run.h"
#include "hosts/win32/close_protocol.h"
#include "hosts/win32/rules/display_power.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/saver_settings.h"

struct Win32Host {
    HINSTANCE instance = nullptr;
    RunMode mode = RunMode::None; // set once from the command line
    HWND window = nullptr;        // the saver's window while it exists
    SaverRun run;                 // from the entry's seed to the last frame
    SaverSettings settings;
    CloseProtocol close;

    POINT dragAnchor = {0, 0};       // screen pixels: the last handled move or button press
    bool leftDragging = false;       // the left button went down and has not come up
    bool rightDragging = false;      // the same for the right button
    std::int32_t mouseMoveCount = 0; // moves the move rule saw with mouse control off
    // What the display shows, as the system last reported it; On until it reports.
    DisplayPower displayPower = DisplayPower::On;
};

extern Win32Host win32Host;
