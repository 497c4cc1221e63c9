// The refresh of the display the window is on, from RandR: the mode of the CRTC that holds the
// window's centre (else the first that shows anything). 0 where the server has no RandR 1.2 or
// its modes say nothing (Xvfb's), so that the pace takes 60 Hz.
#include <X11/extensions/Xrandr.h>

#include "hosts/common/display_refresh.h"
#include "hosts/x11/x11_host.h"

namespace {

std::uint64_t modeMillihertz(const XRRScreenResources& resources, RRMode id) {
    for (int i = 0; i < resources.nmode; ++i) {
        const XRRModeInfo& mode = resources.modes[i];
        if (mode.id == id) {
            return modeRefreshMillihertz(mode.dotClock, mode.hTotal, mode.vTotal,
                                         (mode.modeFlags & RR_Interlace) != 0,
                                         (mode.modeFlags & RR_DoubleScan) != 0);
        }
    }
    return 0;
}

} // namespace

std::uint64_t windowRefreshMillihertz(X11Host& host) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(host.display, &event, &error) ||
        !XRRQueryVersion(host.display, &major, &minor) || (major == 1 && minor < 2)) {
        return 0;
    }
    const Window root = DefaultRootWindow(host.display);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(host.display, host.window, root, host.screen.width / 2,
                          host.screen.height / 2, &x, &y, &child);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(host.display, root);
    if (resources == nullptr) {
        return 0;
    }
    std::uint64_t found = 0;
    std::uint64_t first = 0;
    for (int i = 0; i < resources->ncrtc && found == 0; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(host.display, resources, resources->crtcs[i]);
        if (crtc == nullptr) {
            continue;
        }
        if (crtc->mode != None) {
            const std::uint64_t millihertz = modeMillihertz(*resources, crtc->mode);
            if (first == 0) {
                first = millihertz;
            }
            if (x >= crtc->x && y >= crtc->y && x < crtc->x + static_cast<int>(crtc->width) &&
                y < crtc->y + static_cast<int>(crtc->height)) {
                found = millihertz;
            }
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return found != 0 ? found : first;
}
