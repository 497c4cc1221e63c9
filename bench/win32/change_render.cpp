// The measuring saver with one speed change undone: bench.cmake wraps the core's renderFrame at
// link time, and every frame is drawn with the change named by GYROLITH_BENCH_UNDO
// (bench/native/undone_frame.h; "nothing" or unset: the saver's own frame).
#include <cstdlib>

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
    startUndoing(undone);
    __real__Z11renderFramev();
    stopUndoing();
}
