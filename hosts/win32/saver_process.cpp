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

int runSaverProcess(HINSTANCE instance, int showCommand, const LoopOptions& loop) {
    seedFromClock(win32Host.run);
    win32Host.instance = instance;
    win32Host.loop = loop;

    const ParsedCommandLine parsed = parseCommandLine(GetCommandLineA(), sizeof(HWND) * CHAR_BIT);
    win32Host.mode = parsed.mode;
    if (parsed.setsLargeTextures) {
        win32Host.run.scene.useLargeTextures = parsed.largeTextures;
    }
    HWND parent = parsed.ownerIsForeground
                      ? GetForegroundWindow()
                      : reinterpret_cast<HWND>(static_cast<UINT_PTR>(parsed.parent));

    win32Host.close.readPasswordDelay();
    win32Host.settings.read();
    win32Host.run.scene.detailLevel = win32Host.settings.detail;

    switch (win32Host.mode) {
    case RunMode::Preview:
    case RunMode::Saver:
        return runSaverWindow(parent, showCommand);
    case RunMode::Configure:
        runSettingsDialog(parent);
        break;
    case RunMode::ChangePassword:
        changePassword(parent);
        break;
    case RunMode::None:
        break;
    }
    return 0;
}
