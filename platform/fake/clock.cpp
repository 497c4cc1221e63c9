// Fixed clock for tests: nothing moves unless the test moves it.
#include "fake_clock.h"

namespace {
std::uint32_t fakeMs = 0;
bool fakeOk = true;
LocalTime fakeTime{0, 0, 0};
} // namespace

void setFakeMilliseconds(std::uint32_t ms) {
    fakeMs = ms;
}
void setFakeLocalTime(bool ok, LocalTime time) {
    fakeOk = ok;
    fakeTime = time;
}

std::uint32_t millisecondCounter() {
    return fakeMs;
}

bool localTimeOfDay(LocalTime& out) {
    if (!fakeOk) {
        return false;
    }
    out = fakeTime;
    return true;
}
