// The real calls behind bench/native/undone_frame.cpp's wrappers in gyrolith_changes.scr, whose
// core reaches the wrappers through bench/win32/gl_redirect.h.
#include "gl.h"

extern "C" {
void __real_glEnable(GLenum cap) {
    glEnable(cap);
}
void __real_glDisable(GLenum cap) {
    glDisable(cap);
}
void __real_glEnableClientState(GLenum array) {
    glEnableClientState(array);
}
void __real_glDisableClientState(GLenum array) {
    glDisableClientState(array);
}
void __real_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    glVertexPointer(size, type, stride, pointer);
}
void __real_glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    glNormalPointer(type, stride, pointer);
}
void __real_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    glTexCoordPointer(size, type, stride, pointer);
}
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    glDrawArrays(mode, first, count);
}
}
