/*
 * Covers the JSON form of a media track: what is written, what a reader accepts, and how a
 * replacement object changes a live track. The tests put a clip on the session of a MediaEdit,
 * take its object out of the session's document and load that object, or a hand-built one, into a
 * second track whose getters are compared. Loading has to use the session that did the writing,
 * because the "pack" member holds only a link id for that session to resolve.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQUtilTools.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;

namespace {

// Names come back in stored order, which for parsed text is the order of writing, so comparing the
// vectors checks the sequence as well as the set.
std::vector<std::string> keysOf(const rapidjson::Value& object)
{
    std::vector<std::string> keys;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
        keys.emplace_back(m->name.GetString());
    }
    return keys;
}

// The object of the session's first media track in a freshly written document; the session's link-id table
// keeps the resources the document names.
rapidjson::Document writtenMediaTrack(NQEditManagerInternal* session)
{
    rapidjson::Document document;
    document.Parse(session->toJson().c_str());
    rapidjson::Document track;
    for (const rapidjson::Value& t : document["base"]["tracks"].GetArray()) {
        if (t["type"].GetInt() == NQJXTrackTypeMedia) {
            // A deep copy into the returned document's own allocator; values that belong to the
            // local document die with it on return.
            track.CopyFrom(t, track.GetAllocator());
            return track;
        }
    }
    // ADD_FAILURE does not leave the function, so a null document is returned and fails an
    // IsObject check.
    ADD_FAILURE() << "no media track written";
    return track;
}

// The shape must not be empty: setting an empty one removes the mask, and there would be none to
// write.
NQJXShape square()
{
    NQJXShape shape;
    shape.rect(10, 20, 100, 80);
    return shape;
}

// The values differ from those of a fresh track, for example blur 12 against 10 and curve ratio
// 0.5 against 1.0, so a member lost on the way back shows up as a mismatch.
void configure(NQMediaTrackImpl* track)
{
    track->setSpeedByCurve(
        [] {
            NQJXSegmentPath path;
            path.moveTo(0, 2);
            path.lineTo(1, 2);
            return path;
        }(),
        0.5);
    track->setPlayback(true);
    track->setFreezeTime(0.25);
    track->setCropData(200, 100, NQJXAffine{1.5f, 0.0f, 0.0f, 1.5f, -20.0f, -10.0f});
    track->setMaskShape(square());
    track->setMaskShapeInverse(true);
    track->setMaskFeather(3.5f);
    track->setMaskTransform(NQJXAffine{1.0f, 0.0f, 0.0f, 1.0f, 5.0f, 6.0f});
    // Switched off while the shape stays set, so the "mask" and "mask_enabled" members have to be
    // kept independently of each other.
    track->setMaskEnabled(false);
    track->setBackgroundEnable(true);
    track->setBackgroundBlurAmount(12);
}

} // namespace

TEST_F(GLTest, MediaTrackJsonWritesTheMediaMembersInOrderAndReadsThemBack)
{
    MediaEdit edit;
    NQEditManagerInternal* session = edit.session();
    NQMediaTrackImpl* track = addMedia(session, edittest::media("rgb.mp4"));
    ASSERT_NE(track, nullptr);
    configure(track);
    ASSERT_NE(track->mediaAudio(), nullptr) << "the clip has sound";
    track->mediaAudio()->setVolume(0.25f);
    track->mediaAudio()->setDenoiseEnabled(true);

    rapidjson::Document object = writtenMediaTrack(session);
    ASSERT_TRUE(object.IsObject());
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"type", "base", "media"}));
    const rapidjson::Value& media = object["media"];
    EXPECT_EQ(keysOf(media["audio"]),
        (std::vector<std::string>{"enable", "vol", "fade_in", "fade_out", "pitch", "denoise"}));
    EXPECT_EQ(keysOf(media),
        (std::vector<std::string>{"audio", "play_b", "freeze", "speed", "speed_r", "speed_c", "pack", "crop", "mask",
            "mask_enabled", "background", "bg_blur"}));
    EXPECT_EQ(keysOf(media["crop"]), (std::vector<std::string>{"width", "height", "affine"}));
    EXPECT_EQ(keysOf(media["mask"]), (std::vector<std::string>{"affine", "inverse", "feather", "shape"}));
    // IsInt is false for a number written as 200.0, so this fixes the size as an integer in the
    // text, not just in value.
    EXPECT_TRUE(media["crop"]["width"].IsInt());
    EXPECT_TRUE(media["bg_blur"].IsUint());
    ASSERT_NE(session->getResource(media["pack"].GetString()), nullptr);

    // A copy under a fresh id, read by the kind's reader.
    object["base"]["id"].SetString("copy", object.GetAllocator());
    // Starts as a failure code, so the NQJX_NO_ERROR check below proves that the factory set it.
    NQJX_ERROR_CODE error = NQJX_ERROR;
    auto* copy = impl(dynamic_cast<NQJXMediaTrack*>(NQTrackJsonFactory::createTrack(session, object, &error)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_EQ(copy->trackId(), "copy");
    ASSERT_NE(copy->mediaAudio(), nullptr);
    EXPECT_FLOAT_EQ(copy->mediaAudio()->volume(), 0.25f);
    EXPECT_TRUE(copy->mediaAudio()->denoiseEnabled());
    EXPECT_TRUE(copy->hasSpeedCurve());
    EXPECT_DOUBLE_EQ(copy->speedCurveRatio(), 0.5);
    EXPECT_TRUE(copy->isPlayback());
    EXPECT_NEAR(copy->freezeTime(), 0.25, 1e-9);
    const NQJXAffine crop = copy->cropTransform();
    EXPECT_FLOAT_EQ(crop.a, 1.5f);
    EXPECT_FLOAT_EQ(crop.tx, -20.0f);
    EXPECT_FLOAT_EQ(crop.ty, -10.0f);
    EXPECT_TRUE(copy->hasMask());
    EXPECT_TRUE(copy->isMaskShapeInverse());
    EXPECT_FLOAT_EQ(copy->maskFeather(), 3.5f);
    EXPECT_FLOAT_EQ(copy->maskTransform().tx, 5.0f);
    EXPECT_FALSE(copy->maskEnabled());
    EXPECT_TRUE(copy->backgroundEnabled());
    EXPECT_EQ(copy->backgroundBlurAmount(), 12u);
    EXPECT_NEAR(copy->trackDuration(), track->trackDuration(), 1e-6);
    // Read and written again, the copy gives the same media object.
    NQVideoEngine::Core::JsonTextBuffer a;
    NQRenderTrackImpl::JsonWriter wa(a);
    // Both texts use the same limit. Digits after the sixth decimal are cut, so 0.2500001 and 0.25
    // come out equal and rounding noise from the extra trip does not count.
    wa.SetMaxDecimalPlaces(6);
    media.Accept(wa);
    rapidjson::Document again;
    again.Parse(copy->toJsonString().c_str());
    NQVideoEngine::Core::JsonTextBuffer b;
    NQRenderTrackImpl::JsonWriter wb(b);
    wb.SetMaxDecimalPlaces(6);
    again["media"].Accept(wb);
    // Comparing whole texts also covers members that have no getter check above, such as the
    // fades, the pitch and the mask's shape.
    EXPECT_STREQ(a.GetString(), b.GetString());
}

TEST_F(GLTest, MediaTrackJsonReadsOnlyUsableMembers)
{
    MediaEdit edit;
    NQEditManagerInternal* session = edit.session();
    ASSERT_NE(addMedia(session, edittest::media("rgb.mp4")), nullptr);
    rapidjson::Document written = writtenMediaTrack(session);
    // The id is taken from the live session, since one it does not know makes the track invalid,
    // as the second case shows.
    const std::string pack = written["media"]["pack"].GetString();

    // The media field is the text placed after "base", and an empty one leaves the member out. The
    // remaining fields are the expected results.
    struct Case {
        const char* name;
        std::string media;
        bool valid;
        double speed;
        bool curve;
        double ratio;
        unsigned blur;
    };
    // Built with the path writer itself, so the test does not fix the curve's text format by hand.
    // The curve is flat at 1.
    const std::string curve = "\"speed_c\":" + [&] {
        NQVideoEngine::Core::JsonTextBuffer buffer;
        NQUtilTools::Writer writer(buffer);
        NQJXSegmentPath path;
        path.moveTo(0, 1);
        path.lineTo(1, 1);
        NQUtilTools::NQSegmentPathToJson(path, writer);
        return std::string(buffer.GetString());
    }();
    const std::string packed = "\"pack\":\"" + pack + "\"";
    // With a curve present, "speed":3 is ignored and speed() stays 1.0. A blur of 12.7 is cut to
    // 12, not rounded to 13. Members of the wrong type leave the defaults, speed 1.0 and blur 10,
    // without making the track invalid.
    const Case cases[] = {
        {"no media object", "", false, 1.0, false, 1.0, 10},
        {"unknown link id", "\"media\":{\"pack\":\"nothing\"}", false, 1.0, false, 1.0, 10},
        {"plain speed", "\"media\":{" + packed + ",\"speed\":2}", true, 2.0, false, 1.0, 10},
        {"curve without ratio wins over speed", "\"media\":{" + packed + ",\"speed\":3," + curve + "}", true, 1.0, true,
            1.0, 10},
        {"fractional blur", "\"media\":{" + packed + ",\"bg_blur\":12.7}", true, 1.0, false, 1.0, 12},
        {"wrong types skipped", "\"media\":{" + packed + ",\"speed\":\"2\",\"bg_blur\":true,\"crop\":[1]}", true, 1.0,
            false, 1.0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "{\"type\":0,\"base\":{\"t_sta\":1.5}" + (c.media.empty() ? "" : "," + c.media) + "}";
        rapidjson::Document object;
        ASSERT_FALSE(object.Parse(text.c_str()).HasParseError()) << text;
        // Constructed directly instead of through the factory, so a refused object still leaves a
        // track whose state can be examined.
        NQMediaTrackImpl track(session, object);
        EXPECT_EQ(track.isValid(), c.valid);
        if (!c.valid) {
            // The two invalid cases differ: with an unknown link id the start time of 1.5 has been
            // read, without a media object it stays 0.
            EXPECT_DOUBLE_EQ(track.trackDisplayTime(), c.media.empty() ? 0.0 : 1.5)
                << "without a media object nothing is read, not even the timing";
            // For invalid tracks the speed, curve and blur columns are not compared.
            continue;
        }
        EXPECT_DOUBLE_EQ(track.trackDisplayTime(), 1.5);
        EXPECT_DOUBLE_EQ(track.speed(), c.speed);
        EXPECT_EQ(track.hasSpeedCurve(), c.curve);
        EXPECT_DOUBLE_EQ(track.speedCurveRatio(), c.ratio);
        EXPECT_EQ(track.backgroundBlurAmount(), c.blur);
    }
}

TEST_F(GLTest, MediaTrackJsonCropReadsIntegerSizesAndFillsMissingAffineNumbers)
{
    MediaEdit edit;
    NQEditManagerInternal* session = edit.session();
    NQMediaTrackImpl* track = addMedia(session, edittest::media("rgb.mp4"));
    ASSERT_NE(track, nullptr);
    rapidjson::Document object = writtenMediaTrack(session);
    const std::string pack = object["media"]["pack"].GetString();

    struct Case {
        const char* crop;
        bool written;
        // Only these three numbers are listed; the expected d is worked out from a in the loop.
        float a, tx, ty;
    };
    // The array is ordered by rows, a, c, tx, b, d, ty, unlike the NQJXAffine initialiser. Numbers
    // that are absent come from the identity: [2] changes a alone, and a value that is no array
    // gives the whole identity. Sizes written as 1000.0 are accepted too.
    const Case cases[] = {
        {"{\"width\":1000,\"height\":1000,\"affine\":[1.2,0,-100,0,1.2,-50]}", true, 1.2f, -100.0f, -50.0f},
        {"{\"width\":1000.0,\"height\":1000.0,\"affine\":[1.2,0,-100,0,1.2,-50]}", true, 1.2f, -100.0f, -50.0f},
        {"{\"width\":1000,\"height\":1000,\"affine\":[2]}", true, 2.0f, 0.0f, 0.0f},
        {"{\"width\":1000,\"height\":1000,\"affine\":7}", true, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crop);
        // There is no "base" member here, and the crop is still read.
        const std::string text
            = std::string("{\"type\":0,\"media\":{\"pack\":\"") + pack + "\",\"crop\":" + c.crop + "}}";
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        NQMediaTrackImpl loaded(session, doc);
        const NQJXAffine m = loaded.cropTransform();
        EXPECT_FLOAT_EQ(m.a, c.a);
        // In the [2] case d was not given and stays 1; in the other cases a and d are equal.
        EXPECT_FLOAT_EQ(m.d, c.a == 2.0f ? 1.0f : c.a);
        EXPECT_FLOAT_EQ(m.tx, c.tx);
        EXPECT_FLOAT_EQ(m.ty, c.ty);
        // A crop of width 0 and height 0 is the whole frame, the transform alone keeps it.
        rapidjson::Document out;
        out.Parse(loaded.toJsonString().c_str());
        // Asserted first, because indexing a missing member is an error in rapidjson.
        ASSERT_TRUE(out["media"].HasMember("crop"));
        EXPECT_EQ(out["media"]["crop"]["width"].GetInt(), c.written ? 1000 : 0);
    }
}

TEST_F(GLTest, MediaTrackJsonReplaceSwapsResourceAndCrop)
{
    MediaEdit edit;
    NQEditManagerInternal* session = edit.session();
    NQMediaTrackImpl* track = addMedia(session, edittest::media("rgb.mp4"));
    ASSERT_NE(track, nullptr);
    const std::string image = solidImage("blue.png", "blue", 64, 48);
    // The replacement text can carry only a link id, so the image has to be registered with the
    // session beforehand.
    const std::string link = session->addResource(NQJXResource(NQJXResourceTypeMedia, image));

    rapidjson::Document onlySize;
    // A size without "crop_transform" is ignored as a whole instead of being paired with an
    // identity transform.
    onlySize.Parse("{\"crop_size\":[100,50]}");
    track->handleReplaceJson(onlySize);
    EXPECT_FALSE(track->hasCrop()) << "the crop needs both members";

    // Here the crop members sit at the top level, not inside "media" as in a written track. The
    // "p" member shows that general track settings are applied in the same call.
    const std::string text = "{\"media_resource\":\"" + link
        + "\",\"crop_transform\":[2,0,-10,0,2,-5],\"crop_size\":[32.9,24.2],\"p\":[7,8]}";
    rapidjson::Document replace;
    replace.Parse(text.c_str());
    track->handleReplaceJson(replace);
    EXPECT_EQ(track->resource().resourcePath(), image);
    EXPECT_TRUE(track->isStaticImage());
    const NQJXAffine m = track->cropTransform();
    EXPECT_FLOAT_EQ(m.a, 2.0f);
    EXPECT_FLOAT_EQ(m.tx, -10.0f);
    EXPECT_FLOAT_EQ(m.ty, -5.0f);
    rapidjson::Document out;
    out.Parse(track->toJsonString().c_str());
    // Fractional sizes are cut: 32.9 gives 32 and 24.2 gives 24.
    EXPECT_EQ(out["media"]["crop"]["width"].GetInt(), 32);
    EXPECT_EQ(out["media"]["crop"]["height"].GetInt(), 24);
    EXPECT_FLOAT_EQ(track->trackPosition().x, 7.0f);
}
