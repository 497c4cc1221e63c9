// Entry of the Wayland program.
#include "hosts/wayland/layer_run.h"

int main(int argc, char** argv) {
    return waylandMain(argc, argv, LoopOptions{});
}
