// Everything the Win32 host keeps for its one run of the process: what the command line asked,
// the window, the run's settings, the scene's run state, its views and the loop's screen of it,
// the stored settings, the close protocol, the drag, the display's power and the loop's
// options. One value, made by saverMain; the window and dialog procedures, which the system
// calls with nothing but a window, find it through that window (hostOf).
#pragma once
#include <windows.h>
#include <cstdint>

#include "core/render/frame.h"
#include "core/render/saver_run.h"
#include "core/session.h"
#include "hosts/common/frame_loop.h"
#include "hosts/common/pointer_drag.h"
#include "hosts/win32/close_protocol.h"
#include "hosts/win32/rules/display_power.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/saver_settings.h"

struct Win32Host {
    HINSTANCE instance = nullptr;
    RunMode mode = RunMode::None; // set once from the command line
    HWND window = nullptr;        // the saver's window while it exists
    // The seed from the entry, the pictures' size from the command line, the stored detail
    // (which the settings dialog's OK changes too).
    RunSettings runSettings;
    SaverRun run;                    // from the window's start to its last frame
    FrameViews views;                // one per monitor of the full-screen window, or none
    LoopScreen screen;               // the window as the loop sees it
    bool viewsFollowDisplay = false; // while the frames run: a display change moves the views
    SaverSettings settings;
    CloseProtocol close;

    PointerDrag drag;                // screen pixels
    std::int32_t mouseMoveCount = 0; // moves the move rule saw with mouse control off
    // What the display shows, as the system last reported it; On until it reports.
    DisplayPower displayPower = DisplayPower::On;
    LoopOptions loop; // as the shipped saver draws, unless a measuring build says otherwise
    // Where the cursor is read: the system's, unless a test gives its own.
    BOOL(WINAPI* readCursor)(LPPOINT) = GetCursorPos;
};

// The host a window or dialog of the saver belongs to, kept as a property of that window from
// its first message (WM_NCCREATE, WM_INITDIALOG) to its last; null outside that time.
Win32Host* hostOf(HWND window);
void attachHost(HWND window, Win32Host& host);
void detachHost(HWND window);
