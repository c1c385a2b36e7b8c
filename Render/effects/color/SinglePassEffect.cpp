/*
 * Ties a subclass's shader to the life cycle of an effect: construction registers the program,
 * drawSelf() fetches it on demand and calls back into setUniforms(), and unprepare() drops it.
 */
#include "effects/color/SinglePassEffect.h"

#include "effects/color/SinglePassDrawing.h"
#include "effects/color/StagePassDrawing.h"
#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

SinglePassEffect::SinglePassEffect(RenderLayer* host, const char* matchName, const std::string& fragment)
    : RenderEffect(host, matchName)
    , mProgram(matchName)
    , mSampler("texture_j1x")
{
    SinglePassDrawing::registerProgram(host, matchName, fragment);
}

// matchName and sampler are kept as bare pointers, not copied as text, so both must outlive the
// effect and its copies, as string literals do.
SinglePassEffect::SinglePassEffect(
    RenderLayer* host, const char* matchName, const char* vertex, const std::string& fragment, const char* sampler)
    : RenderEffect(host, matchName)
    , mProgram(matchName)
    , mSampler(sampler)
{
    StagePassDrawing::registerProgram(host, matchName, vertex, fragment);
}

// The copy starts without a program and fetches one at its own first draw.
SinglePassEffect::SinglePassEffect(const SinglePassEffect& other)
    : RenderEffect(other)
    , mProgram(other.mProgram)
    , mSampler(other.mSampler)
{
}

SinglePassEffect::~SinglePassEffect() = default;

void SinglePassEffect::unprepare()
{
    mShader.reset();
    RenderEffect::unprepare();
}

bool SinglePassEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    return StagePassDrawing::draw(
        mParent, mProgram, mShader, input, mSampler, [this](GLShader& shader) { setUniforms(shader); });
}

} // namespace Core
} // namespace NQVideoEngine
