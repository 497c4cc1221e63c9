#include "hosts/win32/rules/command_line.h"

namespace {

bool isAtoiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char* skipBlanksAndColons(const char* p) {
    while (*p == ' ' || *p == ':') {
        ++p;
    }
    return p;
}

} // namespace

std::uint64_t readHandle(const char* text, unsigned handleBits) {
    const char* p = text;
    while (isAtoiSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10u + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    if (negative) {
        value = 0u - value;
    }
    const std::uint64_t mask =
        handleBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << handleBits) - 1u;
    return value & mask;
}

ParsedCommandLine parseCommandLine(const char* line, unsigned handleBits) {
    ParsedCommandLine result;
    const char* p = line != nullptr ? line : "";

    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') {
            ++p;
        }
    } else {
        while (*p != '\0' && *p != ' ') {
            ++p;
        }
    }
    if (*p != '\0') {
        ++p;
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p == '\0') {
        result.mode = RunMode::Configure;
        return result;
    }
    if (*p == '-' || *p == '/') {
        ++p;
    }
    switch (*p) {
    case 'p':
    case 'P':
    case 'l':
    case 'L':
        result.mode = RunMode::Preview;
        result.parent = readHandle(skipBlanksAndColons(p + 1), handleBits);
        result.setsLargeTextures = true;
        result.largeTextures = false;
        break;
    case 's':
    case 'S':
        result.mode = RunMode::Saver;
        result.setsLargeTextures = true;
        result.largeTextures = true;
        break;
    case 'c':
    case 'C': {
        const char* rest = skipBlanksAndColons(p + 1);
        result.mode = RunMode::Configure;
        if (*rest == '\0') {
            result.ownerIsForeground = true;
        } else {
            result.parent = readHandle(rest, handleBits);
        }
        break;
    }
    case 'a':
    case 'A':
        result.mode = RunMode::ChangePassword;
        result.parent = readHandle(skipBlanksAndColons(p + 1), handleBits);
        break;
    default:
        break;
    }
    return result;
}
