// The measuring saver with parts left out: this renderFrame takes the place of the core's (the
// linker then leaves the core's frame out; the core's renderFrameViews draws over this one),
// drawing the frame less the part named by GYROLITH_BENCH_LEAVE_OUT ("floor", "slabs",
// "shadow", "instrument"; "none" or unset: none).
#include <cstdlib>

#include "frame.h"
#include "part_frame.h"

namespace {

FramePart leftOut() {
    FramePart part = FramePart::None;
    if (const char* name = std::getenv("GYROLITH_BENCH_LEAVE_OUT")) {
        if (!framePartNamed(name, part)) {
            std::exit(3); // a misspelt part must not pass for the whole frame
        }
    }
    return part;
}

} // namespace

void renderFrame() {
    static const FramePart left = leftOut();
    renderFrameWithout(left);
}
