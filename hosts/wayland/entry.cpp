// Entry of the Wayland host: the process prepared as the hack's is, then the options and the run.
#include <cstdio>

#include "hosts/wayland/layer_run.h"
#include "hosts/posix/process_signals.h"

int main(int argc, char** argv) {
    if (!prepareHackProcess()) {
        std::fputs("gyrolith-wayland: cannot set up the process (signals, descriptors)\n", stderr);
        return 1;
    }
    return runWaylandProcess(argc, argv, LoopOptions{});
}
