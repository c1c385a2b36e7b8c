/*
 * Gives drawing passes their shared behaviour: one draw call that prepares for the frame time and
 * then draws, and one size rule that ties a pass to its parent layer. The loading, preparing and
 * releasing hooks do nothing here, so a derived pass overrides just those it needs. The parent
 * pointer is borrowed, not deleted here.
 */
#include "gl/RenderPass.h"

#include "core/TimeUnit.h"
#include "gl/GLTexture.h"
// Kept: the size rule calls the layer size members the pass signature names.
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

RenderPass::RenderPass(RenderLayer* parent, const std::string& matchName, int width, int height)
    : NamedStreamCollector(matchName, std::string())
    , mWidth(width)
    , mHeight(height)
    , mParent(parent)
{
}

RenderPass::RenderPass(const RenderPass& other)
    : NamedStreamCollector(other)
    , mWidth(other.mWidth)
    , mHeight(other.mHeight)
    , mParent(other.mParent)
{
}

RenderPass::~RenderPass() = default;

bool RenderPass::drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&)
{
    return false;
}

void RenderPass::setParent(RenderLayer* parent)
{
    mParent = parent;
}

void RenderPass::contentLoaded() { }

void RenderPass::unprepare() { }

void RenderPass::prepareForFrame(const TimeUnit&) { }

void RenderPass::loadFromJson(const rapidjson::Value&, Config*) { }

// Without a parent there is no ratio to apply, so the stored value comes back even when scaled is
// true. A stored 0 hands the scaled flag to the layer's own getter, so no ratio is applied here.
int RenderPass::followLayer(int stored, bool scaled, int (RenderLayer::*layerSize)(bool) const) const
{
    if (mParent == nullptr) {
        return stored;
    }
    if (stored == 0) {
        return (mParent->*layerSize)(scaled);
    }
    return scaled ? mParent->convertByResolutionRatio(stored) : stored;
}

int RenderPass::width(bool scaled) const
{
    return followLayer(mWidth, scaled, &RenderLayer::width);
}

int RenderPass::height(bool scaled) const
{
    return followLayer(mHeight, scaled, &RenderLayer::height);
}

void RenderPass::setSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
}

bool RenderPass::draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    // Derived passes make here what drawSelf uses, such as the blend passes' vertex buffer, so
    // this comes first.
    prepareForFrame(time);
    return drawSelf(texture, time);
}

bool RenderPass::hasAnimation()
{
    return false;
}

} // namespace Core
} // namespace NQVideoEngine
