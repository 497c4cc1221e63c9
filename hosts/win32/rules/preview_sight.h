// Whether the preview draws, waits, or ends: a pure rule over what the system says of its
// window and of its parent, so that it is tested without a window.
#pragma once

// What the host reads of the preview's windows before a frame.
struct PreviewWindows {
    bool windowExists = false; // the saver's own window
    bool parentExists = false; // the parent from the command line
    bool shown = false;        // the saver's window and all its ancestors visible
    bool minimised = false;    // the parent's top-level window minimised
    int parentClientWidth = 0; // the parent's client area, pixels: what can show the preview
    int parentClientHeight = 0;
};

enum class PreviewSight {
    Seen,   // draw
    Unseen, // draw nothing and look again later
    Gone,   // end the run: whoever removed the window or its parent sent it no WM_DESTROY
};

// The saver's own window follows the parent's client area, so that area says whether any of
// it shows.
PreviewSight previewSight(const PreviewWindows& windows);
