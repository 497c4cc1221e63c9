// The Wayland program's command line: the options every Linux program takes; what names an X
// window or display is refused with a word on why.
#pragma once
#include <string>
#include <vector>

#include "hosts/common/program_options.h"

// arguments: what follows the program name.
ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string layerUsage();
