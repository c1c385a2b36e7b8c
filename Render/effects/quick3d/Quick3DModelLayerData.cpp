/*
 * Works out which part of a model layer its distance field has to cover, and draws the layer's
 * picture into that field. read stores the settings, updateBounds then sizes the field and sets
 * the box and offset, and draw relies on both. The field is created on first need, belongs to this
 * object and is dropped by unprepare.
 */
#include "effects/quick3d/Quick3DModelLayerData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/Mat4T.h"
#include "gl/passes/GaussianBlurRender.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

// The pixel size is rounded to a blur scale first, so the radius fits the scale the blur works
// with.
long long calculateSampleRadiusAndSigmaFromPixel(float pixels)
{
    return GaussianBlurRender::SampleRadiusForScale(GaussianBlurRender::RoundScale(pixels));
}

Quick3DModelLayerData::Box Quick3DModelLayerData::emptyBox()
{
    return {Vec3T<float>(FLT_MAX, FLT_MAX, FLT_MAX), Vec3T<float>(FLT_MIN, FLT_MIN, FLT_MIN)};
}

Quick3DModelLayerData::Quick3DModelLayerData(RenderLayer* parent)
    : mParent(parent)
{
}

Quick3DModelLayerData::~Quick3DModelLayerData()
{
    delete mDistanceField;
}

void Quick3DModelLayerData::unprepare()
{
    delete mDistanceField;
    // Cleared so that the destructor does not delete it again and getLayerBounds creates a new
    // one.
    mDistanceField = nullptr;
}

void Quick3DModelLayerData::read(const Parm& parm)
{
    // Reset first, so that without a layer the size is zero and empty() is true.
    mLayerSize = Vec2T<float>(0.0f, 0.0f);
    mModelLayer = parm.layer;
    if (parm.layer) {
        mLayerSize
            = Vec2T<float>(static_cast<float>(parm.layer->width(false)), static_cast<float>(parm.layer->height(false)));
    }
    mQuality = parm.quality;
    // NaN and infinity become 0; 2.6 becomes 3.
    mSmooth = std::isfinite(parm.smooth) ? std::round(parm.smooth) : 0.0f;
    // Menu indexes outside the five types (an unset menu reads -1) give the ramp.
    mFaceChannel = parm.faceChannel >= InnerDistanceRamp && parm.faceChannel <= InnerDistanceBlue
        ? static_cast<InnerDistanceType>(parm.faceChannel)
        : InnerDistanceRamp;
    mMixWidth = parm.mixWidth;
    mFaceSmooth = parm.faceSmooth > 0.0f;
}

void Quick3DModelLayerData::updateBounds(float extra)
{
    // Room for the blur to spread, plus what the caller needs around the shape.
    const float margin = static_cast<float>(calculateSampleRadiusAndSigmaFromPixel(mSmooth)) + extra;
    mBox = getLayerBounds(margin);
}

Quick3DModelLayerData::Box Quick3DModelLayerData::getLayerBounds(float margin)
{
    Box box = emptyBox();
    if (mModelLayer == nullptr) {
        return box;
    }
    const float w = mLayerSize.x;
    const float h = mLayerSize.y;
    // Layers other than text and shapes use their full rectangle, without the margin.
    Vec2T<float> cmin(0.0f, 0.0f);
    Vec2T<float> csize(w, h);
    RectT<float> bounds(0.0f, 0.0f, w, h);
    const int kind = mModelLayer->kind();
    auto* av = dynamic_cast<RenderAVLayer*>(mModelLayer);
    if (av && (kind == RenderLayer::kKindText || kind == RenderLayer::kKindShape)) {
        const RectT<float> r = av->layerRect();
        const Mat4T<float> m = av->getCurrentWorldAETransformWithLocal();
        const float xs[4] = {r.x, r.x + r.width, r.x + r.width, r.x};
        const float ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
        Vec2T<float> lo(FLT_MAX, FLT_MAX);
        Vec2T<float> hi(-FLT_MAX, -FLT_MAX);
        // A rotated rectangle can have any corner outermost, so all four are transformed and their
        // extremes taken.
        for (int i = 0; i < 4; ++i) {
            const float px = m.m[0] * xs[i] + m.m[4] * ys[i] + m.m[12];
            const float py = m.m[1] * xs[i] + m.m[5] * ys[i] + m.m[13];
            lo = Vec2T<float>(std::min(lo.x, px), std::min(lo.y, py));
            hi = Vec2T<float>(std::max(hi.x, px), std::max(hi.y, py));
        }
        cmin = lo;
        csize = Vec2T<float>(hi.x - lo.x, hi.y - lo.y);
        // The grown rectangle is cut to the layer. With content from 10 to 110, margin 20 and
        // layer width 200, x is max(0, -10) = 0 and the width min(130, 200) - 0 = 130.
        bounds.x = std::max(0.0f, cmin.x - margin);
        bounds.y = std::max(0.0f, cmin.y - margin);
        bounds.width = std::min(cmin.x + csize.x + margin, w) - bounds.x;
        bounds.height = std::min(cmin.y + csize.y + margin, h) - bounds.y;
    }
    if (mDistanceField == nullptr) {
        mDistanceField = new Quick3DDistanceField(mParent);
    }
    mDistanceField->setBounds(bounds, mLayerSize, mQuality + 1);
    // The rectangle is read back from the field and scaled up by mapScale, so later steps use the
    // area the field really covers.
    const RectT<float>& map = mDistanceField->mapRect();
    const float s = static_cast<float>(mDistanceField->mapScale());
    mBounds = RectT<float>(map.x * s, map.y * s, map.width * s, map.height * s);
    // Distance from the content's centre to the centre of the bounds, with y turned upward. If the
    // field keeps the 0 to 130 above, x is 65 - 60 = 5.
    mOffset = Vec2T<float>(mBounds.x + mBounds.width / 2.0f - (cmin.x + csize.x / 2.0f),
        (cmin.y + csize.y / 2.0f) - (mBounds.y + mBounds.height / 2.0f));
    // Centred on the origin with y upward, so min.y is the positive half height.
    box.min = Vec3T<float>(-mBounds.width / 2.0f, mBounds.height / 2.0f, 0.0f);
    box.max = Vec3T<float>(mBounds.width / 2.0f, -mBounds.height / 2.0f, 0.0f);
    return box;
}

bool Quick3DModelLayerData::empty() const
{
    if (mLayerSize.x == 0.0f && mLayerSize.y == 0.0f) {
        return true;
    }
    // The bounds must overlap the layer; merely touching an edge counts as empty.
    return !(mLayerSize.x > mBounds.x && mLayerSize.y > mBounds.y && mBounds.x + mBounds.width > 0.0f
        && mBounds.y + mBounds.height > 0.0f);
}

// Returns true even when there was nothing to draw.
bool Quick3DModelLayerData::draw(const std::shared_ptr<GLTexture>& picture) const
{
    if (!empty() && mDistanceField) {
        mDistanceField->draw(picture, kShapeRange, mSmooth, mFaceSmooth, mFaceChannel, mMixWidth);
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
