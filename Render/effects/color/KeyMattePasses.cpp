/*
 * Turns a key colour test into a matte and can then thin and feather its edge. KeyChroma assembles
 * the keying shader around a keyBase function supplied by the caller; KeyPassChain runs it,
 * followed on request by KeyEdgeRender and KeyAlphaBlurRender. With an extra pass the keyed
 * picture goes into a temporary texture, and the last pass draws into the destination that was
 * current on entry. draw() makes the extra passes when first needed and keeps them until
 * release().
 */
#include "effects/color/KeyMattePasses.h"

#include <algorithm>
#include <cmath>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

struct ChromaRows {
    float cb[4];
    float cr[4];
};

// Holds the same numbers as the cb and cr rows of yuvMatrix in kFunction, so that a colour
// converted on the CPU can be compared with keyChroma in the shader; change both together. The
// three weights of each row add up to 0, so every grey gives 0.501961.
const ChromaRows& chromaRows()
{
    static const ChromaRows rows = {
        {-0.100644f, -0.338572f, 0.439216f, 0.501961f},
        {0.439216f, -0.398942f, -0.040274f, 0.501961f},
    };
    return rows;
}

// Takes the least alpha of the pixel and 16 points 22.5 degrees apart, then multiplies colour and
// alpha alike by it, so the colour stays premultiplied: alpha 0.8 with a minimum of 0.5 gives 0.4.
const char* const kEdgeFragment
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D videoTexture;\n"
      "uniform vec2 viewPort;\n"
      "uniform float edgeWidth;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(videoTexture, textureCoords);\n"
      "    float m = c.a;\n"
      "    for (int k = 0; k < 16; ++k) {\n"
      "        float theta = float(k) * 3.14159265 / 8.0;\n"
      "        vec2 p = textureCoords + edgeWidth * vec2(cos(theta), sin(theta)) / viewPort;\n"
      "        m = min(m, texture2D(videoTexture, clamp(p, 0.0, 1.0)).a);\n"
      "    }\n"
      "    gl_FragColor = vec4(c.rgb * m, c.a * m);\n"
      "}\n";

} // namespace

// Pure blue gives 0.439216 + 0.501961 = 0.941177.
float KeyChroma::cb(float r, float g, float b)
{
    const float* row = chromaRows().cb;
    return row[0] * r + row[1] * g + row[2] * b + row[3];
}

float KeyChroma::cr(float r, float g, float b)
{
    const float* row = chromaRows().cr;
    return row[0] * r + row[1] * g + row[2] * b + row[3];
}

// GLSL matrices are written column by column, so each line of numbers holds the shares of one
// input (red, green, blue, then the offset), and y and z of the product are cb and cr.
const char* const KeyChroma::kFunction = "const mat4 yuvMatrix = mat4(0.182586, -0.100644, 0.439216, 0.0,\n"
                                         "                            0.614231, -0.338572, -0.398942, 0.0,\n"
                                         "                            0.062007, 0.439216, -0.040274, 0.0,\n"
                                         "                            0.062745, 0.501961, 0.501961, 1.0);\n"
                                         "vec2 keyChroma(vec3 rgb)\n"
                                         "{\n"
                                         "    return (yuvMatrix * vec4(rgb, 1.0)).yz;\n"
                                         "}\n";

// Where keyBase is 0 or less the pixel vanishes, and from smoothness upward it keeps its alpha.
// With a base of 0.05 and smoothness 0.2, the ratio 0.25 to the power 1.5 leaves 0.125 of the
// alpha. spill works the same way on the colour, which fades to grey as the base falls. Both are
// divisors and have to be above 0.
const char* const KeyChroma::kMain = "void main()\n"
                                     "{\n"
                                     "    vec4 c = texture2D(texture_j1x, textureCoords);\n"
                                     "    if (c.a <= 0.0) {\n"
                                     "        gl_FragColor = vec4(0.0);\n"
                                     "        return;\n"
                                     "    }\n"
                                     "    vec3 rgb = c.rgb / c.a;\n"
                                     "    float base = keyBase(rgb);\n"
                                     "    float f = pow(clamp(base / smoothness, 0.0, 1.0), 1.5);\n"
                                     "    float s = pow(clamp(base / spill, 0.0, 1.0), 1.5);\n"
                                     "    float a = c.a * f;\n"
                                     "    float grey = clamp(dot(rgb, vec3(0.2126, 0.7152, 0.0722)), 0.0, 1.0);\n"
                                     "    vec3 outRgb = vec3(grey) * (1.0 - s) + rgb * s;\n"
                                     "    gl_FragColor = vec4(outRgb * a, a);\n"
                                     "}\n";

// GLSL needs a function declared before its use: functions may call keyChroma from kFunction, and
// has to define keyBase, which kMain calls.
std::string KeyChroma::fragment(const char* declarations, const char* functions)
{
    return std::string("varying vec2 textureCoords;\n"
                       "uniform sampler2D texture_j1x;\n"
                       "uniform float similarity;\n"
                       "uniform float smoothness;\n"
                       "uniform float spill;\n")
        + declarations + kFunction + functions + kMain;
}

float ClampKeyParameter(float value, float lo, float hi)
{
    // Written as a negation so that NaN, which fails the comparison, also gives lo. With bounds 0
    // and 100, 150 gives 100.
    if (!(value >= lo)) {
        return lo;
    }
    return std::min(value, hi);
}

KeyEdgeRender::KeyEdgeRender(RenderLayer* layer, std::string programName)
    : mLayer(layer)
    , mName(std::move(programName))
{
    // Uses mName, since programName has been moved from by now.
    SinglePassDrawing::registerProgram(layer, mName, kEdgeFragment);
}

const char* KeyEdgeRender::fragmentSource()
{
    return kEdgeFragment;
}

// edgeWidth is in pixels of size. The shader divides by viewPort, hence the lower limit of 1 on
// both sides.
bool KeyEdgeRender::draw(const Vec2i& size, float edgeWidth, const std::shared_ptr<GLTexture>& input)
{
    if (!input) {
        return false;
    }
    GLPass pass;
    pass.program = mName;
    pass.inputs = {GLPassInput("videoTexture", input, 0)};
    pass.flipFromInput = false;
    pass.values = {
        GLPassValue::Float(
            "viewPort", static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1))),
        GLPassValue::Float("edgeWidth", std::isfinite(edgeWidth) ? edgeWidth : 0.0f),
    };
    return mRunner.draw(mLayer, pass);
}

KeyAlphaBlurRender::KeyAlphaBlurRender(RenderLayer* layer)
    : GaussianBlurRender(false,
        [] {
            Variant variant;
            variant.declarations = "uniform sampler2D srcTexture;\n"
                                   "uniform float finalPass;\n";
            variant.firstSample = "    float sum = readTexture(videoTexture, blurCoordinates[0]).a * ";
            variant.channel = ".a";
            variant.output = "    vec4 src = texture2D(srcTexture, uv);\n"
                             "    vec4 rescaled = src.a > 0.0 ? vec4(src.rgb * (sum / src.a), sum) : vec4(0.0);\n"
                             "    gl_FragColor = mix(vec4(sum), rescaled, finalPass);\n";
            return variant;
        }())
    , mLayer(layer)
{
}

KeyAlphaBlurRender::~KeyAlphaBlurRender() = default;

void KeyAlphaBlurRender::unprepare()
{
    releasePrograms();
}

void KeyAlphaBlurRender::setPassUniforms(GLShader& shader, int pass) const
{
    shader.setUniform1f("finalPass", pass == 0 ? 0.0f : 1.0f);
    if (mSource) {
        shader.setUniformTexture("srcTexture", GL_TEXTURE_2D, static_cast<int>(mSource->id), 1);
    }
}

bool KeyAlphaBlurRender::draw(const Vec2i& size, const std::shared_ptr<GLTexture>& input)
{
    // setPassUniforms needs the unblurred picture while the base class draws. Resetting it
    // afterwards keeps this object from holding on to the texture.
    mSource = input;
    const bool drew = GaussianBlurRender::draw(mLayer, size, input, 0.0f);
    mSource.reset();
    return drew;
}

KeyPassChain::KeyPassChain(
    RenderLayer* layer, std::string program, const std::string& fragment, std::string edgeProgram)
    : mProgram(std::move(program))
    , mEdgeProgram(std::move(edgeProgram))
{
    // Only the key program is registered here; the edge program is registered when draw() first
    // builds mEdge.
    SinglePassDrawing::registerProgram(layer, mProgram, fragment);
}

// Only the names are copied. The passes are tied to the layer they were built with, so the copy
// builds its own when it draws.
KeyPassChain::KeyPassChain(const KeyPassChain& other)
    : mProgram(other.mProgram)
    , mEdgeProgram(other.mEdgeProgram)
{
}

KeyPassChain::~KeyPassChain() = default;

void KeyPassChain::release()
{
    mFeather.reset();
    mEdge.reset();
    mShader.reset();
}

bool KeyPassChain::draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input,
    const Parameters& parameters, const std::function<void(GLShader&)>& keyUniforms)
{
    if (!input || !layer) {
        return false;
    }
    auto keying = [&]() {
        return SinglePassDrawing::draw(layer, mProgram, mShader, input, [&](GLShader& shader) {
            // The parameters are in thousandths: 400 goes out as 0.4.
            shader.setUniform1f("similarity", parameters.similarity / 1000.0f);
            shader.setUniform1f("smoothness", parameters.smoothness / 1000.0f);
            shader.setUniform1f("spill", parameters.spill / 1000.0f);
            keyUniforms(shader);
        });
    };
    // Thinning below 0.1 is skipped, while any feather above 0 counts. NaN fails both tests, so
    // neither pass runs.
    const bool thin = static_cast<double>(parameters.edgeThin) >= 0.1;
    const bool blur = parameters.edgeFeather > 0.0f;
    if (thin && !mEdge) {
        mEdge = std::make_unique<KeyEdgeRender>(layer, mEdgeProgram);
    }
    if (blur && !mFeather) {
        mFeather = std::make_unique<KeyAlphaBlurRender>(layer);
    }
    return run(layer, size, thin, parameters.edgeThin, blur, parameters.edgeFeather, keying);
}

bool KeyPassChain::run(RenderLayer* layer, const Vec2i& size, bool thin, float edgeThin, bool blur, float edgeFeather,
    const std::function<bool()>& keying)
{
    // A pass made for an earlier frame may still exist, so the flags decide and not the pointers.
    KeyEdgeRender* edge = thin ? mEdge.get() : nullptr;
    KeyAlphaBlurRender* feather = blur ? mFeather.get() : nullptr;
    std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
    std::shared_ptr<GLRenderDestination> destination
        = settings ? settings->frameBufferManager()->currentDestination() : nullptr;
    if (!destination) {
        return false;
    }
    // With nothing to follow, keying draws straight into the current destination and no temporary
    // texture is made.
    if (edge == nullptr && feather == nullptr) {
        return keying();
    }
    const Vec2i scaled = layer->convertByResolutionRatio(size);
    const int w = std::max(scaled.x, 1);
    const int h = std::max(scaled.y, 1);
    std::shared_ptr<GLTexture> keyed = settings->textureManager()->generateTexture(w, h, ColorFormatRGBA);
    if (!keyed) {
        return false;
    }
    // From here each way out has to call restore() exactly once, or later drawing would land in
    // the temporary texture.
    destination->save();
    destination->setTexture(keyed);
    if (!keying()) {
        destination->restore();
        return false;
    }
    bool drew = true;
    if (edge != nullptr && feather != nullptr) {
        std::shared_ptr<GLTexture> thinned = settings->textureManager()->generateTexture(w, h, ColorFormatRGBA);
        if (!thinned) {
            destination->restore();
            return false;
        }
        destination->setTexture(thinned);
        drew = edge->draw(scaled, edgeThin, keyed);
        // Thinning was its last use, so the texture is let go before the blur runs.
        keyed.reset();
        // Restored ahead of the last pass, so that the feathered picture lands in the caller's
        // destination.
        destination->restore();
        // A feather of 0.3 is raised to 1.
        feather->setBlurScale(std::max(edgeFeather, 1.0f));
        // The blur stands first in the condition so that it runs even if thinning failed; the
        // result is true only if both drew. It is given the unscaled size, whereas the edge pass
        // gets the scaled one.
        drew = feather->draw(size, thinned) && drew;
    } else if (edge != nullptr) {
        destination->restore();
        drew = edge->draw(scaled, edgeThin, keyed);
    } else {
        destination->restore();
        feather->setBlurScale(std::max(edgeFeather, 1.0f));
        drew = feather->draw(size, keyed);
    }
    return drew;
}

} // namespace Core
} // namespace NQVideoEngine
