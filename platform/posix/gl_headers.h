// The GL and GLU headers for systems with a plain OpenGL library.
#pragma once
#include <GL/gl.h>
#include <GL/glu.h>
