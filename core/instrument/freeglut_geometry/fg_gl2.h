/* freeglut's OpenGL 2.0 path is never taken here (no vertex attributes are set), so its
 * entry points stay null. */
#ifndef GYROLITH_FG_GL2_H
#define GYROLITH_FG_GL2_H

#define FGH_ARRAY_BUFFER 0x8892
#define FGH_STATIC_DRAW 0x88E4
#define FGH_ELEMENT_ARRAY_BUFFER 0x8893

typedef int fghGLsizeiptr;
static void (*const fghGenBuffers)(GLsizei, GLuint*) = NULL;
static void (*const fghDeleteBuffers)(GLsizei, const GLuint*) = NULL;
static void (*const fghBindBuffer)(GLenum, GLuint) = NULL;
static void (*const fghBufferData)(GLenum, fghGLsizeiptr, const GLvoid*, GLenum) = NULL;
static void (*const fghEnableVertexAttribArray)(GLuint) = NULL;
static void (*const fghDisableVertexAttribArray)(GLuint) = NULL;
static void (*const fghVertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei,
                                            const GLvoid*) = NULL;

#endif
