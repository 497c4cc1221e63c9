// Everything the Win32 host keeps for its one run of the process: what the command line asked,
// the window, the scene's run state and its views, the settings, the close protocol, the drag,
// the display's power and the loop's options. The window procedure, which the system calls
// with nothing but the window, reaches it here, as it reaches nothing else.
#pragma once
#include <windows.h>
#include <cstdint>

#include "core/render/frame.h"
#include "core/render/saver_run.h"
#include "hosts/common/frame_loop.h"
#include "hosts/common/pointer_drag.h"
#include "hosts/win32/close_protocol.h"
#include "hosts/win32/rules/display_power.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/saver_settings.h"

struct Win32Host {
    HINSTANCE instance = nullptr;
    RunMode mode = RunMode::None;    // set once from the command line
    HWND window = nullptr;           // the saver's window while it exists
    SaverRun run;                    // from the entry's seed to the last frame
    FrameViews views;                // one per monitor of the full-screen window, or none
    bool viewsFollowDisplay = false; // while the frames run: a display change moves the views
    SaverSettings settings;
    CloseProtocol close;

    PointerDrag drag;                // screen pixels
    std::int32_t mouseMoveCount = 0; // moves the move rule saw with mouse control off
    // What the display shows, as the system last reported it; On until it reports.
    DisplayPower displayPower = DisplayPower::On;
    LoopOptions loop; // as the shipped saver draws, unless a measuring build says otherwise
};

extern Win32Host win32Host;
