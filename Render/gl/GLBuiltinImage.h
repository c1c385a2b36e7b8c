#pragma once

namespace NQVideoEngine {
namespace Core {

// The built-in 102 x 76 picture of a template's GL settings, a JPEG file as base64 text. Placeholder
// content: a gradient with a white disc.
extern const char kGLBuiltinImageBase64[];
extern const int kGLBuiltinImageBase64Length;

} // namespace Core
} // namespace NQVideoEngine
