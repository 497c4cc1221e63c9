#include "hosts/win32/saver_process.h"

#include <climits>

#include "hosts/win32/close_protocol.h"
#include "hosts/win32/password.h"
#include "hosts/win32/rules/command_line.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/saver_settings.h"
#include "hosts/win32/saver_window.h"
#include "hosts/win32/settings_dialog.h"
#include "hosts/win32/win32_host.h"

int saverMain(HINSTANCE instance, int showCommand, const LoopOptions& loop) {
    Win32Host host;
    host.runSettings.seed = seedFromClock();
    host.instance = instance;
    host.loop = loop;

    const ParsedCommandLine parsed = parseCommandLine(GetCommandLineA(), sizeof(HWND) * CHAR_BIT);
    host.mode = parsed.mode;
    if (parsed.setsLargeTextures) {
        host.runSettings.largeTextures = parsed.largeTextures;
    }
    HWND parent = parsed.ownerIsForeground
                      ? GetForegroundWindow()
                      : reinterpret_cast<HWND>(static_cast<UINT_PTR>(parsed.parent));

    host.close.readPasswordDelay();
    host.settings.read();
    host.runSettings.detailLevel = host.settings.detail;

    switch (host.mode) {
    case RunMode::Preview:
    case RunMode::Saver:
        return showSaverWindow(host, parent, showCommand);
    case RunMode::Configure:
        showSettingsDialog(host, parent);
        break;
    case RunMode::ChangePassword:
        changePassword(parent);
        break;
    case RunMode::None:
        break;
    }
    return 0;
}
