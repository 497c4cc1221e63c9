#include "hosts/wayland/rules/layer_options.h"

ParsedHackOptions parseLayerOptions(const std::vector<std::string>& arguments) {
    ParsedHackOptions parsed = parseHackOptions(arguments);
    if (parsed.ok && (parsed.options.root || parsed.options.hasWindowId)) {
        parsed.ok = false;
        parsed.error = "--root and --window-id name X windows; on Wayland every output gets a "
                       "surface of its own (try --help)";
    } else if (parsed.ok && parsed.options.hasDisplay) {
        parsed.ok = false;
        parsed.error = "--display names an X display; gyrolith-wayland draws on the Wayland "
                       "display that $WAYLAND_DISPLAY names (try --help)";
    }
    return parsed;
}

const char* layerUsage() {
    return "usage: gyrolith-wayland [--detail low|middle|high] [--delay MICROSECONDS]\n"
           "                        [--fps|--no-fps] [--help] [--version]\n"
           "  covers every output with the scene until a key, a button, the wheel or a\n"
           "  pointer motion ends it; an idle daemon starts it, for example\n"
           "  swayidle -w timeout 300 gyrolith-wayland\n"
           "  --detail        tessellation of the instrument (default high)\n"
           "  --delay         least time from one frame to the next (default 16667);\n"
           "                  the scene keeps its pace whatever the frame rate\n"
           "  options take one dash or two, and a value after a blank or '='\n"
           "  --fps           show the frame rate in a corner (--no-fps: not, the default)\n"
           "  --help          this text; --version: the program's version\n"
           "  the Wayland display is $WAYLAND_DISPLAY's (wayland-0 unless set)\n";
}
