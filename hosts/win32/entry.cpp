// The entry: seeds the generator, reads the command line and the settings, runs the mode.
#include <windows.h>
#include <mmsystem.h>

#include <climits>

#include "hosts/win32/rules/command_line.h"
#include "hosts/win32/password.h"
#include "core/scene/random.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/saver_context.h"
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

    saverContext = new SaverContext();
    saverContext->readSystemSettings();
    saverContext->readSettings();
    saverRun.scene.detailLevel = saverContext->detail;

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

    delete saverContext;
    saverContext = nullptr;
    return 0;
}
