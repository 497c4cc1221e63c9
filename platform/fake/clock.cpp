// Fixed clock for tests: nothing moves unless the test moves it, or asks every reading of the
// clock to move it on.
#include "platform/fake/fake_clock.h"

namespace {
std::uint64_t fakeMicroseconds = 0;
std::uint64_t fakeStepPerRead = 0;
bool fakeOk = true;
LocalTime fakeTime{0, 0, 0};
} // namespace

void setFakeMilliseconds(std::uint64_t ms) {
    fakeMicroseconds = ms * 1000u;
}
void setFakeStepPerRead(std::uint32_t ms) {
    fakeStepPerRead = static_cast<std::uint64_t>(ms) * 1000u;
}
void setFakeLocalTime(bool ok, LocalTime time) {
    fakeOk = ok;
    fakeTime = time;
}

std::uint64_t monotonicMicroseconds() {
    const std::uint64_t now = fakeMicroseconds;
    fakeMicroseconds += fakeStepPerRead;
    return now;
}

bool localTimeOfDay(LocalTime& out) {
    if (!fakeOk) {
        return false;
    }
    out = fakeTime;
    return true;
}
