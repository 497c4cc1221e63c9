// Which window the hack draws in, in XScreenSaver's order, as a pure function.
#pragma once
#include <cstdint>
#include <string>

#include "hosts/x11/rules/hack_options.h"

enum class WindowKind {
    Given, // an existing window: --window-id, or $XSCREENSAVER_WINDOW with --root
    Root,  // the screen's root window
    OwnWindow,
};

struct WindowChoice {
    bool ok = false;
    WindowKind kind = WindowKind::OwnWindow;
    std::uint64_t id = 0; // for Given
    std::string error;    // one line, when !ok
};

// saverWindowVariable: the value of XSCREENSAVER_WINDOW, null when it is not set.
WindowChoice chooseWindow(const HackOptions& options, const char* saverWindowVariable);
