// The command line of the Linux programs as a pure function: the grammar they share (each option
// with one dash or two, a value as the next argument or after '='), the options every program takes
// (detail, delay, the frame rate, help, version), and one usage table from which each program's
// --help is made. What only one program takes is that program's (hosts/x11/rules,
// hosts/wayland/rules).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SaverOptions {
    std::int32_t detailLevel = 2;            // 0 low, 1 middle, 2 high
    std::uint32_t delayMicroseconds = 16667; // least time from one frame's start to the next's
    bool showFps = false;
    bool help = false;
    bool version = false;
};

// An option of one program only, beside the shared ones.
struct ProgramOption {
    const char* name;      // without dashes
    const char* valueName; // as --help shows the value, or null for a flag
    // Its lines in --help, '\n' between them; null leaves it out (an option only refused).
    const char* usage;
    // Takes its value (empty for a flag); false refuses the line with `error` (one line,
    // without the program's name).
    std::function<bool(const std::string& value, std::string& error)> take;
};

struct Program {
    const char* name;  // "gyrolith", as messages begin and --help names it
    const char* about; // lines of --help after the synopsis, each beginning with two blanks
    std::vector<ProgramOption> own;
};

struct ParsedOptions {
    bool ok = false;
    SaverOptions options;
    std::string error; // one line, without the program's name, when !ok
};

// arguments: what follows the program name. The program's own options are taken as they come.
ParsedOptions parseProgramOptions(const Program& program,
                                  const std::vector<std::string>& arguments);

// The text of --help: the synopsis, the program's lines, then a line or more per option.
std::string programUsage(const Program& program);

// What --version prints: the program's name and version on one line.
std::string versionLine(const char* program);

// `text` for an error line: quotes, backslashes, control characters and every byte from 0x7f
// on escaped (\n, \t, \r, \xNN), so that whatever was given stays on one line of plain
// ASCII; quoted() puts it in double quotes.
std::string escaped(const std::string& text);
std::string quoted(const std::string& text);

// A whole unsigned number in `base` (10 or 16) from `from` on, at most `limit`; false for
// anything else.
bool parseUnsigned(const std::string& text, std::size_t from, int base, std::uint64_t limit,
                   std::uint64_t& value);
