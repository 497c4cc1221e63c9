// The screen-saver command-line grammar, as a pure function of the line.
#pragma once
#include <cstdint>
#include "run_mode.h"

struct ParsedCommandLine {
    RunMode mode = RunMode::None;
    std::uint32_t parent = 0;       // window handle from the line; 0 for none
    bool ownerIsForeground = false; // a bare c switch: the foreground window owns the dialog
    bool setsLargeTextures = false; // the s and p switches decide the texture size
    bool largeTextures = false;
};

// `line` is the whole line the system reports, program name included. Null reads as empty.
ParsedCommandLine parseCommandLine(const char* line);

// A decimal window handle read as atoi reads it, wrapped modulo 2^32 instead of overflowing.
std::uint32_t readHandle(const char* text);
