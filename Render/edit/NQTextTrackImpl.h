#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/JsonText.h"
#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "properties/StyledText.h"
#include "text/TextBuilder.h"

namespace NQVideoEngine {
namespace Core {
class RenderEffect;
class TextSourceProvider;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQTextEffectsHolder;
class NQTextStylePackage;

// Maps a style-package path of a styled text to the form stored in a document and back.
using NQTextPathMapper = std::function<std::string(const std::string&)>;

// Packs a colour as 0xAARRGGBB: each channel clamped to 0..1 (NaN as 0) and truncated after scaling by 255.
uint32_t NQTextPackColor(const NQJXColor& color);
NQJXColor NQTextUnpackColor(uint32_t argb);

// Every text setting of a text track. The default style of the styled text holds the character attributes.
struct NQTextDataPriv {
    bool adaptUpToMaxSize = true;
    int textType = 0;
    NQVideoEngine::Core::Vec2i boxSize = NQVideoEngine::Core::Vec2i(200, 200);
    std::string content;
    NQVideoEngine::Core::StyledText styledText;
    float lineHeightScale = 1.2f;
    bool standardLineSpace = true;
    int direction = 0;
    int alignment = 0;
    bool adaptive = true;

    NQTextDataPriv() { reset(); }
    void reset();
    // The default style of a new record: every attribute set to its default.
    static NQVideoEngine::Core::PerCharStyle freshStyle();

    NQVideoEngine::Core::PerCharStyle& style() { return styledText.defaultStyle; }
    const NQVideoEngine::Core::PerCharStyle& style() const { return styledText.defaultStyle; }
    bool hasRuns() const;

    // Effective values of the default style: what the text engine gets while an attribute is unset.
    int effectiveSize() const;
    uint32_t effectiveFill() const;
    uint32_t effectiveStroke() const;
    float effectiveStrokeWidth() const;
    int effectiveTracking() const;
    int effectiveStrokeStyle() const;
    bool effectiveFauxBold() const;
    bool effectiveFauxItalic() const;
    // Pixels: size x tracking / 1000 while both are set and the size is positive, else 0.
    int characterSpacePixels() const;

    // A builder laid out as the track would be, with box text in (0, 0, width, height).
    std::shared_ptr<NQVideoEngine::Core::TextBuilder> makeBuilder(int width, int height) const;
    // The rectangle of the laid-out text without animators.
    NQVideoEngine::Core::RectT<float> computeBox() const;

    // The checks its setters and its documents (record and replace entry) share, each false, logged, for a value
    // it refuses: sizes, widths, line heights, box sides and character spaces lie within kMaxPixels of 0 (the
    // side of the largest text picture), not negative but for the space; a line-height scale lies within 0 to
    // kMaxLineHeightScale.
    static constexpr double kMaxPixels = 16384.0;
    static constexpr double kMaxLineHeightScale = 100.0;
    static bool acceptFontSize(float size);
    static bool acceptStrokeWidth(float width);
    static bool acceptLineHeight(float pixels);
    static bool acceptLineHeightScale(float scale);
    static bool acceptBoxSide(int side);
    static bool acceptCharacterSpace(long long pixels);
    // The enumerations of a text: a type, a direction or an alignment outside its enumeration is refused; a
    // stroke style is held within 0 to 3.
    static bool acceptTextType(long long type);
    static bool acceptDirection(long long direction);
    static bool acceptAlignment(long long alignment);
    static int heldStrokeStyle(long long style);
    // The tracking (thousandths of the size) of a space in pixels at a positive size, and the space of a tracking,
    // both rounded to the nearest: a space read back from the tracking it gave is the space given, and a space
    // saved from a tracking gives that tracking again.
    static int trackingOfSpace(long long pixels, int size);
    static int spaceOfTracking(long long tracking, int size);
    // The fields of a styled run its setters and its document take alike, as the text engine holds them: a size
    // and a stroke width within 0 to kMaxPixels, a baseline shift within kMaxPixels of 0 and a tracking within
    // kMaxRunTracking of 0 (a space of kMaxPixels at a size of 1). Each field refused is unset, logged, as if
    // absent, and holds the value of a new PerCharStyle; true when none was.
    static constexpr double kMaxRunTracking = kMaxPixels * 1000.0;
    static bool acceptRunStyle(NQVideoEngine::Core::PerCharStyle& style);

    using JsonWriter = NQVideoEngine::Core::JsonTextWriter;
    void toJson(JsonWriter& writer, const NQTextPathMapper& mapper);
    // Reads the members of a text record object that are present; the record is not reset first.
    void loadFromJson(const rapidjson::Value& value, const NQTextPathMapper& mapper);
};

// The plain text source of a text track: a text source provider registered with the render manager as
// "p_text_" + a counter, made on the drawing thread at the first frame.
class NQTextTrackSource {
public:
    explicit NQTextTrackSource(NQVideoEngine::Core::RenderAVLayer* layer);
    ~NQTextTrackSource();
    NQTextTrackSource(const NQTextTrackSource&) = delete;
    NQTextTrackSource& operator=(const NQTextTrackSource&) = delete;

    // The holder whose bubble, while one is shown, is the provider and source below.
    void setHolder(NQTextEffectsHolder* holder) { mHolder = holder; }
    bool hasBubble() const;
    // Null before the first frame.
    std::shared_ptr<NQVideoEngine::Core::TextSourceProvider> getCurrentProvider() const;
    std::string getCurrentSourceId() const;
    // The plain text's own provider, whether shown or not.
    const std::shared_ptr<NQVideoEngine::Core::TextSourceProvider>& plainProvider() const { return mProvider; }
    // Makes the source when there is none: bit 1 of the result tells that the source changed.
    int prepareForFrame(const NQVideoEngine::Core::TimeUnit& time);
    // Removes the plain text's source from the render manager; the next prepareForFrame makes a new one.
    void release();
    // The provider's laid-out text rectangle; zero before the first frame.
    NQVideoEngine::Core::RectT<float> textRect() const;
    void unprepare();

private:
    NQVideoEngine::Core::RenderAVLayer* mLayer;
    NQTextEffectsHolder* mHolder = nullptr;
    std::shared_ptr<NQVideoEngine::Core::TextSourceProvider> mProvider;
    std::string mSourceId;
};

class NQTextTrackImpl : public NQJXTextTrack, public NQRenderTrackImpl {
public:
    // Text change marks.
    static constexpr uint32_t kMarkShape = 1;
    static constexpr uint32_t kMarkLayout = 2;
    static constexpr uint32_t kMarkColor = 4;
    static constexpr uint32_t kMarksAll = 11;

    explicit NQTextTrackImpl(NQCompositeImpl* composite);
    NQTextTrackImpl(NQCompositeImpl* composite, NQTextTrackImpl* other);
    NQTextTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& value);
    ~NQTextTrackImpl() override;

    // Attributes.
    void setTextType(NQJXTextType type) override;
    void setBoxSize(int width, int height) override;
    void setAdaptUpToMaxSize(bool on) override;
    void setContent(const std::string& content) override;
    void setFillColor(NQJXColor color) override;
    void setFillColor(const std::string& color) override;
    void setStrokeColor(NQJXColor color) override;
    void setStrokeColor(const std::string& color) override;
    void setStrokeWidth(float width) override;
    void setFontSize(float size) override;
    void setFontFile(const std::string& file) override;
    void setFontFamily(const std::string& family) override;
    void setFontStyle(const std::string& style) override;
    void setCharacterSpace(int space) override;
    void setLineHeight(float height) override;
    void setLineHeightScale(float scale) override;
    void setStrokeStyle(NQJXTextStrokeStyle style) override;
    void setTextDirection(NQJXTextDirectionType direction) override;
    void setAlignment(NQJXTextAlignmentType alignment) override;

    NQJXTextType textType() override;
    int boxWidth() override;
    int boxHeight() override;
    std::string content() override;
    NQJXColor fillColor() override;
    std::string fillColorInString() override;
    NQJXColor strokeColor() override;
    std::string strokeColorInString() override;
    float strokeWidth() override;
    float fontSize() override;
    std::string fontFile() override;
    int characterSpace() override;
    float lineHeight() override;
    float lineHeightScale() override;
    NQJXTextStrokeStyle strokeStyle() override;
    NQJXTextDirectionType textDirection() override;
    NQJXTextAlignmentType alignment() override;
    std::string fontFamily() override;
    std::string fontStyle() override;

    // Style packages, bubbles and text animations (NQTextTrackPackages.cpp).
    bool setTextStyle(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    bool setTextStyle(const NQJXResource& resource) override;
    void resetTextStyle() override;
    void removeTextStyle() override;
    NQJXResource styleResource() override;
    bool setBubble(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    bool setBubble(const NQJXResource& resource) override;
    void removeBubble() override;
    NQJXResource bubbleResource() override;
    NQJXTextAnimationEffect* addTextAnimation(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* error) override;
    NQJXTextAnimationEffect* addTextAnimation(const NQJXResource& resource, double duration, int index) override;
    NQJXTextAnimationEffect* addTextAnimationByCopy(
        NQJXTextAnimationEffect* effect, int index, NQJX_ERROR_CODE* error) override;
    NQJXTextAnimationEffect* getTextAnimation(const std::string& id) override;
    std::vector<NQJXTextAnimationEffect*> getTextAnimations() override;
    size_t numTextAnimations() override;
    bool removeTextAnimation(const std::string& id) override;
    // Sets (non-empty) or clears the default style's style-package path.
    void applyStylePackage(const std::string& path);
    const std::shared_ptr<NQTextStylePackage>& textStylePackage() const { return mStylePackage; }

    // Geometry (NQTextTrackGeometry.cpp).
    int trackWidth() override;
    int trackHeight() override;
    int trackWidthInner() override;
    int trackHeightInner() override;
    NQVideoEngine::Core::Vec2T<float> trackAnchorPoint() override;
    bool trackHitTest(float x, float y) override;
    NQVideoEngine::Core::RectT<float> layerRect() override;
    NQJXVec2 getTextMinBoxWithWidth(int width) override;
    NQJXVec2 getTextMinBoxWithHeight(int height) override;
    std::string getTextBox() override;
    std::string getTextLayoutWithWidth(int width) override;
    std::string getTextLayoutWithHeight(int height) override;
    std::string getTextLayerMatrices() override;
    NQVideoEngine::Core::RectT<float> computeTextRectWithoutAnim();
    // For box text the smallest box holding the text with the other side given, with its layout records; the
    // track size for point text.
    NQJXVec2 getTextMinBox(int width, int height, std::vector<NQVideoEngine::Core::TextBuilder::LayoutData3>* layout);
    std::string getTextMinBoxLayout(int width, int height);

    NQJXTextData getCurrentTextProperty() override;

    void setFauxBold(bool on) override;
    bool fauxBold() override;
    void setFauxItalic(bool on) override;
    bool fauxItalic() override;
    void setAdaptive(bool on) override;
    bool adaptive() override;

    // Styled runs (NQTextTrackStyledRuns.cpp).
    void setStyledText(const NQJXTextStyledData& data) override;
    NQJXTextStyledData styledText() override;
    void insertStyledText(size_t index, const std::string& text, const NQJXTextStyle* style) override;
    void deleteStyledTextRange(size_t from, size_t to) override;
    void replaceStyledTextRange(size_t from, size_t to, const std::string& text) override;
    void applyStyledStyleRange(size_t from, size_t to, const NQJXTextStyle& style) override;
    void unsetStyledStyleRange(size_t from, size_t to, unsigned flags) override;
    void setStyledStyleRange(size_t from, size_t to, const NQJXTextStyle& style) override;
    NQJXTextStyle styledStyleAtCodepoint(size_t index) override;
    static NQVideoEngine::Core::PerCharStyle toCoreStyle(const NQJXTextStyle& style);
    static NQJXTextStyle fromCoreStyle(const NQVideoEngine::Core::PerCharStyle& style);

    // Visual track protocol.
    bool isValid() override { return true; }
    double trackSourceDuration() override { return 0.0; }
    NQVideoEngine::Core::AVSource* layerOriginSource() override;
    NQRenderTrackImpl* clone() override;
    void unprepare() override;
    // The track's own effects and its bubble (NQTrackPictures.cpp).
    void addPictureSources(NQVideoEngine::Core::LostPictures& walk) override;
    void adaptToCompSize(int oldWidth, int oldHeight) override;
    void updateTimeLine() override;
    void generateSourceTime(const NQVideoEngine::Core::TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) override;
    void addToGroup(const std::string& groupId) override;
    void removeFromGroup() override;

    // Engine layer.
    void preparePropertyForFrame(const NQVideoEngine::Core::TimeUnit& t) override;
    void prepareForFrame(const NQVideoEngine::Core::TimeUnit& t) override;
    bool drawSelf(
        const std::shared_ptr<NQVideoEngine::Core::GLTexture>& target, const NQVideoEngine::Core::TimeUnit& t) override;
    bool updatesSourceOnPrepare() const override { return false; }
    NQVideoEngine::Core::Mat4T<float> mvpMatrix() override;
    NQVideoEngine::Core::TimeUnit localTimeToSourceTime(const NQVideoEngine::Core::TimeUnit& local) override;
    // The composition's size: the text is drawn in composition space.
    int width(bool scaled) const override;
    int height(bool scaled) const override;

    // JSON (NQTextTrackJson.cpp).
    void toJson(JsonWriter& writer) override;
    void loadTrackFromJson(const rapidjson::Value& track) override;
    void handleReplaceJson(const rapidjson::Value& replace) override;

    // Copies the record into the provider's document.
    void resetTextProperty(NQVideoEngine::Core::TextSourceProvider& provider, bool applyLayoutKind);

    const NQTextDataPriv& textData() const { return mData; }
    NQTextDataPriv& textData() { return mData; }
    uint32_t textChangeMarks() const { return mTextChanged; }
    bool pointRectStale() const { return mPointRectStale; }
    NQTextTrackSource* textEffects() const { return mTextEffects.get(); }
    // Where bubbles and text animations go (NQTextTrackStyles.h).
    NQTextEffectsHolder* textHolder() const { return mTextHolder.get(); }
    NQVideoEngine::Core::RenderEffect* stylerEffect() const { return mStyler; }
    int stylerState() const { return mStylerState; }

protected:
    void placeMasks(NQVideoEngine::Core::RenderComp* realComp, bool adjustment) override;
    void markChanged(uint32_t marks, bool rectStale)
    {
        mTextChanged |= marks;
        if (rectStale) {
            mPointRectStale = true;
        }
    }
    // A font file that a document names: the confined path, or empty (logged) when it may not be used.
    std::string confineFontFile(const std::string& path) const;
    // Style-package paths of the runs read from a document: kept when inside the allowed folders, else dropped.
    void confineStylePackages();
    NQTextPathMapper writingMapper();
    NQTextPathMapper readingMapper();

private:
    void init();
    void applyStylerState();

    std::shared_ptr<NQVideoEngine::Core::Mat4T<float>> mMatrix;
    uint32_t mTextChanged = kMarksAll;
    bool mPointRectStale = true;
    NQTextDataPriv mData;
    NQJXResource mFontResource;
    std::mutex mRectLock;
    std::unique_ptr<NQTextTrackSource> mTextEffects;
    int mStylerState = 0;
    NQVideoEngine::Core::RenderEffect* mStyler = nullptr;
    std::shared_ptr<NQTextStylePackage> mStylePackage;
    std::unique_ptr<NQTextEffectsHolder> mTextHolder;
    NQVideoEngine::Core::RectT<float> mTextRect;
};

} // namespace NQEdit
