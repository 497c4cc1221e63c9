// How many pixels an output's surface is drawn with: the compositor sizes the surface in
// logical units and says the output's scale, either as a whole number (wl_output) or as a
// fraction in 120ths (wp_fractional_scale_v1, shown through a wp_viewport). A pure rule, so
// that the rounding is tested apart from a compositor.
#pragma once
#include <cstdint>

struct ScaleFacts {
    int outputScale = 1;              // the output's whole-number scale (at least 1)
    std::uint32_t preferredScale = 0; // 120ths from wp_fractional_scale_v1; 0: none said yet
    bool viewportOffered = false;     // wp_viewporter and wp_fractional_scale_manager_v1 bound
};

struct BufferPlan {
    int width = 0; // the buffer, pixels
    int height = 0;
    int bufferScale = 1;   // for wl_surface_set_buffer_scale
    bool viewport = false; // the viewport's destination is the logical size
};

// The buffer for a surface of logicalWidth x logicalHeight. With the viewport offered, the
// logical size times the preferred scale, rounded half away from zero as the fractional-scale
// protocol asks (the output's whole scale until a preferred one is said), the buffer scale 1;
// without it, the whole scale as the buffer scale.
BufferPlan planBuffer(int logicalWidth, int logicalHeight, const ScaleFacts& facts);
