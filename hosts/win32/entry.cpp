// The shipped saver's entry.
#include <windows.h>

#include "hosts/win32/saver_process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    return saverMain(instance, showCommand, LoopOptions{});
}
