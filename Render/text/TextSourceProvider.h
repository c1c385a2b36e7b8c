#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "properties/NamedStreamCollector.h"
#include "properties/TextDocument.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextBuilder.h"
#include "text/UserTextData.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class IndexedGroupStream;
class KeyframeStream;
class RenderLayer;
class TextFontSource;
class TextMoreOptions;
class TextPathOptions;
class TextSourceRender;
class TimeUnit;

// A reveal drawn over the text by a layer above the text engine (the linear wipe that the editing API's text
// animations switch on).
class TextWipe {
public:
    virtual ~TextWipe() = default;
    virtual TextWipe* clone() const = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    // The text texture wiped into a new texture of the layer, at the time (seconds); emergenceScale is 1 / the
    // builder's adapt ratio. Null keeps the text as drawn.
    virtual std::shared_ptr<GLTexture> draw(
        const std::shared_ptr<GLTexture>& texture, const RectT<float>& textBounds, float emergenceScale, double seconds)
        = 0;
    virtual void unprepare() = 0;
    // The layer the wipe draws for, given again when the text source moves to another layer (or null).
    virtual void setParent(RenderLayer*) { }
};
// Makes the wipe of a layer; the layer that provides the effect installs it.
using TextWipeFactory = std::function<TextWipe*(RenderLayer* layer)>;

// The frame source of a text layer ("ADBE Text Properties"): applies document keyframes and user text to its
// builder, lays the text out, runs the per-character animators, places the characters along a path and hands
// the records to its glyph drawing, which draws them into the layer's texture.
class TextSourceProvider : public NamedStreamCollector {
public:
    static const char* const kMatchName;
    static const char* const kDocumentMatchName;
    static const char* const kAnimatorsMatchName;

    // Change marks.
    static constexpr int kMarkAnimation = 0x1;
    static constexpr int kMarkShape = 0x2;
    static constexpr int kMarkLayout = 0x4;
    static constexpr int kMarkData = 0x8;
    static constexpr int kMarkTransform = 0x10;
    static constexpr int kMarksRebuild = 0x1E;
    static constexpr int kMarksInitial = 0xB;

    TextSourceProvider(RenderLayer* layer, double frameRate);
    TextSourceProvider(RenderLayer* layer, double frameRate, const std::shared_ptr<TextBuilder>& builder);
    // Deep copies of the streams, the builder, the default group and the options; layout and drawing start
    // empty.
    TextSourceProvider(const TextSourceProvider& other);
    TextSourceProvider& operator=(const TextSourceProvider&) = delete;
    ~TextSourceProvider() override;

    void setParent(RenderLayer* layer);
    RenderLayer* parent() const { return mLayer; }
    double frameRate() const { return mFrameRate; }

    // Where layout finds its fonts; without one the process-wide source (TextFontSource::Shared) is used.
    void setFontSource(TextFontSource* fonts) { mFonts = fonts; }
    TextFontSource* fontSource() const;

    // The keyframe stream of the layer's text documents (value type 12).
    std::shared_ptr<KeyframeStream> documentStream() const;
    const std::shared_ptr<AnimateDocument>& documentAnimator() const { return mDocumentAnimator; }
    const std::shared_ptr<IndexedGroupStream>& animatorGroup() const { return mDefaultGroup->rootStream(); }
    // The default animator group, whose stream group is "ADBE Text Animators".
    const std::shared_ptr<TextAnimatorGroup>& textAnimatorGroup() const { return mDefaultGroup; }
    const std::vector<std::shared_ptr<TextAnimatorGroup>>& animatorGroups() const { return mAnimatorGroups; }
    void setAnimators(std::vector<std::shared_ptr<TextAnimatorGroup>> groups);
    const std::shared_ptr<TextPathOptions>& pathOptions() const { return mPathOptions; }
    const std::shared_ptr<TextMoreOptions>& moreOptions() const { return mMoreOptions; }

    TextBuilder& getTextBuilder() { return *mBuilder; }
    const TextBuilder& getTextBuilder() const { return *mBuilder; }
    const std::shared_ptr<TextBuilder>& textBuilder() const { return mBuilder; }
    // Replaces the builder; the next document keyframe is applied in full.
    void setBuilder(const std::shared_ptr<TextBuilder>& builder);

    // Copies the values and flags; they take effect at the next frame read. Null is ignored.
    void setUserTextData(const UserTextData* data);
    const UserTextData& userTextData() const { return mUserText; }

    std::vector<TextBuilder::LayoutData3>& getLayoutData() { return mLayoutData; }
    const std::vector<AnimationData>& animationData() const { return mAnimationData; }
    uint32_t animatedProperties() const { return mAnimatedProperties; }
    int animationCount() const { return mAnimationCount; }
    float layoutFontSize() const { return mLayoutFontSize; }

    void markTextAnimChanged() { mDirtyFlags |= kMarkAnimation; }
    void markTextShapeChanged() { mDirtyFlags |= kMarkShape; }
    void markTextLayoutChanged() { mDirtyFlags |= kMarkLayout; }
    void markTextDataChanged() { mDirtyFlags |= kMarkData; }
    void markTransformChanged() { mDirtyFlags |= kMarkTransform; }
    bool textChanged() const { return mDirtyFlags != 0; }
    int dirtyFlags() const { return mDirtyFlags; }
    void setDirtyFlags(int flags) { mDirtyFlags = flags; }

    TextSourceRender* render() const { return mRender; }
    void createRender();
    void buildVertexBuffer(std::vector<AnimationData>& data);
    // Drops the glyph drawing and the layout; the next frame read rebuilds everything.
    void unprepare();

    bool useTextAnimation() const;
    // textBounds with x, y floored and width, height ceiled.
    RectT<float> getTextRect() const;
    // The rectangle of the laid-out characters without animators; (0, 0, 0, 0) before the first layout.
    RectT<float> getPureTextRectWithoutAnim();
    static RectT<float> GetPureTextRectWithoutAnim(
        const std::shared_ptr<TextBuilder>& builder, std::vector<TextBuilder::LayoutData3>& layout);
    static RectT<float> GetPureTextRectWithoutAnim(
        const std::shared_ptr<TextBuilder>& builder, float* fontSize, TextFontSource* fonts = nullptr);

    // The GL name of the glyph drawing's depth texture; 0 while there is none.
    unsigned depthTexture() const;
    // Whether the layer's composition blends 3-D layers order-independently; the layer hands the query down.
    void setOitBlendQuery(std::function<bool()> query) { mOitBlendQuery = std::move(query); }
    bool oitBlend() const { return mOitBlendQuery && mOitBlendQuery(); }
    // Whether the layer's composite can place a picture of only the part of the composition the text covers;
    // the layer hands the query down. Without one the picture is of the whole composition.
    void setPartPictureQuery(std::function<bool()> query) { mPartPictureQuery = std::move(query); }
    bool partPictureAllowed() const;
    // The part of the composition's target the last drawing holds, in its pixels (rows from the bottom); empty
    // when it holds the whole target.
    RectT<int> contentArea() const;

    // Applies document keyframes and user text for the frame time.
    void handleTextDocChanged(const TimeUnit& time);
    // Lays out and prepares the frame at the time (seconds); false when there is nothing to draw.
    bool readNextFrame(double seconds);
    bool readFrame(const TimeUnit& time);
    // The frame one step after the current time, at the construction rate or, when that is 0, at fallbackRate.
    bool readNextFrameAtRate(double fallbackRate);
    // Draws the prepared frame into the layer texture and runs the wipe over it while that is enabled; false
    // before the first frame read or without change.
    bool updateTextureWithCurrentFrameData(std::shared_ptr<GLTexture>& texture);

    static void SetLinearWipeFactory(TextWipeFactory factory);
    // Enables the wipe, making it on first use; null while no factory is installed.
    TextWipe* enableLinerWipeEffect();
    void disableLinerWipeEffect();
    TextWipe* linearWipe() const { return mLinearWipe; }
    double currentTime() const { return mCurrentTime; }

    // Written by the glyph drawing at each vertex build.
    RectT<float> textBounds;
    std::vector<RectT<float>> glyphBounds;
    std::vector<std::vector<Vec2T<float>>> screenCorners;

    // Called with the laid-out font size after every successful frame read.
    std::function<void(float)> mFontSizeCallback;
    // While set, every frame read uses mFixedTime.
    bool mUseFixedTime = false;
    double mFixedTime = 0;

private:
    void attachStreams();

    RenderLayer* mLayer;
    double mCurrentTime = 0;
    uint32_t mAnimatedProperties = 0;
    double mFrameRate;
    int mDirtyFlags = kMarksInitial;
    UserTextData mUserText;
    bool mUserTextPending = true;
    TextDocument mDocument;
    std::shared_ptr<TextPathOptions> mPathOptions;
    std::shared_ptr<TextMoreOptions> mMoreOptions;
    std::shared_ptr<AnimateDocument> mDocumentAnimator;
    std::shared_ptr<TextBuilder> mBuilder;
    std::shared_ptr<TextAnimatorGroup> mDefaultGroup;
    std::vector<std::shared_ptr<TextAnimatorGroup>> mAnimatorGroups;
    std::vector<TextBuilder::LayoutData3> mLayoutData;
    std::vector<AnimationData> mAnimationData;
    Mat4T<float> mMvpMatrix;
    TextSourceRender* mRender = nullptr;
    TextWipe* mLinearWipe = nullptr;
    int mAnimationCount = 0;
    float mLayoutFontSize = 0;
    TextFontSource* mFonts = nullptr;
    std::function<bool()> mOitBlendQuery;
    std::function<bool()> mPartPictureQuery;
};

} // namespace Core
} // namespace NQVideoEngine
