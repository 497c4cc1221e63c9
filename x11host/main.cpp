// Entry of the Linux hack: options, then the window chosen in XScreenSaver's order.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clock.h"
#include "hack_options.h"
#include "random.h"
#include "scene_state.h"
#include "window_choice.h"
#include "x11_saver.h"

int main(int argc, char** argv) {
    if (!prepareHackProcess()) {
        std::fputs("gyrolith: cannot set up the process (signals, descriptors)\n", stderr);
        return 1;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedHackOptions parsed = parseHackOptions(arguments);
    if (!parsed.ok) {
        std::fprintf(stderr, "gyrolith: %s\n", parsed.error.c_str());
        return 1;
    }
    if (parsed.options.help) {
        std::fputs(hackUsage(), stdout);
        return 0;
    }
    const WindowChoice choice = chooseWindow(parsed.options, std::getenv("XSCREENSAVER_WINDOW"));
    if (!choice.ok) {
        std::fprintf(stderr, "gyrolith: %s\n", choice.error.c_str());
        return 1;
    }

    seedRandom(millisecondCounter());
    // The full-screen pictures in every window: a preview is no worse off for them.
    scene.useLargeTextures = true;
    scene.detailLevel = parsed.options.detailLevel;
    return runX11Saver(parsed.options, choice);
}
