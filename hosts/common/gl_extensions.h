// Whether a driver's extension list names an extension.
#pragma once

// `list` is a blank-separated extension string as GL and WGL give it, or null. Only a whole
// name counts: "WGL_EXT_swap_control_tear" does not name "WGL_EXT_swap_control".
bool namesExtension(const char* list, const char* name);
