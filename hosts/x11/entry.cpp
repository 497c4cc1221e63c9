// Entry of the X11 hack.
#include "hosts/x11/hack_run.h"

int main(int argc, char** argv) {
    return hackMain(argc, argv, LoopOptions{});
}
