/*
 * Checks the object that holds a text track's bubble and text animations, in particular the plain
 * store used when no factory is installed. The store keeps the bubble's resource and the JSON of
 * animations it has loaded, but makes no live effects. Loading resolves link ids through the
 * session's resource table, and writing registers the resources there again, so both need the
 * session. The factory is shared by the whole process and has to be reset after use.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQTextTrackStyles.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXResource.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using edittest::packageFolder;
using nqtest::GLTest;

namespace {

// These two go to packageFolder and decide whether the folder is accepted as a bubble or as a text
// style.
constexpr int kBubbleModule = 6;
constexpr int kTextStyleModule = 7;

// Not a pure read: writing also enters the holder's resources into the session's table.
std::string write(NQTextEffectsHolder& holder, NQEditManagerInternal* session)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQTextEffectsHolder::Writer writer(buffer);
    holder.toJson(writer, session);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// The check tests validity before kind, so a resource failing both reports NQJX_INVALID_RESOURCE.
TEST(TextBubbleHolderTest, ResourceChecksReportInvalidBeforeKind)
{
    const NQJXResource bubble(NQJXResourceTypeTextBubble, packageFolder("bubble", 1024, kBubbleModule));
    const NQJXResource style(NQJXResourceTypeTextStyle, packageFolder("style", 1024, kTextStyleModule));
    // A style folder asked for as a bubble: invalid, and of the wrong kind for a style check too.
    const NQJXResource styleAsBubble(NQJXResourceTypeTextBubble, packageFolder("style2", 1024, kTextStyleModule));
    ASSERT_TRUE(bubble.isValid());
    ASSERT_TRUE(style.isValid());
    ASSERT_FALSE(styleAsBubble.isValid());

    const struct {
        const char* label;
        const NQJXResource& resource;
        NQJXResourceType kind;
        NQJX_ERROR_CODE code;
    } cases[] = {
        {"right kind", bubble, NQJXResourceTypeTextBubble, NQJX_ERROR_CODE(0)},
        {"another kind", style, NQJXResourceTypeTextBubble, NQJX_INVALID_RESOURCE_TYPE},
        {"invalid of another kind", styleAsBubble, NQJXResourceTypeTextStyle, NQJX_INVALID_RESOURCE},
        {"empty", NQJXResource(), NQJXResourceTypeTextAnimation, NQJX_INVALID_RESOURCE},
    };
    for (const auto& c : cases) {
        // Starts at neither success nor an expected error, so the success row also proves that 0
        // is written.
        NQJX_ERROR_CODE error = NQJX_ERROR_CODE(-5);
        bool result = false;
        const std::string log
            = nqtest::captureLog([&] { result = NQCheckTextPackageResource(c.resource, c.kind, &error); });
        EXPECT_EQ(result, c.code == 0) << c.label;
        EXPECT_EQ(error, c.code) << c.label;
        if (c.code != 0) {
            // The colon after the number makes the match cover the whole code and not just its
            // leading digits.
            EXPECT_NE(log.find("Error Code: " + std::to_string(c.code) + ":"), std::string::npos) << c.label << log;
        }
    }
}

TEST(TextBubbleHolderTest, StoreKeepsTheBubbleAndMakesNoAnimation)
{
    const std::string folder = packageFolder("bubble", 1024, kBubbleModule);
    const NQJXResource bubble(NQJXResourceTypeTextBubble, folder);
    std::unique_ptr<NQTextEffectsHolder> holder = NQMakeTextEffectsHolder();
    ASSERT_NE(dynamic_cast<NQTextEffectsStore*>(holder.get()), nullptr);
    EXPECT_FALSE(holder->bubbleResource().isValid());

    holder->setBubble(bubble);
    EXPECT_TRUE(holder->bubbleResource().isValid());
    EXPECT_EQ(holder->bubbleResource().resourceType(), NQJXResourceTypeTextBubble);
    EXPECT_EQ(holder->bubbleTextLayer(), nullptr);

    // Copied before the original is cleared, so the check after removeBubble() shows that the two
    // holders do not share their state.
    auto copy = NQMakeTextEffectsHolder();
    copy->copyFrom(*holder);
    EXPECT_EQ(copy->bubbleResource().resourcePath(), holder->bubbleResource().resourcePath());

    holder->removeBubble();
    EXPECT_FALSE(holder->bubbleResource().isValid());
    EXPECT_TRUE(copy->bubbleResource().isValid()) << "the copy holds its own package";

    const NQJXResource animation(NQJXResourceTypeTextAnimation, packageFolder("anim", 1024, 8, "\"text_anim\": {}"));
    NQJXTextAnimationEffect* made = nullptr;
    // The store refuses an animation even from a suitable resource: it returns null, logs the
    // reason and adds nothing to its list, so callers must handle null.
    const std::string log = nqtest::captureLog([&] { made = holder->addAnimation(animation, 2.0, 0); });
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(log.find("Text animation not made"), std::string::npos) << log;
    EXPECT_TRUE(holder->getAnimations().empty());
    EXPECT_FALSE(holder->removeAnimation("none"));
}

TEST(TextBubbleHolderTest, FactoryReplacesTheStore)
{
    // A local type that nothing else can create, so a successful cast proves that the installed
    // factory was used.
    struct Marked : NQTextEffectsStore { };
    NQSetTextEffectsHolderFactory([] { return std::make_unique<Marked>(); });
    EXPECT_NE(dynamic_cast<Marked*>(NQMakeTextEffectsHolder().get()), nullptr);
    NQSetTextEffectsHolderFactory([] { return std::unique_ptr<NQTextEffectsHolder>(); });
    EXPECT_NE(dynamic_cast<NQTextEffectsStore*>(NQMakeTextEffectsHolder().get()), nullptr)
        << "a factory that makes nothing falls back to the store";
    // The checks above are EXPECTs, which let the test run on after a failure, so this reset is
    // reached and later tests get the default store.
    NQSetTextEffectsHolderFactory(nullptr);
}

TEST_F(GLTest, TextBubbleHolderJsonKeepsBubbleAndAnimations)
{
    NQJXEditManager edit(NQJXOptions(320, 240, 30), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    const NQJXResource bubble(NQJXResourceTypeTextBubble, packageFolder("bubble", 1024, kBubbleModule));
    const NQJXResource animation(NQJXResourceTypeTextAnimation, packageFolder("anim", 1024, 8));
    ASSERT_TRUE(bubble.isValid());
    ASSERT_TRUE(animation.isValid());

    auto empty = NQMakeTextEffectsHolder();
    // Without a bubble that member is left out, while the animation list is written even when
    // empty.
    EXPECT_EQ(write(*empty, session), "{\"t_anims\":[]}");

    const std::string bubbleId = session->addResource(bubble);
    const std::string animationId = session->addResource(animation);
    const std::string element = "{\"base\":{\"uuid\":\"a1\"},\"t_anim\":{\"pack\":\"" + animationId + "\"}}";
    rapidjson::Document document;
    // The trailing 3 is not an object and must be dropped on loading; it is missing from the text
    // written below.
    document.Parse(("{\"bubble\":{\"pack\":\"" + bubbleId + "\"},\"t_anims\":[" + element + ",3]}").c_str());
    auto loaded = NQMakeTextEffectsHolder();
    loaded->loadFromJson(document, session);
    EXPECT_EQ(loaded->bubbleResource().resourcePath(), bubble.resourcePath());

    // Written into a fresh resource table: the link ids are registered again.
    session->clearResources();
    const std::string text = write(*loaded, session);
    // The ids match those from before the table was cleared, so documents already holding them
    // keep resolving. The animation element comes back unchanged although the store never built an
    // effect from it.
    EXPECT_EQ(text, "{\"bubble\":{\"pack\":\"" + bubbleId + "\"},\"t_anims\":[" + element + "]}");
    ASSERT_NE(session->getResource(bubbleId), nullptr);
    ASSERT_NE(session->getResource(animationId), nullptr);
    // The resource has to return with its kind, since loading checks the kind before it accepts a
    // link.
    EXPECT_EQ(session->getResource(animationId)->resourceType(), NQJXResourceTypeTextAnimation);

    // A link id of another kind sets no bubble.
    rapidjson::Document wrongKind;
    wrongKind.Parse(("{\"bubble\":{\"pack\":\"" + animationId + "\"}}").c_str());
    auto refused = NQMakeTextEffectsHolder();
    const std::string log = nqtest::captureLog([&] { refused->loadFromJson(wrongKind, session); });
    EXPECT_FALSE(refused->bubbleResource().isValid());
    // The link does resolve here, so the error is the one for a wrong type, not for an invalid
    // resource.
    EXPECT_NE(log.find("Error Code: -202"), std::string::npos) << log;
}
