// The saver window's close, move and activation decisions; no system calls here.
#include "hosts/win32/rules/close_rules.h"

#include <cstdlib>
#include <limits>

CloseAction closeAction(bool closeRequested, bool promptActive, std::uint32_t nowTick,
                        std::uint32_t startTick, std::uint32_t passwordDelay) {
    if (!closeRequested || promptActive) {
        return CloseAction::Ignore;
    }
    const std::uint32_t elapsed = nowTick - startTick;
    const std::uint32_t limit = passwordDelay * 1000u;
    return elapsed <= limit ? CloseAction::Destroy : CloseAction::AskPassword;
}

bool moveRequestsClose(std::int32_t earlierMoves, int dx, int dy) {
    if (earlierMoves == 0) {
        return false;
    }
    // Wider than int, so that the magnitude of the most negative step exists.
    return std::llabs(dx) > 5 || std::llabs(dy) > 5;
}

std::int32_t countedMove(std::int32_t moves) {
    return moves == std::numeric_limits<std::int32_t>::max() ? moves : moves + 1;
}

bool losesActivation(std::uintptr_t wParam) {
    return (wParam & 0xFFFFu) == 0;
}

namespace {
// This rule is built natively for the unit tests, without <windows.h>: its SC_ values.
constexpr std::uintptr_t commandSize = 0xF000;       // SC_SIZE
constexpr std::uintptr_t commandMove = 0xF010;       // SC_MOVE
constexpr std::uintptr_t commandMinimize = 0xF020;   // SC_MINIMIZE
constexpr std::uintptr_t commandMaximize = 0xF030;   // SC_MAXIMIZE
constexpr std::uintptr_t commandClose = 0xF060;      // SC_CLOSE
constexpr std::uintptr_t commandRestore = 0xF120;    // SC_RESTORE
constexpr std::uintptr_t commandScreenSave = 0xF140; // SC_SCREENSAVE
} // namespace

bool swallowsSystemCommand(std::uintptr_t wParam) {
    switch (wParam & 0xFFF0u) {
    case commandSize:
    case commandMove:
    case commandMinimize:
    case commandMaximize:
    case commandClose:
    case commandRestore:
    case commandScreenSave:
        return true;
    default:
        return false;
    }
}
