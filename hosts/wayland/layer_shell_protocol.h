// The layer-shell client code that wayland-scanner makes, for C++: the protocol names one
// argument `namespace`, a C++ keyword.
#pragma once

#define namespace layer_namespace
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace
