/*
 * Holds the process-wide run mode, which stays None until assigned.
 */
#include "run_mode.h"

RunMode runMode = RunMode::None;
