#include "hosts/wayland/rules/layer_options.h"

ParsedLayerOptions parseLayerOptions(const std::vector<std::string>& arguments) {
    std::vector<std::string> rest;
    bool daemonize = false;
    for (const std::string& argument : arguments) {
        if (argument == "-f" || argument == "--daemonize" || argument == "-daemonize") {
            daemonize = true;
        } else {
            rest.push_back(argument);
        }
    }
    ParsedLayerOptions parsed;
    static_cast<ParsedHackOptions&>(parsed) = parseHackOptions(rest);
    parsed.daemonize = daemonize;
    if (parsed.ok && (parsed.options.root || parsed.options.hasWindowId)) {
        parsed.ok = false;
        parsed.error = "--root and --window-id name X windows; on Wayland every output gets a "
                       "surface of its own (try --help)";
    }
    return parsed;
}

const char* layerUsage() {
    return "usage: gyrolith-wayland [-f] [--detail low|middle|high] [--delay MICROSECONDS] "
           "[--fps]\n"
           "  covers every output with the scene until a key, a button, the wheel, a pointer\n"
           "  motion or a touch ends it; an idle daemon starts it, with a lock and the\n"
           "  outputs' power-off on their own timeouts, for example\n"
           "    swayidle -w timeout 300 'gyrolith-wayland -f' \\\n"
           "      timeout 600 'swaylock -f' \\\n"
           "      timeout 900 'swaymsg \"output * power off\"' \\\n"
           "        resume 'swaymsg \"output * power on\"' \\\n"
           "      before-sleep 'swaylock -f'\n"
           "  (hypridle, river, KDE Plasma: see the manual page)\n"
           "  -f, --daemonize return once every output is covered; the saver runs on in\n"
           "                  the background until input ends it\n"
           "  --detail        tessellation of the instrument (default high)\n"
           "  --delay         least time from one frame to the next (default 16667);\n"
           "                  the scene keeps its pace whatever the frame rate\n"
           "  --fps           show the frame rate in a corner\n";
}
