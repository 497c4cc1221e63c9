#include "hosts/common/hack_options.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Longest pause asked of the loop: ten seconds a frame is already no animation.
const std::uint64_t maxDelayMicroseconds = 10000000;

bool allDigits(const std::string& text, std::size_t from, bool hex) {
    if (from >= text.size()) {
        return false;
    }
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !(hex && hexLetter)) {
            return false;
        }
    }
    return true;
}

// Whole unsigned number in `base` from `from` on, at most `limit`.
bool parseUnsigned(const std::string& text, std::size_t from, int base, std::uint64_t limit,
                   std::uint64_t& value) {
    if (!allDigits(text, from, base == 16) || text.size() - from > 20) {
        return false;
    }
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str() + from, nullptr, base);
    if (errno != 0 || parsed > limit) {
        return false;
    }
    value = parsed;
    return true;
}

bool detailFromName(const std::string& name, std::int32_t& level) {
    static const char* const names[] = {"low", "middle", "high"};
    for (std::int32_t i = 0; i < 3; ++i) {
        if (name == names[i]) {
            level = i;
            return true;
        }
    }
    return false;
}

} // namespace

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte >= 0x7f) {
            // Bytes from 0x80 on too: what was given need not be valid text, and the
            // terminal would show it as whatever it makes of it.
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoted(const std::string& text) {
    return "\"" + escaped(text) + "\"";
}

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
    HackOptions& options = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& given = arguments[i];
        std::string name = given;
        // --detail=low as --detail low: the value after the first '='.
        bool inlineValue = false;
        std::string value;
        const std::size_t equals = name.find('=');
        if (equals != std::string::npos && name.size() > 1 && name[0] == '-') {
            inlineValue = true;
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        if (name.size() > 2 && name.compare(0, 2, "--") == 0) {
            name.erase(0, 2);
        } else if (name.size() > 1 && name[0] == '-' && name[1] != '-') {
            name.erase(0, 1);
        } else {
            result.error = "unexpected argument " + quoted(given) + " (try --help)";
            return result;
        }

        const bool takesValue =
            name == "detail" || name == "delay" || name == "window-id" || name == "display";
        if (inlineValue && !takesValue) {
            result.error = "option " + escaped(given.substr(0, equals)) + " takes no value";
            return result;
        }
        if (takesValue && !inlineValue) {
            if (i + 1 >= arguments.size()) {
                result.error = "option " + escaped(given) + " needs a value";
                return result;
            }
            value = arguments[++i];
        }
        if (name == "detail") {
            if (!detailFromName(value, options.detailLevel)) {
                result.error = "--detail takes low, middle or high, not " + quoted(value);
                return result;
            }
        } else if (name == "delay") {
            std::uint64_t delay = 0;
            if (!parseUnsigned(value, 0, 10, maxDelayMicroseconds, delay)) {
                result.error =
                    "--delay takes microseconds from 0 to 10000000, not " + quoted(value);
                return result;
            }
            options.delayMicroseconds = static_cast<std::uint32_t>(delay);
        } else if (name == "window-id") {
            if (!parseWindowId(value, options.windowId)) {
                result.error =
                    "--window-id takes a window id in decimal or 0x hex, not " + quoted(value);
                return result;
            }
            options.hasWindowId = true;
        } else if (name == "display") {
            if (value.empty()) {
                result.error = "--display takes an X display name such as :0, not \"\"";
                return result;
            }
            options.hasDisplay = true;
            options.display = value;
        } else if (name == "version") {
            options.version = true;
        } else if (name == "fps") {
            options.showFps = true;
        } else if (name == "no-fps") {
            options.showFps = false;
        } else if (name == "root") {
            options.root = true;
        } else if (name == "help" || name == "h") {
            options.help = true;
        } else {
            result.error = "unknown option " + escaped(given) + " (try --help)";
            return result;
        }
    }
    result.ok = true;
    return result;
}

std::string versionLine(const char* program) {
    return std::string(program) + " " GYROLITH_VERSION "\n";
}

const char* hackUsage() {
    return "usage: gyrolith [--root] [--window-id ID] [--display NAME] [--detail low|middle|high]\n"
           "                [--delay MICROSECONDS] [--fps|--no-fps] [--help] [--version]\n"
           "  options take one dash or two, and a value after a blank or '='\n"
           "  --window-id ID  draw in window ID (decimal or 0x hex)\n"
           "  --root          draw in $XSCREENSAVER_WINDOW, else the root window\n"
           "                  (with neither: a window of its own; Enter switches day and\n"
           "                  night, drags turn and move the camera, q or Escape ends it)\n"
           "  --detail        tessellation of the instrument (default high)\n"
           "  --delay         least time from one frame to the next (default 16667);\n"
           "                  the scene keeps its pace whatever the frame rate\n"
           "  --fps           show the frame rate in a corner (--no-fps: not, the default)\n"
           "  --display NAME  the X display to draw on (default $DISPLAY)\n"
           "  --help          this text; --version: the program's version\n";
}
