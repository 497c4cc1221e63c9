// The Wayland program's command line: the options every Linux program takes, its own (the
// background start and the lock), and what names an X window or display refused with a word on
// why.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/program_options.h"

// The longest --lock-after: a day.
constexpr std::uint32_t maxLockAfterSeconds = 86400;

struct LayerChoices {
    // -f (--daemonize): the program returns once every output is covered (with --lock: once the
    // session is locked), and the saver runs on in the background, as lockers do, so that an
    // idle daemon that waits for its commands goes on to its next timeouts.
    bool daemonize = false;
    // --lock-after SECONDS (--lock: 0): input within that time of the start ends the saver;
    // then the session is locked, and only the user's password ends it.
    bool lock = false;
    std::uint32_t lockAfterSeconds = 0;
};

// arguments: what follows the program name.
ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments, LayerChoices& choices);
ParsedOptions parseLayerOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string layerUsage();
