/*
 * Exercises smart tracks, whose subtitle layers are generated from attribute text, through
 * creation, attribute edits, resizing, looping, cloning, track JSON and whole documents. Every
 * test gets a fresh fixture holding an edit, a known font and a seeded random engine. A test
 * typically creates a track with add(), draws frames by index at 25 per second, and then reads the
 * builder's options, the generated composition or the sum of the drawn pixels. Drawing matters to
 * the order of steps, because changed attributes become new layers only at the next frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SmartTrackTestSupport.h"
#include "edit/NQBaseBuilder.h"
#include "edit/NQTrackJsonFactory.h"
#include "media/AVSource.h"
#include "media/JxReplaceableAssetInfo.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "runtime/RenderManager.h"
#include "support/LogCapture.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/TransformManager.h"

using namespace NQEdit;
using namespace smarttest;
using nqtest::GLTest;

namespace {

class SmartTrackTest : public GLTest {
protected:
    SmartTrackTest()
        : edit(640, 360)
    {
        // Six seconds is twice the 3 s that twoItems() lasts, which leaves room to draw frames
        // after a composition has ended.
        edit.manager.setDuration(6.0);
    }
    NQEditManagerInternal* session() { return edit.session(); }
    // A registered track in a new group at time 0; null (with a failure) when refused.
    NQSmartTrackImpl* add(const std::string& attributes, double duration = 0.0, unsigned w = 0, unsigned h = 0)
    {
        // Starts as a failure, so the check below passes only if createSmartTrack() itself writes
        // NQJX_NO_ERROR.
        NQJX_ERROR_CODE error = NQJX_ERROR;
        // The width alone picks the overload: with w at 0 the height is ignored and the track
        // takes the composite's size.
        NQJXSmartTrack* track = w > 0
            ? session()->createSmartTrack(NQJXSmartTrackTypeTypeAnimation, attributes, w, h, duration, &error)
            : session()->createSmartTrack(NQJXSmartTrackTypeTypeAnimation, attributes, duration, &error);
        EXPECT_EQ(error, NQJX_NO_ERROR);
        if (track == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(session()->addGroupAtIndex(-1)->addTrack(track, 0.0));
        return dynamic_cast<NQSmartTrackImpl*>(track);
    }
    // Counts the layers the builder put into the track's composition. A missing source or
    // composition counts as 0, so a check for more than 0 layers also covers their existence.
    size_t generatedLayers(NQSmartTrackImpl* track)
    {
        NQVideoEngine::Core::AVSource* source = track->layerOriginSource();
        return source != nullptr && source->sourceComp() != nullptr ? source->sourceComp()->layers().size() : 0;
    }

    // Declared before the edit so that the shared fonts and random seed are in place when the edit
    // is constructed and, since members are destroyed in reverse order, are still there while it
    // is torn down.
    SmartScene scene;
    templatetest::Edit edit;
};

} // namespace

TEST_F(SmartTrackTest, AttributeTextMakesADrawnTrackOfTheRightSizeAndDuration)
{
    struct Case {
        const char* label;
        double duration;
        unsigned w, h;
        double expectedDuration;
        int expectedW, expectedH;
        bool follows;
    };
    // A duration of 0 asks for the builder's own, here 3.0 s because the last subtitle ends at
    // 3000 ms. A size of 0 by 0 goes through the overload without a size and gives 640x360.
    const std::vector<Case> cases = {
        {"composite size, builder's duration", 0.0, 0, 0, 3.0, 640, 360, true},
        {"explicit size and duration", 5.0, 720, 1280, 5.0, 720, 1280, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NQSmartTrackImpl* track = add(twoItems(), c.duration, c.w, c.h);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->trackType(), NQJXTrackTypeSmart);
        EXPECT_DOUBLE_EQ(track->trackDuration(), c.expectedDuration);
        // The source duration comes from the subtitles and stays 3.0 s even when the track is
        // asked to last 5.0 s.
        EXPECT_DOUBLE_EQ(track->trackSourceDuration(), 3.0);
        EXPECT_EQ(track->trackWidth(), c.expectedW);
        EXPECT_EQ(track->trackHeight(), c.expectedH);
        EXPECT_EQ(track->sizeFollowsComposite(), c.follows);
        EXPECT_EQ(session()->track(track->trackId()), track);
        EXPECT_GT(generatedLayers(track), 0u) << "the builder filled the composition";
        // Frame 20 is 0.8 s, inside the first subtitle, which runs from 0 to 1.5 s.
        ASSERT_TRUE(edit.draw(20));
        EXPECT_GT(frameSum(edit), 0) << "subtitles are drawn";
        // Removes this case's track so that its subtitles cannot satisfy the pixel check of the
        // next case.
        session()->deleteTrack(track->trackId());
    }
}

TEST_F(SmartTrackTest, UnusableAttributeTextsMakeNoTrack)
{
    // The texts fail at different depths: one does not parse, one has no subtitles, and one has an
    // item with times but no text. The last opens 100000 arrays and closes none, which a parser
    // recursing once per level would pay for in stack.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "this is not json"},
        {"no items", "{}"},
        {"only item lacks content", R"({"items":[{"start":0,"end":100}]})"},
        {"deeply nested", std::string(100000, '[')},
    };
    const size_t before = session()->tracks().size();
    for (const auto& c : cases) {
        // Starts as success, the reverse of add(), so that the refusal has to write NQJX_ERROR
        // itself.
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        EXPECT_EQ(session()->createSmartTrack(NQJXSmartTrackTypeTypeAnimation, c.second, 0.0, &error), nullptr)
            << c.first;
        EXPECT_EQ(error, NQJX_ERROR) << c.first;
    }
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    EXPECT_EQ(session()->createSmartTrack(static_cast<NQJXSmartTrackType>(1), twoItems(), 0.0, &error), nullptr)
        << "an unknown builder kind";
    EXPECT_EQ(error, NQJX_ERROR);
    EXPECT_EQ(session()->createSmartTrack(NQJXSmartTrackTypeTypeAnimation, twoItems(), 0, 10, 0.0, &error), nullptr)
        << "a zero size";
    // A refused track must not stay registered in the session, so the count has to match the one
    // taken before the first attempt.
    EXPECT_EQ(session()->tracks().size(), before);
    ASSERT_TRUE(edit.draw(0)) << "the discarded tracks are deleted on the next draw";

    // An invalid track writes nothing, so no document can hold it.
    NQSmartTrackImpl invalid(session(), NQJXSmartTrackTypeTypeAnimation, "{}", 0.0);
    // Constructing the track directly goes around createSmartTrack(), which returns null for such
    // text, and so lets the test look at an invalid object.
    EXPECT_FALSE(invalid.isValid());
    EXPECT_EQ(trackJson(&invalid), "");
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQTrackJsonFactory::Writer writer(buffer);
    EXPECT_FALSE(NQTrackJsonFactory::writeTrack(&invalid, writer));
    // Here the attributes are good and the kind is not. The getters still have to answer without a
    // builder, with a null source, a width of 0 and a duration of 0.
    NQSmartTrackImpl unknownKind(session(), static_cast<NQJXSmartTrackType>(1), twoItems(), 0.0);
    EXPECT_FALSE(unknownKind.isValid());
    EXPECT_EQ(unknownKind.layerOriginSource(), nullptr) << "no builder, no composition";
    EXPECT_EQ(unknownKind.trackWidth(), 0);
    EXPECT_DOUBLE_EQ(unknownKind.trackSourceDuration(), 0.0);
    EXPECT_EQ(trackJson(&unknownKind), "");
}

TEST_F(SmartTrackTest, ManySettersBetweenFramesCostOneRebuild)
{
    NQSmartTrackImpl* track = add(twoItems());
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(edit.draw(10));
    // Taken after a drawn frame, so the build made for the track's first picture is already in the
    // baseline.
    const int builds = typeBuilder(track)->buildCount();
    const size_t layers = generatedLayers(track);

    EXPECT_TRUE(track->setAttributeFloat("rotate_prob", 0.5f));
    EXPECT_TRUE(track->setAttribute("min_f", NQJXVariant(40)));
    EXPECT_TRUE(track->setAttributeColor("colors", "#00FF00"));
    EXPECT_TRUE(track->setAttributeString("family", "DejaVu Sans"));
    // An unknown name is refused by the return value.
    EXPECT_FALSE(track->setAttributeFloat("no_such_name", 1.0f));
    EXPECT_EQ(typeBuilder(track)->buildCount(), builds) << "nothing is rebuilt before the next frame";
    EXPECT_TRUE(track->builder()->isDirty());

    ASSERT_TRUE(edit.draw(11));
    // Four accepted changes lead to one more build, and the frame after this one adds none because
    // the dirty flag has been cleared.
    EXPECT_EQ(typeBuilder(track)->buildCount(), builds + 1);
    EXPECT_FALSE(track->builder()->isDirty());
    EXPECT_EQ(generatedLayers(track), layers) << "the old layers were removed before the new ones were built";
    ASSERT_TRUE(edit.draw(12));
    EXPECT_EQ(typeBuilder(track)->buildCount(), builds + 1);
    // Green subtitles now: some pixel is clearly green.
    ASSERT_TRUE(edit.draw(20));
    bool green = false;
    // Both loop conditions test the flag, so the search stops at the first matching pixel.
    for (int y = 0; y < edit.height && !green; ++y) {
        for (int x = 0; x < edit.width && !green; ++x) {
            const auto p = edit.at(x, y);
            // The limits on red and blue matter as much as the one on green: a white or grey pixel
            // has a high green value too and must not count.
            green = p.g > 128 && p.r < 60 && p.b < 60;
        }
    }
    EXPECT_TRUE(green);
}

TEST_F(SmartTrackTest, ResizeKeepsScaleAndKeyframesOfAFollowingTrack)
{
    // Starting at 1280x720 makes the later change to 640x360 an exact halving on both axes, which
    // keeps the expected numbers simple.
    ASSERT_TRUE(session()->resetEditSize(1280, 720, false));
    NQSmartTrackImpl* follows = add(twoItems());
    NQSmartTrackImpl* fixed = add(twoItems(), 0.0, 720, 1280);
    ASSERT_NE(follows, nullptr);
    ASSERT_NE(fixed, nullptr);
    follows->setTrackScale(1.5f, 1.5f);
    ASSERT_TRUE(follows->addKeyframeData(
        NQJXKeyframeTypeScale, 1000, NQJXVariant(NQJXVec2{2.0f, 2.0f}), static_cast<NQJXProgressInterpolatorType>(1)));
    fixed->setTrackScale(1.0f, 1.0f);
    ASSERT_TRUE(edit.draw(0));
    NQVideoEngine::Core::AVSource* oldSource = follows->layerOriginSource();
    // Copied into a string because the resize removes the source; after that only the key may be
    // used, to show that the lookup finds nothing.
    const std::string oldKey = oldSource->key();

    ASSERT_TRUE(session()->resetEditSize(640, 360, false));
    EXPECT_EQ(follows->trackWidth(), 640);
    EXPECT_EQ(follows->trackHeight(), 360);
    EXPECT_EQ(session()->render()->source(oldKey), nullptr) << "the old composition source is gone";
    const auto keys = follows->keyframes(NQJXKeyframeTypeScale);
    ASSERT_EQ(keys.size(), 1u);
    // The following track's composition has itself shrunk to half, so its keyframe stays at 2.0.
    // Halving the scale as well would shrink the picture twice.
    EXPECT_NEAR(keys.begin()->second.value.getVec2().x, 2.0f, 1e-4);
    EXPECT_NEAR(keys.begin()->second.value.getVec2().y, 2.0f, 1e-4);
    follows->clearKeyFrames(NQJXKeyframeTypeScale);
    follows->setTrackScale(1.5f, 1.5f);
    EXPECT_GT(generatedLayers(follows), 0u);

    EXPECT_EQ(fixed->trackWidth(), 720) << "a fixed size stays";
    EXPECT_EQ(fixed->trackHeight(), 1280);
    // The composition of this track keeps its 720x1280 pixels, so the scale carries the whole
    // change: 1.0 * 640 / 1280 = 0.5.
    EXPECT_NEAR(fixed->trackScale().x, 0.5f, 1e-4) << "and is scaled like any track";
    ASSERT_TRUE(edit.draw(20));
    EXPECT_GT(frameSum(edit), 0);
}

TEST_F(SmartTrackTest, LoopReplaysTheCompositionAfterItsEnd)
{
    // The track lasts 6 s over a composition of 3 s, so its second half has something to show only
    // when looping.
    NQSmartTrackImpl* track = add(twoItems(), 6.0);
    ASSERT_NE(track, nullptr);
    track->setLoop(true);
    EXPECT_EQ(track->layerOriginSource()->sourceExtraAttribute().loop, 1);
    // Frame 25 is 1.0 s. Frame 100 is 4.0 s, and 4.0 - 3.0 = 1.0 s, so with looping both show the
    // same moment of the composition and their sums must match exactly.
    ASSERT_TRUE(edit.draw(25));
    const long long first = frameSum(edit);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(edit.draw(100)); // 4.0 s: 1.0 s into the second pass
    EXPECT_EQ(frameSum(edit), first);

    track->setLoop(false);
    EXPECT_EQ(track->layerOriginSource()->sourceExtraAttribute().loop, 0);
    ASSERT_TRUE(edit.draw(100));
    // With looping off, 4.0 s lies past the composition's end, so the picture no longer repeats
    // the one from 1.0 s.
    EXPECT_NE(frameSum(edit), first);
}

TEST_F(SmartTrackTest, CloneCopiesBuilderSizeLoopAndTrackState)
{
    NQSmartTrackImpl* source = add(twoItems(R"(,"min_f":44)"), 5.0, 720, 1280);
    ASSERT_NE(source, nullptr);
    source->setLoop(true);
    source->setTrackPosition(100.0f, 50.0f);
    // Set after creation and with no frame drawn before the clone, so the copy has to carry an
    // edited attribute as well as those in the original text. The semicolon separates two colours,
    // hence the size of 2 expected below.
    ASSERT_TRUE(source->setAttributeString("colors", "#FF0000;#0000FF"));

    auto* copy = dynamic_cast<NQSmartTrackImpl*>(session()->cloneTrack(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->trackId(), source->trackId());
    EXPECT_TRUE(copy->getAttributes() == source->getAttributes());
    EXPECT_EQ(typeBuilder(copy)->options().subtitles.size(), 2u);
    EXPECT_EQ(typeBuilder(copy)->options().minFontSize, 44u);
    EXPECT_EQ(typeBuilder(copy)->options().colors.size(), 2u);
    EXPECT_EQ(copy->trackWidth(), 720);
    EXPECT_EQ(copy->trackHeight(), 1280);
    EXPECT_FALSE(copy->sizeFollowsComposite());
    EXPECT_TRUE(copy->loop());
    EXPECT_EQ(copy->layerOriginSource()->sourceExtraAttribute().loop, 1);
    // Each track needs its own composition; with a shared one, deleting the original further down
    // would take the copy's layers away.
    EXPECT_NE(copy->layerOriginSource(), source->layerOriginSource());
    // The copy keeps the track's timing and transform instead of starting from defaults.
    EXPECT_DOUBLE_EQ(copy->trackDuration(), 5.0);
    EXPECT_NEAR(copy->trackPosition().x, 100.0f, 1e-4);
    EXPECT_NEAR(copy->trackPosition().y, 50.0f, 1e-4);
    session()->deleteTrack(source->trackId());
    ASSERT_TRUE(edit.draw(20)) << "the copy outlives its source";
    EXPECT_GT(generatedLayers(copy), 0u);
}

TEST_F(SmartTrackTest, TrackJsonKeepsSizeModeAndDropsInvalidTracks)
{
    NQSmartTrackImpl* fixed = add(twoItems(), 0.0, 720, 1280);
    NQSmartTrackImpl* follows = add(twoItems());
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(follows, nullptr);
    const rapidjson::Document fixedJson = parse(trackJson(fixed));
    EXPECT_EQ(fixedJson["w"].GetInt(), 720);
    EXPECT_EQ(fixedJson["h"].GetInt(), 1280);
    EXPECT_EQ(fixedJson["type"].GetInt(), 6);
    ASSERT_TRUE(fixedJson["builder"].IsObject());
    const rapidjson::Document followsJson = parse(trackJson(follows));
    // The absence of both members is what marks a following track in JSON. Writing the current
    // 640x360 would turn it into a fixed one on reload.
    EXPECT_FALSE(followsJson.HasMember("w"));
    EXPECT_FALSE(followsJson.HasMember("h"));

    struct Case {
        const char* label;
        std::string text;
        int w, h;
        bool follows;
    };
    std::string onlyW = trackJson(follows);
    // Position 1 is just after the opening brace, so the text becomes {"w":300, followed by the
    // rest of the object. A width without a height is ignored, and the track follows the
    // composite.
    onlyW.insert(1, R"("w":300,)");
    // The texts are all taken here, before the loop starts deleting the tracks they were written
    // from.
    const std::vector<Case> cases = {
        {"fixed", trackJson(fixed), 720, 1280, false},
        {"following", trackJson(follows), 640, 360, true},
        {"w without h", onlyW, 640, 360, true},
    };
    for (const Case& c : cases) {
        // Frees the id that the text carries before a track is created from it. The second and
        // third texts carry the same id.
        session()->deleteTrack(parse(c.text)["base"]["id"].GetString());
        NQJX_ERROR_CODE error = NQJX_ERROR;
        auto* back = dynamic_cast<NQSmartTrackImpl*>(NQTrackJsonFactory::createTrack(session(), c.text, &error));
        ASSERT_NE(back, nullptr) << c.label;
        EXPECT_EQ(error, NQJX_NO_ERROR);
        EXPECT_EQ(back->trackWidth(), c.w) << c.label;
        EXPECT_EQ(back->trackHeight(), c.h) << c.label;
        EXPECT_EQ(back->sizeFollowsComposite(), c.follows) << c.label;
        EXPECT_DOUBLE_EQ(back->trackDuration(), 3.0) << c.label;
        EXPECT_EQ(typeBuilder(back)->options().subtitles.size(), 2u);
    }

    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    std::string log = nqtest::captureLog([&] {
        // The builder type is the string "0" instead of a number, which is reported as
        // NQJX_INVALID_JSON; a number that names no builder gives NQJX_ERROR in the loop below.
        EXPECT_EQ(NQTrackJsonFactory::createTrack(session(), R"({"type":6,"base":{},"builder":{"type":"0"}})", &error),
            nullptr);
    });
    EXPECT_EQ(error, NQJX_INVALID_JSON) << "a builder type of another kind refuses the track";
    EXPECT_NE(log.find("\"type\" is a string"), std::string::npos) << log;
    EXPECT_NE(log.find("json type not match!"), std::string::npos) << log;
    // A builder type beyond an int's range names no builder (and is no conversion out of range).
    for (const char* type : {"1e300", "-1e300", "4294967296"}) {
        error = NQJX_NO_ERROR;
        const std::string text = std::string(R"({"type":6,"base":{},"builder":{"type":)") + type + "}}";
        EXPECT_EQ(NQTrackJsonFactory::createTrack(session(), text, &error), nullptr) << type;
        EXPECT_EQ(error, NQJX_ERROR) << type;
    }
}

TEST_F(SmartTrackTest, SubtitlesFromAnSrtFileInsideTheAllowedFolders)
{
    const std::string folder = edittest::testDir();
    // The spaces around the first text check that it is trimmed. The second cue ends at
    // 00:00:02,500, which becomes 2500 ms and gives the track its 2.5 s.
    const std::string srt = writeFile(folder, "subs.srt",
        "1\n00:00:00,000 --> 00:00:01,000\n  First line \n\n2\n00:00:01,000 --> 00:00:02,500\nSecond\n\n");
    // This cue has a number and a time line but no text.
    const std::string broken = writeFile(folder, "broken.srt", "1\n00:00:01,000 --> 00:00:02,000\n");
    // The name begins with the allowed folder's full path, so comparing plain string prefixes
    // would wrongly take it for a folder inside.
    const std::string outsideFolder = edittest::testDir() + "-outside";
    std::system(("mkdir -p '" + outsideFolder + "'").c_str());
    const std::string outside = writeFile(outsideFolder, "subs.srt", "1\n00:00:00,000 --> 00:00:01,000\nSecret\n\n");
    // The text alone fills kMaxSrtBytes, so the cue's number, time line and line ends push the
    // file just over the limit.
    const std::string large = writeFile(folder, "large.srt",
        "1\n00:00:00,000 --> 00:00:01,000\n" + std::string(NQRozuZuruviBuilder::kMaxSrtBytes, 'a') + "\n\n");
    // Must come before the tracks are created, since it both allows the folder and gives relative
    // paths their base.
    session()->setDocumentFolder(folder);

    NQSmartTrackImpl* track = add(R"({"items":[],"srt":")" + srt + R"("})");
    ASSERT_NE(track, nullptr);
    const auto& items = typeBuilder(track)->options().subtitles;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "First line");
    EXPECT_EQ(items[1].end, 2500);
    EXPECT_DOUBLE_EQ(track->trackDuration(), 2.5);
    const rapidjson::Document json = parse(trackJson(track));
    // The document stores the subtitles themselves and not the path, so loading it does not depend
    // on the SRT file.
    EXPECT_FALSE(json["builder"].HasMember("srt"));
    EXPECT_EQ(json["builder"]["items"].Size(), 2u);

    NQSmartTrackImpl* relative = add(R"({"srt":"subs.srt"})");
    ASSERT_NE(relative, nullptr) << "a relative path resolves against the document's folder";

    // Each path is paired with a piece of the log message expected for it. The last one reaches
    // the outside file through "..": a folder /a/b gives /a/b/../b-outside/subs.srt, which starts
    // inside the allowed folder but does not end there.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {broken, "SRT File is incorrect!"},
        {large, "larger than"},
        {folder, "not a regular file"},
        {outside, "outside"},
        {folder + "/../" + edittest::testDir().substr(folder.rfind('/') + 1) + "-outside/subs.srt", "outside"},
    };
    for (const auto& c : refused) {
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        const std::string log = nqtest::captureLog([&] {
            EXPECT_EQ(session()->createSmartTrack(
                          NQJXSmartTrackTypeTypeAnimation, R"({"srt":")" + c.first + R"("})", 0.0, &error),
                nullptr)
                << c.first;
        });
        EXPECT_EQ(error, NQJX_ERROR) << c.first;
        EXPECT_NE(log.find(c.second), std::string::npos) << c.first << ": " << log;
        EXPECT_EQ(log.find("Secret"), std::string::npos) << "nothing of the refused file reaches the log";
    }
}

TEST_F(SmartTrackTest, SmartTrackSavesAndLoadsInsideAnEditingDocument)
{
    session()->addAllowedRoot("/usr/share/fonts/truetype");
    NQSmartTrackImpl* track = add(
        twoItems(R"(,"family":"DejaVu Sans","font":")" + std::string(nqtext::kDejaVuSans) + R"(")"), 0.0, 720, 1280);
    ASSERT_NE(track, nullptr);
    track->setLoop(true);
    track->setTrackPosition(200.0f, 100.0f);
    const std::string document = session()->toJson();
    const rapidjson::Document parsed = parse(document);
    ASSERT_TRUE(parsed.IsObject());

    templatetest::Edit other(640, 360);
    // Allowed folders belong to a session, so the second edit needs its own entry before loading,
    // or the font in the document would be dropped.
    other.session()->addAllowedRoot("/usr/share/fonts/truetype");
    ASSERT_TRUE(other.session()->loadFromJson(document));
    NQSmartTrackImpl* back = nullptr;
    for (const auto& entry : other.session()->tracks()) {
        // Keeps the first smart track found; later entries do not replace it.
        back = back != nullptr ? back : dynamic_cast<NQSmartTrackImpl*>(entry.second);
    }
    ASSERT_NE(back, nullptr) << document;
    EXPECT_EQ(back->trackWidth(), 720);
    EXPECT_EQ(back->trackHeight(), 1280);
    EXPECT_TRUE(back->loop());
    EXPECT_EQ(back->layerOriginSource()->sourceExtraAttribute().loop, 1);
    EXPECT_NEAR(back->trackPosition().x, 200.0f, 1e-3);
    EXPECT_EQ(typeBuilder(back)->options().subtitles.size(), 2u);
    EXPECT_EQ(typeBuilder(back)->options().fontFamily, "DejaVu Sans");
    EXPECT_EQ(typeBuilder(back)->options().fontFile, nqtext::kDejaVuSans) << "the font came back through its resource";
    ASSERT_TRUE(other.draw(20));
    EXPECT_GT(frameSum(other), 0);
}

TEST_F(SmartTrackTest, FontPathOutsideTheAllowedFoldersIsDroppedFromDocuments)
{
    const std::string folder = edittest::testDir();
    session()->setDocumentFolder(folder);
    // The font path arrives by two routes, the builder's "font" member and the "attr" entry, and
    // both have to be dropped. The track itself is still created, without a font file.
    const std::string text = R"({"type":6,"base":{},"builder":{"type":0,"items":[{"start":0,"end":900,"content":"a"}],)"
                             R"("font":"/etc/hostname","attr":{"font":{"type":128,"value":"/etc/passwd"}}}})";
    NQJX_ERROR_CODE error = NQJX_ERROR;
    auto* track = dynamic_cast<NQSmartTrackImpl*>(NQTrackJsonFactory::createTrack(session(), text, &error));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(typeBuilder(track)->options().fontFile, "");
    EXPECT_EQ(parse(trackJson(track))["builder"].HasMember("pack"), false);
}

namespace {

// Every position and scale keyframe of every layer of the track's composition is a finite number.
::testing::AssertionResult finiteKeyframes(NQSmartTrackImpl* track)
{
    using namespace NQVideoEngine::Core;
    // The track must have a source with a composition, as neither is checked here; callers pass a
    // track that add() has returned.
    RenderComp* comp = track->layerOriginSource()->sourceComp();
    for (RenderLayer* layer : comp->layers()) {
        for (const std::string* name : {&LayerStreamNames::POSITION, &LayerStreamNames::SCALE}) {
            const auto stream = layer->transformManager()->rootStream()->getKeyframeStreamByMatchName(*name);
            // A layer may lack one of the two streams, and that is not a failure.
            if (!stream) {
                continue;
            }
            for (const auto& key : stream->keyframes()) {
                const Vec3T<float> v = key.second->value()->vec3();
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                    return ::testing::AssertionFailure() << *name << " at " << key.first;
                }
            }
        }
    }
    // Cameras are checked by their computed matrix as well, because finite keyframes alone do not
    // guarantee a finite transform.
    for (RenderLayer* layer : comp->layers()) {
        auto* camera = dynamic_cast<RenderCameraLayer*>(layer);
        if (camera == nullptr) {
            continue;
        }
        // The first two times fall in the subtitle from 0 to 1.5 s and the last two in the one
        // from 1.5 to 3 s.
        for (double seconds : {0.0, 0.5, 1.7, 2.5}) {
            const Mat4T<float> m = camera->getWorldTransform3d(TimeUnit(seconds, 25.0));
            for (int i = 0; i < 16; ++i) {
                if (!std::isfinite(m.m[i])) {
                    return ::testing::AssertionFailure() << "camera at " << seconds << " s";
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(SmartTrackTest, EmptyTextsAndZeroFontSizesGiveFiniteLayouts)
{
    // A font size of 0 or a text of blanks can measure as zero wide or high, and a layout that
    // divides by such a size would produce infinity or NaN.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"font sizes 0", twoItems(R"(,"min_f":0,"max_f":0)")},
        {"empty first text",
            R"({"items":[{"start":0,"end":1500,"content":"  "},{"start":1500,"end":3000,"content":"World"}]})"},
    };
    for (const auto& c : cases) {
        NQSmartTrackImpl* track = add(c.second);
        ASSERT_NE(track, nullptr) << c.first;
        EXPECT_TRUE(finiteKeyframes(track)) << c.first;
        // Frame 40 is 1.6 s, shortly after the change to the second subtitle.
        ASSERT_TRUE(edit.draw(40)) << c.first;
        session()->deleteTrack(track->trackId());
    }
}

TEST_F(SmartTrackTest, FacadeFormsSupplyDefaults)
{
    NQJXEditManager& facade = edit.manager;
    // Neither a size, a duration nor an error pointer is given, so the track must follow the
    // composite and last as long as its subtitles.
    auto* plain = dynamic_cast<NQSmartTrackImpl*>(facade.createSmartTrack(NQJXSmartTrackTypeTypeAnimation, twoItems()));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->sizeFollowsComposite());
    EXPECT_DOUBLE_EQ(plain->trackDuration(), 3.0);

    NQJX_ERROR_CODE error = NQJX_ERROR;
    auto* sized = dynamic_cast<NQSmartTrackImpl*>(
        facade.createSmartTrack(NQJXSmartTrackTypeTypeAnimation, twoItems(), 320u, 240u, &error));
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_EQ(sized->trackWidth(), 320);
    EXPECT_DOUBLE_EQ(sized->trackDuration(), 3.0);
    EXPECT_EQ(facade.createSmartTrack(NQJXSmartTrackTypeTypeAnimation, "{}"), nullptr);
    // Tracks made through the facade are registered in the same session that internal callers use.
    EXPECT_EQ(session()->track(plain->trackId()), plain);
    EXPECT_EQ(session()->track(sized->trackId()), sized);
}
