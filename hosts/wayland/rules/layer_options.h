// The Wayland host's command line: the hack's own parser and messages, less what names an X
// window or an X display.
#pragma once
#include <string>
#include <vector>

#include "hosts/common/hack_options.h"

// arguments: what follows the program name. --root and --window-id are refused: there is no
// window to name here.
ParsedHackOptions parseLayerOptions(const std::vector<std::string>& arguments);

// The usage text for --help.
const char* layerUsage();
