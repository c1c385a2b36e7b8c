// Size, anchor point, hit test and layout queries of a text track.
#include "edit/NQTextTrackImpl.h"
#include "edit/NQTextTrackStyles.h"
#include "runtime/CatchEditable.h"
#include "runtime/KeyframeDataHelper.h"
#include "runtime/RenderManager.h"
#include "text/TextFontSource.h"
#include "text/TextSourceProvider.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace NQEdit {

using namespace NQVideoEngine::Core;

// Answers geometry questions about a text track from one rectangle: the shown bubble's if there is
// one, else the box given for box text, else the measured extent of point text, cached until
// mPointRectStale is raised. Width, height, anchor point, hit test and the point-text minimum box
// all start from that rectangle. The layout queries instead build a temporary text builder from
// the record, and the last two ask the render manager's CatchEditable about the layer chain,
// returning an empty string when it cannot answer.
RectT<float> NQTextTrackImpl::computeTextRectWithoutAnim()
{
    RectT<float> bubble;
    if (mTextHolder->bubbleRect(bubble)) {
        return bubble;
    }
    // Box text needs no measuring: its rectangle is the stored box at the origin, so a 200 x 200
    // box gives (0, 0, 200, 200) whatever the text is.
    if (mData.textType != 0) {
        return RectT<float>(0.0f, 0.0f, static_cast<float>(mData.boxSize.x), static_cast<float>(mData.boxSize.y));
    }
    std::lock_guard<std::mutex> lock(mRectLock);
    // Laying out text is costly, so the box is computed once per change and kept in mTextRect.
    // Empty content gives a zero rectangle without any layout.
    if (mPointRectStale) {
        mTextRect = mData.content.empty() ? RectT<float>() : mData.computeBox();
        mPointRectStale = false;
    }
    return mTextRect;
}

int NQTextTrackImpl::trackWidth()
{
    // Truncates toward zero: a measured width of 120.9 is reported as 120.
    return static_cast<int>(computeTextRectWithoutAnim().width);
}

int NQTextTrackImpl::trackHeight()
{
    return static_cast<int>(computeTextRectWithoutAnim().height);
}

// The layer's own size: the composition's, which the text is drawn into.
int NQTextTrackImpl::trackWidthInner()
{
    return width(false);
}

int NQTextTrackImpl::trackHeightInner()
{
    return height(false);
}

Vec2T<float> NQTextTrackImpl::trackAnchorPoint()
{
    const RectT<float> r = computeTextRectWithoutAnim();
    return Vec2T<float>(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
}

bool NQTextTrackImpl::trackHitTest(float x, float y)
{
    // A track not visible at the current time cannot be hit, whatever its rectangle.
    if (!visibleAtCurrentTime()) {
        return false;
    }
    const RectT<float> r = computeTextRectWithoutAnim();
    const Vec2T<float> p(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    // Without a bubble the offset of the rectangle is taken out, leaving half its size: a 200 x
    // 100 rectangle at (30, 40) has its centre at (130, 90) and o = (100, 50), so the corners run
    // from (-100, -50) to (100, 50) around the centre.
    const Vec2T<float> o = mTextEffects->hasBubble() ? p : Vec2T<float>(p.x - r.x, p.y - r.y);
    // Whole pixels, so that the tested area has the size trackWidth() and trackHeight() report.
    const float w = static_cast<float>(static_cast<int>(r.width));
    const float h = static_cast<float>(static_cast<int>(r.height));
    const NQJXAffine m = trackTransform();
    const float corners[4][2] = {{-o.x, -o.y}, {w - o.x, -o.y}, {w - o.x, h - o.y}, {-o.x, h - o.y}};
    float px[4];
    float py[4];
    for (int i = 0; i < 4; ++i) {
        // The affine places each corner where the track shows it, so rotation, scale and skew are
        // covered by testing the moved quadrilateral.
        px[i] = m.a * corners[i][0] + m.c * corners[i][1] + m.tx;
        py[i] = m.b * corners[i][0] + m.d * corners[i][1] + m.ty;
    }
    bool inside = false;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // Even-odd test with a ray toward larger x. Under an identity transform the corners above
        // give x = 0, y = 0 one crossing, at the right edge, hence inside; x = -150 crosses both
        // sides and is outside. An edge with equal y values fails the first comparison, so the
        // division never has a zero divisor.
        if ((y < py[i]) != (y < py[j]) && x < px[i] + (y - py[i]) * (px[j] - px[i]) / (py[j] - py[i])) {
            inside = !inside;
        }
    }
    return inside;
}

RectT<float> NQTextTrackImpl::layerRect()
{
    if (mTextEffects->hasBubble()) {
        return RenderAVLayer::layerRect();
    }
    // getCurrentProvider() returns by value; binding the result to a const reference keeps it
    // alive until the end of the method.
    const std::shared_ptr<TextSourceProvider>& provider = mTextEffects->getCurrentProvider();
    return provider ? provider->getPureTextRectWithoutAnim() : RectT<float>();
}

NQJXVec2 NQTextTrackImpl::getTextMinBox(int width, int height, std::vector<TextBuilder::LayoutData3>* layout)
{
    // Point text has no box to shrink, so its track size is returned and layout is left untouched.
    if (mData.textType == 0) {
        return NQJXVec2{static_cast<float>(trackWidth()), static_cast<float>(trackHeight())};
    }
    std::shared_ptr<TextBuilder> builder = mData.makeBuilder(width, height);
    const Vec2i size = builder->getTextBoxMinSize(TextFontSource::Shared(), layout);
    return NQJXVec2{static_cast<float>(size.x), static_cast<float>(size.y)};
}

NQJXVec2 NQTextTrackImpl::getTextMinBoxWithWidth(int width)
{
    return getTextMinBox(width, 0, nullptr);
}

NQJXVec2 NQTextTrackImpl::getTextMinBoxWithHeight(int height)
{
    return getTextMinBox(0, height, nullptr);
}

std::string NQTextTrackImpl::getTextMinBoxLayout(int width, int height)
{
    std::vector<TextBuilder::LayoutData3> layout;
    // For point text no records are added, and the JSON then carries an empty layout array.
    const NQJXVec2 size = getTextMinBox(width, height, &layout);
    return NQVideoEngine::Core::jsonText("text layout", [&](NQVideoEngine::Core::JsonTextWriter& writer) {
        writer.StartObject();
        writer.Key("width");
        writer.Double(static_cast<double>(size.x));
        writer.Key("height");
        writer.Double(static_cast<double>(size.y));
        writer.Key("fontSize");
        writer.Double(static_cast<double>(fontSize()));
        writer.Key("trimEnd");
        writer.Bool(false);
        writer.Key("isHorizontal");
        writer.Bool(mData.direction == 0);
        writer.Key("layout");
        writer.StartArray();
        for (const TextBuilder::LayoutData3& record : layout) {
            writer.StartObject();
            writer.Key("line");
            writer.Uint(record.getLineIndex());
            writer.Key("index");
            writer.Uint(record.getIndexInLine());
            writer.Key("char");
            // The length is passed explicitly, so the writer does not depend on a terminating zero
            // to find the end of the text.
            writer.String(record.text.c_str(), static_cast<rapidjson::SizeType>(record.text.size()));
            writer.Key("font_s");
            writer.Int(record.style.fontSize);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    });
}

std::string NQTextTrackImpl::getTextLayoutWithWidth(int width)
{
    return getTextMinBoxLayout(width, 0);
}

std::string NQTextTrackImpl::getTextLayoutWithHeight(int height)
{
    return getTextMinBoxLayout(0, height);
}

std::string NQTextTrackImpl::getTextBox()
{
    RenderManager* render = manager();
    CatchEditable* editable = render != nullptr ? render->catchEditable() : nullptr;
    if (editable == nullptr) {
        return std::string();
    }
    std::vector<std::vector<RenderAVLayer*>> chains;
    editable->findLayerTree(this, chains, true);
    // Only the first chain found is used; with none found, an empty chain is passed on.
    const std::vector<RenderAVLayer*> chain = chains.empty() ? std::vector<RenderAVLayer*>() : chains.front();
    std::vector<CatchTextBox> boxes;
    bool horizontal = true;
    bool trimEnd = false;
    // Starting values for the query; the JSON below is written from these variables after it.
    float size = fontSize();
    if (!editable->getTextLayerFinalBox(mTextEffects->getCurrentProvider(), chain, boxes, horizontal, trimEnd, size)) {
        return std::string();
    }
    return KeyframeDataHelper::writeTextBoxJson(boxes, horizontal, trimEnd, size);
}

std::string NQTextTrackImpl::getTextLayerMatrices()
{
    RenderManager* render = manager();
    CatchEditable* editable = render != nullptr ? render->catchEditable() : nullptr;
    if (editable == nullptr) {
        return std::string();
    }
    std::vector<std::vector<RenderAVLayer*>> chains;
    editable->findLayerTree(this, chains, true);
    const std::vector<RenderAVLayer*> chain = chains.empty() ? std::vector<RenderAVLayer*>() : chains.front();
    std::vector<CatchLayerMatrix> matrices;
    RectT<float> rect;
    // The rectangle and the matrices are written only when the query succeeds; a failure gives an
    // empty string, as in getTextBox().
    if (!editable->getLayerMatrices(this, chain, matrices, rect)) {
        return std::string();
    }
    return KeyframeDataHelper::writeLayerMatrices(matrices, rect);
}

} // namespace NQEdit
