// The measuring saver with one speed change undone: bench.cmake wraps the core's renderFrame at
// link time. With GYROLITH_BENCH_UNDO naming a change (bench/native/undone_frame.h), the timed
// blocks go in pairs, one block drawn with the change undone and the other the saver's own, so
// that the two blocks' ratios to the clear-only blocks after them differ by what the change
// gained, in the same process and minute. The undone block comes first in the even pairs and
// second in the odd ones, so that whatever follows the order of blocks falls on both kinds
// alike. The warm-up alternates frame by frame, so that both kinds are drawn before timing.
#include <cstdlib>

#include "frame_record.h"
#include "undone_frame.h"

namespace {

Undone undoneOfRun() {
    Undone undone = Undone::Nothing;
    if (const char* name = std::getenv("GYROLITH_BENCH_UNDO")) {
        if (!undoneNamed(name, undone)) {
            std::exit(3); // a misspelt change must not pass for the saver's own frame
        }
    }
    return undone;
}

} // namespace

extern "C" void __real__Z11renderFramev();
extern "C" void __wrap__Z11renderFramev() {
    static const Undone undone = undoneOfRun();
    static long long warmupFrame = 0;
    const long long block = timedBlock();
    const bool undoing = block < 0 ? warmupFrame++ % 2 == 0 : block % 2 == block / 2 % 2;
    startUndoing(undoing ? undone : Undone::Nothing);
    __real__Z11renderFramev();
    stopUndoing();
}
