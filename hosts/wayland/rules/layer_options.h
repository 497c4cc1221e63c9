// The Wayland host's command line: the hack's own parser and messages, less what names an X
// window.
#pragma once
#include <string>
#include <vector>

#include "hosts/common/hack_options.h"

struct ParsedLayerOptions : ParsedHackOptions {
    // -f, --daemonize: the program returns once every output is covered, and the saver runs on
    // in the background, as lockers do, so that an idle daemon that waits for its commands
    // goes on to its next timeouts.
    bool daemonize = false;
};

// arguments: what follows the program name. --root and --window-id are refused: there is no
// window to name here.
ParsedLayerOptions parseLayerOptions(const std::vector<std::string>& arguments);

// The usage text for --help.
const char* layerUsage();
