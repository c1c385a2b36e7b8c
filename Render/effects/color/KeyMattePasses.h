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
    // A key's whole fragment stage: texture_j1x, textureCoords and the similarity, smoothness and spill uniforms,
    // then declarations (the key's own uniforms), kFunction, functions (keyBase and what it needs) and kMain.
    static std::string fragment(const char* declarations, const char* functions);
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

// The pass order both keys share, with the passes it owns: the keying pass (the program registered under the
// key's name, given similarity, smoothness and spill in thousandths and then the key's own uniforms) straight into
// the destination, or into a pooled texture followed by the edge pass, the feather pass or both. The edge and
// feather renders are made on first need.
class KeyPassChain {
public:
    struct Parameters {
        float similarity;
        float smoothness;
        float spill;
        float edgeThin;
        float edgeFeather;
    };

    // Registers fragment as the keying program under program; the edge render registers edgeProgram when it is
    // made.
    KeyPassChain(RenderLayer* layer, std::string program, const std::string& fragment, std::string edgeProgram);
    // A copy starts without passes.
    KeyPassChain(const KeyPassChain& other);
    KeyPassChain& operator=(const KeyPassChain&) = delete;
    ~KeyPassChain();

    // Drops the edge and feather renders and the fetched keying program; the next draw makes them again.
    void release();
    KeyAlphaBlurRender* feather() const { return mFeather.get(); }
    // size: the working size in the layer's pixels. False, drawing nothing, without a layer or input.
    bool draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input,
        const Parameters& parameters, const std::function<void(GLShader&)>& keyUniforms);

private:
    bool run(RenderLayer* layer, const Vec2i& size, bool thin, float edgeThin, bool blur, float edgeFeather,
        const std::function<bool()>& keying);

    std::string mProgram;
    std::string mEdgeProgram;
    std::shared_ptr<GLShader> mShader;
    std::unique_ptr<KeyEdgeRender> mEdge;
    std::unique_ptr<KeyAlphaBlurRender> mFeather;
};

} // namespace Core
} // namespace NQVideoEngine
