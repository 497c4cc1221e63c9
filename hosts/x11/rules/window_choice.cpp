#include "hosts/x11/rules/window_choice.h"

WindowChoice chooseWindow(const HackOptions& options, const char* saverWindowVariable) {
    WindowChoice choice;
    if (options.hasWindowId) {
        choice.kind = WindowKind::Given;
        choice.id = options.windowId;
    } else if (options.root) {
        // An empty variable is as good as none; a malformed one is the caller's mistake.
        if (saverWindowVariable != nullptr && saverWindowVariable[0] != '\0') {
            if (!parseWindowId(saverWindowVariable, choice.id)) {
                choice.error = std::string("XSCREENSAVER_WINDOW is not a window id: ") +
                               quoted(saverWindowVariable);
                return choice;
            }
            choice.kind = WindowKind::Given;
        } else {
            choice.kind = WindowKind::Root;
        }
    } else {
        choice.kind = WindowKind::OwnWindow;
    }
    choice.ok = true;
    return choice;
}
