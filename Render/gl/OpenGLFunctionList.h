#pragma once

// clang-format off
// X-macro lists of the GL ES 3.0 entry points the engine knows, one row per function:
// X(kind, return type, name, (parameters), (arguments), result of the empty stand-in).
// kind F: forwarded generically to the current context; C: forwarded by hand; E: no forwarding member.

// The members of the function table.
#define NQ_GL_SUITE_FUNCTIONS(X) \
    X(F, void, glEnable, (GLenum cap), (cap), 0) \
    X(F, void, glDisable, (GLenum cap), (cap), 0) \
    X(F, GLboolean, glIsEnabled, (GLenum cap), (cap), 0) \
    X(F, void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor), 0) \
    X(F, void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha), (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha), 0) \
    X(F, void, glBlendEquation, (GLenum mode), (mode), 0) \
    X(F, void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha), 0) \
    X(F, void, glBlendColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), 0) \
    X(F, void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha), 0) \
    X(F, void, glCullFace, (GLenum mode), (mode), 0) \
    X(F, void, glFrontFace, (GLenum mode), (mode), 0) \
    X(F, void, glDepthFunc, (GLenum func), (func), 0) \
    X(F, void, glDepthMask, (GLboolean flag), (flag), 0) \
    X(F, void, glDepthRangef, (GLfloat n, GLfloat f), (n, f), 0) \
    X(F, void, glClearDepthf, (GLfloat d), (d), 0) \
    X(F, void, glLineWidth, (GLfloat width), (width), 0) \
    X(F, void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units), 0) \
    X(F, void, glSampleCoverage, (GLfloat value, GLboolean invert), (value, invert), 0) \
    X(F, void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), 0) \
    X(F, void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), 0) \
    X(F, void, glHint, (GLenum target, GLenum mode), (target, mode), 0) \
    X(F, void, glPixelStorei, (GLenum pname, GLint param), (pname, param), 0) \
    X(F, void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask), 0) \
    X(F, void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask), 0) \
    X(F, void, glStencilMask, (GLuint mask), (mask), 0) \
    X(F, void, glStencilMaskSeparate, (GLenum face, GLuint mask), (face, mask), 0) \
    X(F, void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass), 0) \
    X(F, void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass), (face, sfail, dpfail, dppass), 0) \
    X(F, void, glClear, (GLbitfield mask), (mask), 0) \
    X(F, void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), 0) \
    X(F, void, glClearStencil, (GLint s), (s), 0) \
    X(F, void, glFinish, (), (), 0) \
    X(F, void, glFlush, (), (), 0) \
    X(F, GLenum, glGetError, (), (), 0) \
    X(F, void, glGetBooleanv, (GLenum pname, GLboolean *data), (pname, data), 0) \
    X(F, void, glGetFloatv, (GLenum pname, GLfloat *data), (pname, data), 0) \
    X(F, void, glGetIntegerv, (GLenum pname, GLint *data), (pname, data), 0) \
    X(F, const GLubyte *, glGetString, (GLenum name), (name), 0) \
    X(F, void, glActiveTexture, (GLenum texture), (texture), 0) \
    X(F, void, glBindTexture, (GLenum target, GLuint texture), (target, texture), 0) \
    X(F, void, glGenTextures, (GLsizei n, GLuint *textures), (n, textures), 0) \
    X(F, void, glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures), 0) \
    X(F, GLboolean, glIsTexture, (GLuint texture), (texture), 0) \
    X(F, void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels), (target, level, internalformat, width, height, border, format, type, pixels), 0) \
    X(F, void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void *pixels), (target, level, xoffset, yoffset, width, height, format, type, pixels), 0) \
    X(F, void, glTexImage3D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void *pixels), (target, level, internalformat, width, height, depth, border, format, type, pixels), 0) \
    X(F, void, glTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const void *pixels), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels), 0) \
    X(F, void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, height, border, imageSize, data), 0) \
    X(F, void, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const void *data), (target, level, xoffset, yoffset, width, height, format, imageSize, data), 0) \
    X(F, void, glCopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border), (target, level, internalformat, x, y, width, height, border), 0) \
    X(F, void, glCopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, x, y, width, height), 0) \
    X(F, void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param), 0) \
    X(F, void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat *params), (target, pname, params), 0) \
    X(F, void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param), 0) \
    X(F, void, glTexParameteriv, (GLenum target, GLenum pname, const GLint *params), (target, pname, params), 0) \
    X(F, void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat *params), (target, pname, params), 0) \
    X(F, void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params), 0) \
    X(F, void, glGenerateMipmap, (GLenum target), (target), 0) \
    X(F, void, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers), 0) \
    X(F, void, glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers), 0) \
    X(F, void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer), 0) \
    X(F, void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage), (target, size, data, usage), 0) \
    X(F, void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void *data), (target, offset, size, data), 0) \
    X(F, GLboolean, glIsBuffer, (GLuint buffer), (buffer), 0) \
    X(F, void, glGetBufferParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params), 0) \
    X(F, void *, glMapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access), (target, offset, length, access), 0) \
    X(F, GLboolean, glUnmapBuffer, (GLenum target), (target), 0) \
    X(F, void, glGenVertexArrays, (GLsizei n, GLuint *arrays), (n, arrays), 0) \
    X(F, void, glBindVertexArray, (GLuint array), (array), 0) \
    X(F, void, glDeleteVertexArrays, (GLsizei n, const GLuint *arrays), (n, arrays), 0) \
    X(F, void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer), (index, size, type, normalized, stride, pointer), 0) \
    X(F, void, glEnableVertexAttribArray, (GLuint index), (index), 0) \
    X(F, void, glDisableVertexAttribArray, (GLuint index), (index), 0) \
    X(F, void, glVertexAttribDivisor, (GLuint index, GLuint divisor), (index, divisor), 0) \
    X(F, void, glVertexAttrib1f, (GLuint index, GLfloat x), (index, x), 0) \
    X(F, void, glVertexAttrib1fv, (GLuint index, const GLfloat *v), (index, v), 0) \
    X(F, void, glVertexAttrib2f, (GLuint index, GLfloat x, GLfloat y), (index, x, y), 0) \
    X(F, void, glVertexAttrib2fv, (GLuint index, const GLfloat *v), (index, v), 0) \
    X(F, void, glVertexAttrib3f, (GLuint index, GLfloat x, GLfloat y, GLfloat z), (index, x, y, z), 0) \
    X(F, void, glVertexAttrib3fv, (GLuint index, const GLfloat *v), (index, v), 0) \
    X(F, void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w), 0) \
    X(F, void, glVertexAttrib4fv, (GLuint index, const GLfloat *v), (index, v), 0) \
    X(F, void, glGetVertexAttribfv, (GLuint index, GLenum pname, GLfloat *params), (index, pname, params), 0) \
    X(F, void, glGetVertexAttribiv, (GLuint index, GLenum pname, GLint *params), (index, pname, params), 0) \
    X(F, void, glGetVertexAttribPointerv, (GLuint index, GLenum pname, void **pointer), (index, pname, pointer), 0) \
    X(F, void, glGenFramebuffers, (GLsizei n, GLuint *framebuffers), (n, framebuffers), 0) \
    X(F, void, glDeleteFramebuffers, (GLsizei n, const GLuint *framebuffers), (n, framebuffers), 0) \
    X(C, void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer), 0) \
    X(F, GLboolean, glIsFramebuffer, (GLuint framebuffer), (framebuffer), 0) \
    X(F, GLenum, glCheckFramebufferStatus, (GLenum target), (target), GL_FRAMEBUFFER_COMPLETE) \
    X(F, void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level), 0) \
    X(F, void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer), 0) \
    X(F, void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint *params), (target, attachment, pname, params), 0) \
    X(F, void, glDrawBuffers, (GLsizei n, const GLenum *bufs), (n, bufs), 0) \
    X(F, void, glGenRenderbuffers, (GLsizei n, GLuint *renderbuffers), (n, renderbuffers), 0) \
    X(F, void, glDeleteRenderbuffers, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers), 0) \
    X(F, void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer), 0) \
    X(F, GLboolean, glIsRenderbuffer, (GLuint renderbuffer), (renderbuffer), 0) \
    X(F, void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height), 0) \
    X(F, void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint *params), (target, pname, params), 0) \
    X(F, GLuint, glCreateShader, (GLenum type), (type), 0) \
    X(F, void, glDeleteShader, (GLuint shader), (shader), 0) \
    X(F, GLboolean, glIsShader, (GLuint shader), (shader), 0) \
    X(F, void, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length), (shader, count, string, length), 0) \
    X(F, void, glCompileShader, (GLuint shader), (shader), 0) \
    X(F, void, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params), 0) \
    X(F, void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (shader, bufSize, length, infoLog), 0) \
    X(F, void, glGetShaderSource, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *source), (shader, bufSize, length, source), 0) \
    X(F, void, glGetShaderPrecisionFormat, (GLenum shadertype, GLenum precisiontype, GLint *range, GLint *precision), (shadertype, precisiontype, range, precision), 0) \
    X(F, void, glShaderBinary, (GLsizei count, const GLuint *shaders, GLenum binaryFormat, const void *binary, GLsizei length), (count, shaders, binaryFormat, binary, length), 0) \
    X(F, void, glReleaseShaderCompiler, (), (), 0) \
    X(F, GLuint, glCreateProgram, (), (), 0) \
    X(F, void, glDeleteProgram, (GLuint program), (program), 0) \
    X(F, GLboolean, glIsProgram, (GLuint program), (program), 0) \
    X(F, void, glAttachShader, (GLuint program, GLuint shader), (program, shader), 0) \
    X(F, void, glDetachShader, (GLuint program, GLuint shader), (program, shader), 0) \
    X(F, void, glGetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei *count, GLuint *shaders), (program, maxCount, count, shaders), 0) \
    X(F, void, glLinkProgram, (GLuint program), (program), 0) \
    X(F, void, glValidateProgram, (GLuint program), (program), 0) \
    X(F, void, glUseProgram, (GLuint program), (program), 0) \
    X(F, void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params), (program, pname, params), 0) \
    X(F, void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (program, bufSize, length, infoLog), 0) \
    X(F, void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar *name), (program, index, name), 0) \
    X(F, GLint, glGetAttribLocation, (GLuint program, const GLchar *name), (program, name), 0) \
    X(F, void, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name), 0) \
    X(F, void, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLint *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name), 0) \
    X(F, GLint, glGetUniformLocation, (GLuint program, const GLchar *name), (program, name), 0) \
    X(F, void, glUniform1f, (GLint location, GLfloat v0), (location, v0), 0) \
    X(F, void, glUniform1fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value), 0) \
    X(F, void, glUniform1i, (GLint location, GLint v0), (location, v0), 0) \
    X(F, void, glUniform1iv, (GLint location, GLsizei count, const GLint *value), (location, count, value), 0) \
    X(F, void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1), 0) \
    X(F, void, glUniform2fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value), 0) \
    X(F, void, glUniform2i, (GLint location, GLint v0, GLint v1), (location, v0, v1), 0) \
    X(F, void, glUniform2iv, (GLint location, GLsizei count, const GLint *value), (location, count, value), 0) \
    X(F, void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2), 0) \
    X(F, void, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value), 0) \
    X(F, void, glUniform3i, (GLint location, GLint v0, GLint v1, GLint v2), (location, v0, v1, v2), 0) \
    X(F, void, glUniform3iv, (GLint location, GLsizei count, const GLint *value), (location, count, value), 0) \
    X(F, void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3), 0) \
    X(F, void, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value), 0) \
    X(F, void, glUniform4i, (GLint location, GLint v0, GLint v1, GLint v2, GLint v3), (location, v0, v1, v2, v3), 0) \
    X(F, void, glUniform4iv, (GLint location, GLsizei count, const GLint *value), (location, count, value), 0) \
    X(F, void, glUniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(F, void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(F, void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(F, void, glGetUniformfv, (GLuint program, GLint location, GLfloat *params), (program, location, params), 0) \
    X(F, void, glGetUniformiv, (GLuint program, GLint location, GLint *params), (program, location, params), 0) \
    X(F, void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count), 0) \
    X(F, void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void *indices), (mode, count, type, indices), 0) \
    X(F, void, glDrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instancecount), (mode, first, count, instancecount), 0) \
    X(F, void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void *pixels), (x, y, width, height, format, type, pixels), 0) \
    X(F, void, glGenQueries, (GLsizei n, GLuint *ids), (n, ids), 0) \
    X(F, void, glDeleteQueries, (GLsizei n, const GLuint *ids), (n, ids), 0) \
    X(F, GLboolean, glIsQuery, (GLuint id), (id), 0) \
    X(F, void, glBeginQuery, (GLenum target, GLuint id), (target, id), 0) \
    X(F, void, glEndQuery, (GLenum target), (target), 0) \
    X(F, void, glGetQueryiv, (GLenum target, GLenum pname, GLint *params), (target, pname, params), 0) \
    X(F, void, glGetQueryObjectuiv, (GLuint id, GLenum pname, GLuint *params), (id, pname, params), 0)

// GL ES 3.0 entry points the table does not carry; only the empty stand-in has them.
#define NQ_GL_EXTRA_FUNCTIONS(X) \
    X(E, void, glBeginTransformFeedback, (GLenum primitiveMode), (primitiveMode), 0) \
    X(E, void, glBindBufferBase, (GLenum target, GLuint index, GLuint buffer), (target, index, buffer), 0) \
    X(E, void, glBindBufferRange, (GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size), (target, index, buffer, offset, size), 0) \
    X(E, void, glBindSampler, (GLuint unit, GLuint sampler), (unit, sampler), 0) \
    X(E, void, glBindTransformFeedback, (GLenum target, GLuint id), (target, id), 0) \
    X(E, void, glBlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter), (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter), 0) \
    X(E, void, glClearBufferfi, (GLenum buffer, GLint drawbuffer, GLfloat depth, GLint stencil), (buffer, drawbuffer, depth, stencil), 0) \
    X(E, void, glClearBufferfv, (GLenum buffer, GLint drawbuffer, const GLfloat *value), (buffer, drawbuffer, value), 0) \
    X(E, void, glClearBufferiv, (GLenum buffer, GLint drawbuffer, const GLint *value), (buffer, drawbuffer, value), 0) \
    X(E, void, glClearBufferuiv, (GLenum buffer, GLint drawbuffer, const GLuint *value), (buffer, drawbuffer, value), 0) \
    X(E, GLenum, glClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout), (sync, flags, timeout), GL_WAIT_FAILED) \
    X(E, void, glCompressedTexImage3D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const void *data), (target, level, internalformat, width, height, depth, border, imageSize, data), 0) \
    X(E, void, glCompressedTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const void *data), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data), 0) \
    X(E, void, glCopyBufferSubData, (GLenum readTarget, GLenum writeTarget, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size), (readTarget, writeTarget, readOffset, writeOffset, size), 0) \
    X(E, void, glCopyTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, zoffset, x, y, width, height), 0) \
    X(E, void, glDeleteSamplers, (GLsizei count, const GLuint *samplers), (count, samplers), 0) \
    X(E, void, glDeleteSync, (GLsync sync), (sync), 0) \
    X(E, void, glDeleteTransformFeedbacks, (GLsizei n, const GLuint *ids), (n, ids), 0) \
    X(E, void, glDrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void *indices, GLsizei instancecount), (mode, count, type, indices, instancecount), 0) \
    X(E, void, glDrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void *indices), (mode, start, end, count, type, indices), 0) \
    X(E, void, glEndTransformFeedback, (), (), 0) \
    X(E, GLsync, glFenceSync, (GLenum condition, GLbitfield flags), (condition, flags), 0) \
    X(E, void, glFlushMappedBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length), (target, offset, length), 0) \
    X(E, void, glFramebufferTextureLayer, (GLenum target, GLenum attachment, GLuint texture, GLint level, GLint layer), (target, attachment, texture, level, layer), 0) \
    X(E, void, glGenSamplers, (GLsizei count, GLuint *samplers), (count, samplers), 0) \
    X(E, void, glGenTransformFeedbacks, (GLsizei n, GLuint *ids), (n, ids), 0) \
    X(E, void, glGetActiveUniformBlockName, (GLuint program, GLuint uniformBlockIndex, GLsizei bufSize, GLsizei *length, GLchar *uniformBlockName), (program, uniformBlockIndex, bufSize, length, uniformBlockName), 0) \
    X(E, void, glGetActiveUniformBlockiv, (GLuint program, GLuint uniformBlockIndex, GLenum pname, GLint *params), (program, uniformBlockIndex, pname, params), 0) \
    X(E, void, glGetActiveUniformsiv, (GLuint program, GLsizei uniformCount, const GLuint *uniformIndices, GLenum pname, GLint *params), (program, uniformCount, uniformIndices, pname, params), 0) \
    X(E, void, glGetBufferParameteri64v, (GLenum target, GLenum pname, GLint64 *params), (target, pname, params), 0) \
    X(E, void, glGetBufferPointerv, (GLenum target, GLenum pname, void **params), (target, pname, params), 0) \
    X(E, GLint, glGetFragDataLocation, (GLuint program, const GLchar *name), (program, name), 0) \
    X(E, void, glGetInteger64i_v, (GLenum target, GLuint index, GLint64 *data), (target, index, data), 0) \
    X(E, void, glGetInteger64v, (GLenum pname, GLint64 *data), (pname, data), 0) \
    X(E, void, glGetIntegeri_v, (GLenum target, GLuint index, GLint *data), (target, index, data), 0) \
    X(E, void, glGetInternalformativ, (GLenum target, GLenum internalformat, GLenum pname, GLsizei count, GLint *params), (target, internalformat, pname, count, params), 0) \
    X(E, void, glGetProgramBinary, (GLuint program, GLsizei bufSize, GLsizei *length, GLenum *binaryFormat, void *binary), (program, bufSize, length, binaryFormat, binary), 0) \
    X(E, void, glGetSamplerParameterfv, (GLuint sampler, GLenum pname, GLfloat *params), (sampler, pname, params), 0) \
    X(E, void, glGetSamplerParameteriv, (GLuint sampler, GLenum pname, GLint *params), (sampler, pname, params), 0) \
    X(E, const GLubyte *, glGetStringi, (GLenum name, GLuint index), (name, index), 0) \
    X(E, void, glGetSynciv, (GLsync sync, GLenum pname, GLsizei count, GLsizei *length, GLint *values), (sync, pname, count, length, values), 0) \
    X(E, void, glGetTransformFeedbackVarying, (GLuint program, GLuint index, GLsizei bufSize, GLsizei *length, GLsizei *size, GLenum *type, GLchar *name), (program, index, bufSize, length, size, type, name), 0) \
    X(E, GLuint, glGetUniformBlockIndex, (GLuint program, const GLchar *uniformBlockName), (program, uniformBlockName), 0) \
    X(E, void, glGetUniformIndices, (GLuint program, GLsizei uniformCount, const GLchar *const*uniformNames, GLuint *uniformIndices), (program, uniformCount, uniformNames, uniformIndices), 0) \
    X(E, void, glGetUniformuiv, (GLuint program, GLint location, GLuint *params), (program, location, params), 0) \
    X(E, void, glGetVertexAttribIiv, (GLuint index, GLenum pname, GLint *params), (index, pname, params), 0) \
    X(E, void, glGetVertexAttribIuiv, (GLuint index, GLenum pname, GLuint *params), (index, pname, params), 0) \
    X(E, void, glInvalidateFramebuffer, (GLenum target, GLsizei numAttachments, const GLenum *attachments), (target, numAttachments, attachments), 0) \
    X(E, void, glInvalidateSubFramebuffer, (GLenum target, GLsizei numAttachments, const GLenum *attachments, GLint x, GLint y, GLsizei width, GLsizei height), (target, numAttachments, attachments, x, y, width, height), 0) \
    X(E, GLboolean, glIsSampler, (GLuint sampler), (sampler), 0) \
    X(E, GLboolean, glIsSync, (GLsync sync), (sync), 0) \
    X(E, GLboolean, glIsTransformFeedback, (GLuint id), (id), 0) \
    X(E, GLboolean, glIsVertexArray, (GLuint array), (array), 0) \
    X(E, void, glPauseTransformFeedback, (), (), 0) \
    X(E, void, glProgramBinary, (GLuint program, GLenum binaryFormat, const void *binary, GLsizei length), (program, binaryFormat, binary, length), 0) \
    X(E, void, glProgramParameteri, (GLuint program, GLenum pname, GLint value), (program, pname, value), 0) \
    X(E, void, glReadBuffer, (GLenum src), (src), 0) \
    X(E, void, glRenderbufferStorageMultisample, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height), (target, samples, internalformat, width, height), 0) \
    X(E, void, glResumeTransformFeedback, (), (), 0) \
    X(E, void, glSamplerParameterf, (GLuint sampler, GLenum pname, GLfloat param), (sampler, pname, param), 0) \
    X(E, void, glSamplerParameterfv, (GLuint sampler, GLenum pname, const GLfloat *param), (sampler, pname, param), 0) \
    X(E, void, glSamplerParameteri, (GLuint sampler, GLenum pname, GLint param), (sampler, pname, param), 0) \
    X(E, void, glSamplerParameteriv, (GLuint sampler, GLenum pname, const GLint *param), (sampler, pname, param), 0) \
    X(E, void, glTexStorage2D, (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height), (target, levels, internalformat, width, height), 0) \
    X(E, void, glTexStorage3D, (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth), (target, levels, internalformat, width, height, depth), 0) \
    X(E, void, glTransformFeedbackVaryings, (GLuint program, GLsizei count, const GLchar *const*varyings, GLenum bufferMode), (program, count, varyings, bufferMode), 0) \
    X(E, void, glUniform1ui, (GLint location, GLuint v0), (location, v0), 0) \
    X(E, void, glUniform1uiv, (GLint location, GLsizei count, const GLuint *value), (location, count, value), 0) \
    X(E, void, glUniform2ui, (GLint location, GLuint v0, GLuint v1), (location, v0, v1), 0) \
    X(E, void, glUniform2uiv, (GLint location, GLsizei count, const GLuint *value), (location, count, value), 0) \
    X(E, void, glUniform3ui, (GLint location, GLuint v0, GLuint v1, GLuint v2), (location, v0, v1, v2), 0) \
    X(E, void, glUniform3uiv, (GLint location, GLsizei count, const GLuint *value), (location, count, value), 0) \
    X(E, void, glUniform4ui, (GLint location, GLuint v0, GLuint v1, GLuint v2, GLuint v3), (location, v0, v1, v2, v3), 0) \
    X(E, void, glUniform4uiv, (GLint location, GLsizei count, const GLuint *value), (location, count, value), 0) \
    X(E, void, glUniformBlockBinding, (GLuint program, GLuint uniformBlockIndex, GLuint uniformBlockBinding), (program, uniformBlockIndex, uniformBlockBinding), 0) \
    X(E, void, glUniformMatrix2x3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(E, void, glUniformMatrix2x4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(E, void, glUniformMatrix3x2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(E, void, glUniformMatrix3x4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(E, void, glUniformMatrix4x2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(E, void, glUniformMatrix4x3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value), 0) \
    X(E, void, glVertexAttribI4i, (GLuint index, GLint x, GLint y, GLint z, GLint w), (index, x, y, z, w), 0) \
    X(E, void, glVertexAttribI4iv, (GLuint index, const GLint *v), (index, v), 0) \
    X(E, void, glVertexAttribI4ui, (GLuint index, GLuint x, GLuint y, GLuint z, GLuint w), (index, x, y, z, w), 0) \
    X(E, void, glVertexAttribI4uiv, (GLuint index, const GLuint *v), (index, v), 0) \
    X(E, void, glVertexAttribIPointer, (GLuint index, GLint size, GLenum type, GLsizei stride, const void *pointer), (index, size, type, stride, pointer), 0) \
    X(E, void, glWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout), (sync, flags, timeout), 0)
