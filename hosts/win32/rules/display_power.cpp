#include "hosts/win32/rules/display_power.h"

#include <cstring>

DisplayPower displayPowerFromConsoleState(std::uint32_t data) {
    switch (data) {
    case 0:
        return DisplayPower::Off;
    case 2:
        return DisplayPower::Dimmed;
    default:
        return DisplayPower::On;
    }
}

namespace {

// GUID_CONSOLE_DISPLAY_STATE as it lies in memory (its first three fields little-endian).
const unsigned char consoleDisplayStateBytes[16] = {0x56, 0x95, 0xe6, 0x6f, 0x4a, 0x70, 0xa0, 0x47,
                                                    0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47};
const std::size_t guidBytes = sizeof consoleDisplayStateBytes;
const std::size_t lengthBytes = 4;

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

bool consoleStateFromSetting(const unsigned char* setting, std::size_t readable,
                             std::uint32_t& data) {
    if (setting == nullptr || readable < guidBytes + lengthBytes + 4 ||
        std::memcmp(setting, consoleDisplayStateBytes, guidBytes) != 0 ||
        littleEndian32(setting + guidBytes) != 4) {
        return false;
    }
    data = littleEndian32(setting + guidBytes + lengthBytes);
    return true;
}

DisplayPower displayPowerFromMonitorPower(std::intptr_t lParam) {
    switch (lParam) {
    case 2:
        return DisplayPower::Off;
    case 1:
        return DisplayPower::Dimmed;
    default:
        return DisplayPower::On;
    }
}

bool canFramesBeSeen(bool shown, DisplayPower power) {
    return shown && power != DisplayPower::Off;
}
