// The clock on Windows: the millisecond counter, and the local time of day also past January
// 2038, where a 32-bit time_t ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/win32/local_time.h"

namespace {

// The system's own conversion of the same moment, for comparison.
SYSTEMTIME systemLocal(long long seconds) {
    const unsigned long long ticks = (static_cast<unsigned long long>(seconds) + 11644473600ull) *
                                     10000000ull; // 100 ns since 1601
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal{}, local{};
    EXPECT_TRUE(FileTimeToSystemTime(&utc, &universal));
    EXPECT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local));
    return local;
}

TEST(LocalTimeOfDay, DatesBeforeAndAfter2038) {
    const long long moments[] = {
        1700000000LL,         // 2023
        2147483647LL,         // the last second a 32-bit time_t holds
        2147483648LL + 3661,  // 2038, an hour, a minute and a second later
        2524608000LL + 45296, // 2050-01-01 12:34:56 UTC
        4102444800LL - 1,     // the last second of 2099
    };
    for (long long seconds : moments) {
        SCOPED_TRACE(seconds);
        LocalTime time{-1, -1, -1};
        ASSERT_TRUE(localTimeOfDayAt(seconds, time));
        const SYSTEMTIME expected = systemLocal(seconds);
        EXPECT_EQ(time.hour, expected.wHour);
        EXPECT_EQ(time.minute, expected.wMinute);
        EXPECT_EQ(time.second, expected.wSecond);
    }
}

TEST(MonotonicClock, KeepsToTheSystemsTime) {
    // Each reading between two of the system's tick counts, which step by up to a tick.
    const ULONGLONG start = GetTickCount64();
    const std::uint64_t first = monotonicMicroseconds() / 1000;
    const ULONGLONG started = GetTickCount64();
    Sleep(300);
    const ULONGLONG end = GetTickCount64();
    const std::uint64_t second = monotonicMicroseconds() / 1000;
    const ULONGLONG ended = GetTickCount64();
    const double tick = 32;
    EXPECT_GE(static_cast<double>(second - first), static_cast<double>(end - started) - tick);
    EXPECT_LE(static_cast<double>(second - first), static_cast<double>(ended - start) + tick);
}

TEST(LocalTimeOfDay, NowMatchesTheSystemClock) {
    LocalTime time{-1, -1, -1};
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    ASSERT_TRUE(localTimeOfDay(time));
    GetLocalTime(&after);
    const int seconds = time.hour * 3600 + time.minute * 60 + time.second;
    const int low = before.wHour * 3600 + before.wMinute * 60 + before.wSecond;
    const int high = after.wHour * 3600 + after.wMinute * 60 + after.wSecond;
    // Taken between the two readings (unless midnight passed in between).
    EXPECT_TRUE((low <= seconds && seconds <= high) || high < low)
        << low << " <= " << seconds << " <= " << high;
}

} // namespace
