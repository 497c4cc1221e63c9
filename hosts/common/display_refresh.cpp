/*
 * Integer arithmetic turns either a mode's timing or a whole hertz figure into millihertz, with 0
 * for unusable input.
 */
#include "hosts/common/display_refresh.h"

std::uint64_t modeRefreshMillihertz(std::uint64_t dotClock, std::uint32_t hTotal,
                                    std::uint32_t vTotal, bool interlaced, bool doubleScan) {
    std::uint64_t lines = static_cast<std::uint64_t>(hTotal) * vTotal;
    if (doubleScan) {
        lines *= 2;
    }
    if (lines == 0 || dotClock == 0) {
        return 0;
    }
    // Half the divisor rounds to nearest: 148500000 over 2200 x 1125 gives 60000.
    std::uint64_t millihertz = (dotClock * 1000 + lines / 2) / lines;
    if (interlaced) {
        millihertz *= 2;
    }
    return millihertz;
}

std::uint64_t wholeHertzRefreshMillihertz(std::uint32_t hertz) {
    if (hertz <= 1) {
        return 0;
    }
    // The test for 24 also takes 47, 71 and 143; 143 becomes 143856.
    if ((hertz + 1) % 24 == 0 || (hertz + 1) % 30 == 0) {
        // 1000/1001 of the rate above: 59 is 59.94 Hz.
        return (static_cast<std::uint64_t>(hertz + 1) * 1000000 + 500) / 1001;
    }
    return static_cast<std::uint64_t>(hertz) * 1000;
}
