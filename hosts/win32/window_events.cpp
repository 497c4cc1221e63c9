// In the full-screen saver a key other than Enter, the middle button, the loss of activation
// and (with mouse control off) a mouse move each request a close; the close itself asks for
// the password once the delay has passed. The preview ends only when the system closes it.
#include "hosts/win32/window_events.h"

#include "core/session.h"
#include "hosts/common/pointer_drag.h"
#include "hosts/win32/close_protocol.h"
#include "hosts/win32/monitor_views.h"
#include "hosts/win32/password.h"
#include "hosts/win32/rules/close_rules.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/saver_settings.h"
#include "hosts/win32/win32_host.h"

const GUID consoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

namespace {

bool saverInputCounts(const Win32Host& host) {
    return host.mode == RunMode::Saver && !host.close.promptActive;
}

// A close message in the full-screen saver. The request flag is never cleared, so after a
// refused password the next close, from whoever, runs this again.
void applyCloseRule(Win32Host& host, HWND window) {
    switch (closeAction(host.close.closeRequested != FALSE, host.close.promptActive != FALSE,
                        GetTickCount(), host.close.startTick, host.close.passwordDelay)) {
    case CloseAction::Ignore:
        break;
    case CloseAction::Destroy:
        DestroyWindow(window);
        break;
    case CloseAction::AskPassword: {
        // The prompt runs a modal loop; meanwhile this procedure sees promptActive set.
        host.close.beginPrompt();
        const std::int32_t allowed = verifyPassword(window);
        host.close.endPrompt();
        if (allowed != 0) {
            DestroyWindow(window);
        }
        break;
    }
    }
}

// The position comes from the cursor itself, not from the message, so that the step is the
// true one since the anchor. A position that cannot be read (another desktop has the input)
// counts as no move at all, not as a jump to the screen's corner.
void applyMoveRule(Win32Host& host) {
    POINT position{};
    if (!host.readCursor(&position)) {
        return;
    }
    // The drag handlers see every step, the one that requests a close included.
    const PointerStep step = movePointer(host.drag, host.run, position.x, position.y);
    if (host.settings.mouseControl == 0) {
        const std::int32_t earlierMoves = host.mouseMoveCount;
        host.mouseMoveCount = countedMove(host.mouseMoveCount);
        if (moveRequestsClose(earlierMoves, step.dx, step.dy)) {
            host.close.requestClose();
        }
    }
}

// A display-state setting: its GUID, its DataLength and 4 bytes of data.
const std::size_t settingBytes = sizeof(GUID) + sizeof(DWORD) + sizeof(DWORD);

} // namespace

std::size_t readableBytes(const void* address, std::size_t wanted) {
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    std::size_t readable = 0;
    const DWORD readAccess = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                             PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    while (readable < wanted) {
        MEMORY_BASIC_INFORMATION region{};
        if (VirtualQuery(reinterpret_cast<const void*>(start + readable), &region, sizeof region) ==
                0 ||
            region.State != MEM_COMMIT || (region.Protect & readAccess) == 0 ||
            (region.Protect & PAGE_GUARD) != 0) {
            break;
        }
        const auto end = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
        readable = end - start;
    }
    return readable < wanted ? readable : wanted;
}

namespace {

// A drag button's press anchors the drag at the cursor, where the cursor can be read.
void pressButton(Win32Host& host, DragButton button, bool down) {
    POINT position{host.drag.anchorX, host.drag.anchorY};
    if (down && !host.readCursor(&position)) {
        position = POINT{host.drag.anchorX, host.drag.anchorY};
    }
    pressDragButton(host.drag, button, down, position.x, position.y);
}

} // namespace

LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        attachHost(window, *static_cast<Win32Host*>(create->lpCreateParams));
    }
    Win32Host* const found = hostOf(window);
    if (found == nullptr) {
        // A message before WM_NCCREATE (WM_GETMINMAXINFO) or after WM_NCDESTROY.
        return DefWindowProcA(window, message, wParam, lParam);
    }
    Win32Host& host = *found;
    switch (message) {
    case WM_CREATE:
        host.close.window = window;
        host.close.startTick = GetTickCount();
        break;
    case WM_NCDESTROY:
        detachHost(window);
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        if (saverInputCounts(host) && losesActivation(wParam)) {
            host.close.requestClose();
        }
        break;
    case WM_CLOSE:
        if (host.mode == RunMode::Saver) {
            applyCloseRule(host, window);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (saverInputCounts(host)) {
            // Not passed on: for the hit-test code 0 that endPrompt sends, the default
            // procedure would put the arrow back at once.
            SetCursor(nullptr);
            return TRUE;
        }
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        break;
    case WM_KEYDOWN:
    case WM_MBUTTONDOWN:
        // One handling for both: the middle button's wParam holds MK_MBUTTON, never 13.
        if (saverKeyPressed(host.run, wParam == VK_RETURN, saverInputCounts(host))) {
            host.close.requestClose();
        }
        break;
    case WM_POWERBROADCAST:
        if (wParam == PBT_POWERSETTINGCHANGE) {
            const auto* setting = reinterpret_cast<const unsigned char*>(lParam);
            std::uint32_t data = 0;
            if (consoleStateFromSetting(setting, readableBytes(setting, settingBytes), data)) {
                host.displayPower = displayPowerFromConsoleState(data);
            }
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        // The display's power, as systems before the notification above report it; the
        // default procedure still does what was asked.
        if ((wParam & 0xFFF0) == SC_MONITORPOWER) {
            host.displayPower = displayPowerFromMonitorPower(lParam);
        }
        // Alt+F4, a system request to start a screen saver, and whatever would minimise, move
        // or resize the full-screen window are swallowed.
        if (host.mode == RunMode::Saver && swallowsSystemCommand(wParam)) {
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (saverInputCounts(host)) {
            applyMoveRule(host);
        }
        break;
    case WM_DISPLAYCHANGE:
        if (host.mode == RunMode::Saver) {
            followDisplayLayout(host);
        }
        break;
    case WM_DPICHANGED:
        // The full-screen window spans monitors in their own pixels: the system's suggested
        // rectangle, one monitor's scaled, is not where it goes.
        if (host.mode == RunMode::Saver) {
            followDisplayLayout(host);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        pressButton(host, DragButton::Left, message == WM_LBUTTONDOWN);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        pressButton(host, DragButton::Right, message == WM_RBUTTONDOWN);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
