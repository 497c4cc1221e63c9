#include "hosts/wayland/rules/layer_options.h"

namespace {

const char* const layerAbout =
    "  covers every output with the scene until a key, a button, the wheel, a pointer\n"
    "  motion or a touch ends it; an idle daemon starts it, with a lock and the\n"
    "  outputs' power-off on their own timeouts, for example\n"
    "    swayidle -w timeout 300 'gyrolith-wayland -f' \\\n"
    "      timeout 600 'swaylock -f' \\\n"
    "      timeout 900 'swaymsg \"output * power off\"' \\\n"
    "        resume 'swaymsg \"output * power on\"' \\\n"
    "      before-sleep 'swaylock -f'\n"
    "  (hypridle, river, KDE Plasma: see the manual page), on the Wayland display\n"
    "  that $WAYLAND_DISPLAY names (wayland-0 unless set)\n";

bool refuseXWindow(const std::string&, std::string& error) {
    error = "--root and --window-id name X windows; on Wayland every output gets a surface of "
            "its own (try --help)";
    return false;
}

bool refuseXDisplay(const std::string&, std::string& error) {
    error = "--display names an X display; gyrolith-wayland draws on the Wayland display that "
            "$WAYLAND_DISPLAY names (try --help)";
    return false;
}

// The X hack's window and display options are known here only to be refused: none is in --help.
Program layerProgram(bool& daemonize) {
    const auto background = [&daemonize](const std::string&, std::string&) {
        daemonize = true;
        return true;
    };
    return Program{"gyrolith-wayland",
                   layerAbout,
                   {{"daemonize", nullptr,
                     "(or -f) return once every output is covered, the saver\n"
                     "running on in the background until input ends it",
                     background},
                    {"f", nullptr, nullptr, background},
                    {"root", nullptr, nullptr, refuseXWindow},
                    {"window-id", "ID", nullptr, refuseXWindow},
                    {"display", "NAME", nullptr, refuseXDisplay}}};
}

} // namespace

ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments, bool& daemonize) {
    daemonize = false;
    return parseProgramOptions(layerProgram(daemonize), arguments);
}

ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments) {
    bool daemonize = false;
    return parseLayerOptions(arguments, daemonize);
}

std::string layerUsage() {
    bool daemonize = false;
    return programUsage(layerProgram(daemonize));
}
