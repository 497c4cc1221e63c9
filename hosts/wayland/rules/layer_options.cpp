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
    "  that $WAYLAND_DISPLAY names (wayland-0 unless set); with --lock-after it is\n"
    "  also the lock: 'gyrolith-wayland -f --lock-after 300' in place of the first two\n"
    "  timeouts, and before-sleep 'gyrolith-wayland -f --lock'\n";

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
Program layerProgram(LayerChoices& choices) {
    const auto background = [&choices](const std::string&, std::string&) {
        choices.daemonize = true;
        return true;
    };
    const auto lockAfter = [&choices](const std::string& value, std::string& error) {
        std::uint64_t seconds = 0;
        if (!parseUnsigned(value, 0, 10, maxLockAfterSeconds, seconds)) {
            error = "--lock-after takes seconds from 0 to 86400, not " + quoted(value);
            return false;
        }
        choices.lock = true;
        choices.lockAfterSeconds = static_cast<std::uint32_t>(seconds);
        return true;
    };
    const auto lockNow = [&choices](const std::string&, std::string&) {
        choices.lock = true;
        choices.lockAfterSeconds = 0;
        return true;
    };
    return Program{"gyrolith-wayland",
                   layerAbout,
                   {{"daemonize", nullptr,
                     "(or -f) return once every output is covered, the saver\n"
                     "running on in the background until input ends it\n"
                     "(with --lock: once the session is locked)",
                     background},
                    {"lock-after", "SECONDS",
                     "input within SECONDS of the start ends the saver; then\n"
                     "it locks the session (ext-session-lock-v1) and goes on\n"
                     "showing the scene, and input asks for the user's password,\n"
                     "which alone ends it; refused where the compositor cannot lock",
                     lockAfter},
                    {"lock", nullptr, "lock at once (--lock-after 0)", lockNow},
                    {"f", nullptr, nullptr, background},
                    {"root", nullptr, nullptr, refuseXWindow},
                    {"window-id", "ID", nullptr, refuseXWindow},
                    {"display", "NAME", nullptr, refuseXDisplay}}};
}

} // namespace

ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments, LayerChoices& choices) {
    choices = LayerChoices{};
    return parseProgramOptions(layerProgram(choices), arguments);
}

ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments) {
    LayerChoices choices;
    return parseLayerOptions(arguments, choices);
}

std::string layerUsage() {
    LayerChoices choices;
    return programUsage(layerProgram(choices));
}
