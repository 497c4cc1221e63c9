// The connection to the compositor: its globals (compositor, layer-shell, seat, outputs as they
// come and go), reading and dispatching its events, and its loss. Failures are a line on stderr.
#pragma once
#include <cstdint>

#include "hosts/wayland/wayland_host.h"

// Connects and learns the globals. False, having said why, without a compositor or without
// layer-shell.
bool openConnection(WaylandHost& host);

// Reads what the compositor sent, waiting at most `microseconds` for it (or for an end signal),
// and dispatches it. False once the connection is lost, having said so.
bool takeWaylandEvents(WaylandHost& host, std::uint64_t microseconds);

// A roundtrip that waits at most `microseconds` for the answer; false, having said why, when
// none came, the connection was lost or an end signal came.
bool roundtripWithin(WaylandHost& host, std::uint64_t microseconds);

// Sends what is queued. False once the connection is lost, having said so.
bool flushConnection(WaylandHost& host);

// Every screen, the input, EGL and the connection, in that order.
void closeConnection(WaylandHost& host);
