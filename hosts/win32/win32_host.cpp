#include "hosts/win32/win32_host.h"

namespace {

// An atom-free name: a property named by a string is removed with the window if not before.
const char hostProperty[] = "gyrolith host";

} // namespace

Win32Host* hostOf(HWND window) {
    return static_cast<Win32Host*>(GetPropA(window, hostProperty));
}

void attachHost(HWND window, Win32Host& host) {
    SetPropA(window, hostProperty, &host);
}

void detachHost(HWND window) {
    RemovePropA(window, hostProperty);
}
