// The GL and GLU headers for Windows: <GL/gl.h> needs <windows.h> first.
#pragma once
#include <windows.h>
#include <GL/gl.h>
#include <GL/glu.h>
