#pragma once

#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

// Texture creation from 8-bit pixels in memory (defined with the other creators in GLTexture.cpp); each selects
// unit 0 and leaves nothing bound.

// An RGBA texture (linear, clamped) of pixels in layout ColorFormatRGB, ColorFormatRGBA or ColorFormatBGRA, rows
// tightly packed.
GLTexture CreateTextureFromPixels(int width, int height, ColorFormat layout, const void* pixels);
// An RGBA texture of RGBA table entries, sampled nearest and clamped, so each entry is read as stored.
GLTexture CreateTableTexture(int width, int height, const void* rgba);

// Pixel rows of the uploads made while it lives: byte-aligned and rowPixels pixels apart (0: tightly packed). At
// its end rows are tightly packed again; the alignment stays at one byte.
class GLUnpackRows {
public:
    explicit GLUnpackRows(int rowPixels);
    ~GLUnpackRows();
    GLUnpackRows(const GLUnpackRows&) = delete;
    GLUnpackRows& operator=(const GLUnpackRows&) = delete;
};

// Pixel layouts of the writes below: ColorFormatRGB, ColorFormatRGBA and ColorFormatBGRA of 8 bits a channel,
// ColorFormatRGBA16LE of 16 bits (stored as half floats); any other is taken as ColorFormatRGBA.

// Writes width x height pixels of layout over the texture's level 0 from its corner, with the unpack rows as they
// are set; selects unit 0 and leaves nothing bound.
void WriteTexturePixels(const GLTexture& texture, int width, int height, ColorFormat layout, const void* pixels);
// Writes a frame's tightly packed pixels into the record: over its texture when inPlace, else into new storage
// (linear, clamped) under the record's name, or a new one stored in the record. Selects unit 0, leaves nothing
// bound and the unpack alignment at four bytes.
void UploadFramePixels(GLTexture& texture, bool inPlace, int width, int height, ColorFormat layout, const void* pixels);
// Copies the corner (0, 0, width, height) of the framebuffer bound for reading into the texture's corner;
// selects unit 0 and leaves nothing bound.
void CopyReadFramebuffer(const GLTexture& into, int width, int height);

} // namespace Core
} // namespace NQVideoEngine
