#include "effects/color/SinglePassEffect.h"

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

SinglePassEffect::SinglePassEffect(RenderLayer* host, const char* matchName, const std::string& fragment)
    : RenderEffect(host, matchName)
    , mProgram(matchName)
{
    SinglePassDrawing::registerProgram(host, matchName, fragment);
}

SinglePassEffect::SinglePassEffect(const SinglePassEffect& other)
    : RenderEffect(other)
    , mProgram(other.mProgram)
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
    return SinglePassDrawing::draw(
        mParent, mProgram, mShader, input, [this](GLShader& shader) { setUniforms(shader); });
}

} // namespace Core
} // namespace NQVideoEngine
