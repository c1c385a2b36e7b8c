/*
 * Turns the document keyframes, user text, animators and path of a text layer into character
 * records for one time, and passes them to the glyph drawing. readNextFrame drives the work: it
 * applies document and user changes to the builder, lays out or restyles the records, runs the
 * animators, fits the path and rebuilds the vertices. The steps read the bits in mDirtyFlags and
 * may set more, so their order matters. updateTextureWithCurrentFrameData then draws the prepared
 * frame and, while the wipe is enabled, runs it over the result. A copied provider has its own
 * builder, options and animator groups but shares the layer and font source pointers.
 */
#include "text/TextSourceProvider.h"

#include <algorithm>
#include <cmath>

#include "core/TimeUnit.h"
#include "gl/passes/PassDrawing.h"
#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "text/TextFontSource.h"
#include "text/TextPath.h"
#include "text/TextSourceRender.h"

namespace NQVideoEngine {
namespace Core {

const char* const TextSourceProvider::kMatchName = "ADBE Text Properties";
const char* const TextSourceProvider::kDocumentMatchName = "ADBE Text Document";
const char* const TextSourceProvider::kAnimatorsMatchName = "ADBE Text Animators";

namespace {

// Packs to 0xAARRGGBB, so opaque red gives 0xFFFF0000. Components must lie in 0 to 1: the cast
// truncates (0.5 becomes 127) and the mask keeps the low eight bits rather than clamping.
uint32_t packColor(const ColorT<float>& c)
{
    auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255.0f)) & 0xFFu; };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Has to name each flag that handleTextDocChanged applies. A flag left out here would have no
// effect when it is the sole one set.
bool anyUserFlag(const UserTextData& d)
{
    return d.contentChanged() || d.fontFileChanged() || d.fontFamilyChanged() || d.fillColorChanged()
        || d.strokeColorChanged() || d.strokeWidthChanged() || d.strokeStyleChanged() || d.fontSizeChanged()
        || d.adaptChanged() || d.truncateChanged() || d.lineSpaceChanged() || d.lineSpaceOfScaleChanged();
}

// The function-local static is built on the first call, so a factory can be installed even while
// other static objects are still being initialised.
TextWipeFactory& wipeFactory()
{
    static TextWipeFactory factory;
    return factory;
}

} // namespace

TextSourceProvider::TextSourceProvider(RenderLayer* layer, double frameRate)
    : TextSourceProvider(layer, frameRate, std::make_shared<TextBuilder>())
{
}

// A null builder is replaced by a fresh one, and setBuilder ignores null, so mBuilder can be
// dereferenced without a check. attachStreams comes last because it reads the group and the
// options made in the initialiser list.
TextSourceProvider::TextSourceProvider(
    RenderLayer* layer, double frameRate, const std::shared_ptr<TextBuilder>& builder)
    : NamedStreamCollector(kMatchName, "Text")
    , mLayer(layer)
    , mFrameRate(frameRate)
    , mPathOptions(std::make_shared<TextPathOptions>())
    , mMoreOptions(std::make_shared<TextMoreOptions>())
    , mDocumentAnimator(std::make_shared<AnimateDocument>())
    , mBuilder(builder ? builder : std::make_shared<TextBuilder>())
    , mDefaultGroup(std::make_shared<TextAnimatorGroup>())
{
    mAnimatorGroups.push_back(mDefaultGroup);
    attachStreams();
}

// The drawing, the records and the applied document are not carried over, and mUserTextPending
// starts true again, so the copy applies the user text itself at its first read. The callbacks and
// queries start empty. The wipe is cloned because each provider deletes its own.
TextSourceProvider::TextSourceProvider(const TextSourceProvider& other)
    : NamedStreamCollector(kMatchName, "Text")
    , mLayer(other.mLayer)
    , mFrameRate(other.mFrameRate)
    , mUserText(other.mUserText)
    , mPathOptions(std::make_shared<TextPathOptions>(*other.mPathOptions))
    , mMoreOptions(std::make_shared<TextMoreOptions>(*other.mMoreOptions))
    , mDocumentAnimator(std::make_shared<AnimateDocument>(*other.mDocumentAnimator))
    , mBuilder(std::make_shared<TextBuilder>(*other.mBuilder))
    , mDefaultGroup(std::make_shared<TextAnimatorGroup>(*other.mDefaultGroup))
    , mLinearWipe(other.mLinearWipe != nullptr ? other.mLinearWipe->clone() : nullptr)
    , mFonts(other.mFonts)
{
    mUseFixedTime = other.mUseFixedTime;
    mFixedTime = other.mFixedTime;
    if (other.mAnimatorGroups.size() == 1 && other.mAnimatorGroups.front() == other.mDefaultGroup) {
        mAnimatorGroups.push_back(mDefaultGroup);
    } else {
        // The original's default group maps to the copy's default group rather than to a second
        // clone. The group in the stream tree and the one in the list must be the same object, or
        // edits to its streams would not reach the animators that run.
        for (const auto& group : other.mAnimatorGroups) {
            mAnimatorGroups.push_back(
                group == other.mDefaultGroup ? mDefaultGroup : std::make_shared<TextAnimatorGroup>(*group));
        }
    }
    attachStreams();
}

TextSourceProvider::~TextSourceProvider()
{
    // The wipe and the drawing are raw pointers owned here. The layer and the font source are
    // borrowed and are left alone.
    delete mLinearWipe;
    delete mRender;
}

// The factory is shared by the whole process. Replacing it leaves wipes that already exist as they
// are, since a provider asks for one just once it has none.
void TextSourceProvider::SetLinearWipeFactory(TextWipeFactory factory)
{
    wipeFactory() = std::move(factory);
}

TextWipe* TextSourceProvider::enableLinerWipeEffect()
{
    // A factory that returns null leaves mLinearWipe null, so the next call tries again.
    if (mLinearWipe == nullptr && wipeFactory()) {
        mLinearWipe = wipeFactory()(mLayer);
    }
    if (mLinearWipe != nullptr) {
        mLinearWipe->setEnabled(true);
    }
    return mLinearWipe;
}

void TextSourceProvider::disableLinerWipeEffect()
{
    if (mLinearWipe != nullptr) {
        mLinearWipe->setEnabled(false);
    }
}

// Adds the default group's streams, not those of groups given later to setAnimators. Called once
// by each constructor that fills the members, since a second call would add the same streams
// again.
void TextSourceProvider::attachStreams()
{
    rootStream()->addStream(mDefaultGroup->rootStream());
    rootStream()->addStream(mPathOptions->group());
    rootStream()->addStream(mMoreOptions->group());
    for (const auto& stream : mDocumentAnimator->streams()) {
        rootStream()->addStream(stream);
    }
}

void TextSourceProvider::setParent(RenderLayer* layer)
{
    mLayer = layer;
    if (mLinearWipe != nullptr) {
        mLinearWipe->setParent(layer);
    }
}

TextFontSource* TextSourceProvider::fontSource() const
{
    return mFonts != nullptr ? mFonts : TextFontSource::Shared();
}

std::shared_ptr<KeyframeStream> TextSourceProvider::documentStream() const
{
    return mDocumentAnimator->documentStream();
}

// Replaces the list that runs and leaves the stream tree as it is. The default group runs on only
// if the new list contains it.
void TextSourceProvider::setAnimators(std::vector<std::shared_ptr<TextAnimatorGroup>> groups)
{
    mAnimatorGroups = std::move(groups);
    // The layout mark matters for an empty list: no animator then runs to request it, yet the
    // characters must still be placed again with neutral animation data.
    mDirtyFlags |= kMarkAnimation | kMarkLayout | kMarkData;
}

void TextSourceProvider::setBuilder(const std::shared_ptr<TextBuilder>& builder)
{
    if (!builder) {
        return;
    }
    mBuilder = builder;
    // An empty document makes the next comparison run against defaults instead of against values
    // that were applied to the old builder.
    mDocument = TextDocument();
    markTextShapeChanged();
}

void TextSourceProvider::setUserTextData(const UserTextData* data)
{
    if (data == nullptr) {
        return;
    }
    // Replaces the earlier user text with its flags and does not merge the two, so a change
    // missing from the new data is no longer reapplied.
    mUserText = *data;
    mUserTextPending = true;
}

void TextSourceProvider::createRender()
{
    delete mRender;
    mRender = new TextSourceRender(this);
}

void TextSourceProvider::buildVertexBuffer(std::vector<AnimationData>& data)
{
    // The count is kept even when there is no drawing to build for.
    mAnimationCount = static_cast<int>(data.size());
    if (mRender != nullptr) {
        mRender->buildVertexBuffer(data);
    }
}

// Keeps the builder, the streams, the user text and the wipe object. Restoring the initial marks
// forces a full layout, and the null mRender makes readNextFrame create the drawing again.
void TextSourceProvider::unprepare()
{
    delete mRender;
    mRender = nullptr;
    mDocument = TextDocument();
    mLayoutData.clear();
    if (mLinearWipe != nullptr) {
        mLinearWipe->unprepare();
    }
    mDirtyFlags = kMarksInitial;
}

bool TextSourceProvider::useTextAnimation() const
{
    if (mDocumentAnimator->hasAnimation()) {
        return true;
    }
    // Null entries in the list are tolerated and count as having no animation.
    return std::any_of(mAnimatorGroups.begin(), mAnimatorGroups.end(),
        [](const auto& group) { return group && group->animationSize() != 0; });
}

RectT<float> TextSourceProvider::getTextRect() const
{
    return RectT<float>(
        std::floor(textBounds.x), std::floor(textBounds.y), std::ceil(textBounds.width), std::ceil(textBounds.height));
}

RectT<float> TextSourceProvider::getPureTextRectWithoutAnim()
{
    if (!mBuilder || mLayoutData.empty()) {
        return RectT<float>();
    }
    return GetPureTextRectWithoutAnim(mBuilder, mLayoutData);
}

// Works on the caller's records directly, not on a copy; the member version passes mLayoutData
// itself.
RectT<float> TextSourceProvider::GetPureTextRectWithoutAnim(
    const std::shared_ptr<TextBuilder>& builder, std::vector<TextBuilder::LayoutData3>& layout)
{
    if (!builder || layout.empty()) {
        return RectT<float>();
    }
    // One default AnimationData for each record places the characters as if no animator ran.
    builder->layoutWithAnim(layout, std::vector<AnimationData>(layout.size()));
    float minX = 2147483648.0f;
    float minY = 2147483648.0f;
    float maxX = -2147483648.0f;
    float maxY = -2147483648.0f;
    const bool vertical = builder->textDirection == TextBuilder::kVertical;
    const AffineT<float>& tb = builder->layoutTransform;
    bool seenOther = false;
    for (const TextBuilder::LayoutData3& record : layout) {
        // Line feeds (10) count until the first other character and are skipped after it. In
        // "\n\nA\n" the first two widen the rectangle and the last does not, while a text of line
        // feeds alone still gets a rectangle.
        if (record.codepoint == 10) {
            if (seenOther) {
                continue;
            }
        } else {
            seenOther = true;
        }
        // Leaves a margin of 2 on each side: a frame at x 10 with a glyph box 20 wide runs from 8
        // to 32.
        const float x0 = record.frame.x - 2;
        const float y0 = record.frame.y - 2;
        const float x1 = x0 + record.glyphBox.width + 4;
        const float y1 = y0 + record.glyphBox.height + 4;
        Vec2T<float> corners[4] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
        if (vertical && record.getIsRotating()) {
            // Upright glyphs of vertical text turn a quarter about their pen position.
            const AffineT<float> quarter(-4.371139e-08f, 1.0f, 0, -1.0f, -4.371139e-08f, 0);
            const Vec2T<float> pen(record.frame.x - record.glyphBox.x, record.frame.y - record.glyphBox.y);
            // Moves the pen to the origin, applies the record's transform and the quarter turn,
            // then moves back. Relative to the pen the turn takes (3, 1) to (1, -3).
            const AffineT<float> m = AffineT<float>(1, 0, pen.x, 0, 1, pen.y) * quarter * record.transform
                * AffineT<float>(1, 0, -pen.x, 0, 1, -pen.y);
            for (Vec2T<float>& c : corners) {
                c = m.apply(c);
            }
        }
        // Each corner goes through the layout transform, because under a rotation any of the four
        // can become the extreme one.
        for (const Vec2T<float>& c : corners) {
            const Vec2T<float> p = tb.apply(c);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return RectT<float>(minX, minY, maxX - minX, maxY - minY);
}

RectT<float> TextSourceProvider::GetPureTextRectWithoutAnim(
    const std::shared_ptr<TextBuilder>& builder, float* fontSize, TextFontSource* fonts)
{
    if (!builder) {
        return RectT<float>();
    }
    std::vector<TextBuilder::LayoutData3> records;
    float size = 0;
    // When layout fails the result is an empty rectangle and *fontSize keeps its old value.
    if (!builder->layout(records, size, fonts != nullptr ? fonts : TextFontSource::Shared())) {
        return RectT<float>();
    }
    if (fontSize != nullptr) {
        *fontSize = size;
    }
    return GetPureTextRectWithoutAnim(builder, records);
}

unsigned TextSourceProvider::depthTexture() const
{
    return mRender != nullptr ? mRender->depthTextureId() : 0;
}

// Applies the document first and the user's values on top, so the user's values win. The data mark
// asks for new styles on the existing records, the shape mark for a new layout.
void TextSourceProvider::handleTextDocChanged(const TimeUnit& time)
{
    mDocumentAnimator->prepareForFrame(time);
    bool documentChanged = false;
    if (mDocumentAnimator->changed()) {
        const TextDocument& document = mDocumentAnimator->readValue();
        bool layoutChanged = false;
        if (document.hasDifference(mDocument, layoutChanged)) {
            documentChanged = true;
            mDocument = document;
            mBuilder->setFromDocument(mDocument);
            // The render order is already that of this frame, because readNextFrame prepares
            // mMoreOptions before it calls this method.
            mBuilder->setStrokeStyleAll(mDocument.strokeStyleAll || mMoreOptions->renderOrder() != 0);
            markTextDataChanged();
            if (layoutChanged) {
                markTextShapeChanged();
            }
        }
    }
    // The user's flags stay set after they are applied. A later keyframe that overwrites the
    // builder therefore brings the method past this point again, and the user's values are put
    // back.
    if (!documentChanged && !mUserTextPending) {
        return;
    }
    if (!anyUserFlag(mUserText)) {
        return;
    }
    mUserTextPending = false;
    const UserTextData& u = mUserText;
    TextBuilder& b = *mBuilder;
    if (u.fontFamilyChanged()) {
        b.setFontFromFile(std::string(), u.getFontFamily(), std::string());
        markTextShapeChanged();
    }
    // Runs after the family, so when both flags are set the font file is the last one given to the
    // builder.
    if (u.fontFileChanged()) {
        b.setFontFromFile(u.getFontFile(), std::string(), std::string());
        markTextShapeChanged();
    }
    if (u.fontSizeChanged()) {
        b.setFontSize(u.getFontSize());
        markTextShapeChanged();
    }
    if (u.fillColorChanged()) {
        b.setFontColor(packColor(u.getFillColor()));
        markTextDataChanged();
    }
    if (u.strokeColorChanged()) {
        b.setStrokeColor(packColor(u.getStrokeColor()));
        markTextDataChanged();
    }
    // A negative value means no choice was made and leaves the builder's setting alone; 0 turns
    // adapting off and a positive value turns it on.
    if (u.adaptChanged() && u.adapt() >= 0) {
        b.setAdaptive(u.adapt() != 0);
        b.setUpToMaxSize(false);
        markTextShapeChanged();
    }
    if (u.lineSpaceChanged()) {
        // Infinity and NaN have no integer value, so they are logged and the line space stays as
        // it was.
        if (std::isfinite(u.lineSpace())) {
            b.setLineSpace(PropertyJson::toInt32(u.lineSpace()));
            markTextShapeChanged();
        } else {
            JXLogError("text source: line space %g is not finite", static_cast<double>(u.lineSpace()));
        }
    }
    if (u.lineSpaceOfScaleChanged()) {
        b.setLineSpaceOfScale(u.lineSpaceOfScale());
        markTextShapeChanged();
    }
    if (u.truncateChanged()) {
        b.setTruncate(u.truncate() != 0);
        markTextShapeChanged();
    }
    if (u.strokeWidthChanged()) {
        b.setStrokeWidth(u.getStrokeWidth());
        markTextDataChanged();
    }
    if (u.strokeStyleChanged()) {
        b.setStrokeStyle(u.strokeOverFill() ? PerCharStyle::kStrokeOverFill : PerCharStyle::kFillOverStroke);
        markTextDataChanged();
    }
    if (u.contentChanged()) {
        b.setContent(u.getContent());
        markTextShapeChanged();
    }
}

bool TextSourceProvider::readFrame(const TimeUnit& time)
{
    return readNextFrame(time.seconds());
}

bool TextSourceProvider::readNextFrameAtRate(double fallbackRate)
{
    // The fallback counts only when the construction rate is exactly 0. At 25 frames per second
    // and a current time of 2.0 the next read is at 2.04.
    const double rate = mFrameRate != 0 ? mFrameRate : fallbackRate;
    // Written as a negation so that NaN fails as well as zero and negative rates.
    if (!(rate > 0) || !std::isfinite(rate)) {
        JXLogError("text source: no frame rate to step by");
        return false;
    }
    return readNextFrame(mCurrentTime + 1.0 / rate);
}

// Marks are added along the way and none are cleared here, so a read that stops early still has
// its pending work marked.
bool TextSourceProvider::readNextFrame(double seconds)
{
    if (mRender == nullptr) {
        createRender();
        markTextShapeChanged();
    }
    if (mUseFixedTime) {
        seconds = mFixedTime;
    }
    // Stored after the fixed time has replaced the argument, so the wipe and the next step also
    // use the time that was really read.
    mCurrentTime = seconds;
    const TimeUnit time(seconds, 1.0);
    mMoreOptions->prepareForFrame(time);
    handleTextDocChanged(time);

    int32_t mask = 0;
    if (PrepareTextAnimatorGroups(mAnimatorGroups, time, &mask)) {
        markTextAnimChanged();
    }
    mAnimatedProperties = static_cast<uint32_t>(mask);

    // A new layout replaces every record, so the emoji textures cached for the old ones go first.
    // On failure the shape mark stays and the next read lays out again.
    if (mDirtyFlags & kMarkShape) {
        mLayoutData.clear();
        mRender->clearEmoji();
        if (!mBuilder->layout(mLayoutData, mLayoutFontSize, fontSource())) {
            return false;
        }
    } else if (mDirtyFlags & kMarkData) {
        // The document changed without a new layout: the records take its styles again.
        mBuilder->refreshStyles(mLayoutData);
    }

    // A moved layer sets the transform mark alone. That mark is part of kMarksRebuild, so the
    // vertices are rebuilt without a new layout.
    const Mat4T<float> mvp = PassDrawing::mvpMatrix(mLayer);
    if (!(mvp == mMvpMatrix)) {
        markTransformChanged();
        mMvpMatrix = mvp;
    }

    if (mDirtyFlags & (kMarkAnimation | kMarkShape | kMarkData)) {
        // Starts from default values, so nothing is added on top of the last frame's animation.
        // The flags returned by the animators decide whether the next step must place the
        // characters again.
        mAnimationData.assign(mLayoutData.size(), AnimationData());
        if (!mAnimatorGroups.empty()) {
            mDirtyFlags |= ApplyTextAnimatorGroups(mAnimatorGroups, mLayoutData, mLayoutFontSize, mAnimationData);
        }
    }
    if (mDirtyFlags & (kMarkShape | kMarkLayout)) {
        mBuilder->layoutWithAnim(mLayoutData, mAnimationData);
    }

    mPathOptions->setIsVertical(mBuilder->textDirection == TextBuilder::kVertical);
    mPathOptions->prepareForTime(time);
    // Has to follow layoutWithAnim, since it works from the placed records. The layout mark it
    // sets makes sure the vertex build below runs even when the path alone changed.
    if (mPathOptions->textPath() != nullptr
        && (mPathOptions->stateChanged() || (mDirtyFlags & (kMarkShape | kMarkLayout)))) {
        mBuilder->getAlignKerning(mLayoutData, mAnimationData, mPathOptions);
        markTextLayoutChanged();
        mPathOptions->handleChanged();
    }

    if (mDirtyFlags & kMarksRebuild) {
        buildVertexBuffer(mAnimationData);
    }
    // The bounds are written during the vertex build, so they can be tested only after it. The
    // negated comparison also rejects NaN.
    if (!(textBounds.width > 0) || !(textBounds.height > 0)) {
        return false;
    }
    if (mFontSizeCallback) {
        mFontSizeCallback(mLayoutFontSize);
    }
    return true;
}

bool TextSourceProvider::partPictureAllowed() const
{
    // The wipe reads the text picture as one of the whole composition.
    return mPartPictureQuery && mPartPictureQuery() && !(mLinearWipe != nullptr && mLinearWipe->enabled());
}

RectT<int> TextSourceProvider::contentArea() const
{
    return mRender != nullptr ? mRender->contentArea() : RectT<int>();
}

bool TextSourceProvider::updateTextureWithCurrentFrameData(std::shared_ptr<GLTexture>& texture)
{
    if (mRender == nullptr) {
        return false;
    }
    const bool ok = mRender->updateTextureWithCurrentFrameData(texture);
    if (texture && mLinearWipe != nullptr && mLinearWipe->enabled()) {
        // A ratio of 0.5 gives the wipe a scale of 2; a ratio of 0 gives 1 and avoids the
        // division.
        const float ratio = mBuilder->adaptRatio;
        if (std::shared_ptr<GLTexture> wiped
            = mLinearWipe->draw(texture, textBounds, ratio != 0 ? 1.0f / ratio : 1.0f, mCurrentTime)) {
            texture = wiped;
        }
    }
    return ok;
}

} // namespace Core
} // namespace NQVideoEngine
