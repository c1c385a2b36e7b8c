/*
 * Checks how media resources detect their type, fill in metadata, decide validity, write JSON and
 * share members through reference counts. Most tests run a table of labelled cases through one
 * loop, so a failure prints the label of its case. Tests of file-based resources build a local
 * FileResourceManager, which lets the collection test count from zero. The small helpers turn a
 * resource into JSON text and list the top-level keys of that text, and a fake provider stands in
 * for a real video source.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "ResourceFixtures.h"
#include "gl/GLTexture.h"
#include "media/AudioResource.h"
#include "media/BaseVideoSourceProvider.h"
#include "media/CustomProviderResource.h"
#include "media/FileResourceManager.h"
#include "media/FolderResource.h"
#include "media/GIFResource.h"
#include "media/ImageSequenceResource.h"
#include "media/MediaPathResolver.h"
#include "media/RenderCompResource.h"
#include "media/SolidResource.h"
#include "media/TextResource.h"
#include "media/TextureResource.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceResource.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;
using resourcetest::file;

namespace {

// Runs the resource's own toJson over a local buffer. The result is a std::string, so it stays
// usable after the buffer is gone.
std::string json(Resource& resource)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    ResourceJsonWriter writer(buffer);
    resource.toJson(writer);
    return buffer.GetString();
}

// Lists the top-level names in the order they stand in the text, which RapidJSON keeps while
// parsing; the key order tests depend on that. Text that does not parse to an object gives an
// empty list, so a broken document shows up as a mismatch in the caller.
std::vector<std::string> keys(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    std::vector<std::string> names;
    if (document.IsObject()) {
        for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
            names.push_back(it->name.GetString());
        }
    }
    return names;
}

// A provider without frames whose metadata comes from the constructor. isValid is true whatever
// the arguments, so a test that expects an invalid resource for hasVideo false proves that the
// metadata is consulted as well. The using line keeps the base overloads of getCurrentFrameData
// visible, which the override below would otherwise hide.
class FakeProvider : public BaseVideoSourceProvider {
public:
    FakeProvider(bool video, int width, int height)
    {
        mMetadata.hasVideo = video;
        mMetadata.width = width;
        mMetadata.height = height;
    }
    bool isValid() override { return true; }
    std::string getFilePath() override { return ""; }
    bool readNextFrame(RenderManager*) override { return false; }
    bool updateTextureWithCurrentFrameData(RenderManager*, std::shared_ptr<GLTexture>&) override { return false; }
    int64_t getCurrentFrameSize() override { return 0; }
    using BaseVideoSourceProvider::getCurrentFrameData;
    unsigned char* getCurrentFrameData(unsigned long&) override { return nullptr; }
    ColorFormat outputColorFormat() override { return ColorFormatRGBA; }
};

} // namespace

TEST(ResourceTest, MediaTypeComesFromTheContent)
{
    // The picture bytes go to the path with the suffix, and only.png itself is not written. The
    // last case of the table therefore passes only if the check also finds a reduced variant.
    const std::string variantOnly = mediatest::scratchPath("only.png");
    ASSERT_TRUE(mediatest::writeBytes(
        MediaPathResolver::AddResolutionSuffix(variantOnly, "_jx50"), mediatest::readBytes(file("pic.png"))));
    // The expected types show that the content decides and that video is the fallback: an existing
    // text file is reported as video. AVFileTypeVideo is thus no proof that a file can be played.
    const struct {
        const char* label;
        std::string path;
        AVFileType type;
    } cases[] = {
        {"png", file("pic.png"), AVFileTypeImage},
        {"jpeg", file("pic.jpg"), AVFileTypeImage},
        {"bmp", file("pic.bmp"), AVFileTypeImage},
        {"gif", file("anim.gif"), AVFileTypeGIF},
        {"text", file("note.txt"), AVFileTypeVideo},
        {"video", mediatest::fixture("ramp.mp4"), AVFileTypeVideo},
        {"folder", file("folder"), AVFileTypeFolder},
        {"reduced variant only", variantOnly, AVFileTypeImage},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileResource::checkMediaType(c.path), c.type) << c.label;
    }
    // A path with nothing behind it gets the generic type, not the video fallback, and the log
    // must name the full path.
    const std::string missing = mediatest::scratchPath("missing.mp4");
    const std::string log
        = mediatest::captureLog([&] { EXPECT_EQ(FileResource::checkMediaType(missing), AVFileTypeGeneric); });
    EXPECT_NE(log.find("File not found: " + missing), std::string::npos) << log;

    // The matchers must keep neighbouring kinds apart: a gif is no ImageResource, a video file is
    // no AudioResource, and a missing file matches no video.
    EXPECT_TRUE(ImageResource::isMatchFileType(file("pic.png")));
    EXPECT_FALSE(ImageResource::isMatchFileType(file("anim.gif")));
    EXPECT_TRUE(GIFResource::isMatchFileType(file("anim.gif")));
    EXPECT_TRUE(VideoResource::isMatchFileType(mediatest::fixture("ramp.mp4")));
    EXPECT_FALSE(VideoResource::isMatchFileType(missing));
    EXPECT_TRUE(AudioResource::isMatchFileType(mediatest::fixture("tone.wav")));
    EXPECT_FALSE(AudioResource::isMatchFileType(mediatest::fixture("ramp.mp4")));
    EXPECT_FALSE(AudioResource::isMatchFileType(file("folder")));
}

TEST(ResourceTest, ImagesReadTheirHeaderOnly)
{
    FileResourceManager manager;
    const std::vector<uint8_t> png = mediatest::readBytes(file("pic.png"));
    const std::string garbage = "definitely not an image";
    // The image built from this record keeps this very pointer, as the last check of the test
    // shows, so the test must not free it.
    unsigned char* handed = static_cast<unsigned char*>(malloc(png.size()));
    memcpy(handed, png.data(), png.size());
    ImageResource::MetaData record;
    record.width = 16;
    record.height = 8;
    record.buffer = handed;
    record.bufferSize = png.size();

    // A null log means that the log output is not checked, not that the constructor must stay
    // silent.
    struct Case {
        const char* label;
        std::unique_ptr<ImageResource> image;
        bool valid;
        const char* log;
    };
    std::vector<Case> cases;
    // The image is built inside captureLog, so messages from its constructor land in text. The
    // case owns its image through a unique_ptr and must be moved into the vector.
    auto add = [&](const char* label, bool valid, const char* log, std::function<ImageResource*()> make) {
        Case c{label, nullptr, valid, log};
        const std::string text = mediatest::captureLog([&] { c.image.reset(make()); });
        if (log != nullptr) {
            EXPECT_NE(text.find(log), std::string::npos) << label << ": " << text;
        }
        cases.push_back(std::move(c));
    };
    add("file", true, nullptr, [&] { return new ImageResource(&manager, file("pic.png")); });
    add("bad file", false,
        "Could not get image file info: ", [&] { return new ImageResource(&manager, file("bad.png")); });
    add("bytes", true, nullptr,
        [&] { return new ImageResource(&manager, reinterpret_cast<const char*>(png.data()), png.size()); });
    add("bad bytes", false, "Could not get image buffer info",
        [&] { return new ImageResource(&manager, garbage.data(), garbage.size()); });
    add("record with bytes", true, nullptr, [&] { return new ImageResource(&manager, record); });
    // The record has a size of 16 x 8 but no buffer, and is expected to be invalid: dimensions
    // alone do not make an image.
    add("record without bytes", false, nullptr, [&] {
        ImageResource::MetaData empty;
        empty.width = 16;
        empty.height = 8;
        return new ImageResource(&manager, empty);
    });
    for (const Case& c : cases) {
        EXPECT_EQ(c.image->isValid(), c.valid) << c.label;
        EXPECT_EQ(c.image->fileType, AVFileTypeImage) << c.label;
        if (c.valid) {
            EXPECT_EQ(c.image->metadata.width, 16) << c.label;
            EXPECT_EQ(c.image->metadata.height, 8) << c.label;
        } else {
            // Size says nothing about failure here, since the record without bytes was given 16 x
            // 8 too; a format still at 0 is what the invalid cases share.
            EXPECT_EQ(c.image->metadata.format, 0) << c.label;
        }
    }
    // The indexes below follow the order of the add calls: 2 is "bytes", 3 is "bad bytes" and 4 is
    // "record with bytes". A case inserted earlier shifts them.
    ImageResource& bytes = *cases[2].image;
    EXPECT_EQ(bytes.path, bytes.id) << "in-memory images are keyed by their id";
    ASSERT_NE(bytes.metadata.buffer, nullptr);
    // Plain bytes end up in a buffer of the image's own, with the same size but another address.
    // This differs from the record, whose buffer changes hands.
    EXPECT_NE(bytes.metadata.buffer, png.data());
    EXPECT_EQ(bytes.metadata.bufferSize, png.size());
    EXPECT_EQ(cases[3].image->metadata.buffer, nullptr);
    EXPECT_EQ(cases[4].image->metadata.buffer, handed) << "the record's buffer is taken over";
}

TEST(ResourceTest, VideoHasItsMetadataAndOwnsItsAudio)
{
    FileResourceManager manager;
    const std::string av = mediatest::fixture("av.mp4");
    VideoResource video(&manager, av);
    ASSERT_TRUE(video.isValid());
    EXPECT_EQ(video.metadata.width, 64);
    EXPECT_EQ(video.metadata.height, 48);
    ASSERT_TRUE(video.audio);
    // The audio resource points back at the video that holds it, here a local object of this test.
    EXPECT_EQ(video.audio->owner, &video);
    EXPECT_TRUE(video.audio->isValid());
    EXPECT_EQ(video.audio->metadata.sampleRate, 44100);
    EXPECT_EQ(video.audio->metadata.channels, 1);
    EXPECT_NEAR(video.audio->metadata.duration, 4.0, 0.1);
    EXPECT_EQ(video.audio->fileType, AVFileTypeAudio);
    EXPECT_NE(video.audio->id, video.id);
    // The video was given the local manager, yet the metadata of the probe is found in the shared
    // one. That cache outlives this test, so later tests may meet entries made here.
    EXPECT_NE(FileResourceManager::shared()->findMetadataByName(av), nullptr) << "probed into the shared cache";

    VideoResource silent(&manager, mediatest::fixture("ramp.mp4"));
    EXPECT_TRUE(silent.isValid());
    // A video without sound still has an audio object, an invalid one, whereas a missing file has
    // none at all. Code that uses the audio has to test the pointer first and isValid second.
    ASSERT_TRUE(silent.audio);
    EXPECT_FALSE(silent.audio->isValid());

    const std::string missing = mediatest::scratchPath("gone.mp4");
    std::unique_ptr<VideoResource> absent;
    std::string log = mediatest::captureLog([&] { absent.reset(new VideoResource(&manager, missing)); });
    EXPECT_FALSE(absent->isValid());
    EXPECT_FALSE(absent->audio);
    const std::string message = "File not found: " + missing;
    EXPECT_NE(log.find(message), std::string::npos) << log;
    // The second search starts one character after the first hit, so it finds something only if
    // the message was logged twice. The check before it guarantees that there is a first hit.
    EXPECT_EQ(log.find(message, log.find(message) + 1), std::string::npos) << "logged once: " << log;

    VideoSourceMetadata described;
    described.hasVideo = true;
    described.width = 10;
    described.height = 10;
    // The path does not exist, but with a description that has video and a size of 10 x 10 the
    // resource is valid and even gets an audio object.
    VideoResource given(&manager, missing, described);
    EXPECT_TRUE(given.isValid()) << "the caller's description decides";
    EXPECT_TRUE(given.audio);

    GIFResource gif(&manager, file("anim.gif"));
    EXPECT_TRUE(gif.isValid());
    EXPECT_EQ(gif.metadata.width, 16);
    EXPECT_EQ(gif.metadata.height, 8);
}

TEST(ResourceTest, PlainKindsComputeTheirValidity)
{
    auto texture = std::make_shared<GLTexture>();
    texture->width = 32;
    texture->height = 16;
    texture->format = ColorFormatBGRA;
    // The composition resources receive plain pointers to these two objects. They are declared
    // before the table so that they are destroyed after it.
    RenderComp sized(nullptr, 8, 6, 10, "sized");
    RenderComp empty(nullptr, 0, 0, 10, "empty");
    // TextResource needs a pointer that is not null, and the address of an int serves as one.
    // Nothing may be called through it, and the empty deleter keeps shared_ptr from deleting a
    // stack variable.
    int textSource = 0;
    std::shared_ptr<TextSourceProvider> text(
        reinterpret_cast<TextSourceProvider*>(&textSource), [](TextSourceProvider*) {});

    // Having a source is not enough: a 4 x 0 solid, a 0 x 0 composition and a provider without
    // video are all expected to be invalid. A texture resource asked for 0 x 0 is valid, because
    // it takes the size of its texture.
    const struct {
        const char* label;
        std::shared_ptr<Resource> resource;
        AVSourceType type;
        bool valid;
    } cases[] = {
        {"solid", std::make_shared<SolidResource>(4, 2, ColorT<float>(1, 0, 0, 1)), AVSourceTypeSolid, true},
        {"solid without height", std::make_shared<SolidResource>(4, 0, ColorT<float>()), AVSourceTypeSolid, false},
        {"texture sized by itself", std::make_shared<TextureResource>(texture, 0, 0, ColorFormatRGBA),
            AVSourceTypeTexture, true},
        {"no texture, no size", std::make_shared<TextureResource>(nullptr, 0, 0, ColorFormatRGBA), AVSourceTypeTexture,
            false},
        {"composition", std::make_shared<RenderCompResource>(&sized), AVSourceTypeComposition, true},
        {"empty composition", std::make_shared<RenderCompResource>(&empty), AVSourceTypeComposition, false},
        {"no composition", std::make_shared<RenderCompResource>(nullptr), AVSourceTypeComposition, false},
        {"provider", std::make_shared<CustomProviderResource>(std::make_shared<FakeProvider>(true, 10, 10)),
            AVSourceTypeCustomProvider, true},
        {"provider without video",
            std::make_shared<CustomProviderResource>(std::make_shared<FakeProvider>(false, 10, 10)),
            AVSourceTypeCustomProvider, false},
        {"no provider", std::make_shared<CustomProviderResource>(nullptr), AVSourceTypeCustomProvider, false},
        {"text", std::make_shared<TextResource>(text), AVSourceTypeText, true},
        {"no text", std::make_shared<TextResource>(nullptr), AVSourceTypeText, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.resource->type, c.type) << c.label;
        EXPECT_EQ(c.resource->isValid(), c.valid) << c.label;
        EXPECT_TRUE(c.resource->faceData.empty()) << c.label;
        // copy returns a new object that the caller must delete, hence the unique_ptr. The copy
        // keeps the id, so an id does not identify a single object.
        std::unique_ptr<Resource> copy(c.resource->copy());
        EXPECT_NE(copy.get(), c.resource.get()) << c.label;
        EXPECT_EQ(copy->id, c.resource->id) << c.label;
        EXPECT_EQ(copy->isValid(), c.valid) << c.label;
    }
    // Index 2 is "texture sized by itself", and the cast is correct for that entry alone. It was
    // built with 0 x 0 and RGBA, yet reports 32 x 16 and BGRA: without a requested size, the
    // texture's own format wins too.
    auto& fromTexture = static_cast<TextureResource&>(*cases[2].resource);
    EXPECT_EQ(fromTexture.width, 32);
    EXPECT_EQ(fromTexture.height, 16);
    EXPECT_EQ(fromTexture.format, ColorFormatBGRA);
    // With an explicit size the arguments win: 5 x 5 and RGBA replace the texture's 32 x 16 and
    // BGRA.
    fromTexture.setTexture(texture, 5, 5, ColorFormatRGBA);
    EXPECT_EQ(fromTexture.width, 5);
    EXPECT_EQ(fromTexture.format, ColorFormatRGBA);
    fromTexture.setTexture(nullptr, 0, 3, ColorFormatRGBA);
    EXPECT_FALSE(fromTexture.isValid());

    // An object that names no type yields null, so callers have to check the result.
    EXPECT_EQ(Resource::CreateResourceFromJson(rapidjson::Value(rapidjson::kObjectType)), nullptr);
    Resource::ReleaseResource(nullptr);
    // The resource is handed over for good: the test keeps no pointer and deletes nothing itself.
    // The call before it shows that null is accepted.
    Resource::ReleaseResource(new SolidResource(1, 1, ColorT<float>()));
}

TEST(ResourceTest, JsonKeysInOrder)
{
    FileResourceManager manager;
    SolidResource solid(4, 2, ColorT<float>(1.0f, 0.5f, 0.0f, 1.0f));
    // A channel is scaled to 255 and cut off, not rounded: 0.5 gives 127.5, then 127, written as
    // 7F. Alpha does not appear in the text.
    EXPECT_EQ(json(solid),
        "{\"width\":4,\"height\":2,\"color\":\"#FF7F00\",\"id\":\"" + solid.id + "\",\"type\":4,\"valid\":true}");

    const std::vector<uint8_t> png = mediatest::readBytes(file("pic.png"));
    ImageResource image(&manager, reinterpret_cast<const char*>(png.data()), png.size());
    rapidjson::Document document;
    document.Parse(json(image).c_str());
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(keys(json(image)),
        (std::vector<std::string>{"width", "height", "rotation", "format", "buffer", "bufferSize", "path", "filType",
            "id", "type", "valid"}));
    // In the JSON, bufferSize counts the characters of the encoded text, not the bytes of the
    // picture.
    EXPECT_EQ(document["bufferSize"].GetInt64(), static_cast<int64_t>(document["buffer"].GetStringLength()));
    // This is the length of padded Base64, four characters for every three bytes begun. A picture
    // of 100 bytes would give 102 / 3 = 34 groups, so 136 characters.
    EXPECT_EQ(document["bufferSize"].GetInt64(), static_cast<int64_t>((png.size() + 2) / 3 * 4));

    VideoResource video(&manager, mediatest::fixture("av.mp4"));
    const std::vector<std::string> videoKeys = keys(json(video));
    // This must stop the test when there are fewer than six keys, because end() - 6 would then
    // point before the start of the vector.
    ASSERT_GE(videoKeys.size(), 6u);
    EXPECT_EQ(videoKeys.front(), "channels");
    const std::vector<std::string> tail(videoKeys.end() - 6, videoKeys.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"audio", "path", "filType", "id", "type", "valid"}));
    document.Parse(json(video).c_str());
    EXPECT_EQ(document["audio"]["sampleRate"].GetDouble(), 44100);
    EXPECT_EQ(document["filType"].GetInt(), 1);

    VideoResource absent(&manager, mediatest::scratchPath("none.mp4"));
    document.Parse(json(absent).c_str());
    // The key is written even when there is no audio object, with null as its value, so readers
    // can count on its presence.
    EXPECT_TRUE(document["audio"].IsNull());
}

TEST(ResourceTest, FolderResourcesCheckTheTemplateKind)
{
    FileResourceManager manager;
    const std::string data = std::string(NQ_TEST_DATA_DIR) + "/templates/";
    // Validity depends on the kind asked for as well as on the folder: the same type 128 template
    // is valid as a sticker package and invalid as a normal template.
    const struct {
        const char* label;
        std::string path;
        AVFolderType asked;
        bool valid;
    } cases[] = {
        {"normal as template", data + "normal", AVFolderTypeNormalTemplate, true},
        {"normal as sticker", data + "normal", AVFolderTypeStickerPackage, false},
        {"sticker as sticker", resourcetest::templateOfType(128), AVFolderTypeStickerPackage, true},
        {"sticker as template", resourcetest::templateOfType(128), AVFolderTypeNormalTemplate, false},
        {"bodymovin", data + "bodymovin", AVFolderTypeNormalTemplate, false},
        {"missing", data + "missing", AVFolderTypeNormalTemplate, false},
    };
    for (const auto& c : cases) {
        FolderResource folder(&manager, c.path, c.asked);
        EXPECT_EQ(folder.isValid(), c.valid) << c.label;
        // The file type is fixed by the class: even the missing path reports a folder, although
        // that resource is invalid.
        EXPECT_EQ(folder.fileType, AVFileTypeFolder) << c.label;
    }
    FolderResource normal(&manager, data + "normal", AVFolderTypeNormalTemplate);
    EXPECT_EQ(normal.metadata.width, 320);
    EXPECT_EQ(normal.metadata.height, 180);
    EXPECT_DOUBLE_EQ(normal.metadata.duration, 4.0);
    EXPECT_EQ(normal.metadata.uuid, "normal-1");
    EXPECT_EQ(keys(json(normal)).front(), "width");
}

TEST(ResourceTest, CollectionsHoldOneReferenceOfEachMember)
{
    FileResourceManager manager;
    const std::string ramp = mediatest::fixture("ramp.mp4");
    const std::string ramp2 = mediatest::fixture("ramp2.mp4");

    // A sequence built from its description makes its members through the cache, without opening them.
    VideoResource* cached = manager.createVideoResource(ramp);
    ASSERT_NE(cached, nullptr);
    VideoSequenceData data;
    data.width = 100;
    data.height = 50;
    data.fps = 30;
    // The third value of an item becomes the duration of a member that is newly made from it,
    // which gives 2.0 for ramp2 below.
    data.items.push_back({ramp, 0, 4.0});
    data.items.push_back({ramp2, 4.0, 2.0});
    VideoSequenceResource* sequence = manager.createVideoSequenceResource("seq", data);
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(sequence->isValid());
    ASSERT_EQ(sequence->resources.size(), 2u);
    EXPECT_EQ(sequence->resources[0], cached) << "a cached member is reused";
    // One reference belongs to the createVideoResource call above and one to the sequence.
    EXPECT_EQ(cached->refCount, 2);
    auto* second = static_cast<VideoResource*>(sequence->resources[1]);
    EXPECT_EQ(second->metadata.width, 100) << "members take the description's size";
    EXPECT_DOUBLE_EQ(second->metadata.duration, 2.0);
    EXPECT_EQ(cached->sequenceName, "seq");
    EXPECT_EQ(second->sequenceName, "seq");
    EXPECT_EQ(keys(json(*sequence))[6], "collection");

    // Rebuilding from members takes the members' own metadata.
    VideoSequenceResource rebuilt(&manager, "rebuilt", std::vector<FileResource*>());
    // An empty member list leaves sequenceData unset, so it must be tested before use.
    EXPECT_FALSE(rebuilt.isValid());
    EXPECT_FALSE(rebuilt.sequenceData);
    // setResources takes over a reference instead of adding one, so the caller retains first. The
    // count goes from 2 to 3 here, stays there through setResources, and returns to 2 in
    // releaseResources. Without this line the last step would use up a reference that someone else
    // holds.
    manager.retainFileResource(cached);
    rebuilt.setResources({cached}, "rebuilt");
    ASSERT_TRUE(rebuilt.sequenceData);
    EXPECT_TRUE(rebuilt.isValid());
    // The member that was already cached kept its own width of 64, not the 100 of the first
    // sequence's description.
    EXPECT_EQ(rebuilt.sequenceData->width, 64);
    ASSERT_EQ(rebuilt.sequenceData->items.size(), 1u);
    EXPECT_EQ(rebuilt.sequenceData->items[0].path, ramp);
    EXPECT_DOUBLE_EQ(rebuilt.sequenceData->fps, 25);
    // A member holds one sequence name and the latest sequence sets it. Releasing clears the name
    // and does not bring back "seq", even though the first sequence still holds the member.
    EXPECT_EQ(cached->sequenceName, "rebuilt");
    rebuilt.releaseResources();
    EXPECT_EQ(cached->sequenceName, "");
    EXPECT_EQ(cached->refCount, 2);

    // The sequence held one of two references to ramp, which survives with 1, and the sole
    // reference to ramp2, which therefore leaves the manager.
    manager.releaseFileResource(sequence);
    EXPECT_EQ(cached->refCount, 1) << "the sequence gave its member back";
    EXPECT_EQ(manager.getResourceWithPath(ramp2), nullptr);
    manager.releaseFileResource(cached);
    // The count reaches zero while rebuilt still exists, since that object was constructed
    // directly and not created through the manager.
    EXPECT_EQ(manager.resourceCount(), 0u);

    // Image sequences: valid exactly when the first image is.
    const struct {
        const char* label;
        std::vector<std::string> files;
        bool valid;
    } images[] = {
        {"empty", {}, false},
        {"first image bad", {file("bad.png"), file("pic.png")}, false},
        {"images", {file("pic.png"), file("pic.jpg")}, true},
    };
    for (const auto& c : images) {
        ImageSequenceResource* list = nullptr;
        // The list is created inside captureLog so that messages about bad.png stay out of the
        // test output.
        mediatest::captureLog([&] { list = manager.createImageSequenceResource(c.files); });
        ASSERT_NE(list, nullptr) << c.label;
        EXPECT_EQ(list->isValid(), c.valid) << c.label;
        // A bad image is kept as a member, so positions in resources still match those in the file
        // list.
        EXPECT_EQ(list->resources.size(), c.files.size()) << c.label;
        EXPECT_EQ(list->path, list->id) << c.label;
        manager.releaseFileResource(list);
        // The manager is shared by all rounds of the loop, so a member left over from one case
        // would also upset the count of the next.
        EXPECT_EQ(manager.resourceCount(), 0u) << c.label << ": members released with the list";
    }
}
