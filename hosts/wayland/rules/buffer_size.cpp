#include "hosts/wayland/rules/buffer_size.h"

namespace {

// size * scale / 120, half away from zero; sizes are never negative.
int scaled(int size, std::uint32_t scale120) {
    const std::uint64_t product = static_cast<std::uint64_t>(size) * scale120;
    return static_cast<int>((product + 60u) / 120u);
}

} // namespace

BufferPlan planBuffer(int logicalWidth, int logicalHeight, const ScaleFacts& facts) {
    const int whole = facts.outputScale > 1 ? facts.outputScale : 1;
    BufferPlan plan;
    if (facts.viewportOffered) {
        const std::uint32_t scale = facts.preferredScale != 0
                                        ? facts.preferredScale
                                        : static_cast<std::uint32_t>(whole) * 120u;
        plan.width = scaled(logicalWidth, scale);
        plan.height = scaled(logicalHeight, scale);
        plan.viewport = true;
    } else {
        plan.width = logicalWidth * whole;
        plan.height = logicalHeight * whole;
        plan.bufferScale = whole;
    }
    // Never an empty buffer for a surface that has a size.
    if (logicalWidth > 0 && plan.width < 1) {
        plan.width = 1;
    }
    if (logicalHeight > 0 && plan.height < 1) {
        plan.height = 1;
    }
    return plan;
}
