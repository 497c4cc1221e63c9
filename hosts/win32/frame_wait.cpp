#include "hosts/win32/frame_wait.h"

#include "hosts/win32/system_entry.h"

namespace {
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which older headers and systems lack.
const DWORD highResolutionTimer = 0x00000002;
} // namespace

FrameWait::FrameWait() {
    // Looked up, so that systems from before it still start the saver.
    using CreateEx = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
    const auto createEx =
        findEntry<CreateEx>(GetModuleHandleA("kernel32.dll"), "CreateWaitableTimerExW");
    if (createEx != nullptr) {
        timer = createEx(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
    }
    if (timer == nullptr) {
        timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }
}

FrameWait::~FrameWait() {
    if (timer != nullptr) {
        CloseHandle(timer);
    }
}

void FrameWait::waitFor(std::uint64_t microseconds) {
    if (microseconds == 0) {
        return;
    }
    if (timer != nullptr) {
        LARGE_INTEGER due{};
        due.QuadPart = -static_cast<LONGLONG>(microseconds * 10); // relative, in 100 ns
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            CancelWaitableTimer(timer);
            return;
        }
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>((microseconds + 999) / 1000),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
