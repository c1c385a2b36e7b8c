/*
 * Tests how a text track takes style, bubble and animation packages and passes them on to the
 * engine, from error codes down to drawn pixels. Packages are written as folders with JSON
 * members, wrapped in resources and set on a track of a fresh edit session. Setting a package
 * changes the track's own values at once, while moving the styler effect waits as state bits until
 * a frame is prepared. Most checks therefore look at the track first, prepare a frame, and then
 * look at the engine's document or the effect lists. Where a bubble layer or an animation is
 * needed without a real one, a holder factory puts in a recording store, which has to be installed
 * before the track is made.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextStylePackage.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/NQTextTrackStyles.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "effects/blur/StyleEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/TextDocument.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "text/TextAnimation.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

using namespace NQEdit;
using edittest::packageFolder;
using nqtest::GLTest;
using NQVideoEngine::Core::PerCharStyle;
using NQVideoEngine::Core::StyleEffect;
using NQVideoEngine::Core::TextDocument;
using NQVideoEngine::Core::TimeUnit;

namespace {

// These numbers go into the package folder and have to agree with the resource type: a folder made
// with 6 but wrapped as a text style gives an invalid resource, which the refusal tests rely on.
constexpr int kBubbleModule = 6;
constexpr int kTextStyleModule = 7;

// A bare JSON member without outer braces, so a test can join it to others with a comma. Its value
// of 1, 0, 0, 1 is read back from the effect's stream as red.
const std::string kRedStyler = "\"styler_e\": {\"m\": \"JX_Layer_Styler\", \"gs\": [{\"m\": \"JX_Layer_Styler-0004\", "
                               "\"g\": 0, \"t\": 6, \"v\": [1, 0, 0, 1]}]}";

// Owns the manager and so the session its tracks belong to. Anything that must outlive the tracks,
// such as a HolderScope or a bubble comp, has to be declared before it.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    NQEditManagerInternal* session() { return manager.internal(); }
    // Makes a new track of 5 seconds on each call; the cast gives null if the session returns
    // another kind of track.
    NQTextTrackImpl* text() { return dynamic_cast<NQTextTrackImpl*>(session()->createTextTrack(5.0)); }
    NQJXEditManager manager;
};

// The name becomes the folder name, so styles within one test need different names to stay apart.
// The extra text is raw JSON members for the package's main file.
NQJXResource style(const std::string& name, const std::string& extra)
{
    return NQJXResource(NQJXResourceTypeTextStyle, packageFolder(name, 1024, kTextStyleModule, extra));
}

// Prepares time zero at 30 frames per second. Pending styler bits are carried out here and the
// text document goes to the engine, so checks on either come after this call.
void frame(NQTextTrackImpl* track)
{
    track->preparePropertyForFrame(TimeUnit(0.0, 30.0));
}

// The document the track handed to the text engine at its last frame.
const TextDocument* engineDocument(NQTextTrackImpl* track)
{
    // Null means that no provider or animator is there yet, or that the stream holds no value, so
    // callers assert on the result before reading it. The pointer is borrowed from the track's
    // provider; they read it before preparing another frame.
    const auto& provider = track->textEffects()->getCurrentProvider();
    if (!provider || !provider->documentAnimator()) {
        return nullptr;
    }
    const auto& value = provider->documentAnimator()->documentStream()->defaultValue();
    return value ? value->document() : nullptr;
}

StyleEffect* styler(NQTextTrackImpl* track)
{
    // The track holds its styler even when no style asks for one; it is then disabled and on no
    // layer.
    return dynamic_cast<StyleEffect*>(track->stylerEffect());
}

// Tells only whether the effect is listed, not where or how often.
bool attached(NQVideoEngine::Core::RenderLayer* layer, NQVideoEngine::Core::RenderEffect* effect)
{
    const auto& list = layer->effects();
    return std::find(list.begin(), list.end(), effect) != list.end();
}

::testing::AssertionResult sameColor(const NQJXColor& got, float r, float g, float b, float a)
{
    // The worst channel decides, with a tolerance of 0.001. A byte of 128 read as 128/255 =
    // 0.50196 would not pass for 0.5, since it is off by about 0.002.
    const float d = std::max({std::abs(got.r - r), std::abs(got.g - g), std::abs(got.b - b), std::abs(got.a - a)});
    if (d <= 1e-3f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << ")";
}

// A holder with a bubble text layer of its own and a recorded animation list.
struct BubbleLayerHolder : NQTextEffectsStore {
    NQVideoEngine::Core::RenderLayer* bubbleTextLayer() override
    {
        // The layer is offered only while a bubble is set. With no bubble the answer is null, and
        // the styler belongs on the track itself.
        return bubbleResource().isValid() ? layer : nullptr;
    }
    NQJXTextAnimationEffect* addAnimation(const NQJXResource&, double duration, int index) override
    {
        // Keeps the arguments for the test to read and builds nothing: the caller gets whatever
        // pointer the test has put in made, or null.
        lastDuration = duration;
        lastIndex = index;
        return made;
    }
    bool prepareForFrame(const TimeUnit& time, NQVideoEngine::Core::TextSourceProvider&) override
    {
        lastTime = time.seconds();
        // Reports animation work only when made is set, which the animation test then looks for in
        // the provider's dirty flags.
        return made != nullptr;
    }
    std::vector<NQJXTextAnimationEffect*> getAnimations() override
    {
        return made != nullptr ? std::vector<NQJXTextAnimationEffect*>{made} : std::vector<NQJXTextAnimationEffect*>{};
    }
    // Static because the factory creates the holder out of the test's reach. The values are
    // therefore shared by all holders and outlast them.
    static NQVideoEngine::Core::RenderLayer* layer;
    static NQJXTextAnimationEffect* made;
    static double lastDuration;
    static double lastTime;
    static int lastIndex;
};
NQVideoEngine::Core::RenderLayer* BubbleLayerHolder::layer = nullptr;
NQJXTextAnimationEffect* BubbleLayerHolder::made = nullptr;
double BubbleLayerHolder::lastDuration = 0;
// The tests expect local times of 0 or more, so a remaining -1 shows that prepareForFrame never
// ran.
double BubbleLayerHolder::lastTime = -1;
int BubbleLayerHolder::lastIndex = 0;

// Installs the recording holder for the length of a scope. Declare it before the Edit: the track
// must find the factory when it is made, and the pointers must stay until the track is gone.
struct HolderScope {
    HolderScope()
    {
        NQSetTextEffectsHolderFactory([] { return std::make_unique<BubbleLayerHolder>(); });
    }
    ~HolderScope()
    {
        // The factory and both pointers outlive the test, so they are cleared here. Otherwise a
        // later test would get this holder, with pointers to objects that no longer exist. The
        // recorded numbers are left as they are.
        NQSetTextEffectsHolderFactory(nullptr);
        BubbleLayerHolder::layer = nullptr;
        BubbleLayerHolder::made = nullptr;
    }
};

} // namespace

// Follows one style from its JSON through the track's getters to the per-character style in the
// engine's document.
TEST_F(GLTest, TextStyleTrackColoursAndStrokeReachTheEngineText)
{
    // The track's enum joins two choices that the engine keeps apart: the drawing order, 0 for
    // stroke over fill and 1 for fill over stroke, and whether it holds for the whole text. The
    // first two rows leave out strokeStyleAll and expect true, so that is its default.
    const struct {
        const char* label;
        const char* style;
        NQJXTextStrokeStyle strokeStyle;
        bool strokeAll;
        int engineStrokeStyle;
    } cases[] = {
        {"stroke over fill", "\"strokeOverFill\": true", NQJXTextStrokeStyleStrokeOverFillAll, true, 0},
        {"fill over stroke", "\"strokeOverFill\": false", NQJXTextStrokeStyleFillOverStrokeAll, true, 1},
        {"per character, stroke over fill", "\"strokeStyleAll\": false, \"strokeOverFill\": true",
            NQJXTextStrokeStyleStrokeOverFill, false, 0},
        {"per character, fill over stroke", "\"strokeStyleAll\": false, \"strokeOverFill\": false",
            NQJXTextStrokeStyleFillOverStroke, false, 1},
    };
    Edit edit;
    int index = 0;
    for (const auto& c : cases) {
        // A new track for each row, so nothing set by an earlier style can make a later row pass.
        NQTextTrackImpl* track = edit.text();
        ASSERT_NE(track, nullptr);
        const NQJXResource resource = style("look" + std::to_string(index++),
            "\"style\": {\"fill\": \"#FF0000\", \"stroke\": \"#0000FF\", \"width\": 3, " + std::string(c.style) + "}");
        // Starts at a value other than 0, so the check below proves that success writes the code
        // and does not merely leave it alone.
        NQJX_ERROR_CODE error = NQJX_ERROR_CODE(-5);
        ASSERT_TRUE(track->setTextStyle(resource, &error)) << c.label;
        EXPECT_EQ(error, 0) << c.label;
        EXPECT_TRUE(sameColor(track->fillColor(), 1, 0, 0, 1)) << c.label;
        EXPECT_TRUE(sameColor(track->strokeColor(), 0, 0, 1, 1)) << c.label;
        EXPECT_FLOAT_EQ(track->strokeWidth(), 3) << c.label;
        EXPECT_EQ(track->strokeStyle(), c.strokeStyle) << c.label;
        EXPECT_EQ(track->styleResource().resourcePath(), resource.resourcePath()) << c.label;
        EXPECT_EQ(track->stylerState(), 0) << c.label;

        frame(track);
        const TextDocument* document = engineDocument(track);
        ASSERT_NE(document, nullptr) << c.label;
        const PerCharStyle& s = document->styledText.defaultStyle;
        // The engine packs a colour with alpha in the top byte, then red, green and blue: opaque
        // #FF0000 becomes 0xFFFF0000 and #0000FF becomes 0xFF0000FF.
        EXPECT_EQ(s.fillColor, 0xFFFF0000u) << c.label;
        EXPECT_EQ(s.strokeColor, 0xFF0000FFu) << c.label;
        EXPECT_FLOAT_EQ(s.strokeWidth, 3) << c.label;
        EXPECT_EQ(s.strokeStyle, c.engineStrokeStyle) << c.label;
        EXPECT_EQ(document->strokeStyleAll, c.strokeAll) << c.label;
        // Plain colours need neither a package path nor the styler, so even after a frame the
        // effect stays disabled and off the track.
        EXPECT_FALSE(s.has(PerCharStyle::kStylePackage)) << c.label;
        EXPECT_FALSE(styler(track)->rootStream()->enabled()) << c.label;
        EXPECT_FALSE(attached(track, styler(track))) << c.label;
    }
}

// Removing a style drops the package but keeps the look it gave; resetting also returns colours
// and stroke to their defaults.
TEST_F(GLTest, TextStyleTrackRemoveKeepsColoursAndResetWhitens)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    const NQJXResource red = style("red", "\"style\": {\"fill\": \"#FF0000\", \"width\": 2, \"strokeOverFill\": true}");
    ASSERT_TRUE(track->setTextStyle(red));

    track->removeTextStyle();
    EXPECT_FALSE(track->styleResource().isValid());
    EXPECT_EQ(track->textStylePackage(), nullptr);
    EXPECT_TRUE(sameColor(track->fillColor(), 1, 0, 0, 1));
    EXPECT_FLOAT_EQ(track->strokeWidth(), 2);
    // Removal asks for a detach even though this style never attached a styler. The mask lets
    // other pending bits pass.
    EXPECT_EQ(track->stylerState() & NQTextStylerDetach, NQTextStylerDetach);

    // Set again so that the reset starts from a red fill and a width of 2 and has something to
    // undo.
    ASSERT_TRUE(track->setTextStyle(red));
    track->resetTextStyle();
    EXPECT_FALSE(track->styleResource().isValid());
    EXPECT_TRUE(sameColor(track->fillColor(), 1, 1, 1, 1));
    EXPECT_TRUE(sameColor(track->strokeColor(), 1, 1, 1, 1));
    EXPECT_FLOAT_EQ(track->strokeWidth(), 0);
    EXPECT_EQ(track->strokeStyle(), NQJXTextStrokeStyleFillOverStrokeAll);
}

// A refused style must not touch the earlier one, so the green fill and the first path are checked
// again after each attempt.
TEST_F(GLTest, TextStyleTrackRefusalsLeaveTheStyleAsItWas)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    const NQJXResource first = style("first", "\"style\": {\"fill\": \"#00FF00\"}");
    ASSERT_TRUE(track->setTextStyle(first));

    const NQJXResource bubble(NQJXResourceTypeTextBubble, packageFolder("bubble", 1024, kBubbleModule));
    // The same kind of folder gives two different refusals. Wrapped as a bubble it is valid but of
    // the wrong type; wrapped as a style the resource itself is invalid.
    const NQJXResource bubbleAsStyle(NQJXResourceTypeTextStyle, packageFolder("bubble2", 1024, kBubbleModule));
    // A valid style resource whose main file is spoiled after its engine resource was cached.
    const std::string spoiledFolder = packageFolder("spoiled", 1024, kTextStyleModule, "\"style\": {}");
    const NQJXResource spoiled(NQJXResourceTypeTextStyle, spoiledFolder);
    // Held in a variable so the package lives through the loop below. The resource still has to
    // count as valid after its file is overwritten, or the last row would only repeat the invalid
    // folder case.
    std::shared_ptr<NQPackage> holdsTheCache = NQPackage::createPackageFromResource(spoiled, nullptr);
    ASSERT_TRUE(edittest::writeText(spoiledFolder + "/jx.json", "{\"style\": "));
    ASSERT_TRUE(bubble.isValid());
    ASSERT_FALSE(bubbleAsStyle.isValid());
    ASSERT_TRUE(spoiled.isValid());

    // The empty resource is a temporary, but one bound to a reference member in a braced
    // initializer lives as long as the array, so the loop can read it.
    const struct {
        const char* label;
        const NQJXResource& resource;
        NQJX_ERROR_CODE code;
    } cases[] = {
        {"a bubble", bubble, NQJX_INVALID_RESOURCE_TYPE},
        {"an invalid folder", bubbleAsStyle, NQJX_INVALID_RESOURCE},
        {"nothing", NQJXResource(), NQJX_INVALID_RESOURCE},
        {"an unreadable configuration", spoiled, NQJX_INVALID_RESOURCE},
    };
    for (const auto& c : cases) {
        // Both start as if the call had succeeded, so a refusal has to write the code and return
        // false to pass.
        NQJX_ERROR_CODE error = NQJX_ERROR_CODE(0);
        bool result = true;
        const std::string log = nqtest::captureLog([&] { result = track->setTextStyle(c.resource, &error); });
        EXPECT_FALSE(result) << c.label;
        EXPECT_EQ(error, c.code) << c.label;
        EXPECT_NE(log.find("Error Code: " + std::to_string(c.code)), std::string::npos) << c.label << log;
        EXPECT_EQ(track->styleResource().resourcePath(), first.resourcePath()) << c.label;
        EXPECT_TRUE(sameColor(track->fillColor(), 0, 1, 0, 1)) << c.label;
    }
}

// Such a package is not unpacked into colours. The track stores its path in the text style, and
// the engine gets that path with the document.
TEST_F(GLTest, TextStyleTrackEngineStylePackageIsUsedByItsFolder)
{
    const struct {
        const char* label;
        const char* extra;
        int styleType;
    } cases[] = {
        {"engine style member", "\"style_s\": []", 2},
        {"style type 2", "\"style_t\": 2, \"style\": {\"fill\": \"#FF0000\"}", 2},
        {"negative style type", "\"style_t\": -1, \"style\": {\"fill\": \"#FF0000\"}", -1},
    };
    Edit edit;
    int index = 0;
    for (const auto& c : cases) {
        NQTextTrackImpl* track = edit.text();
        // Green beforehand, because two of the rows also carry a red fill that must be ignored for
        // these style types.
        track->setFillColor(NQJXColor{0, 1, 0, 1});
        const std::string folder = packageFolder("engine" + std::to_string(index++), 1024, kTextStyleModule, c.extra);
        ASSERT_TRUE(track->setTextStyle(NQJXResource(NQJXResourceTypeTextStyle, folder))) << c.label;
        ASSERT_NE(track->textStylePackage(), nullptr) << c.label;
        EXPECT_EQ(track->textStylePackage()->styleType(), c.styleType) << c.label;
        const PerCharStyle& own = track->textData().style();
        EXPECT_TRUE(own.has(PerCharStyle::kStylePackage)) << c.label;
        // rfind with position 0 matches only at the start, so this asks that the path begins with
        // the folder and lets more follow it.
        EXPECT_EQ(own.stylePackage.rfind(folder, 0), 0u) << c.label << ": " << own.stylePackage;
        EXPECT_TRUE(sameColor(track->fillColor(), 0, 1, 0, 1)) << c.label << ": the colours are the package's business";
        EXPECT_EQ(track->stylerState(), 0) << c.label;
        EXPECT_FALSE(styler(track)->rootStream()->enabled()) << c.label;

        frame(track);
        const TextDocument* document = engineDocument(track);
        ASSERT_NE(document, nullptr) << c.label;
        // The path has to reach the engine's copy of the style unchanged, not just the track's
        // own.
        EXPECT_EQ(document->styledText.defaultStyle.stylePackage, own.stylePackage) << c.label;

        // A plain style afterwards clears the path.
        ASSERT_TRUE(track->setTextStyle(style("plain" + std::to_string(index), "\"style\": {}"))) << c.label;
        // The flag and the string are checked separately, since a cleared flag could still leave
        // the old path behind.
        EXPECT_FALSE(track->textData().style().has(PerCharStyle::kStylePackage)) << c.label;
        EXPECT_EQ(track->textData().style().stylePackage, "") << c.label;
    }
}

// Takes one styler through its life: requested, attached at a frame, disabled by a plain style,
// and detached after the style is removed.
TEST_F(GLTest, TextStyleTrackStylerAttachesAtTheNextFrame)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    ASSERT_TRUE(track->setTextStyle(style("styler", "\"style\": {}, " + kRedStyler + ", \"f_size\": 40")));
    StyleEffect* effect = styler(track);
    ASSERT_NE(effect, nullptr);
    // Setting the style only records the request. The effect already knows its original size of 40
    // but is on no layer until the frame.
    EXPECT_EQ(track->stylerState(), NQTextStylerAttach);
    EXPECT_FALSE(attached(track, effect));
    EXPECT_FLOAT_EQ(effect->originFontSize(), 40);

    frame(track);
    EXPECT_EQ(track->stylerState(), 0);
    ASSERT_TRUE(attached(track, effect));
    // The styler has to be the last effect on the layer, after any others.
    EXPECT_EQ(track->effects().back(), effect);
    EXPECT_TRUE(effect->rootStream()->enabled());
    auto solid = effect->rootStream()->getKeyframeStreamByMatchName("JX_Layer_Styler-0004");
    ASSERT_NE(solid, nullptr);
    EXPECT_FLOAT_EQ(solid->defaultValue()->color().r, 1);
    EXPECT_FLOAT_EQ(solid->defaultValue()->color().g, 0);

    // The laid-out font size reaches the enabled styler.
    const auto& provider = track->textEffects()->getCurrentProvider();
    ASSERT_NE(provider, nullptr);
    ASSERT_TRUE(provider->mFontSizeCallback);
    // Called by hand in place of a text layout, so the size is known exactly: 52 must arrive as
    // the current size, apart from the original 40.
    provider->mFontSizeCallback(52);
    EXPECT_FLOAT_EQ(effect->currentFontSize(), 52);

    // A style without styler data only disables it; removing the style detaches it at the next frame.
    ASSERT_TRUE(track->setTextStyle(style("plain", "\"style\": {}")));
    // Disabling takes effect at once, with no frame needed, yet the next frame leaves the effect
    // in the list.
    EXPECT_FALSE(effect->rootStream()->enabled());
    frame(track);
    EXPECT_TRUE(attached(track, effect));
    // The callback is still in place but must skip a disabled styler, so 52 stays and 20 is
    // dropped.
    provider->mFontSizeCallback(20);
    EXPECT_FLOAT_EQ(effect->currentFontSize(), 52) << "a disabled styler is left alone";
    track->removeTextStyle();
    frame(track);
    EXPECT_FALSE(attached(track, effect));
}

// With a bubble set, the styler has to land on the bubble's text layer and not on the track.
TEST_F(GLTest, TextStyleTrackStylerGoesToTheBubbleTextLayer)
{
    HolderScope scope;
    // Declared outside the inner block so that the comp and its layer outlive the track, which
    // still has to take its effect off that layer when it is destroyed.
    NQVideoEngine::Core::RenderComp bubbleComp(nullptr, 100, 100, 300, "bubble");
    auto* bubbleText = new NQVideoEngine::Core::RenderTextLayer(&bubbleComp);
    bubbleComp.addLayer(bubbleText, false, NQVideoEngine::Core::LayerGroupContent);
    BubbleLayerHolder::layer = bubbleText;
    {
        Edit edit;
        NQTextTrackImpl* track = edit.text();
        ASSERT_TRUE(
            track->setBubble(NQJXResource(NQJXResourceTypeTextBubble, packageFolder("b", 1024, kBubbleModule))));
        // Bubble and style are both set before any frame, so a single frame has to settle the two
        // requests together.
        ASSERT_TRUE(track->setTextStyle(style("styler", "\"style\": {}, " + kRedStyler)));
        frame(track);
        StyleEffect* effect = styler(track);
        EXPECT_TRUE(attached(bubbleText, effect));
        EXPECT_FALSE(attached(track, effect));
        EXPECT_EQ(effect->parent(), bubbleText);
    }
    // The layer is still alive here but the track is not. An entry left in the list would point to
    // a destroyed effect.
    EXPECT_TRUE(bubbleText->effects().empty()) << "the track takes its styler back when it goes";
}

// A bubble that is refused leaves no trace, and one that is accepted waits as a state bit until
// the next frame.
TEST_F(GLTest, TextStyleTrackBubbleChecksAndState)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    const NQJXResource bubble(NQJXResourceTypeTextBubble, edittest::bubbleFolder("bubble"));
    const NQJXResource styleResource = style("look", "\"style\": {}");
    const NQJXResource styleAsBubble(NQJXResourceTypeTextBubble, packageFolder("look2", 1024, kTextStyleModule));
    const struct {
        const char* label;
        const NQJXResource& resource;
        NQJX_ERROR_CODE code;
    } refusals[] = {
        {"a style", styleResource, NQJX_INVALID_RESOURCE_TYPE},
        {"an invalid folder", styleAsBubble, NQJX_INVALID_RESOURCE},
        {"nothing", NQJXResource(), NQJX_INVALID_RESOURCE},
    };
    for (const auto& c : refusals) {
        NQJX_ERROR_CODE error = NQJX_ERROR_CODE(0);
        EXPECT_FALSE(track->setBubble(c.resource, &error)) << c.label;
        EXPECT_EQ(error, c.code) << c.label;
        // A refusal must not queue a styler move, or the next frame would act on a bubble that was
        // never set.
        EXPECT_EQ(track->stylerState(), 0) << c.label;
        EXPECT_FALSE(track->bubbleResource().isValid()) << c.label;
    }

    // Valid when made, unusable by the time it is set: refused, not reported as set.
    const std::string goneFolder = packageFolder("gone", 1024, kBubbleModule);
    const NQJXResource gone(NQJXResourceTypeTextBubble, goneFolder);
    ASSERT_TRUE(gone.isValid());
    // The resource object is already made and was valid, so the refusal has to come from reading
    // the emptied file when the bubble is set.
    ASSERT_TRUE(edittest::writeText(goneFolder + "/jx.json", ""));
    NQJX_ERROR_CODE goneError = NQJX_ERROR_CODE(0);
    EXPECT_FALSE(track->setBubble(gone, &goneError));
    EXPECT_EQ(goneError, NQJX_INVALID_RESOURCE);
    EXPECT_EQ(track->stylerState(), 0);
    EXPECT_FALSE(track->bubbleResource().isValid());

    NQJX_ERROR_CODE error = NQJX_ERROR_CODE(-5);
    ASSERT_TRUE(track->setBubble(bubble, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(track->bubbleResource().resourcePath(), bubble.resourcePath());
    EXPECT_EQ(track->stylerState(), NQTextStylerBubble);
    // No frame has run, so the styler has not moved. Removal simply cancels the waiting bit
    // instead of adding a second request.
    track->removeBubble();
    EXPECT_EQ(track->stylerState(), 0) << "removed before the next frame";
    EXPECT_FALSE(track->bubbleResource().isValid());
}

// Checks first what the track refuses by itself, then what it passes to the holder on adding and
// on each frame.
TEST_F(GLTest, TextStyleTrackTextAnimationsGoThroughTheHolder)
{
    const NQJXResource animation(NQJXResourceTypeTextAnimation, packageFolder("anim", 1024, 8));
    const NQJXResource bubble(NQJXResourceTypeTextBubble, packageFolder("bubble", 1024, kBubbleModule));
    // Valid when made; its main file is spoiled before an animation is made from it.
    const std::string unreadableFolder = packageFolder("unreadable", 1024, 8);
    const NQJXResource unreadable(NQJXResourceTypeTextAnimation, unreadableFolder);
    ASSERT_TRUE(unreadable.isValid());
    ASSERT_TRUE(edittest::writeText(unreadableFolder + "/jx.json", ""));
    ASSERT_TRUE(animation.isValid());
    {
        Edit edit;
        // No HolderScope exists yet, so this block runs with the usual store.
        NQTextTrackImpl* track = edit.text();
        const struct {
            const char* label;
            const NQJXResource& resource;
            NQJX_ERROR_CODE code;
        } cases[] = {
            {"a bubble", bubble, NQJX_INVALID_RESOURCE_TYPE},
            {"nothing", NQJXResource(), NQJX_INVALID_RESOURCE},
            {"a preset that cannot be read", unreadable, NQJX_INVALID_RESOURCE},
        };
        for (const auto& c : cases) {
            NQJX_ERROR_CODE error = NQJX_ERROR_CODE(0);
            // A refused animation gives a null effect as well as a code; the count further down
            // confirms that nothing was added.
            EXPECT_EQ(track->addTextAnimation(c.resource, 2.0, 0, &error), nullptr) << c.label;
            EXPECT_EQ(error, c.code) << c.label;
        }
        NQJX_ERROR_CODE error = NQJX_ERROR_CODE(0);
        // Copying from null is an ordinary refusal with an error code, not a crash.
        EXPECT_EQ(track->addTextAnimationByCopy(nullptr, 0, &error), nullptr);
        EXPECT_EQ(error, NQJX_INVALID_RESOURCE);
        EXPECT_FALSE(track->removeTextAnimation("none"));
        EXPECT_EQ(track->numTextAnimations(), 0u);
    }

    HolderScope scope;
    // Just a unique address to compare with. No such effect exists behind it, so neither the test
    // nor the code it reaches may dereference it.
    auto* sentinel = reinterpret_cast<NQJXTextAnimationEffect*>(&scope);
    BubbleLayerHolder::made = sentinel;
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    NQJX_ERROR_CODE error = NQJX_ERROR_CODE(-5);
    EXPECT_EQ(track->addTextAnimation(animation, 1.5, -1, &error), sentinel);
    EXPECT_EQ(error, 0);
    EXPECT_DOUBLE_EQ(BubbleLayerHolder::lastDuration, 1.5);
    // The index of -1 arrives as given; the track does not turn it into a position first.
    EXPECT_EQ(BubbleLayerHolder::lastIndex, -1);
    EXPECT_EQ(track->numTextAnimations(), 1u);
    EXPECT_EQ(track->getTextAnimations().front(), sentinel);

    // Each frame the holder gets the time since the display start, clamped into the track.
    track->setStartTime(1.0);
    ASSERT_DOUBLE_EQ(track->trackDisplayTime(), 1.0);
    // With a start of 1 and a length of 5, time 3.5 gives 2.5. Time 9 gives 8, which is cut to 5,
    // and 0.5 gives -0.5, which is raised to 0.
    for (const auto& [at, local] : {std::pair<double, double>{3.5, 2.5}, {9.0, 5.0}, {0.5, 0.0}}) {
        track->preparePropertyForFrame(TimeUnit(at, 30.0));
        EXPECT_NEAR(BubbleLayerHolder::lastTime, local, 1e-9) << at;
        const auto& provider = track->textEffects()->getCurrentProvider();
        ASSERT_NE(provider, nullptr);
        // The holder reported work for this frame, so the provider must be marked for its animated
        // text to be evaluated again.
        EXPECT_NE(provider->dirtyFlags() & NQVideoEngine::Core::TextSourceProvider::kMarkAnimation, 0) << at;
    }
}

// Saves a track with a look, a bubble and a colour changed by hand, then rebuilds it once from
// JSON and once as a direct copy.
TEST_F(GLTest, TextStyleTrackJsonAndCopyKeepPackagesAndOwnColours)
{
    Edit edit;
    NQTextTrackImpl* track = edit.text();
    const NQJXResource look = style("look", "\"style\": {\"fill\": \"#FF0000\", \"width\": 2}");
    const NQJXResource bubble(NQJXResourceTypeTextBubble, edittest::bubbleFolder("bubble"));
    ASSERT_TRUE(track->setTextStyle(look));
    ASSERT_TRUE(track->setBubble(bubble));
    // Changed after the style: the track's own colour.
    track->setFillColor(NQJXColor{0, 0, 1, 1});

    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQRenderTrackImpl::JsonWriter writer(buffer);
    track->toJson(writer);
    rapidjson::Document document;
    document.Parse(buffer.GetString());
    ASSERT_FALSE(document.HasParseError());
    // Adding a resource the session already knows has to return its existing id, which is what
    // makes these comparable with the ids written by toJson.
    const std::string styleId = edit.session()->addResource(look);
    const std::string bubbleId = edit.session()->addResource(bubble);
    ASSERT_TRUE(document["text_o"].HasMember("t_style"));
    EXPECT_EQ(std::string(document["text_o"]["t_style"]["pack"].GetString()), styleId);
    EXPECT_EQ(std::string(document["text_o"]["t_anims"]["bubble"]["pack"].GetString()), bubbleId);
    EXPECT_TRUE(document["text_o"]["t_anims"]["t_anims"].IsArray());

    // Lives on the stack and after the edit, so it is destroyed before the session it uses.
    NQTextTrackImpl loaded(edit.session(), document);
    EXPECT_EQ(loaded.styleResource().resourcePath(), look.resourcePath());
    EXPECT_EQ(loaded.bubbleResource().resourcePath(), bubble.resourcePath());
    // The package says red and the record says blue. Loading the package must not overwrite the
    // saved colour, while the stroke width of 2 from the look is kept.
    EXPECT_TRUE(sameColor(loaded.fillColor(), 0, 0, 1, 1)) << "the record's colour wins over the package's";
    EXPECT_FLOAT_EQ(loaded.strokeWidth(), 2);

    // Built from the live track without going through JSON, so copying has to keep the later blue
    // on its own account.
    NQTextTrackImpl copy(edit.session(), track);
    EXPECT_EQ(copy.styleResource().resourcePath(), look.resourcePath());
    EXPECT_EQ(copy.bubbleResource().resourcePath(), bubble.resourcePath());
    EXPECT_TRUE(sameColor(copy.fillColor(), 0, 0, 1, 1));
}

// Draws a frame and counts pixels, to show that the fill reaches the screen and not only the
// document.
TEST_F(GLTest, TextStyleTrackStyleColourIsDrawn)
{
    Edit edit;
    edit.manager.setDuration(5.0);
    NQTextTrackImpl* track = edit.text();
    track->setContent("HHHH");
    track->setFontSize(80);
    ASSERT_TRUE(track->setTextStyle(style("red", "\"style\": {\"fill\": \"#FF0000\"}")));
    NQJXTrackGroup* group = edit.session()->addGroupAtIndex(-1);
    // Placed at 0 in a group, so the track covers the frame drawn below.
    group->addTrack(track, 0.0);

    edit.manager.setCurrentFrame(0);
    int width = 0;
    int height = 0;
    auto* pixels = static_cast<unsigned char*>(edit.manager.drawToMemory(width, height, true));
    ASSERT_NE(pixels, nullptr);
    int red = 0;
    int white = 0;
    for (int i = 0; i < width * height; ++i) {
        // Four bytes per pixel. The cast comes before the multiplication, so the offset is
        // computed in size_t and not in int.
        const unsigned char* p = pixels + static_cast<size_t>(i) * 4;
        // The gap between the limits leaves out blended edge pixels: 128, 0, 0 counts as neither
        // red nor white.
        red += p[0] > 200 && p[1] < 60 && p[2] < 60 ? 1 : 0;
        white += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
    }
    // The caller owns the buffer and releases it with free, after the last read.
    std::free(pixels);
    // An empty picture would also have no white pixels, so the red count is needed to show that
    // glyphs were drawn at all.
    EXPECT_GT(red, 200) << "the glyphs take the style's fill";
    EXPECT_EQ(white, 0) << "no glyph keeps the default white";
}

// The fill colour is white here, so red pixels can only come from the styler.
TEST_F(GLTest, TextStyleTrackStylerFillIsDrawn)
{
    Edit edit;
    edit.manager.setDuration(5.0);
    NQTextTrackImpl* track = edit.text();
    track->setContent("HHHH");
    track->setFontSize(80);
    // White text whose styler fills the glyphs with solid red.
    const std::string styler = "\"styler_e\": {\"m\": \"JX_Layer_Styler\", \"gs\": [{\"m\": \"JX_Layer_Styler-0003\", "
                               "\"g\": 0, \"t\": 5, \"v\": 2}, {\"m\": \"JX_Layer_Styler-0004\", \"g\": 0, \"t\": 6, "
                               "\"v\": [1, 0, 0, 1]}]}";
    ASSERT_TRUE(track->setTextStyle(style("styled", "\"style\": {\"fill\": \"#FFFFFF\"}, " + styler)));
    NQJXTrackGroup* group = edit.session()->addGroupAtIndex(-1);
    group->addTrack(track, 0.0);

    int red = 0;
    int white = 0;
    for (long long index : {0, 1}) {
        edit.manager.setCurrentFrame(index);
        int width = 0;
        int height = 0;
        auto* pixels = static_cast<unsigned char*>(edit.manager.drawToMemory(width, height, true));
        ASSERT_NE(pixels, nullptr);
        // Zeroed for each frame, so the checks after the loop judge the second frame alone.
        red = 0;
        white = 0;
        for (int i = 0; i < width * height; ++i) {
            const unsigned char* p = pixels + static_cast<size_t>(i) * 4;
            red += p[0] > 200 && p[1] < 60 && p[2] < 60 ? 1 : 0;
            white += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
        std::free(pixels);
    }
    EXPECT_TRUE(attached(track, track->stylerEffect()));
    EXPECT_GT(red, 200) << "the styler's solid fill";
    // Up to 19 white pixels may remain, where the plain fill test allows none.
    EXPECT_LT(white, 20) << "the white fill is replaced";
}
