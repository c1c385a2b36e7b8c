#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class KeyframeStream;
class RenderAVLayer;

// The name of the coordinates attribute (location 1) of an effect's own vertex stage; the shared quad stages
// (GLPassRunner::kQuadVertex and kPlainQuadVertex) name theirs inCoords, which is bound there too.
enum class EffectCoords { InCoords, InputUv };

// The image a layer parameter stands for in a draw: the layer it came from, or null for the default texture.
struct EffectLayerImage {
    std::shared_ptr<GLTexture> texture;
    RenderAVLayer* layer = nullptr;
};

// Base of the stylize and image effects. Programs are registered at construction under the match name, or under
// the match name and a suffix when an effect has several, and fetched on first use per key by the effect's pass
// runner (every instance in one template shares the registered program); unprepare drops them. By default the
// effect draws one full-screen pass of its input through the program drawKey() names, with the uniforms
// setUniforms gives, into the layer's current destination.
class ShaderEffect : public RenderEffect {
public:
    // A step of pixels across a view of size, in texture coordinates; 0 along an empty side.
    static Vec2T<float> texelStep(float pixels, const Vec2i& size);
    // An underscore and the mode in decimal: the suffix of a mode's program.
    static std::string modeSuffix(int mode);

    // False, drawing nothing, without input, for a neutral value, or when the key's program is missing or does
    // not build.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    // Forgets the fetched programs; the next draw fetches them again.
    void unprepare() override;

    // The match name followed by suffix.
    std::string shaderKey(const std::string& suffix = std::string()) const;
    // The size the effect draws at: its own size when it is an inner (standalone or own-size) effect, else the
    // layer's extended size, else the layer's size; converted by the layer's resolution ratio when asked.
    Vec2i outputSize(bool converted = true) const;
    // The program registered under key, fetched on first use; null when there is none.
    GLShader* program(const std::string& key);

protected:
    ShaderEffect(
        RenderLayer* host, const char* matchName, const char* sampler, EffectCoords coords = EffectCoords::InCoords);
    // The clone starts with no fetched programs; nothing is registered again.
    ShaderEffect(const ShaderEffect& other);
    ~ShaderEffect() override;

    // Registers fragment with GLPassRunner::kQuadVertex (or vertex) under shaderKey(suffix): "position" at 0,
    // "inCoords" and the effect's coordinates at 1, an ordinary program of cache priority 2. A key already
    // registered keeps its program.
    void registerShader(const std::string& suffix, const std::string& fragment) const;
    void registerShader(const std::string& suffix, const std::string& vertex, const std::string& fragment) const;

    // The key the default drawSelf draws with: the match name.
    virtual std::string drawKey() const;
    // True when the loaded values leave the input as it is: drawSelf then returns false.
    virtual bool neutral() const { return false; }
    // The effect's own uniforms for a draw at viewPort (the converted output size).
    virtual void setUniforms(GLShader& shader, const Vec2i& viewPort) const;

    // A full-screen pass of the program under key over input, bound on unit 0 under the effect's sampler, into
    // the current destination, cleared first; "flip" follows the input.
    GLPass inputPass(const std::string& key, const std::shared_ptr<GLTexture>& input) const;
    bool drawPass(const GLPass& pass);
    bool drawPasses(const std::vector<GLPass>& passes);

    // The 10 x 10 transparent texture of the layer's GL settings; empty without settings.
    std::shared_ptr<GLTexture> defaultTexture() const;
    // The image a layer parameter holding layerId stands for in the draw at time (the effect's layer time): the
    // referenced layer's source image prepared at the parent time; for the effect's own layer its input when it
    // is an adjustment layer, else its source image; the default texture for an inner effect, an empty id, a
    // layer that is missing, invisible or not an audio-visual layer, or one without a source image.
    EffectLayerImage layerImage(
        const std::string& layerId, const std::shared_ptr<GLTexture>& input, const TimeUnit& time) const;
    // Forwards generateSourceTime to the layer layerId names when it is visible at time and is not the effect's
    // own layer.
    void forwardSourceTime(const std::string& layerId, const TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) const;
    // The same with the id stream's value at time.
    void forwardSourceTime(const std::shared_ptr<KeyframeStream>& layerIdStream, const TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) const;

    const std::string& sampler() const { return mSampler; }

    // Draws the passes and keeps the fetched programs (and any vertex buffer) until unprepare.
    GLPassRunner mRunner;

private:
    std::string mSampler;
    EffectCoords mCoords;
};

// A ShaderEffect whose parameters are the rows of Derived::streamTable() (a StreamTable<Derived, Values>): the
// streams are kept in mStreams, loaded into mValues at each frame and tested for animation here. Derived creates
// (or copies) the streams in its own constructors and befriends this class.
template <class Derived, class Values> class StreamedShaderEffect : public ShaderEffect {
public:
    void prepareForFrame(const TimeUnit& time) override
    {
        mValuesChanged
            = Derived::streamTable().load(static_cast<const Derived&>(*this), JxSeconds2Milli(time.seconds()), mValues);
        RenderEffect::prepareForFrame(time);
    }
    bool hasAnimation() override { return Derived::streamTable().animated(static_cast<const Derived&>(*this)); }

    // The values loaded by the last preparation.
    const Values& values() const { return mValues; }
    // The values at time (milliseconds).
    Values valuesAt(long long time) const
    {
        return Derived::streamTable().valuesAt(static_cast<const Derived&>(*this), time);
    }

protected:
    using ShaderEffect::ShaderEffect;
    // Loaded values are not copied: the clone loads its own on its first frame.
    StreamedShaderEffect(const StreamedShaderEffect& other)
        : ShaderEffect(other)
    {
    }

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    Values mValues;
    // Whether the last preparation changed a value.
    bool mValuesChanged = false;
};

} // namespace Core
} // namespace NQVideoEngine
