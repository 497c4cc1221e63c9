// Entry of the measuring Wayland program: gyrolith-wayland's own process (layer_run.h), its
// frames as fast as they come, one step each, with the same hook as the measuring hack's after
// each (run_steering.h): both count alike.
#include "bench/common/run_steering.h"
#include "hosts/wayland/layer_run.h"

int main(int argc, char** argv) {
    beginRunSteering();
    LoopOptions loop;
    loop.paced = false;
    loop.afterPresent = logAndSteer;
    return waylandMain(argc, argv, loop);
}
