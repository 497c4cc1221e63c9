// The screen-saver command-line grammar, as a pure function of the line.
#pragma once
#include <cstdint>
#include "hosts/win32/run_mode.h"

struct ParsedCommandLine {
    RunMode mode = RunMode::None;
    std::uint64_t parent = 0;       // window handle from the line; 0 for none
    bool ownerIsForeground = false; // a bare c switch: the foreground window owns the dialog
    bool setsLargeTextures = false; // the s and p switches decide the texture size
    bool largeTextures = false;
};

// `line` is the whole line the system reports, program name included. Null reads as empty.
// `handleBits` is the width of a window handle in the build that runs: 32 or 64.
ParsedCommandLine parseCommandLine(const char* line, unsigned handleBits);

// A decimal window handle read as atoi reads it, wrapped modulo 2^handleBits instead of
// overflowing, so that a 64-bit build takes a handle in its full width.
std::uint64_t readHandle(const char* text, unsigned handleBits);
