#include "hosts/posix/program_main.h"

#include <cstdio>

#include "hosts/posix/process_signals.h"

int programMain(const LinuxProgram& program, int argc, char** argv, LoopOptions loop) {
    if (!prepareProcess()) {
        std::fprintf(stderr, "%s: cannot set up the process (signals, descriptors)\n",
                     program.name);
        return 1;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedOptions parsed = program.parse(arguments);
    if (!parsed.ok) {
        std::fprintf(stderr, "%s: %s\n", program.name, parsed.error.c_str());
        return 1;
    }
    if (parsed.options.help) {
        std::fputs(program.usage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(versionLine(program.name).c_str(), stdout);
        return 0;
    }
    loop.leastFrameMicroseconds = parsed.options.delayMicroseconds;
    loop.showFps = parsed.options.showFps;
    // The first frame compiles the driver's shaders and takes longest: until it is shown the
    // start is still under way, and a signal ends the process at once.
    loop.firstFrameShown = markStartedUp;
    const int status = program.show(parsed.options, loop);
    if (endSignal() != 0) {
        dieBySignal(endSignal());
    }
    return status;
}
