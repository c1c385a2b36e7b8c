/*
 * Checks what a resource reports about itself when it is built directly from a path, a sequence
 * description, a texture id, a composite or an engine object. Tables of inputs are run through the
 * constructors and compared on validity, type, size, duration and file type. A refused resource
 * keeps the type and path it was asked for, so callers must look at validity rather than at those
 * values. The sequence parser is also called on its own, which separates what it reads from what
 * the resource later makes of it. Custom sizes and fields are covered as user settings stored
 * beside the media data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "core/ColorT.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/include/NQJXResource.h"
#include "gl/GLTexture.h"
#include "media/BaseVideoSourceProvider.h"
#include "media/CustomProviderResource.h"
#include "media/RenderCompResource.h"
#include "media/SolidResource.h"
#include "media/VideoSequenceData.h"
#include "tree/RenderComp.h"

using namespace NQEdit;
using namespace NQVideoEngine::Core;
using edittest::media;

namespace {

// Stands in for a real video source: it carries size and duration as metadata and delivers no
// frames. A resource built on it can therefore take its numbers from the metadata alone.
class SizedProvider : public BaseVideoSourceProvider {
public:
    SizedProvider(int width, int height, double duration)
    {
        mMetadata.hasVideo = true;
        mMetadata.width = width;
        mMetadata.height = height;
        mMetadata.duration = duration;
    }
    bool isValid() override { return true; }
    std::string getFilePath() override { return ""; }
    bool readNextFrame(RenderManager*) override { return false; }
    bool updateTextureWithCurrentFrameData(RenderManager*, std::shared_ptr<GLTexture>&) override { return false; }
    int64_t getCurrentFrameSize() override { return 0; }
    using BaseVideoSourceProvider::getCurrentFrameData;
    // Declaring this overload would hide the base class functions of the same name; the using line
    // above keeps them visible.
    unsigned char* getCurrentFrameData(unsigned long&) override { return nullptr; }
    ColorFormat outputColorFormat() override { return ColorFormatRGBA; }
};

} // namespace

TEST(EditResourceTest, MediaMetadataPerKind)
{
    // The content is deliberately not a font. The plain file case needs the file to exist but does
    // not look inside, so it is still valid.
    const std::string note = edittest::testDir() + "/font.ttf";
    ASSERT_TRUE(edittest::writeText(note, "not really a font"));
    // The file type depends on the requested kind as well as on the file: rgb.mp4 gives 3 with
    // 320x240 as media, but 2 with no size as audio. The rotated clip reports its upright size of
    // 240x320, and images and the gif report no frame rate.
    const struct {
        const char* label;
        NQJXResourceType type;
        std::string path;
        int width, height;
        double duration;
        int fileType;
        float fps;
    } cases[] = {
        {"video", NQJXResourceTypeMedia, media("rgb.mp4"), 320, 240, 2.0, 3, 30},
        {"rotated video", NQJXResourceTypeMedia, media("rotated.mp4"), 240, 320, 2.0, 3, 30},
        {"png", NQJXResourceTypeMedia, media("pic.png"), 64, 48, 0, 4, 0},
        {"gif", NQJXResourceTypeMedia, media("anim.gif"), 40, 30, 0.5, 5, 0},
        {"wav", NQJXResourceTypeAudio, media("tone.wav"), 0, 0, 1.0, 2, 0},
        {"video as audio", NQJXResourceTypeAudio, media("rgb.mp4"), 0, 0, 2.0, 2, 0},
        {"plain file", NQJXResourceTypeFont, note, 0, 0, 0, 7, 0},
    };
    for (const auto& c : cases) {
        const NQJXResource resource(c.type, c.path);
        EXPECT_TRUE(resource.isValid()) << c.label;
        EXPECT_EQ(resource.resourceType(), c.type) << c.label;
        EXPECT_EQ(resource.resourcePath(), c.path) << c.label;
        EXPECT_EQ(resource.width(), c.width) << c.label;
        EXPECT_EQ(resource.height(), c.height) << c.label;
        // Media durations rarely fall on an exact value, so 0.05 seconds of difference is
        // accepted.
        EXPECT_NEAR(resource.duration(), c.duration, 0.05) << c.label;
        EXPECT_EQ(resource.fileType(), c.fileType) << c.label;
        EXPECT_NEAR(resource.fps(), c.fps, 0.01) << c.label;
    }
    const NQJXResource audio(NQJXResourceTypeAudio, media("tone.wav"));
    EXPECT_DOUBLE_EQ(audio.sampleRate(), 44100);
    EXPECT_EQ(audio.channels(), 2);
    EXPECT_GT(NQJXResource(NQJXResourceTypeMedia, media("rgb.mp4")).bitRate(), 0);
    // For a plain file the description is the file name without its folder.
    EXPECT_EQ(NQJXResource(NQJXResourceTypeFont, note).description(), "font.ttf");
}

TEST(EditResourceTest, VideoSequenceDescriptionGivesDurationAndItemStarts)
{
    const std::string clip = media("rgb.mp4");
    // The first item has its own startTime, the second has none, so one text covers both the given
    // and the computed start.
    const std::string text = "{\"width\": 1280, \"height\": 720, \"fps\": 25, \"list\": [{\"path\": \"" + clip
        + "\", \"duration\": 2, \"startTime\": 0.5}, {\"path\": \"" + clip + "\", \"duration\": 3}]}";
    // The constructor takes a JSON description where a file path would go. It keeps the text
    // unchanged as the resource path and marks it with file type 6.
    const NQJXResource resource(NQJXResourceTypeMedia, text);
    EXPECT_TRUE(resource.isValid());
    EXPECT_EQ(resource.resourceType(), NQJXResourceTypeMedia);
    EXPECT_EQ(resource.fileType(), 6);
    EXPECT_EQ(resource.resourcePath(), text);
    // The sum of the item durations, 2 + 3; the startTime of 0.5 does not add to it.
    EXPECT_DOUBLE_EQ(resource.duration(), 5.0);
    EXPECT_EQ(resource.width(), 1280);
    EXPECT_EQ(resource.height(), 720);

    // The text has no url member, so the output argument must keep what the caller put in. It is
    // written only when the member is there.
    std::string url = "untouched";
    std::unique_ptr<NQVideoEngine::Core::VideoSequenceData> data(NQJXCreateVideoSequenceDataFromJson(text, url));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(url, "untouched");
    // Must stop the test on a mismatch, because both items are indexed right after it.
    ASSERT_EQ(data->items.size(), 2u);
    EXPECT_DOUBLE_EQ(data->items[0].startTime, 0.5) << "an item's own start";
    EXPECT_DOUBLE_EQ(data->items[1].startTime, 2.0) << "the sum of earlier durations, not their starts";
    EXPECT_EQ(data->items[1].path, clip);

    // The parser stores the size as written and leaves rotate to the resource. 29.97 passes
    // through a float, so the widened value is slightly off the double 29.97 and the expected
    // number takes the same detour. In the mixed list the 3 and the \"a\" are skipped, while the
    // empty object still counts, giving one item.
    const struct {
        const char* label;
        std::string text;
        int width, height;
        double fps;
        size_t items;
        std::string url;
    } cases[] = {
        {"size read as given", "{\"width\": 1280, \"height\": 720, \"rotate\": 90}", 1280, 720, 0, 0, ""},
        {"fps in single precision", "{\"fps\": 29.97, \"url\": \"seq-a\"}", 0, 0, static_cast<double>(29.97f), 0,
            "seq-a"},
        {"members of the wrong type skipped", "{\"width\": \"wide\", \"fps\": \"x\", \"list\": [3, \"a\", {}]}", 0, 0,
            0, 1, ""},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so that a url from an earlier case cannot satisfy the
        // check.
        std::string caseUrl;
        std::unique_ptr<NQVideoEngine::Core::VideoSequenceData> parsed(
            NQJXCreateVideoSequenceDataFromJson(c.text, caseUrl));
        ASSERT_NE(parsed, nullptr) << c.label;
        EXPECT_EQ(parsed->width, c.width) << c.label;
        EXPECT_EQ(parsed->height, c.height) << c.label;
        EXPECT_EQ(parsed->fps, c.fps) << c.label;
        EXPECT_EQ(parsed->items.size(), c.items) << c.label;
        EXPECT_EQ(caseUrl, c.url) << c.label;
    }
    // Here the rotation takes effect: the resource swaps 1280x720 into 720x1280, although the
    // parser alone reports the size unswapped.
    const std::string rotated
        = "{\"width\": 1280, \"height\": 720, \"fps\": 25, \"rotate\": 90, \"list\": [{\"path\": \"" + clip
        + "\", \"duration\": 2}]}";
    const NQJXResource turned(NQJXResourceTypeMedia, rotated);
    EXPECT_EQ(turned.width(), 720);
    EXPECT_EQ(turned.height(), 1280);

    std::string none;
    // Empty text, an array, truncated JSON and an ordinary path all give null, which lets a caller
    // tell a sequence description from a file name.
    for (const char* notObject : {"", "[1, 2]", "{\"width\": ", "/a/file.mp4"}) {
        EXPECT_EQ(NQJXCreateVideoSequenceDataFromJson(notObject, none), nullptr) << notObject;
    }
}

TEST(EditResourceTest, InvalidKindsAndPathsAreRefused)
{
    const std::string missing = edittest::testDir() + "/missing.mp4";
    // The 1024 passed here is the template type read back from the folder further down.
    const std::string effect = edittest::packageFolder("effect", 1024, 3);
    // The same effect folder is valid only for the matching kind, so a good folder alone is not
    // enough. The protocol forms name files that exist, which shows that the form itself is
    // refused.
    const struct {
        const char* label;
        NQJXResourceType type;
        std::string path;
        bool valid;
    } cases[] = {
        {"composite from a path", NQJXResourceTypeComposite, media("rgb.mp4"), false},
        {"missing media", NQJXResourceTypeMedia, missing, false},
        {"missing audio", NQJXResourceTypeAudio, missing, false},
        {"missing plain file", NQJXResourceTypeFont, missing, false},
        {"a protocol form", NQJXResourceTypeMedia, "concat:" + media("rgb.mp4") + "|" + media("rgb.mp4"), false},
        {"an audio protocol form", NQJXResourceTypeAudio, "subfile,,start,0,end,0,,:" + media("tone.wav"), false},
        {"image as audio", NQJXResourceTypeAudio, media("pic.png"), false},
        {"folder as media", NQJXResourceTypeMedia, edittest::testDir(), false},
        {"video effect as video effect", NQJXResourceTypeVideoEffect, effect, true},
        {"video effect as filter", NQJXResourceTypeFilter, effect, false},
        {"video effect as template", NQJXResourceTypeTemplate, effect, false},
        {"missing folder", NQJXResourceTypeVideoEffect, edittest::testDir() + "/none", false},
    };
    for (const auto& c : cases) {
        const NQJXResource resource(c.type, c.path);
        EXPECT_EQ(resource.isValid(), c.valid) << c.label;
        EXPECT_EQ(resource.resourceType(), c.type) << c.label;
        // The path is kept even when the resource is refused.
        EXPECT_EQ(resource.resourcePath(), c.path) << c.label;
    }
    const NQJXResource folder(NQJXResourceTypeVideoEffect, effect);
    EXPECT_EQ(folder.fileType(), 1);
    EXPECT_EQ(folder.packageUUid(), "effect-uuid");
    EXPECT_EQ(folder.description(), "effect package");
    EXPECT_EQ(folder.templateType(), 1024);
    EXPECT_EQ(folder.width(), 200);
    EXPECT_DOUBLE_EQ(folder.duration(), 2.0);

    // The cast gets a value past the enum type. It is stored as given, so resourceType can return
    // numbers outside the listed kinds.
    const NQJXResource unknown(static_cast<NQJXResourceType>(20), effect);
    EXPECT_FALSE(unknown.isValid()) << "unknown kinds ask for folder kind 0";
    EXPECT_EQ(unknown.resourceType(), 20);

    EXPECT_FALSE(NQJXResource(0u, 0, 720, false).isValid());
    // A texture built directly takes no path policy, so its id needs no registration, unlike one
    // read from a document.
    const NQJXResource texture(5u, 100, 100, true);
    EXPECT_TRUE(texture.isValid());
    EXPECT_EQ(texture.resourceType(), NQJXResourceTypeTexture);
    EXPECT_EQ(texture.textureId(), 5u);
    EXPECT_EQ(texture.width(), 100);
    EXPECT_TRUE(texture.flip());

    // The cast selects the composite constructor. Null is accepted as an argument and gives an
    // invalid resource that still has the composite type.
    const NQJXResource noComposite(static_cast<NQJXComposite*>(nullptr));
    EXPECT_FALSE(noComposite.isValid());
    EXPECT_EQ(noComposite.resourceType(), NQJXResourceTypeComposite);
}

TEST(EditResourceTest, UserSettingsAreStoredAsGiven)
{
    NQJXResource resource(NQJXResourceTypeMedia, media("pic.png"));
    // A new resource starts with both switches on and without a custom size; the document reader
    // falls back to the same values.
    EXPECT_TRUE(resource.applyResourceSettings());
    EXPECT_TRUE(resource.isInterpolatorEnabled());
    EXPECT_FALSE(resource.useCustomSize());
    // A side a document could not read back is refused, as the document reader refuses it.
    resource.setCustomSize(0, 0);
    EXPECT_FALSE(resource.useCustomSize());
    // One side out of range refuses the pair: 64 would be fine, but 16385 is too large.
    resource.setCustomSize(64, 16385);
    EXPECT_FALSE(resource.useCustomSize());
    resource.setCustomSize(64, 48);
    EXPECT_TRUE(resource.useCustomSize());
    EXPECT_EQ(resource.customWidth(), 64);
    EXPECT_EQ(resource.customHeight(), 48);
    resource.setField("b", "2");
    resource.setField("a", "1");
    // Setting an existing key replaces its value instead of adding a second entry, so the count
    // below is 1 once b is gone.
    resource.setField("a", "3");
    EXPECT_EQ(resource.getField("a"), "3");
    // A missing field reads as an empty string, so getField cannot tell absent from empty.
    EXPECT_EQ(resource.getField("absent"), "");
    resource.removeField("b");
    // Removing a key that is not there has no effect.
    resource.removeField("absent");
    EXPECT_EQ(resource.fields().size(), 1u);
    // Taken before the fields are cleared, to show that the two resources do not share them.
    const NQJXResource copy = resource;
    resource.clearFields();
    EXPECT_EQ(copy.getField("a"), "3") << "copies keep their own fields";
    EXPECT_TRUE(resource.fields().empty());
}

TEST(EditResourceTest, EngineResourcesOfOtherKindsReportTheirSize)
{
    // Declared before the table because a resource there is given its address; locals are
    // destroyed in reverse order, so comp outlives it.
    RenderComp comp(nullptr, 8, 6, 10, "sized");
    // The composition and the provider pass on their size and duration. The solid is made with 4
    // and 2 but reports zeros, like the resource without a composition.
    const struct {
        const char* label;
        std::shared_ptr<Resource> resource;
        int width, height;
        double duration;
    } cases[] = {
        {"composition", std::make_shared<RenderCompResource>(&comp), 8, 6, comp.duration()},
        {"no composition", std::make_shared<RenderCompResource>(nullptr), 0, 0, 0},
        {"provider", std::make_shared<CustomProviderResource>(std::make_shared<SizedProvider>(10, 12, 3.0)), 10, 12,
            3.0},
        {"solid", std::make_shared<SolidResource>(4, 2, ColorT<float>(1, 0, 0, 1)), 0, 0, 0},
    };
    NQJXResourceUserData user;
    user.customWidth = 7;
    for (const auto& c : cases) {
        // The engine object is passed as an untyped pointer taken from a Resource pointer, so that
        // is the type it must be turned back into. The shared pointer in the table keeps the
        // object alive during the checks.
        const NQJXResource resource(static_cast<void*>(c.resource.get()), user);
        EXPECT_EQ(resource.width(), c.width) << c.label;
        EXPECT_EQ(resource.height(), c.height) << c.label;
        EXPECT_DOUBLE_EQ(resource.duration(), c.duration) << c.label;
        EXPECT_EQ(resource.resourceType(), NQJXResourceTypeFile) << c.label << ": no kind of its own";
        EXPECT_EQ(resource.customWidth(), 7) << c.label;
        // Validity is taken over from the engine resource instead of being judged by size: a
        // resource with width 0 can still be valid.
        EXPECT_EQ(resource.isValid(), c.resource->isValid()) << c.label;
    }
    // With a null engine resource the user data is dropped as well, so customWidth is 0 and not
    // the 7 set above.
    const NQJXResource none(nullptr, user);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.customWidth(), 0) << "no user data without an engine resource";
}
