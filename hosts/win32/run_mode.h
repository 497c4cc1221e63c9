// What the command line asked the program to do.
#pragma once
#include <cstdint>

enum class RunMode { None, Configure, ChangePassword, Preview, Saver };

// Set once from the command line; read by the window set-up and the window procedure.
extern RunMode runMode;
