/*
 * Implements the shared path of effects that draw with registered fragment programs. Construction
 * registers sources under keys that start with the match name; a draw picks a key, builds a GLPass
 * around the input and lets mRunner fetch the program and draw. Uniforms are supplied through a
 * callback, so a subclass can change them without replacing the draw. The remaining helpers turn a
 * layer id into a texture or pass a source-time request on to that layer. Nearly everything goes
 * through mParent, and most helpers check it for null first.
 */
#include "effects/ShaderEffect.h"

#include "effects/geometry/ReferencedLayer.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const char* coordsName(EffectCoords coords)
{
    return coords == EffectCoords::InputUv ? "input_uv" : "inCoords";
}

} // namespace

// For example, 2 pixels across a 200 x 100 view give (0.01, 0.02). Each side is tested by itself,
// so one empty side does not zero the other.
Vec2T<float> ShaderEffect::texelStep(float pixels, const Vec2i& size)
{
    return Vec2T<float>(size.x > 0 ? pixels / static_cast<float>(size.x) : 0.0f,
        size.y > 0 ? pixels / static_cast<float>(size.y) : 0.0f);
}

std::string ShaderEffect::modeSuffix(int mode)
{
    return "_" + std::to_string(mode);
}

ShaderEffect::ShaderEffect(RenderLayer* host, const char* matchName, const char* sampler, EffectCoords coords)
    : RenderEffect(host, matchName)
    , mSampler(sampler)
    , mCoords(coords)
{
}

ShaderEffect::ShaderEffect(const ShaderEffect& other)
    : RenderEffect(other)
    , mSampler(other.mSampler)
    , mCoords(other.mCoords)
{
}

ShaderEffect::~ShaderEffect() = default;

std::string ShaderEffect::shaderKey(const std::string& suffix) const
{
    return matchName() + suffix;
}

void ShaderEffect::registerShader(const std::string& suffix, const std::string& fragment) const
{
    registerShader(suffix, GLPassRunner::kQuadVertex, fragment);
}

void ShaderEffect::registerShader(
    const std::string& suffix, const std::string& vertex, const std::string& fragment) const
{
    GLShaderProperty property = GLPassRunner::QuadProgram(fragment);
    property.vertex = vertex;
    // The default attribute table is replaced, not extended. With InputUv both "inCoords" and
    // "input_uv" are bound to location 1, so the same quad data feeds whichever name the vertex
    // stage declares; with InCoords the second assignment just repeats the first.
    property.attributes.clear();
    property.attributes["position"] = 0;
    property.attributes["inCoords"] = 1;
    property.attributes[coordsName(mCoords)] = 1;
    GLPassRunner::RegisterProgram(mParent, shaderKey(suffix), property);
}

Vec2i ShaderEffect::outputSize(bool converted) const
{
    const Vec2i size = workingSize();
    return converted && mParent ? mParent->convertByResolutionRatio(size) : size;
}

GLShader* ShaderEffect::program(const std::string& key)
{
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    return mRunner.program(settings.get(), key);
}

std::string ShaderEffect::drawKey() const
{
    return matchName();
}

void ShaderEffect::setUniforms(GLShader&, const Vec2i&) const { }

GLPass ShaderEffect::inputPass(const std::string& key, const std::shared_ptr<GLTexture>& input) const
{
    GLPass pass;
    pass.program = key;
    pass.inputs = {GLPassInput(mSampler, input, 0)};
    return pass;
}

bool ShaderEffect::drawPass(const GLPass& pass)
{
    return mRunner.draw(mParent, pass);
}

bool ShaderEffect::drawPasses(const std::vector<GLPass>& passes)
{
    return mRunner.run(mParent, passes);
}

bool ShaderEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    // neutral() reads loaded values, so prepareForFrame has to run before the draw for its answer
    // to fit the frame.
    if (!input || !mParent || neutral()) {
        return false;
    }
    GLPass pass = inputPass(drawKey(), input);
    const Vec2i viewPort = outputSize();
    // The size is captured by value, while this is captured as a pointer, so the pass must not
    // outlive the effect. Here it is used up before the method returns.
    pass.uniforms = [this, viewPort](GLShader& shader) { setUniforms(shader, viewPort); };
    return drawPass(pass);
}

void ShaderEffect::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

std::shared_ptr<GLTexture> ShaderEffect::defaultTexture() const
{
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    if (!settings) {
        return nullptr;
    }
    return std::make_shared<GLTexture>(settings->emptyTexture());
}

EffectLayerImage ShaderEffect::layerImage(
    const std::string& layerId, const std::shared_ptr<GLTexture>& input, const TimeUnit& time) const
{
    EffectLayerImage image;
    if (mParent && !standalone() && !layerId.empty()) {
        // The id is resolved and the texture prepared on the parent's clock, because the
        // referenced layer is a sibling and not part of this layer's local time.
        const TimeUnit parentTime = mParent->localTimeToParentTime(time);
        // Only audio-visual layers are returned: a camera, light or other kind counts as missing.
        RenderAVLayer* other = getLayerFromParam(layerId, parentTime);
        std::shared_ptr<GLTexture> texture = ReferencedLayer::TextureOf(mParent, other, input, parentTime);
        if (texture) {
            image.texture = texture;
            image.layer = other;
            return image;
        }
    }
    // Reached by each failed case above; image.layer stays null, which is how a caller tells the
    // fallback from a real layer.
    image.texture = defaultTexture();
    return image;
}

void ShaderEffect::forwardSourceTime(const std::string& layerId, const TimeUnit& time,
    std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) const
{
    // The own-id test stops a layer from asking itself for its source time again through its
    // effect.
    if (!mParent || layerId.empty() || layerId == mParent->layerID()) {
        return;
    }
    RenderAVLayer* other = getLayerFromParam(layerId, time);
    if (other) {
        other->generateSourceTime(time, sourceTimes, visitedLayers);
    }
}

void ShaderEffect::forwardSourceTime(const std::shared_ptr<KeyframeStream>& layerIdStream, const TimeUnit& time,
    std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) const
{
    if (!layerIdStream) {
        return;
    }
    std::string layerId;
    // If nothing is loaded, the id stays empty and the overload called next returns at once.
    KeyframeStream::LoadValueForTime(layerIdStream, JxSeconds2Milli(time.seconds()), &layerId);
    forwardSourceTime(layerId, time, sourceTimes, visitedLayers);
}

} // namespace Core
} // namespace NQVideoEngine
