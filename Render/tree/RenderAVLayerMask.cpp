// The masks of a RenderAVLayer: plain and feathered.
#include "tree/RenderAVLayer.h"

#include <algorithm>
#include <cmath>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "tree/MaskFeatherBlur.h"
#include "tree/MaskGroup.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Picks the smallest listed reduction that brings h down to 4.5 or less, which bounds the blur's
// work. For h = 10, halving leaves 5, which is too much, and 4 leaves 2.5, so the result is 4.
// Above 144 the answer is 64.
int downsampleLevel(float h)
{
    if (h <= 3) {
        return 1;
    }
    for (int l : {2, 4, 8, 16, 32}) {
        if (h / static_cast<float>(l) <= 4.5f) {
            return l;
        }
    }
    return 64;
}

} // namespace

// ---- masks ----

bool RenderAVLayer::featheredMask(
    const std::shared_ptr<GLTexture>& source, const TimeUnit& localTime, const Vec2i& full)
{
    mMaskGroup->prepareForTime(localTime);
    mMaskGroup->handleChanged();
    const Vec2i raw = mMaskGroup->contentSize(false);
    // Scale from raw mask units to target pixels. A feather of 40 at a scale of 0.5 gives h = 40 *
    // 0.5 * 0.5 = 10.
    const float g = raw.x > 0 ? static_cast<float>(full.x) / static_cast<float>(raw.x) : 1.0f;
    const float h = mMaskGroup->maxFeather() * 0.5f * g;
    if (h < 0.25f) {
        return false;
    }
    const int l = downsampleLevel(h);
    // The division rounds down, so a thin mask could reach 0; each side is held at one pixel or
    // more.
    const Vec2i ds(std::max(1, full.x / l), std::max(1, full.y / l));
    std::shared_ptr<GLRenderDestination> destination = frameBufferManager()->currentDestination();

    std::shared_ptr<GLTexture> coverage = generateTexture(ds.x, ds.y);
    // One reduced pixel measured in full pixels: 1000 reduced to 250 gives 4.
    mMaskGroup->setFringeWidth(static_cast<float>(full.x) / static_cast<float>(ds.x));
    destination->save();
    destination->setTexture(coverage);
    mMaskGroup->draw(nullptr, localTime);
    destination->restore();

    std::shared_ptr<GLTexture> scratch = generateTexture(ds.x, ds.y);
    MaskFeatherBlur* blur = mMaskGroup->featherBlur();
    if (ds.x == full.x && ds.y == full.y) {
        blur->setSigma(h, h);
    } else {
        // The reduced texture already spreads each pixel over rx x ry: take that out of the variance.
        const float rx = static_cast<float>(full.x) / static_cast<float>(ds.x);
        const float ry = static_cast<float>(full.y) / static_cast<float>(ds.y);
        const float t = 0.2f * g * g;
        // With h = 10, g = 1 and rx = 4 this is 100 + 0.2 - 3.2 - 2.67 = 94.33, and the sigma
        // becomes 9.71 / 4 = 2.43 reduced pixels. The floor keeps the square root valid when the
        // subtracted terms exceed h * h.
        const float vx = std::max(1e-4f, h * h + t - t * rx * rx - rx * rx / 6.0f);
        const float vy = std::max(1e-4f, h * h + t - t * rx * rx - ry * ry / 6.0f);
        blur->setSigma(std::sqrt(vx) / rx, std::sqrt(vy) / ry);
    }
    blur->draw(this, ds, coverage, scratch, coverage);

    mMaskedTexture = generateTexture(full.x, full.y);
    if (source) {
        blur->combine(this, full, source, coverage, mMaskedTexture);
    } else {
        blur->blit(this, full, coverage, mMaskedTexture);
    }
    return true;
}

void RenderAVLayer::drawMask(const std::shared_ptr<GLTexture>& source, const TimeUnit& localTime)
{
    std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    if (!framebuffers || !framebuffers->currentDestination()) {
        // Every path out of this method sets mMaskedTexture; where no mask can be drawn it is the
        // unmasked source.
        mMaskedTexture = source;
        return;
    }
    // The content size must be set before contentSize(true) is read below. A collapsed layer whose
    // mask group is not compatible is masked over its parent composition's area, the others over
    // their own.
    if (kind() == kKindText) {
        mMaskGroup->setContentSize(width(false), height(false));
    } else if (isCollapse() && !mMaskGroup->compatible() && parentComp() != nullptr) {
        mMaskGroup->setContentSize(parentComp()->width(false), parentComp()->height(false));
    } else {
        mMaskGroup->setContentSize(width(false), height(false));
    }
    const Vec2i full = mMaskGroup->contentSize(true);
    if (full.x <= 0 || full.y <= 0) {
        mMaskedTexture = source;
        return;
    }
    if (!mMaskGroup->compatible() && featheredMask(source, localTime, full)) {
        return;
    }
    // The feathered path sets a wider fringe on the same mask group, so the plain path has to set
    // its own each time.
    mMaskGroup->setFringeWidth(1.0f);
    mMaskedTexture = generateTexture(full.x, full.y);
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    destination->save();
    destination->setTexture(mMaskedTexture);
    // A compatible group is drawn at the parent's time, so the local time is converted back for
    // it.
    const TimeUnit t = mMaskGroup->compatible() ? localTimeToParentTime(localTime) : localTime;
    const bool drew = mMaskGroup->draw(source, t);
    destination->restore();
    if (!drew) {
        mMaskedTexture = source;
    }
}

} // namespace Core
} // namespace NQVideoEngine
