#pragma once

#include <string>

#include "gl/BlendModes.h"
#include "gl/GLShaderProperty.h"

namespace NQVideoEngine {
namespace Core {

// The switches of one compositing program and the GLSL they generate. The vertex stage places the layer quad
// with projection * camera * transform; the fragment stage samples the source (and the picture below, the mask
// and the track matte when switched on), applies coverage, matte and opacity and blends in premultiplied space.
struct CompositeShaderVariant {
    BlendMode mode = BlendNormal;
    // 0 none, 1 alpha, 2 inverted alpha, 3 luma, 4 inverted luma; other values sample the matte without effect.
    int matteType = 0;
    bool usePrevious = false;
    bool oit = false;
    bool sourceDepth = false;
    bool mask = false;
    bool discardTransparent = false;
    bool adjustment = false;
    bool applyAlpha = true;

    // matchName followed by the nine fields, each after "_", booleans as 0 or 1.
    std::string key(const std::string& matchName) const;
    // Depth peeling and depth textures need texelFetch and a second output: GLSL 3 through the adapters.
    GLShaderType shaderType() const;
    std::string vertexSource() const;
    std::string fragmentSource() const;
};

} // namespace Core
} // namespace NQVideoEngine
