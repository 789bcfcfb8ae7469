#pragma once

#include "sim/ClientLayout.h"

struct xkb_keymap;
struct xkb_compose_table;

namespace tw::sim {

// The compiled XKB keymaps of the client layouts and the compose table their dead keys go through, made
// on first use and kept for the life of the process (they never change, and compiling them is what costs).
// Null when the system's keyboard data (xkb-data) or its compose table (libx11-data) cannot be read.
// Threads: safe from any thread; the objects returned are only read.
xkb_keymap* layoutKeymap(ClientLayout layout);
xkb_compose_table* layoutComposeTable();

}  // namespace tw::sim
