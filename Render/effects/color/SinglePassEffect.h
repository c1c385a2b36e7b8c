#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// A per-pixel colour effect drawn in one full-screen pass: its program is registered under the match name at
// construction, fetched on first draw and dropped on unprepare; a subclass gives the shader text and sets its own
// uniforms.
class SinglePassEffect : public RenderEffect {
public:
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;

protected:
    // A SinglePassDrawing program: its vertex stage, the input as texture_j1x.
    SinglePassEffect(RenderLayer* host, const char* matchName, const std::string& fragment);
    // A StagePassDrawing program with that vertex stage, the input under sampler.
    SinglePassEffect(
        RenderLayer* host, const char* matchName, const char* vertex, const std::string& fragment, const char* sampler);
    SinglePassEffect(const SinglePassEffect& other);
    ~SinglePassEffect() override;

    virtual void setUniforms(GLShader& shader) const = 0;

private:
    const char* mProgram;
    const char* mSampler;
    std::shared_ptr<GLShader> mShader;
};

// A SinglePassEffect whose parameters are the rows of Derived::streamTable(), kept in mStreams: loaded at each
// frame and tested for animation here. Derived creates (or copies) the streams in its own constructors, once its
// members exist, and befriends this class.
template <class Derived> class StreamedSinglePassEffect : public SinglePassEffect {
public:
    void prepareForFrame(const TimeUnit& time) override
    {
        Derived::streamTable().load(static_cast<Derived&>(*this), JxSeconds2Milli(time.seconds()));
        RenderEffect::prepareForFrame(time);
    }
    bool hasAnimation() override { return Derived::streamTable().animated(static_cast<const Derived&>(*this)); }

protected:
    using SinglePassEffect::SinglePassEffect;
    StreamedSinglePassEffect(const StreamedSinglePassEffect& other)
        : SinglePassEffect(other)
    {
    }

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
