// The GL, GLU and GLUT headers for systems with a plain OpenGL library.
#pragma once
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/freeglut_std.h>
