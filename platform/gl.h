// The portable code's one way to the GL and GLU headers; the build picks the
// system's variant of gl_headers.h.
#pragma once
#include "gl_headers.h"
