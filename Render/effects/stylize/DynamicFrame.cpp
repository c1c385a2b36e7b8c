/*
 * Puts a layer's image into a frame taken from another layer, which is stretched or tiled as a
 * nine-slice mesh. Preparation loads the margins and insets, computes the framed size and the
 * content's place in it, and grows the layer's size record to match. Drawing relies on that stored
 * placement: it clears the destination, then blends the frame mesh and the content quad over each
 * other in the chosen order. Size queries run the same placement code on a record and time of the
 * caller's, without replacing the stored placement.
 */
#include "effects/stylize/DynamicFrame.h"

#include <cmath>
#include <utility>

#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "effects/LayerGrowth.h"
#include "effects/stylize/NineSliceMesh.h"
#include "effects/stylize/SuperFrame.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const DynamicFrame::kMatchName = "JX_Dynamic_Frame";

namespace {

const EffectRegistrar<DynamicFrame> registrar{DynamicFrame::kMatchName};

// Names for the bare bool arguments in the stream table below.
constexpr bool kHold = true;
constexpr bool kOneBased = true;

} // namespace

// Each side grows by its margin less its inset. A size of 200 x 100 with left and right margins of
// 30 and insets of 10, and top and bottom margins of 20 and insets of 5, gives 240 x 130 with the
// content at (20, 15). Insets larger than the margins shrink the size and make the offset
// negative; nothing is clamped here, and place decides whether the result is usable.
void StretchInfo::scale(const Vec2T<float>& size, Vec2T<float>& newSize, Vec2T<float>& offset) const
{
    newSize.x = size.x + (marginLeft - contentLeft) + (marginRight - contentRight);
    newSize.y = size.y + (marginTop - contentTop) + (marginBottom - contentBottom);
    offset = Vec2T<float>(marginLeft - contentLeft, marginTop - contentTop);
}

const StreamTable<DynamicFrame, DynamicFrameValues>& DynamicFrame::streamTable()
{
    using E = DynamicFrame;
    using V = DynamicFrameValues;
    using Row = StreamTable<E, V>::Row;
    // The margins sit one level down, inside stretch, so a member pointer of StretchInfo is
    // wrapped in an accessor that starts from the values.
    const auto at = [](float StretchInfo::*field) { return [field](V& v) -> float& { return v.stretch.*field; }; };
    // Margins and insets in pixels: beyond whole numbers in single precision the layer's place in the frame is
    // lost.
    const auto inset = [&at](const char* id, const char* name, float StretchInfo::*field) {
        return Row(id, name, PropertyValue::kOneD).range(-1e7, 1e7).loadsAt(at(field));
    };
    // The Frame Layer row has to stay first, because generateSourceTime takes the front stream as
    // the layer reference.
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Dynamic_Frame-0002", "Frame Layer", PropertyValue::kText, {}, kHold).loads(&V::frameLayerId),
            inset("JX_Dynamic_Frame-0006", "Margin Top", &StretchInfo::marginTop),
            inset("JX_Dynamic_Frame-0007", "Margin Bottom", &StretchInfo::marginBottom),
            inset("JX_Dynamic_Frame-0008", "Margin Left", &StretchInfo::marginLeft),
            inset("JX_Dynamic_Frame-0009", "Margin Right", &StretchInfo::marginRight),
            inset("JX_Dynamic_Frame-0012", "Content Top", &StretchInfo::contentTop),
            inset("JX_Dynamic_Frame-0013", "Content Bottom", &StretchInfo::contentBottom),
            inset("JX_Dynamic_Frame-0014", "Content Left", &StretchInfo::contentLeft),
            inset("JX_Dynamic_Frame-0015", "Content Right", &StretchInfo::contentRight),
            Row("JX_Dynamic_Frame-0017", "Frame Scale Type", PropertyValue::kOneD, {}, kHold)
                .loads(&V::frameScaleType, kOneBased),
            Row("JX_Dynamic_Frame-0018", "Content Order", PropertyValue::kOneD, {}, kHold)
                .loads(&V::contentOrder, kOneBased),
        });
    return table;
}

DynamicFrame::DynamicFrame(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "tex", EffectCoords::InputUv)
{
    streamTable().create(*this);
    // The program is shared with SuperFrame, so drawMesh has to set the uniforms that program
    // expects.
    registerShader("", SuperFrame::vertexSource(), SuperFrame::fragmentSource());
}

DynamicFrame::DynamicFrame(const DynamicFrame& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
    // willExtendLayerSize starts from the loaded values, so a copy begins with the same ones
    // before its own first preparation.
    mValues = other.mValues;
}

DynamicFrame::~DynamicFrame() = default;

// Everything drawSelf needs is replaced here, also when place refuses: the fresh Placement then
// resets the stored state and mPlaced stops the draw. The layer's own record is passed, so growth
// applies to the layer itself. The frame size goes back to 0 so that a frame layer that has
// disappeared leaves no old size behind.
void DynamicFrame::prepareForFrame(const TimeUnit& time)
{
    mFrameSize = Vec2T<float>(0, 0);
    mValuesChanged = streamTable().load(*this, JxSeconds2Milli(time.seconds()), mValues);
    Placement placement;
    if (mParent != nullptr) {
        place(mParent->layerSizeExtendData(), mValues, placement);
    }
    mPlaced = placement.framed;
    mViewport = placement.viewport;
    mContentSize = placement.contentSize;
    mContentOrigin = placement.contentOrigin;
    mProjection = placement.projection;
    RenderEffect::prepareForFrame(time);
}

// Only data and the return value carry the answer; the local placement is dropped. place still
// updates mGrowth and the refusal flag, which are shared with prepareForFrame.
bool DynamicFrame::willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time)
{
    // The size at the time asked, which need not be the frame drawn: the drawing state stays as it is.
    DynamicFrameValues values = mValues;
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), values);
    Placement placement;
    return place(data, values, placement);
}

// Gives two separate answers: placement.framed says whether there is something to draw, and the
// return value whether the layer's size was grown. A framed layer can therefore still return
// false.
bool DynamicFrame::place(LayerSizeExtendData& data, const DynamicFrameValues& values, Placement& placement)
{
    if (values.frameLayerId.empty() || mParent == nullptr) {
        return false;
    }
    // The size this effect receives in data, not the live record's, which may already hold this effect's growth.
    Vec2i base = standalone() ? Vec2i(width(false), height(false)) : data.originSize;
    if (base.isZero()) {
        base = Vec2i(mParent->width(false), mParent->height(false));
    }
    const Vec2T<float> baseSize(static_cast<float>(base.x), static_cast<float>(base.y));
    Vec2T<float> grown;
    Vec2T<float> offset;
    values.stretch.scale(baseSize, grown, offset);
    // Margins and insets that leave no finite framed size of a unit or more frame nothing: the layer keeps its
    // image.
    if (!std::isfinite(grown.x) || !std::isfinite(grown.y) || !std::isfinite(offset.x) || !std::isfinite(offset.y)
        || !(std::trunc(grown.x) >= 1.0f && std::trunc(grown.y) >= 1.0f)) {
        // Logged once for a run of refusals; the next usable size clears the flag.
        if (!mRefusedLogged) {
            JXLogWarn("%s: margins and insets give a framed size of %g x %g at (%g, %g); the layer keeps its image",
                matchName().c_str(), grown.x, grown.y, offset.x, offset.y);
            mRefusedLogged = true;
        }
        return false;
    }
    mRefusedLogged = false;
    // The placement is filled before the early returns below, so a collapsed or adjustment layer
    // is still drawn with its frame although its size record is left alone.
    placement.framed = true;
    placement.contentSize = baseSize;
    placement.contentOrigin = offset;
    placement.viewport = grown;
    placement.projection = SuperFrame::projectionFor(grown.x, grown.y);
    if (mParent->isCollapse() || mParent->isAdjustmentLayer()) {
        return false;
    }
    // The record works in whole pixels, so a framed width of 240.7 counts as 240, while the
    // viewport keeps the fraction.
    const double wide = std::trunc(static_cast<double>(grown.x));
    const double high = std::trunc(static_cast<double>(grown.y));
    // An unchanged size can still move the content: a left margin of 10 and a right inset of 10
    // cancel out in the width but give an offset of (10, 0). The offset is recorded and no growth
    // is reported.
    if (wide == data.originSize.x && high == data.originSize.y) {
        data.offset = Vec2T<float>(data.offset.x + offset.x, data.offset.y + offset.y);
        data.effectOffset = offset;
        return false;
    }
    // The box is placed relative to the layer before any growth, so its corner is the negated sum
    // of the offsets: an earlier (5, 5) and a new (20, 15) give (-25, -20).
    const GrowthBox box{-(static_cast<double>(data.offset.x) + offset.x), -(static_cast<double>(data.offset.y) + offset.y),
        wide, high};
    if (!mGrowth.grow(data, *mParent, box, matchName())) {
        return false;
    }
    if (!mGrowth.cut()) {
        return true;
    }
    // A cut texture shows the window it keeps of the grown frame.
    const GrowthBox& kept = mGrowth.kept();
    const double x0 = kept.x - box.x;
    const double y0 = kept.y - box.y;
    Mat4T<float>& m = placement.projection;
    // Scale and shift map the kept window to -1..1 for positions measured from the frame's centre.
    // With a framed width of 1000 and a kept width of 400 starting at 100, the scale is 0.005 and
    // the shift (1000 - 200) / 400 - 1 = 1: frame x 100 is -400 from the centre and lands at -1,
    // and x 500 lands at 1. If the window were the whole frame, the shift would be 0.
    m.m[0] = static_cast<float>(2.0 / kept.width);
    m.m[5] = static_cast<float>(2.0 / kept.height);
    m.m[12] = static_cast<float>((grown.x - 2.0 * x0) / kept.width - 1.0);
    m.m[13] = static_cast<float>(1.0 - (grown.y - 2.0 * y0) / kept.height);
    return true;
}

void DynamicFrame::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers)
{
    forwardSourceTime(mStreams.empty() ? nullptr : mStreams.front(), time, sourceTimes, visitedLayers);
}

bool DynamicFrame::calculateVertexAndTextureCoords(const StretchInfo& s, int frameScaleType, const RectT<float>& rect,
    const Vec2T<float>& frameSize, std::vector<float>& vertices)
{
    // Indices below 3 all stretch, 3 and 4 tile along one axis, and 5 or more tile along both.
    const NineSliceFill fill = frameScaleType < 3 ? NineSliceFill::Stretch
        : frameScaleType == 3                     ? NineSliceFill::TileHorizontally
        : frameScaleType == 4                     ? NineSliceFill::TileVertically
                                                  : NineSliceFill::TileBoth;
    // Just the margins cut the frame image into slices; the insets have already had their effect
    // on the framed size and the content's origin.
    const NineSliceFrame frame{frameSize.x, frameSize.y, s.marginTop, s.marginBottom, s.marginLeft, s.marginRight};
    return buildNineSliceMesh(rect, frame, fill, vertices);
}

bool DynamicFrame::drawMesh(const std::shared_ptr<GLTexture>& texture, std::vector<float> vertices)
{
    // The pass keeps a pointer to this local, so it has to live until drawPass returns.
    const GLPassGeometry geometry = SuperFrame::meshGeometry(std::move(vertices));
    GLPass pass = inputPass(kMatchName, texture);
    pass.geometry = &geometry;
    // Frame and content are two passes into one destination: clearing here would wipe out the
    // first mesh, and without blending the second would replace what lies under its transparent
    // parts.
    pass.clear = false;
    pass.blend = true;
    pass.values = {GLPassValue::Float("viewPort", mViewport.x, mViewport.y)};
    const Mat4T<float> projection = mProjection;
    pass.uniforms = [projection](GLShader& shader) { shader.setUniformMatrix4f("uxform", projection); };
    return drawPass(pass);
}

bool DynamicFrame::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input || !mParent || !mPlaced) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> frameBuffers = mParent->frameBufferManager();
    if (!frameBuffers) {
        return false;
    }
    // A missing, invisible or non audio-visual frame layer (or an inner effect) leaves the frame size at 0.
    const EffectLayerImage frame = layerImage(mValues.frameLayerId, input, time);
    if (frame.layer != nullptr && frame.texture) {
        mFrameSize = Vec2T<float>(static_cast<float>(frame.texture->width), static_cast<float>(frame.texture->height));
    }
    // The one clear of the draw; both meshes are blended over this transparent start.
    frameBuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    const bool contentUsable = mContentSize.x > 0 && mContentSize.y > 0;
    // Without a usable frame image the content is still drawn alone, at its place in the framed
    // area.
    const bool frameUsable = frame.texture && mFrameSize.x > 0 && mFrameSize.y > 0;
    const auto drawFrame = [&] {
        std::vector<float> mesh;
        if (calculateVertexAndTextureCoords(mValues.stretch, mValues.frameScaleType,
                RectT<float>(0, 0, mViewport.x, mViewport.y), mFrameSize, mesh)) {
            drawMesh(frame.texture, std::move(mesh));
        }
    };
    const auto drawContent = [&] {
        std::vector<float> quad(4 * kNineSliceFloatsPerVertex);
        const float x = mContentOrigin.x;
        const float y = mContentOrigin.y;
        const float w = mContentSize.x;
        const float h = mContentSize.y;
        // Positions count down from the top while texture v counts up, so the upper corners take v
        // = 1. Content of 200 x 100 at (20, 15) spans (20, 15) to (220, 115).
        DeSet2DBufferVertex(quad, 0, Vec2T<float>(x, y), Vec2T<float>(0, 1));
        DeSet2DBufferVertex(quad, 1, Vec2T<float>(x + w, y), Vec2T<float>(1, 1));
        DeSet2DBufferVertex(quad, 2, Vec2T<float>(x, y + h), Vec2T<float>(0, 0));
        DeSet2DBufferVertex(quad, 3, Vec2T<float>(x + w, y + h), Vec2T<float>(1, 0));
        drawMesh(input, std::move(quad));
    };
    // What is drawn last ends up on top: order 0 lays the content over the frame, order 1 the
    // frame over the content.
    if (contentUsable && mValues.contentOrder == 0) {
        if (frameUsable) {
            drawFrame();
        }
        drawContent();
    } else if (contentUsable && mValues.contentOrder == 1) {
        drawContent();
        if (frameUsable) {
            drawFrame();
        }
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
