#include "hosts/wayland/rules/layer_options.h"

ParsedHackOptions parseLayerOptions(const std::vector<std::string>& arguments) {
    ParsedHackOptions parsed = parseHackOptions(arguments);
    if (parsed.ok && (parsed.options.root || parsed.options.hasWindowId)) {
        parsed.ok = false;
        parsed.error = "--root and --window-id name X windows; on Wayland every output gets a "
                       "surface of its own (try --help)";
    }
    return parsed;
}

const char* layerUsage() {
    return "usage: gyrolith-wayland [--detail low|middle|high] [--delay MICROSECONDS] [--fps]\n"
           "  covers every output with the scene until a key, a button, the wheel or a\n"
           "  pointer motion ends it; an idle daemon starts it, for example\n"
           "  swayidle -w timeout 300 gyrolith-wayland\n"
           "  --detail        tessellation of the instrument (default high)\n"
           "  --delay         least time from one frame to the next (default 16667);\n"
           "                  the scene keeps its pace whatever the frame rate\n"
           "  --fps           show the frame rate in a corner\n";
}
