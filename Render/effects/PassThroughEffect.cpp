#include "effects/PassThroughEffect.h"

#include <utility>

#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

PassThroughEffect::PassThroughEffect(RenderLayer* host, const std::string& matchName)
    : RenderEffect(host, matchName)
{
}

PassThroughEffect::PassThroughEffect(const PassThroughEffect& other)
    : RenderEffect(other)
{
    for (size_t i = 0; i < other.mDeclared.size(); ++i) {
        const std::shared_ptr<KeyframeStream>& source = other.mDeclared[i];
        if (std::shared_ptr<KeyframeStream> copy = rootStream()->addKeyframeStreamByCopy(source)) {
            fileStream(copy, source->holdOnly(), other.mAliases[i]);
        }
    }
}

PassThroughEffect::StreamDefault::StreamDefault(double number)
    : mValue(std::make_shared<PropertyValue>(number, PropertyValue::kOneD))
{
}

PassThroughEffect::StreamDefault::StreamDefault(const PropertyValue& value)
    : mValue(value.copy())
{
}

PassThroughEffect::StreamDeclaration::StreamDeclaration(
    std::string id, std::string displayName, int type, StreamDefault value, bool hold, std::string otherId)
    : matchName(std::move(id))
    , name(std::move(displayName))
    , valueType(type)
    , defaultValue(std::move(value))
    , holdOnly(hold)
    , alias(std::move(otherId))
{
}

void PassThroughEffect::declareStreams(const std::vector<StreamDeclaration>& declarations)
{
    for (const StreamDeclaration& entry : declarations) {
        std::shared_ptr<KeyframeStream> stream
            = rootStream()->addKeyframeStream(entry.matchName, entry.name, entry.valueType);
        if (!stream) {
            continue;
        }
        if (const std::shared_ptr<PropertyValue>& value = entry.defaultValue.value()) {
            stream->setDefaultValue(*value);
        }
        fileStream(stream, entry.holdOnly, entry.alias);
    }
}

void PassThroughEffect::fileStream(
    const std::shared_ptr<KeyframeStream>& stream, bool holdOnly, const std::string& alias)
{
    stream->setHoldOnly(holdOnly);
    if (!alias.empty()) {
        rootStream()->addMatchNameForStream(alias, stream);
    }
    mDeclared.push_back(stream);
    mAliases.push_back(alias);
}

PassThroughEffect::~PassThroughEffect() = default;

bool PassThroughEffect::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    if (!texture || mParent == nullptr) {
        return false;
    }
    if (!mCopyPass) {
        mCopyPass = std::make_unique<FullScreenRenderPass>(mParent, false, 0, -1);
        mCopyPass->setJustCopy(true);
        mCopyPass->buildShader();
    }
    return mCopyPass->drawSelf(texture, time);
}

void PassThroughEffect::setParent(RenderLayer* parent)
{
    RenderEffect::setParent(parent);
    mCopyPass.reset();
}

void PassThroughEffect::unprepare()
{
    RenderEffect::unprepare();
    mCopyPass.reset();
}

} // namespace Core
} // namespace NQVideoEngine
