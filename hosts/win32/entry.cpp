// The entry: seeds the generator, reads the command line and the settings, runs the mode.
#include <windows.h>
#include <mmsystem.h>

#include <climits>

#include "hosts/win32/rules/command_line.h"
#include "hosts/win32/password.h"
#include "core/scene/random.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/close_protocol.h"
#include "hosts/win32/saver_settings.h"
#include "hosts/win32/saver_window.h"
#include "hosts/win32/settings_dialog.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    seedRandom(saverRun.random, timeGetTime());
    appInstance = instance;

    const ParsedCommandLine parsed = parseCommandLine(GetCommandLineA(), sizeof(HWND) * CHAR_BIT);
    runMode = parsed.mode;
    if (parsed.setsLargeTextures) {
        saverRun.scene.useLargeTextures = parsed.largeTextures;
    }
    HWND parent = parsed.ownerIsForeground
                      ? GetForegroundWindow()
                      : reinterpret_cast<HWND>(static_cast<UINT_PTR>(parsed.parent));

    closeProtocol.readPasswordDelay();
    saverSettings.read();
    saverRun.scene.detailLevel = saverSettings.detail;

    switch (runMode) {
    case RunMode::Preview:
    case RunMode::Saver:
        runSaverWindow(parent, showCommand);
        break;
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
