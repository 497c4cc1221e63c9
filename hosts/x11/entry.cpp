// Entry of the Linux hack: the process prepared, then the options and the run.
#include <cstdio>

#include "hosts/x11/hack_run.h"
#include "hosts/posix/process_signals.h"

int main(int argc, char** argv) {
    if (!prepareHackProcess()) {
        std::fputs("gyrolith: cannot set up the process (signals, descriptors)\n", stderr);
        return 1;
    }
    return runHackProcess(argc, argv, LoopOptions{});
}
