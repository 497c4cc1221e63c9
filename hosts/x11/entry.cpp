// Entry of the Linux hack: options, then the window chosen in XScreenSaver's order.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/x11/hack_options.h"
#include "hosts/x11/window_choice.h"
#include "hosts/x11/saver_window.h"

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
    return runX11Saver(parsed.options, choice);
}
