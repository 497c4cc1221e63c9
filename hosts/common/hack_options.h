// The hack's command line as a pure function: the options XScreenSaver and its settings pass,
// each with one dash or two.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HackOptions {
    std::int32_t detailLevel = 2;            // 0 low, 1 middle, 2 high
    std::uint32_t delayMicroseconds = 16667; // least time from one frame's start to the next's
    bool showFps = false;
    bool root = false; // draw on the daemon's window, else the root
    bool hasWindowId = false;
    std::uint64_t windowId = 0; // --window-id, which wins over --root
    bool help = false;
    bool version = false;
    bool hasDisplay = false;
    std::string display; // -display, as every X program takes it; else $DISPLAY
};

struct ParsedHackOptions {
    bool ok = false;
    HackOptions options;
    std::string error; // one line, without the program's name, when !ok
};

// arguments: what follows the program name.
ParsedHackOptions parseHackOptions(const std::vector<std::string>& arguments);

// A window id as X tools print it: decimal, or hexadecimal after 0x, blanks around it allowed.
// False for anything else, zero included, or a value beyond 32 bits.
bool parseWindowId(const std::string& text, std::uint64_t& id);

// `text` for an error line: quotes, backslashes, control characters and every byte from 0x7f
// on escaped (\n, \t, \r, \xNN), so that whatever was given stays on one line of plain
// ASCII; quoted() puts it in double quotes.
std::string escaped(const std::string& text);
std::string quoted(const std::string& text);

// The usage text for --help.
const char* hackUsage();

// What --version prints: the program's name and version on one line.
std::string versionLine(const char* program);
