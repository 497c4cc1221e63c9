#include "hosts/wayland/rules/layer_options.h"

namespace {

const char* const layerAbout =
    "  covers every output with the scene until a key, a button, the wheel or a\n"
    "  pointer motion ends it; an idle daemon starts it, for example\n"
    "  swayidle -w timeout 300 gyrolith-wayland\n"
    "  on the Wayland display that $WAYLAND_DISPLAY names (wayland-0 unless set)\n";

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
const Program layerProgram{"gyrolith-wayland",
                           layerAbout,
                           {{"root", nullptr, nullptr, refuseXWindow},
                            {"window-id", "ID", nullptr, refuseXWindow},
                            {"display", "NAME", nullptr, refuseXDisplay}}};

} // namespace

ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments) {
    return parseProgramOptions(layerProgram, arguments);
}

std::string layerUsage() {
    return programUsage(layerProgram);
}
