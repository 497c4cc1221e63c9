// The GL, GLU and GLUT headers for Windows: <GL/gl.h> needs <windows.h> first.
#pragma once
#include <windows.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/freeglut_std.h>
