// The X11 hack's command line: the options every Linux program takes, and the X windows it may
// be told to draw in (--root, --window-id), as XScreenSaver and its settings pass them, and the
// X display (-display), as every X program takes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/program_options.h"

struct HackOptions {
    SaverOptions saver;
    bool root = false; // draw on the daemon's window, else the root
    bool hasWindowId = false;
    std::uint64_t windowId = 0; // --window-id, which wins over --root
    bool hasDisplay = false;
    std::string display; // else $DISPLAY
};

struct ParsedHackOptions {
    bool ok = false;
    HackOptions options;
    std::string error; // one line, without the program's name, when !ok
};

// arguments: what follows the program name.
ParsedHackOptions parseHackOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string hackUsage();

// A window id as X tools print it: decimal, or hexadecimal after 0x, blanks around it allowed.
// False for anything else, zero included, or a value beyond 32 bits.
bool parseWindowId(const std::string& text, std::uint64_t& id);
