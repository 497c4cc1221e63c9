// Entry of the measuring Linux hack: the hack's own process (hack_run.h), its frames as fast as
// they come, one step each, with a hook after each that logs the run (frame_log.h), steers it
// (run_steering.h) and ends it when the log says.
#include "bench/common/run_steering.h"
#include "hosts/x11/hack_run.h"

int main(int argc, char** argv) {
    beginRunSteering();
    LoopOptions loop;
    loop.paced = false;
    loop.afterPresent = logAndSteer;
    return hackMain(argc, argv, loop);
}
