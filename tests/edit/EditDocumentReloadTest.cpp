#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "SmartTrackTestSupport.h"
#include "edit/NQJXPackage.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXFilterEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXSmartTrack.h"
#include "edit/include/NQJXStickerTrack.h"
#include "edit/include/NQJXTemplateTrack.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

NQJXOptions editOptions(int w, int h)
{
    NQJXOptions o(w, h, 25);
    o.setEnableAudio(true);
    return o;
}

// A sticker template (type 128) of one green solid, 1 s at 25 fps.
std::string stickerFolder()
{
    using namespace templatetest;
    return writeTemplate("sticker",
        templateJson(128, 40, 40, 25, 25, {layer(1, "dot", 40, 40, 20, 20, 0, 1)}, {solid("dot", "#00ff00", 40, 40)},
            R"(,"uuid":"sticker-uuid","sticker":{"anchor":1,"position":[0,0],"loop":true})"));
}

// The handles of an edit holding every track kind.
struct EveryKind {
    NQJXMediaTrack* video = nullptr;
    NQJXMediaTrack* image = nullptr;
    NQJXMediaTrack* nested = nullptr;
    NQJXAudioTrack* audio = nullptr;
    NQJXTextTrack* text = nullptr;
    NQJXAdjustmentTrack* adjustment = nullptr;
    NQJXStickerTrack* sticker = nullptr;
    NQJXTemplateTrack* templ = nullptr;
    NQJXSmartTrack* smart = nullptr;
    NQJXFilterEffect* filter = nullptr;

    std::vector<NQJXRenderTrack*> visual() const
    {
        return {video, image, nested, text, adjustment, sticker, templ, smart};
    }
};

// Media, image, nested composite, audio, text, adjustment, sticker, template and smart tracks, with a filter,
// every file inside the scratch folder.
EveryKind fillEveryKind(NQJXEditManager& edit)
{
    EveryKind k;
    NQEditManagerInternal* s = edit.internal();
    NQJX_ERROR_CODE error = NQJX_ERROR;
    auto grouped = [s](NQJXTrack* track) {
        EXPECT_NE(track, nullptr);
        if (track != nullptr) {
            s->addGroupAtIndex(-1)->addTrack(track, 0.0);
        }
    };
    k.video = s->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("rgb.mp4")), 2.0, &error);
    grouped(k.video);
    k.image = s->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")), 2.0, &error);
    grouped(k.image);
    NQCompositeImpl* sub = s->createComposite(64, 48, 50, nullptr);
    EXPECT_NE(sub, nullptr);
    if (sub != nullptr) {
        mediatest::addMedia(sub, edittest::media("anim.gif"), 2.0);
        k.nested = s->createMediaTrack(NQJXResource(sub), 2.0, &error);
        grouped(k.nested);
    }
    k.audio = s->createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, &error);
    EXPECT_NE(k.audio, nullptr);
    k.text = s->createTextTrack(2.0, &error);
    grouped(k.text);
    if (k.text != nullptr) {
        k.text->setContent("Hello");
        k.text->setFontSize(30.0f);
        k.text->setCharacterSpace(3);
    }
    k.adjustment = s->createAdjustmentTrack(2.0, &error);
    grouped(k.adjustment);
    if (k.adjustment != nullptr) {
        NQJXShape mask;
        mask.rect(0, 0, 40, 30);
        k.adjustment->setMaskShape(mask);
        k.adjustment->setMaskFeather(2.0f);
    }
    k.sticker = s->createStickerTrack(NQJXResource(NQJXResourceTypeSticker, stickerFolder()), 2.0, &error);
    grouped(k.sticker);
    k.templ = s->createTemplateTrack(NQJXResource(NQJXResourceTypeTemplate,
                                         templatetest::writeTemplate("template", templatetest::redTemplateJson())),
        2.0, false, &error);
    grouped(k.templ);
    k.smart = s->createSmartTrack(NQJXSmartTrackTypeTypeAnimation, smarttest::twoItems(), 2.0, &error);
    grouped(k.smart);
    if (k.smart != nullptr) {
        // An integer and a double attribute: neither may change its kind through a document.
        EXPECT_TRUE(k.smart->setAttribute("anim_speed", NQJXVariant(2)));
        EXPECT_TRUE(k.smart->setAttribute("rotate_prob", NQJXVariant(0.3)));
    }
    if (k.video != nullptr) {
        const std::string filter = edittest::packageFolder("filter", 1024, 2);
        k.filter = k.video->addFilter(NQJXResource(NQJXResourceTypeFilter, filter), 2.0, -1);
        EXPECT_NE(k.filter, nullptr);
    }
    return k;
}

// The track objects of a document: those of "base" and of every "composite".
size_t documentTracks(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        ADD_FAILURE() << "the document does not parse";
        return 0;
    }
    size_t count = document["base"]["tracks"].Size();
    for (const rapidjson::Value& composite : document["composite"].GetArray()) {
        count += composite["tracks"].Size();
    }
    return count;
}

} // namespace

TEST_F(GLTest, EditDocumentOfEveryTrackKindReloadsInANewSessionAndSavesTheSameText)
{
    smarttest::SmartScene scene;
    const std::string folder = edittest::scratchDir();
    NQJXEditManager first(editOptions(320, 240), false, 0, -1);
    first.setDocumentFolder(folder);
    const EveryKind kinds = fillEveryKind(first);
    const std::string text = first.toJson();
    const size_t tracks = documentTracks(text);
    EXPECT_EQ(tracks, 10u) << "nine kinds, one of them in the sub-composite";

    // Written next to the folder, the document names its files relative to it.
    rapidjson::Document document;
    ASSERT_FALSE(document.Parse(text.c_str()).HasParseError());
    int relative = 0;
    for (const rapidjson::Value& resource : document["resources"].GetArray()) {
        if (resource.HasMember("path")) {
            const std::string path = resource["path"].GetString();
            EXPECT_NE(path.front(), '/') << path;
            relative += path.front() != '/' ? 1 : 0;
        }
    }
    EXPECT_EQ(relative, 7) << "media, image, GIF, sound, sticker, template and filter";

    // A new session knows the folder before it reads.
    NQJXOptions options = editOptions(320, 240);
    options.setDocumentFolder(folder);
    NQJXEditManager second(options, text, false, 0, -1);
    EXPECT_EQ(second.tracks().size(), first.tracks().size());
    const std::string again = second.toJson();
    EXPECT_EQ(documentTracks(again), tracks);
    EXPECT_EQ(again, text);

    NQJXEditManager third(editOptions(320, 240), false, 0, -1);
    third.setDocumentFolder(folder);
    EXPECT_TRUE(third.loadFromJson(again));
    EXPECT_EQ(third.toJson(), text);
}

TEST_F(GLTest, EditDocumentOfAbsolutePathsReloadsWithAnAllowedRootAndReportsTracksItDrops)
{
    smarttest::SmartScene scene;
    NQJXEditManager first(editOptions(320, 240), false, 0, -1);
    fillEveryKind(first);
    const std::string text = first.toJson();
    EXPECT_NE(text.find("\"path\":\"" + edittest::scratchDir()), std::string::npos) << "no folder: absolute paths";

    NQJXOptions allowed = editOptions(320, 240);
    allowed.addAllowedRoot(edittest::scratchDir());
    NQJXEditManager second(allowed, text, false, 0, -1);
    EXPECT_EQ(second.toJson(), text);

    // Without a folder allowed the files are refused, and the load says so.
    NQJXEditManager third(editOptions(320, 240), false, 0, -1);
    std::string log;
    bool loaded = true;
    log = nqtest::captureLog([&] { loaded = third.loadFromJson(text); });
    EXPECT_FALSE(loaded);
    EXPECT_NE(log.find("could not be loaded"), std::string::npos) << log;
    EXPECT_LT(third.tracks().size(), first.tracks().size());
}

TEST_F(GLTest, EditDocumentOptionsAcceptWholeDoublesAndAnEditWithoutSizeIsRefusedAtConstruction)
{
    NQJXEditManager first(editOptions(320, 240), false, 0, -1);
    first.setDocumentFolder(edittest::scratchDir());
    ASSERT_NE(mediatest::addMedia(first.internal(), edittest::media("pic.png"), 2.0), nullptr);
    const std::string text = first.toJson();
    const std::string integral = "\"width\":320,\"height\":240,";
    ASSERT_NE(text.find(integral), std::string::npos);

    struct Case {
        const char* what;
        std::string document;
        int width;
        int height;
    };
    std::string doubles = text;
    doubles.replace(doubles.find(integral), integral.size(), "\"width\":320.0,\"height\":240.0,");
    std::string noOptions = text;
    const size_t open = noOptions.find("\"options\":{");
    noOptions.erase(open, noOptions.find('}', open) + 2 - open);
    const Case cases[] = {
        {"whole doubles", doubles, 320, 240},
        {"no options: the caller's size", noOptions, 0, 0},
    };
    for (const Case& c : cases) {
        NQJXOptions options = editOptions(200, 100);
        options.setDocumentFolder(edittest::scratchDir());
        NQJXEditManager edit(options, c.document, false, 0, -1);
        EXPECT_EQ(edit.tracks().size(), 1u) << c.what;
        EXPECT_EQ(edit.width(), 200) << c.what;
        EXPECT_EQ(edit.height(), 100) << c.what;
        NQJXEditManager sizeless(editOptions(0, 0), false, 0, -1);
        sizeless.setDocumentFolder(edittest::scratchDir());
        // Without a size from either side nothing can be made, and the load says so.
        EXPECT_EQ(sizeless.loadFromJson(c.document), c.width > 0) << c.what;
        EXPECT_EQ(sizeless.width(), c.width) << c.what;
        EXPECT_EQ(sizeless.height(), c.height) << c.what;
    }

    const std::string log = nqtest::captureLog([] { NQJXEditManager none(editOptions(0, 0), false, 0, -1); });
    EXPECT_NE(log.find("the edit size 0x0 is refused"), std::string::npos) << log;
}

TEST_F(GLTest, NonFiniteAndNegativeTimesAreRefusedAndSavedDocumentsStillParse)
{
    smarttest::SmartScene scene;
    const std::string folder = edittest::scratchDir();
    NQJXEditManager edit(editOptions(320, 240), false, 0, -1);
    edit.setDocumentFolder(folder);
    const EveryKind k = fillEveryKind(edit);
    ASSERT_NE(k.audio, nullptr);
    ASSERT_NE(k.filter, nullptr);
    ASSERT_NE(k.adjustment, nullptr);
    const std::string before = edit.toJson();

    for (double bad : {kNaN, kInf, -kInf}) {
        const float f = static_cast<float>(bad);
        for (NQJXRenderTrack* t : k.visual()) {
            ASSERT_NE(t, nullptr);
            t->setStartTime(bad);
            t->moveToTime(bad);
            t->setOffsetTime(bad);
            t->setDuration(bad);
            t->setTrackOpacity(f);
            t->setTrackPosition(f, 0.0f);
            t->setTrackScale(1.0f, f);
            t->setTrackRotation(f);
            t->setTrackTransform(NQJXAffine{f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
        }
        k.audio->setStartTime(bad);
        k.audio->moveToTime(bad);
        k.audio->setOffsetTime(bad);
        k.audio->setDuration(bad);
        k.audio->setFadeInDuration(bad);
        k.audio->setFadeOutDuration(bad);
        k.audio->setVolume(f);
        k.filter->setStartTime(bad);
        k.filter->setDuration(bad);
        k.filter->setSpeed(f);
        k.adjustment->setMaskFeather(f);
        k.adjustment->setMaskTransform(NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, f, 0.0f});
    }
    // Lengths are not negative.
    for (NQJXRenderTrack* t : k.visual()) {
        t->setDuration(-1.0);
    }
    k.audio->setDuration(-1.0);
    k.audio->setFadeInDuration(-1.0);
    k.audio->setFadeOutDuration(-1.0);
    k.filter->setDuration(-1.0);
    k.filter->setSpeed(-1.0f);
    k.adjustment->setMaskFeather(-1.0f);
    EXPECT_EQ(edit.toJson(), before) << "every value was refused";

    // A value that reaches a writer anyway is written as a number.
    const std::string log = nqtest::captureLog([&] {
        k.text->setFontSize(static_cast<float>(kNaN));
        k.text->setStrokeWidth(static_cast<float>(kInf));
        k.text->setLineHeightScale(static_cast<float>(kNaN));
    });
    const std::string after = edit.toJson();
    rapidjson::Document document;
    EXPECT_FALSE(document.Parse(after.c_str()).HasParseError()) << after;
    NQJXOptions options = editOptions(320, 240);
    options.setDocumentFolder(folder);
    NQJXEditManager reloaded(options, after, false, 0, -1);
    EXPECT_EQ(documentTracks(reloaded.toJson()), documentTracks(before)) << log;
}

TEST_F(GLTest, DeeplyNestedJsonIsRefusedWhereverAnEditReadsIt)
{
    smarttest::SmartScene scene;
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string open(200000, '[');
    NQJXEditManager edit(editOptions(320, 240), false, 0, -1);
    edit.setDocumentFolder(edittest::scratchDir());
    NQMediaTrackImpl* track = mediatest::addMedia(edit.internal(), edittest::media("pic.png"), 2.0);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(
        track->addKeyframeData(NQJXKeyframeTypeOpacity, 500, NQJXVariant(0.5f), NQJXProgressInterpolatorLinear));
    const std::string text = edit.toJson();
    const std::string value = "\"value\":\"";
    const size_t at = text.find(value);
    ASSERT_NE(at, std::string::npos) << text;
    const size_t end = text.find("}\"", at + value.size()) + 1;
    // The keyframe's value text as a string holding the deep array.
    std::string deepKeyframe = text;
    deepKeyframe.replace(at + value.size(), end - at - value.size(), "{\\\"type\\\":2,\\\"value\\\":" + deep + "}");

    for (const std::string& bad : {deep, open, "{\"base\":" + deep + "}"}) {
        NQJXEditManager fromText(editOptions(320, 240), bad, false, 0, -1);
        EXPECT_TRUE(fromText.tracks().empty());
        EXPECT_FALSE(edit.loadFromJson(bad));
        edit.replaceWithJson(bad);
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        EXPECT_EQ(NQTrackJsonFactory::createTrack(edit.internal(), bad, &error), nullptr);
        EXPECT_EQ(error, NQJX_INVALID_JSON);
        NQJXVariant variant(1.5f);
        variant.setFromJsonString("{\"type\":2,\"value\":" + bad + "}");
        EXPECT_FLOAT_EQ(variant.getFloat(), 1.5f) << "left unchanged";
        EXPECT_EQ(edit.createSmartTrack(NQJXSmartTrackTypeTypeAnimation, bad, 2.0, &error), nullptr);
    }
    EXPECT_EQ(edit.tracks().size(), 1u) << "the refused documents left the edit as it was";

    NQJXOptions options = editOptions(320, 240);
    options.setDocumentFolder(edittest::scratchDir());
    std::string log;
    log = nqtest::captureLog([&] {
        NQJXEditManager keyed(options, deepKeyframe, false, 0, -1);
        EXPECT_EQ(keyed.tracks().size(), 1u) << "the track stays, its unreadable keyframe value does not";
    });
    EXPECT_NE(log.find("variant json: JSON nested deeper than"), std::string::npos) << log;
}

TEST_F(GLTest, PackageFoldersSharingAUuidKeepTheirOwnLinkIdsThroughADocument)
{
    NQJXEditManager edit(editOptions(320, 240), false, 0, -1);
    edit.setDocumentFolder(edittest::scratchDir());
    // Two filter folders declaring one uuid, one red and one blue.
    const std::string red = edittest::packageFolder("red", 1024, 2);
    const std::string blue = edittest::packageFolder("blue", 1024, 2);
    for (const std::string& folder : {red, blue}) {
        std::ifstream in(folder + "/jx.json");
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = folder == red ? "\"red-uuid\"" : "\"blue-uuid\"";
        json.replace(json.find(name), name.size(), "\"shared-uuid\"");
        ASSERT_TRUE(edittest::writeText(folder + "/jx.json", json));
    }
    NQEditManagerInternal* session = edit.internal();
    const NQJXResource redFilter(NQJXResourceTypeFilter, red);
    const NQJXResource blueFilter(NQJXResourceTypeFilter, blue);
    ASSERT_EQ(redFilter.packageUUid(), blueFilter.packageUUid());
    const std::string redId = session->addResource(redFilter);
    const std::string blueId = session->addResource(blueFilter);
    EXPECT_NE(redId, blueId);
    EXPECT_EQ(session->addResource(redFilter), redId);
    EXPECT_EQ(session->addResource(blueFilter), blueId);
    EXPECT_EQ(session->getResource(redId)->resourcePath(), redFilter.resourcePath());
    EXPECT_EQ(session->getResource(blueId)->resourcePath(), blueFilter.resourcePath());
    session->clearResources();

    NQMediaTrackImpl* a = mediatest::addMedia(session, edittest::media("pic.png"), 2.0);
    NQMediaTrackImpl* b = mediatest::addMedia(session, edittest::media("pic.png"), 2.0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->addFilter(redFilter, 2.0, -1), nullptr);
    ASSERT_NE(b->addFilter(blueFilter, 2.0, -1), nullptr);
    NQJXOptions options = editOptions(320, 240);
    options.setDocumentFolder(edittest::scratchDir());
    NQJXEditManager reloaded(options, edit.toJson(), false, 0, -1);
    ASSERT_EQ(reloaded.tracks().size(), 2u);
    auto filterPath = [&reloaded](NQJXTrack* original) {
        auto* track = dynamic_cast<NQJXRenderTrack*>(reloaded.track(original->trackId()));
        std::vector<NQJXFilterEffect*> filters;
        if (track != nullptr) {
            track->getFilters(filters);
        }
        return filters.size() == 1 ? filters[0]->resource().resourcePath() : std::string();
    };
    EXPECT_EQ(filterPath(a), redFilter.resourcePath());
    EXPECT_EQ(filterPath(b), blueFilter.resourcePath());
}

TEST(EditDocumentPathTest, PathsInsideTheDocumentFolderAreWrittenRelativeToIt)
{
    NQResourcePathPolicy policy;
    policy.baseFolder = "/doc/folder/";
    const struct {
        NQJXResourceType type;
        std::string path;
        std::string written;
    } cases[] = {
        {NQJXResourceTypeMedia, "/doc/folder/clip.mp4", "clip.mp4"},
        {NQJXResourceTypeFilter, "/doc/folder/packs/red", "packs/red"},
        {NQJXResourceTypeMedia, "/doc/folder/../elsewhere/clip.mp4", "/doc/folder/../elsewhere/clip.mp4"},
        {NQJXResourceTypeMedia, "/doc/other/clip.mp4", "/doc/other/clip.mp4"},
        {NQJXResourceTypeMedia, "clip.mp4", "clip.mp4"},
        {NQJXResourceTypeMedia, R"({"list":[{"path":"/doc/folder/a.mp4"},{"path":"/doc/b.mp4"}]})",
            R"({"list":[{"path":"a.mp4"},{"path":"/doc/b.mp4"}]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NQPackage::documentPath(c.type, c.path, policy), c.written) << c.path;
    }
    policy.baseFolder.clear();
    EXPECT_EQ(NQPackage::documentPath(NQJXResourceTypeMedia, "/doc/folder/clip.mp4", policy), "/doc/folder/clip.mp4")
        << "without a document folder paths stay as they are";
}
