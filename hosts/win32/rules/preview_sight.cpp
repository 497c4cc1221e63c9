#include "hosts/win32/rules/preview_sight.h"

PreviewSight previewSight(const PreviewWindows& windows) {
    if (!windows.windowExists || !windows.parentExists) {
        return PreviewSight::Gone;
    }
    if (!windows.shown || windows.minimised || windows.parentClientWidth <= 0 ||
        windows.parentClientHeight <= 0) {
        return PreviewSight::Unseen;
    }
    return PreviewSight::Seen;
}
