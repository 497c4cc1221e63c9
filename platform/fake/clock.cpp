// Fixed clock for tests: nothing moves unless the test moves it, or asks every reading of the
// counter to move it on.
#include "platform/fake/fake_clock.h"

namespace {
std::uint64_t fakeMs = 0;
std::uint32_t fakeStepPerRead = 0;
bool fakeOk = true;
LocalTime fakeTime{0, 0, 0};
} // namespace

void setFakeMilliseconds(std::uint64_t ms) {
    fakeMs = ms;
}
void setFakeStepPerRead(std::uint32_t ms) {
    fakeStepPerRead = ms;
}
void setFakeLocalTime(bool ok, LocalTime time) {
    fakeOk = ok;
    fakeTime = time;
}

std::uint64_t millisecondCounter() {
    const std::uint64_t now = fakeMs;
    fakeMs += fakeStepPerRead;
    return now;
}

bool localTimeOfDay(LocalTime& out) {
    if (!fakeOk) {
        return false;
    }
    out = fakeTime;
    return true;
}
