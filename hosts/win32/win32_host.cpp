#include "hosts/win32/win32_host.h"

Win32Host win32Host;
