#include "command_line.h"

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

std::uint32_t readHandle(const char* text) {
    const char* p = text;
    while (isAtoiSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    std::uint32_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(*p - '0');
        ++p;
    }
    return negative ? 0u - value : value;
}

ParsedCommandLine parseCommandLine(const char* line) {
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
        result.parent = readHandle(skipBlanksAndColons(p + 1));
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
            result.parent = readHandle(rest);
        }
        break;
    }
    case 'a':
    case 'A':
        result.mode = RunMode::ChangePassword;
        result.parent = readHandle(skipBlanksAndColons(p + 1));
        break;
    default:
        break;
    }
    return result;
}
