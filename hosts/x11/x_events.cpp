#include "hosts/x11/x11_host.h"

#include <X11/keysym.h>

#include "core/session.h"

namespace {

void pressButton(X11Host& host, const XButtonEvent& button, bool down) {
    if (button.button == Button1) {
        pressDragButton(host.drag, DragButton::Left, down, button.x_root, button.y_root);
    } else if (button.button == Button3) {
        pressDragButton(host.drag, DragButton::Right, down, button.x_root, button.y_root);
    }
}

} // namespace

void handleEvent(X11Host& host, const XEvent& event) {
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.window == host.window &&
            (event.xconfigure.width != host.screen.width ||
             event.xconfigure.height != host.screen.height)) {
            host.screen.width = event.xconfigure.width;
            host.screen.height = event.xconfigure.height;
            resizeSaverRun(host.run, host.screen.width, host.screen.height);
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == host.window) {
            host.windowLost = true;
        }
        break;
    case MapNotify:
        if (event.xmap.window == host.window) {
            host.unmapped = false;
        }
        break;
    case UnmapNotify:
        if (event.xunmap.window == host.window) {
            host.unmapped = true;
        }
        break;
    case VisibilityNotify:
        if (event.xvisibility.window == host.window) {
            host.obscured = event.xvisibility.state == VisibilityFullyObscured;
        }
        break;
    case ClientMessage:
        if (host.own && static_cast<Atom>(event.xclient.data.l[0]) == host.deleteWindow) {
            host.closeRequested = true;
        }
        break;
    case KeyPress: {
        if (!host.own) {
            break;
        }
        XKeyEvent key = event.xkey;
        const KeySym symbol = XLookupKeysym(&key, 0);
        const bool isEnter = symbol == XK_Return || symbol == XK_KP_Enter;
        const bool closes = symbol == XK_q || symbol == XK_Escape;
        if (saverKeyPressed(host.run, isEnter, closes)) {
            host.closeRequested = true;
        }
        break;
    }
    case ButtonPress:
    case ButtonRelease:
        pressButton(host, event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify:
        movePointer(host.drag, host.run, event.xmotion.x_root, event.xmotion.y_root);
        break;
    default:
        break;
    }
}
