// What the preview players share: their surface format and the fragment stage that samples their frame.
#pragma once

#include <QSurfaceFormat>

namespace NQVideoEngine {
namespace Fennick {

// Depth 24, stencil 8, 8 bits per colour channel, OpenGL 3.3 core profile.
QSurfaceFormat PlayerSurfaceFormat();

// GLSL in the attribute/varying style: the colour is "texture" sampled at the varying "texc".
extern const char* const kPlayerFragmentShader;

} // namespace Fennick
} // namespace NQVideoEngine
