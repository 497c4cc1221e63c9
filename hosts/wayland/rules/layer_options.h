// The Wayland program's command line: the options every Linux program takes; what names an X
// window or display is refused with a word on why.
#pragma once
#include <string>
#include <vector>

#include "hosts/common/program_options.h"

// arguments: what follows the program name. `daemonize` is set by -f (--daemonize): the
// program returns once every output is covered, and the saver runs on in the background, as
// lockers do, so that an idle daemon that waits for its commands goes on to its next timeouts.
ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments, bool& daemonize);
ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string layerUsage();
