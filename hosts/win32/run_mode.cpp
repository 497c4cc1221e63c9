#include "hosts/win32/run_mode.h"

RunMode runMode = RunMode::None;
