/*
 * Turns a list of arguments into SaverOptions or a one-line error, and builds the texts of --help
 * and --version. parseProgramOptions walks the arguments once, splits each into name and value,
 * and looks in the program's own table before the shared names; detailFromName and parseUnsigned
 * convert the values, while escaped and quoted prepare what was given for an error line.
 * programUsage lists the same own table, then sharedUsage. A shared option therefore stands in two
 * places, sharedUsage and the parser's chain of names, which must be kept in step. Nothing is
 * printed here: help and version only set flags for the caller.
 */
#include "hosts/common/program_options.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Longest pause asked of the loop: ten seconds a frame is already no animation.
const std::uint64_t maxDelayMicroseconds = 10000000;

// Stands guard before strtoull, which by itself would skip leading blanks, take a sign or a 0x
// prefix, and stop quietly at the first stray character. Nothing left to read from `from` on is no
// number either.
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

// The place in the table is the level, so the order of the names must match the numbers of
// detailLevel: "middle" gives 1. Without a match `level` keeps its value.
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

// One row of --help: the option as the synopsis writes it and its lines.
struct UsageRow {
    std::string option;
    const char* usage;
};

const char* const sharedUsage[][2] = {
    {"--detail low|middle|high", "tessellation of the instrument (default high)"},
    {"--delay MICROSECONDS", "least time from one frame to the next (default 16667);\n"
                             "the scene keeps its pace whatever the frame rate"},
    {"--fps", "show the frame rate in a corner"},
    {"--no-fps", "do not (the default)"},
    {"--help", "this text"},
    {"--version", "the program's name and version"},
};

// The column where each option's lines begin.
const std::size_t usageColumn = 24;
const std::size_t lineWidth = 79;

} // namespace

bool parseUnsigned(const std::string& text, std::size_t from, int base, std::uint64_t limit,
                   std::uint64_t& value) {
    // The largest 64-bit value, 18446744073709551615, has twenty digits; longer text is refused
    // even if it is only leading zeros. The subtraction cannot wrap, since allDigits has already
    // refused a `from` beyond the end.
    if (!allDigits(text, from, base == 16) || text.size() - from > 20) {
        return false;
    }
    // strtoull tells of overflow through errno and does not clear it on success, so an older error
    // would refuse a good number. Twenty nines pass the length check and are caught this way.
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str() + from, nullptr, base);
    if (errno != 0 || parsed > limit) {
        return false;
    }
    value = parsed;
    return true;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, byte 0xe9 would be negative and its shifted value would index
        // before the start of `digits`; as unsigned it comes out as \xe9.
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

ParsedOptions parseProgramOptions(const Program& program,
                                  const std::vector<std::string>& arguments) {
    // `ok` stays false until the loop has gone through all arguments, so every early return is a
    // refusal, though options read before it are already set in the result.
    ParsedOptions result;
    SaverOptions& options = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& given = arguments[i];
        std::string name = given;
        // --detail=low as --detail low: the value after the first '='.
        bool inlineValue = false;
        std::string value;
        const std::size_t equals = name.find('=');
        // Only what begins with a dash is split, so a plain a=b is reported whole as unexpected.
        // "--detail=" counts as an inline value that is empty: it is refused below and does not
        // swallow the next argument.
        if (equals != std::string::npos && name.size() > 1 && name[0] == '-') {
            inlineValue = true;
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        // A lone "-" or "--" has no name after its dashes and falls through to the error.
        if (name.size() > 2 && name.compare(0, 2, "--") == 0) {
            name.erase(0, 2);
        } else if (name.size() > 1 && name[0] == '-' && name[1] != '-') {
            name.erase(0, 1);
        } else {
            result.error = "unexpected argument " + quoted(given) + " (try --help)";
            return result;
        }

        const ProgramOption* own = nullptr;
        for (const ProgramOption& option : program.own) {
            if (name == option.name) {
                own = &option;
            }
        }
        // An own option named detail or delay needs a value whatever its valueName says, because
        // the shared names are tested here too.
        const bool takesValue =
            name == "detail" || name == "delay" || (own != nullptr && own->valueName != nullptr);
        if (inlineValue && !takesValue) {
            result.error = "option " + escaped(given.substr(0, equals)) + " takes no value";
            return result;
        }
        if (takesValue && !inlineValue) {
            if (i + 1 >= arguments.size()) {
                result.error = "option " + escaped(given) + " needs a value";
                return result;
            }
            // Stepping `i` keeps the loop from reading the value as an option. It is taken even
            // with a dash in front: "--detail --fps" fails because "--fps" is no level.
            value = arguments[++i];
        }
        // Own options come first, so one that bears a shared name replaces the shared handling.
        // When `take` refuses, the error it wrote is returned as it is.
        if (own != nullptr) {
            if (!own->take(value, result.error)) {
                return result;
            }
        } else if (name == "detail") {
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
            // The limit of 10000000 fits in 32 bits, so the cast loses nothing.
            options.delayMicroseconds = static_cast<std::uint32_t>(delay);
        } else if (name == "fps") {
            options.showFps = true;
        } else if (name == "no-fps") {
            options.showFps = false;
        } else if (name == "help" || name == "h") {
            // Parsing goes on after this, so a bad argument later on the line still yields an
            // error.
            options.help = true;
        } else if (name == "version") {
            options.version = true;
        } else {
            result.error = "unknown option " + escaped(given) + " (try --help)";
            return result;
        }
    }
    result.ok = true;
    return result;
}

std::string programUsage(const Program& program) {
    std::vector<UsageRow> rows;
    for (const ProgramOption& option : program.own) {
        if (option.usage != nullptr) {
            std::string written = std::string("--") + option.name;
            if (option.valueName != nullptr) {
                written += std::string(" ") + option.valueName;
            }
            rows.push_back({written, option.usage});
        }
    }
    for (const auto& row : sharedUsage) {
        rows.push_back({row[0], row[1]});
    }

    // The synopsis: every option but help in brackets, wrapped under the first.
    std::string text = std::string("usage: ") + program.name;
    // Wrapped lines are indented by the width of "usage: " and the name, 15 for "gyrolith", which
    // puts their brackets under the first one.
    const std::size_t indent = text.size();
    std::size_t lineStart = 0;
    for (const UsageRow& row : rows) {
        if (row.option == "--help" || row.option == "--no-fps" || row.option == "--version") {
            continue;
        }
        const std::string item = " [" + row.option + "]";
        // The difference is the length of the current line alone. With 60 characters on it, an
        // item of 19 still fits and one of 20 moves to the next line.
        if (text.size() - lineStart + item.size() > lineWidth) {
            text += "\n";
            lineStart = text.size();
            text += std::string(indent, ' ');
        }
        text += item;
    }
    text += "\n";
    text += "  each option takes one dash or two, and a value after a blank or '='\n";
    // Nothing is added after these lines, so `about` has to bring its own last line end.
    text += program.about;

    for (const UsageRow& row : rows) {
        std::string line = "  " + row.option;
        // At least two blanks must separate option and text. "--delay MICROSECONDS" fills 22
        // columns with its margin and just fits; "--detail low|middle|high" fills 26, so its text
        // starts on the next line.
        line += line.size() + 2 <= usageColumn ? std::string(usageColumn - line.size(), ' ')
                                               : "\n" + std::string(usageColumn, ' ');
        for (const char* c = row.usage; *c != '\0'; ++c) {
            line += *c;
            if (*c == '\n') {
                line += std::string(usageColumn, ' ');
            }
        }
        text += line + "\n";
    }
    return text;
}

// GYROLITH_VERSION must be a string literal, as the compiler joins it to the literals on both
// sides.
std::string versionLine(const char* program) {
    return std::string(program) + " " GYROLITH_VERSION "\n";
}
