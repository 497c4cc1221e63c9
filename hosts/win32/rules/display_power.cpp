#include "hosts/win32/rules/display_power.h"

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

bool framesWanted(bool canBeSeen, DisplayPower power) {
    return canBeSeen && power != DisplayPower::Off;
}
