/*
 * Builds packages from resources and checks the concrete class, the values read from folder
 * configs and media files, and the hold each package has on the engine's shared file resource. The
 * path is the same throughout: an NQJXResource is made and validated, createPackageFromResource
 * turns it into a package or null, and a downcast reaches the details of its kind. Reference
 * counts are read from the process-wide manager, so the points at which packages are released are
 * part of the tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "edit/NQJXPackage.h"
#include "edit/include/NQJXResource.h"
#include "media/FileResource.h"
#include "media/FileResourceManager.h"
#include "media/VideoSequenceData.h"
#include "template/Config.h"

using namespace NQEdit;
using edittest::media;
using edittest::packageFolder;

namespace {

// False for a null package, and true for classes derived from T as well. The signature fits Check,
// so instantiations can stand directly in the case table.
template <class T> bool is(const std::shared_ptr<NQPackage>& package)
{
    return dynamic_cast<T*>(package.get()) != nullptr;
}

// Zero stands both for a path the manager does not know and for a resource that nobody holds, so
// tests can ask before creation and after release alike.
int references(const std::string& path)
{
    NQVideoEngine::Core::FileResource* resource
        = NQVideoEngine::Core::FileResourceManager::shared()->getResourceWithPath(path);
    return resource != nullptr ? resource->refCount : 0;
}

} // namespace

TEST(EditPackageTest, EachModuleKindFromItsFolder)
{
    using Check = std::function<bool(const std::shared_ptr<NQPackage>&)>;
    // 1024 is the module bit, and with it the module type selects the kind. Stickers come in two
    // forms, as module type 66 or as template type 128 with no module type. Resource and package
    // validity are separate columns because they can differ: module type 66 without the module bit
    // gives a valid resource and a sticker package that reports itself invalid. In the last three
    // rows the folder's contents contradict the requested kind.
    const struct {
        const char* label;
        int templateType;
        int moduleType;
        NQJXResourceType kind;
        bool resourceValid;
        bool packageValid;
        Check klass;
    } cases[] = {
        {"transition", 1024, 1, NQJXResourceTypeTransition, true, true, is<NQTransitionPackage>},
        {"filter", 1024, 2, NQJXResourceTypeFilter, true, true, is<NQFilterPackage>},
        {"video effect", 1024, 3, NQJXResourceTypeVideoEffect, true, true, is<NQVideoEffectPackage>},
        {"video animation", 1024, 4, NQJXResourceTypeVideoAnimation, true, true, is<NQAnimationPackage>},
        {"track animation", 1024, 5, NQJXResourceTypeTrackAnimation, true, true, is<NQTrackAnimationPackage>},
        {"bubble", 1024, 6, NQJXResourceTypeTextBubble, true, true, is<NQTextBubblePackage>},
        {"text style", 1024, 7, NQJXResourceTypeTextStyle, true, true, is<NQTextStylePackage>},
        {"text animation", 1024, 8, NQJXResourceTypeTextAnimation, true, true, is<NQTextAnimationPackage>},
        {"sticker module", 1024, 66, NQJXResourceTypeSticker, true, true, is<NQStickerPackage>},
        {"sticker module without the module bit", 1, 66, NQJXResourceTypeSticker, true, false, is<NQStickerPackage>},
        {"sticker template", 128, 0, NQJXResourceTypeSticker, true, true, is<NQStickerPackage>},
        {"template", 1, 0, NQJXResourceTypeTemplate, true, true, is<NQTemplatePackage>},
        {"video effect as filter", 1024, 3, NQJXResourceTypeFilter, false, false, nullptr},
        {"filter as transition", 1024, 2, NQJXResourceTypeTransition, false, false, nullptr},
        {"sticker template as template", 128, 0, NQJXResourceTypeTemplate, false, false, nullptr},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A folder of its own for each case keeps a resource cached for one kind from affecting
        // the next.
        const std::string folder = packageFolder("package" + std::to_string(index++), c.templateType, c.moduleType);
        const NQJXResource resource(c.kind, folder);
        EXPECT_EQ(resource.isValid(), c.resourceValid) << c.label;
        std::shared_ptr<NQPackage> package = NQPackage::createPackageFromResource(resource, nullptr);
        // Refused resources must give null, not an invalid package. Leaving the round here also
        // matters because klass is empty in those rows, and calling an empty std::function throws.
        if (!c.resourceValid) {
            EXPECT_EQ(package, nullptr) << c.label;
            continue;
        }
        ASSERT_NE(package, nullptr) << c.label;
        EXPECT_TRUE(c.klass(package)) << c.label;
        EXPECT_EQ(package->isValid(), c.packageValid) << c.label;
        auto* config = dynamic_cast<NQConfigBasedPackage*>(package.get());
        ASSERT_NE(config, nullptr) << c.label;
        ASSERT_NE(config->configObject(), nullptr) << c.label;
        // Holds even for the sticker row whose package is invalid, so a readable config alone does
        // not make a package valid.
        EXPECT_TRUE(config->configObject()->isValid()) << c.label;
        EXPECT_EQ(config->moduleType(), c.moduleType) << c.label;
        EXPECT_EQ(package->width(), 200) << c.label;
        EXPECT_EQ(package->outerResource().resourceType(), c.kind) << c.label;
        // The index was already advanced when the folder was named, hence the - 1: the first case
        // uses package0 and expects package0-uuid.
        EXPECT_EQ(package->outerResource().packageUUid(), "package" + std::to_string(index - 1) + "-uuid") << c.label;
    }
}

TEST(EditPackageTest, TrackAnimationKeys)
{
    // Missing keys read as 0 for the sizes and -1 for the two types. Mistyped values count as
    // missing and are not converted: 2.5 is not cut to 2, and the string "1" is not parsed. The
    // asset size is taken whole or not at all, so ["720", 1280] gives 0 x 0 although its second
    // entry is a number.
    const struct {
        const char* label;
        std::string extra;
        std::string prefix;
        int width, height, follow, extend;
    } cases[] = {
        {"no keys", "", "", 0, 0, -1, -1},
        {"all keys", "\"trackanim\": {\"asset_size\": [720, 1280], \"follow_type\": 3, \"time_extend\": 2}", "", 720,
            1280, 3, 2},
        {"follow below 2 becomes 1", "\"trackanim\": {\"follow_type\": 0}", "", 0, 0, 1, -1},
        {"byte-order mark", "\"trackanim\": {\"follow_type\": 2}", "\xEF\xBB\xBF", 0, 0, 2, -1},
        {"short or mistyped values",
            "\"trackanim\": {\"asset_size\": [720], \"follow_type\": 2.5, \"time_extend\": \"1\"}", "", 0, 0, -1, -1},
        {"size of another type", "\"trackanim\": {\"asset_size\": [\"720\", 1280]}", "", 0, 0, -1, -1},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The prefix is for bytes in front of the config text; the byte-order mark there must not
        // stop the keys from being read.
        const std::string folder = packageFolder("trackanim" + std::to_string(index++), 1024, 5, c.extra, c.prefix);
        const NQJXResource resource(NQJXResourceTypeTrackAnimation, folder);
        // Unusable values in the trackanim keys do not invalidate the resource; they just fall
        // back to the defaults.
        ASSERT_TRUE(resource.isValid()) << c.label;
        std::shared_ptr<NQPackage> package = NQPackage::createPackageFromResource(resource, nullptr);
        auto* animation = dynamic_cast<NQTrackAnimationPackage*>(package.get());
        ASSERT_NE(animation, nullptr) << c.label;
        EXPECT_EQ(animation->assetWidth(), c.width) << c.label;
        EXPECT_EQ(animation->assetHeight(), c.height) << c.label;
        EXPECT_EQ(animation->timeFollowType(), c.follow) << c.label;
        EXPECT_EQ(animation->timeExtendType(), c.extend) << c.label;
        EXPECT_NE(animation->configContent().find("mod_type"), std::string::npos) << c.label;
    }
}

TEST(EditPackageTest, MediaPackagesHoldTheirFileResource)
{
    const std::string clip = media("rgb.mp4");
    NQJXResource resource(NQJXResourceTypeMedia, clip);
    ASSERT_TRUE(resource.isValid());
    EXPECT_EQ(references(clip), 0) << "making a resource keeps no engine resource";
    // The custom size changes what width() and height() report, 300 x 200, while resourceWidth()
    // and resourceHeight() keep the media's own 320 x 240.
    resource.setCustomSize(300, 200);
    resource.setFaceData("faces.json");

    std::shared_ptr<NQPackage> first = NQPackage::createPackageFromResource(resource, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(is<NQMediaFilePackage>(first));
    EXPECT_TRUE(first->isValid());
    EXPECT_EQ(first->width(), 300);
    EXPECT_EQ(first->height(), 200);
    EXPECT_EQ(first->resourceWidth(), 320);
    EXPECT_EQ(first->resourceHeight(), 240);
    EXPECT_NEAR(first->resourceDuration(), 2.0, 0.05);
    EXPECT_EQ(first->resource()->faceData, "faces.json");
    auto* mediaPackage = dynamic_cast<NQMediaFilePackage*>(first.get());
    EXPECT_EQ(mediaPackage->mediaFile(), clip);
    EXPECT_EQ(mediaPackage->videoSequenceData(), nullptr);
    EXPECT_EQ(references(clip), 1);
    {
        // A copy shares the engine resource but counts as a holder of its own: 2 inside this block
        // and 1 after it. If copying did not add a reference, destroying the copy would give up
        // the one that belongs to first.
        const NQMediaFilePackage copy(*mediaPackage);
        EXPECT_EQ(copy.resource(), first->resource());
        EXPECT_EQ(copy.width(), 300);
        EXPECT_EQ(references(clip), 2);
    }
    EXPECT_EQ(references(clip), 1);

    // Made without a custom size, this package reports 320 although it shares its engine resource
    // with the 300 wide one, so the custom size belongs to the package and not to the shared
    // resource.
    NQJXResource plain(NQJXResourceTypeMedia, clip);
    std::shared_ptr<NQPackage> second = NQPackage::createPackageFromResource(plain, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->resource(), first->resource()) << "one engine resource per path";
    EXPECT_EQ(second->width(), 320);
    EXPECT_EQ(references(clip), 2);
    // Each package gives up exactly one reference: 2 goes to 1 here and to 0 with the other
    // release.
    second.reset();
    EXPECT_EQ(references(clip), 1);
    first.reset();
    EXPECT_EQ(references(clip), 0);

    // A sequence is passed as JSON text in place of a path, and the resulting package exposes the
    // parsed list.
    const std::string sequence
        = "{\"width\": 320, \"height\": 240, \"fps\": 30, \"list\": [{\"path\": \"" + clip + "\", \"duration\": 2}]}";
    std::shared_ptr<NQPackage> sequencePackage
        = NQPackage::createPackageFromResource(NQJXResource(NQJXResourceTypeMedia, sequence), nullptr);
    auto* sequenceMedia = dynamic_cast<NQMediaFilePackage*>(sequencePackage.get());
    ASSERT_NE(sequenceMedia, nullptr);
    ASSERT_NE(sequenceMedia->videoSequenceData(), nullptr);
    EXPECT_EQ(sequenceMedia->videoSequenceData()->items.size(), 1u);
    // Taken while the package is alive and used after its release, to show that the path handed
    // back is enough to build the sequence again with the same type, duration and width.
    const NQJXResource handedBack = sequencePackage->outerResource();
    EXPECT_EQ(handedBack.fileType(), 6);
    sequencePackage.reset();
    const NQJXResource again(NQJXResourceTypeMedia, handedBack.resourcePath());
    EXPECT_TRUE(again.isValid()) << "a sequence handed back can be made again once nothing holds it: "
                                 << handedBack.resourcePath();
    EXPECT_EQ(again.fileType(), 6);
    EXPECT_DOUBLE_EQ(again.duration(), 2.0);
    EXPECT_EQ(again.width(), 320);

    std::shared_ptr<NQPackage> audio
        = NQPackage::createPackageFromResource(NQJXResource(NQJXResourceTypeAudio, media("tone.wav")), nullptr);
    ASSERT_TRUE(is<NQAudioFilePackage>(audio));
    EXPECT_TRUE(audio->isValid());
    EXPECT_EQ(dynamic_cast<NQAudioFilePackage*>(audio.get())->audioFile(), media("tone.wav"));

    // The package only carries the id, size and flip flag it was given; no texture with id 9 is
    // created here.
    std::shared_ptr<NQPackage> texture = NQPackage::createPackageFromResource(NQJXResource(9u, 16, 8, false), nullptr);
    auto* texturePackage = dynamic_cast<NQTexturePackage*>(texture.get());
    ASSERT_NE(texturePackage, nullptr);
    EXPECT_EQ(texturePackage->textureId(), 9u);
    EXPECT_FALSE(texturePackage->shouldFlip());
    EXPECT_EQ(texture->width(), 16);

    // An empty resource and a path to a file that does not exist both end in null, so callers have
    // to test the pointer before asking isValid().
    EXPECT_EQ(NQPackage::createPackageFromResource(NQJXResource(), nullptr), nullptr);
    EXPECT_EQ(NQPackage::createPackageFromResource(
                  NQJXResource(NQJXResourceTypeMedia, edittest::testDir() + "/missing.mp4"), nullptr),
        nullptr);
}

TEST(EditPackageTest, HeldFolderIsNotTakenForAnotherKind)
{
    // Module type 3 is a video effect. The package made from the folder stays alive during the
    // checks below, so the later resources meet an engine resource that is already cached.
    const std::string folder = packageFolder("held", 1024, 3);
    std::shared_ptr<NQPackage> effect
        = NQPackage::createPackageFromResource(NQJXResource(NQJXResourceTypeVideoEffect, folder), nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isValid());
    EXPECT_FALSE(NQJXResource(NQJXResourceTypeFilter, folder).isValid())
        << "the cached folder resource was asked for as a video effect";
    // The refused request must not disturb what is cached: the right kind is still accepted, and
    // the package that was already held remains valid.
    EXPECT_TRUE(NQJXResource(NQJXResourceTypeVideoEffect, folder).isValid());
    EXPECT_TRUE(effect->isValid());
    effect.reset();
    // A count of 0 shows that none of the temporary resources, refused or accepted, left a
    // reference behind.
    EXPECT_EQ(references(folder), 0);
}
