// Forced into the core's sources (-include) for gyrolith_changes.scr alone: the core's calls of
// these GL functions go to bench/native/undone_frame.cpp's wrappers, as -Wl,--wrap sends them
// natively. Under MinGW the core calls GL through opengl32's import pointers, which the linker
// cannot wrap. bench/win32/gl_real.cpp gives the wrappers the real calls.
#pragma once
#include <windows.h>
#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif
void __wrap_glEnable(GLenum cap);
void __wrap_glDisable(GLenum cap);
void __wrap_glEnableClientState(GLenum array);
void __wrap_glDisableClientState(GLenum array);
void __wrap_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void __wrap_glNormalPointer(GLenum type, GLsizei stride, const void* pointer);
void __wrap_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count);
#ifdef __cplusplus
}
#endif

// <GL/gl.h> is in already, so its guard keeps these names out of its declarations.
#define glEnable __wrap_glEnable
#define glDisable __wrap_glDisable
#define glEnableClientState __wrap_glEnableClientState
#define glDisableClientState __wrap_glDisableClientState
#define glVertexPointer __wrap_glVertexPointer
#define glNormalPointer __wrap_glNormalPointer
#define glTexCoordPointer __wrap_glTexCoordPointer
#define glDrawArrays __wrap_glDrawArrays
