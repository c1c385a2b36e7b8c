#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"
#include "gl/passes/GaussianBlurRender.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// The chroma keys' CbCr plane (limited-range BT.709 chroma rows); alpha plays no part.
struct KeyChroma {
    static float cb(float r, float g, float b);
    static float cr(float r, float g, float b);
    // GLSL: vec2 keyChroma(vec3 rgb).
    static const char* const kFunction;
    // GLSL: the keys' main function on texture_j1x at textureCoords: transparent texels stay so; else the matte
    // and the spill towards grey follow from float keyBase(vec3 rgb) (the key distance less the similarity,
    // defined before it) and the smoothness and spill uniforms.
    static const char* const kMain;
};

// A key parameter clamped into lo..hi, NaN giving lo.
float ClampKeyParameter(float value, float lo, float hi);

// Erodes a keyed matte: each alpha becomes its own times the least alpha on a ring of sixteen points at the edge
// width, the colour following it. The program is registered under the given name.
class KeyEdgeRender {
public:
    KeyEdgeRender(RenderLayer* layer, std::string programName);
    // One pass of input into the current destination, replacing its contents; size is the working size the
    // width is measured in. False without a destination or a program that builds.
    bool draw(const Vec2i& size, float edgeWidth, const std::shared_ptr<GLTexture>& input);
    static const char* fragmentSource();

private:
    GLPassRunner mRunner;
    RenderLayer* mLayer;
    std::string mName;
};

// The keys' feather: the two-pass gaussian blur of GaussianBlurRender (its kernel, radius rule and program
// generator) summing alpha only, the second pass rescaling the unblurred colour to the blurred alpha. A scale
// whose rule gives no radius copies the input.
class KeyAlphaBlurRender : public GaussianBlurRender {
public:
    explicit KeyAlphaBlurRender(RenderLayer* layer);
    ~KeyAlphaBlurRender() override;

    // Drops the programs.
    void unprepare();
    // Blurs input's alpha into the current destination; size in layer pixels (scaled by the resolution ratio).
    bool draw(const Vec2i& size, const std::shared_ptr<GLTexture>& input);

private:
    void setPassUniforms(GLShader& shader, int pass) const override;

    RenderLayer* mLayer;
    // The unblurred input both passes read their colour from.
    std::shared_ptr<GLTexture> mSource;
};

// The pass order both keys share: the keying pass straight into the destination, or into a pooled texture
// followed by the edge pass, the feather pass or both. edge and feather are made on first need.
class KeyPassChain {
public:
    template <class Edge, class Blur>
    static bool draw(RenderLayer* layer, const Vec2i& size, float edgeThin, float edgeFeather, Edge*& edge,
        Blur*& feather, const std::function<bool()>& keying)
    {
        const bool thin = static_cast<double>(edgeThin) >= 0.1;
        const bool blur = edgeFeather > 0.0f;
        if (thin && edge == nullptr) {
            edge = new Edge(layer);
        }
        if (blur && feather == nullptr) {
            feather = new Blur(layer);
        }
        return run(layer, size, thin ? edge : nullptr, edgeThin, blur ? feather : nullptr, edgeFeather, keying);
    }

private:
    static bool run(RenderLayer* layer, const Vec2i& size, KeyEdgeRender* edge, float edgeThin,
        KeyAlphaBlurRender* feather, float edgeFeather, const std::function<bool()>& keying);
};

} // namespace Core
} // namespace NQVideoEngine
