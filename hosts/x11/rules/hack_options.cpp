#include "hosts/x11/rules/hack_options.h"

namespace {

const char* const hackAbout =
    "  with neither --root nor --window-id: a window of its own, where Enter switches\n"
    "  day and night, drags turn and move the camera, and q or Escape ends it\n";

// The hack's own options, written into `options`.
Program hackProgram(HackOptions& options) {
    return Program{"gyrolith",
                   hackAbout,
                   {
                       {"root", nullptr, "draw in $XSCREENSAVER_WINDOW, else the root window",
                        [&options](const std::string&, std::string&) {
                            options.root = true;
                            return true;
                        }},
                       {"window-id", "ID", "draw in window ID (decimal or 0x hex)",
                        [&options](const std::string& value, std::string& error) {
                            if (!parseWindowId(value, options.windowId)) {
                                error = "--window-id takes a window id in decimal or 0x hex, not " +
                                        quoted(value);
                                return false;
                            }
                            options.hasWindowId = true;
                            return true;
                        }},
                       {"display", "NAME", "the X display to draw on (default $DISPLAY)",
                        [&options](const std::string& value, std::string& error) {
                            if (value.empty()) {
                                error = "--display takes an X display name such as :0, not \"\"";
                                return false;
                            }
                            options.hasDisplay = true;
                            options.display = value;
                            return true;
                        }},
                   }};
}

} // namespace

bool parseWindowId(const std::string& given, std::uint64_t& id) {
    // Blanks around the number are allowed, as the daemon's own readers allow them.
    const char* const blanks = " \t\n\r\v\f";
    const std::size_t first = given.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return false;
    }
    const std::string text = given.substr(first, given.find_last_not_of(blanks) - first + 1);
    std::uint64_t value = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!parseUnsigned(text, hex ? 2 : 0, hex ? 16 : 10, 0xFFFFFFFFu, value) || value == 0) {
        return false;
    }
    id = value;
    return true;
}

ParsedHackOptions parseHackOptions(const std::vector<std::string>& arguments) {
    ParsedHackOptions result;
    const ParsedOptions shared = parseProgramOptions(hackProgram(result.options), arguments);
    result.ok = shared.ok;
    result.options.saver = shared.options;
    result.error = shared.error;
    return result;
}

std::string hackUsage() {
    HackOptions unused;
    return programUsage(hackProgram(unused));
}
