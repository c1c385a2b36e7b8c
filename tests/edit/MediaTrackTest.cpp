/*
 * Checks media tracks mostly by what they draw: a MediaEdit supplies a session and small
 * composites, addMedia puts a track in one, drawAt renders given layers at a composite time, and
 * pixelNear samples the picture. Where nothing is drawn the picture is white, so white stands for
 * "not covered". Other tests follow state that pixels cannot show, such as error codes, source
 * keys, registration and copies. Deleting takes two steps: lookups by id fail at once, while the
 * render objects last until the next draw of the manager, so the order of deleting and drawing
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "MediaTrackTestSupport.h"
#include "edit/TrackTestSupport.h"
#include "media/AVSource.h"
#include "runtime/RenderManager.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace mediatest;
using drawtest::pixelNear;
using nqtest::GLTest;

TEST_F(GLTest, MediaTrackShowsAStillImageUprightForThreeSeconds)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQMediaTrackImpl* track = addMedia(comp, splitImage(64, 64));
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->isValid());
    EXPECT_TRUE(track->isStaticImage());
    EXPECT_EQ(track->trackType(), NQJXTrackTypeMedia);
    // A still image has no length of its own; added without one, it gets 3 seconds.
    EXPECT_DOUBLE_EQ(track->trackDuration(), 3.0);
    EXPECT_EQ(track->trackWidth(), 64);
    EXPECT_EQ(track->trackHeight(), 64);
    EXPECT_EQ(comp->track(track->trackId()), track);
    // addMedia also places the track in a group, unlike cloneTrack, whose copies belong to none.
    EXPECT_FALSE(track->groupId().empty());

    drawtest::Picture p = drawAt(comp, {track}, 1.0);
    ASSERT_EQ(p.width, 64);
    // Row 0 is the top of the picture. Rows 8 and 56 lie well away from the seam at row 32, where
    // filtering could mix the two colours.
    EXPECT_TRUE(pixelNear(p, 32, 8, 255, 0, 0, 255, 3)) << "red on top";
    EXPECT_TRUE(pixelNear(p, 32, 56, 0, 0, 255, 255, 3)) << "blue below";
    p = drawAt(comp, {track}, 3.2);
    EXPECT_TRUE(pixelNear(p, 32, 8, 255, 255, 255, 255, 3)) << "gone after 3 s";
}

TEST_F(GLTest, MediaTrackTellsStillImagesFromMovingMedia)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    struct Case {
        std::string path;
        bool still;
    };
    // An animated GIF counts as moving media although it is an image format, so the file being a
    // picture does not settle the answer.
    const Case cases[] = {
        {edittest::media("pic.png"), true},
        {edittest::media("anim.gif"), false},
        {edittest::media("rgb.mp4"), false},
    };
    for (const Case& c : cases) {
        NQMediaTrackImpl* track = addMedia(comp, c.path);
        ASSERT_NE(track, nullptr) << c.path;
        EXPECT_EQ(track->isStaticImage(), c.still) << c.path;
    }
}

namespace {

struct Colour {
    int r, g, b;
};
const Colour kRed{255, 0, 0};
// The clip's green is 128, not 255; a check for full green would miss by far more than the
// tolerance.
const Colour kGreen{0, 128, 0};
const Colour kBlue{0, 0, 255};

// The clip's colour in the middle of the picture, within video compression error.
::testing::AssertionResult showsColour(const drawtest::Picture& p, const Colour& c)
{
    // The tolerance is 24 here, against 3 for still images, which do not go through video
    // compression.
    return pixelNear(p, p.width / 2, p.height / 2, c.r, c.g, c.b, 255, 24);
}

} // namespace

TEST_F(GLTest, MediaTrackClipShowsTheColourOfItsSourceTime)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    // Red for 0 to 0.7 s of source, green to 1.4 s, blue to 2 s.
    NQMediaTrackImpl* track = addMedia(comp, edittest::media("rgb.mp4"));
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->isStaticImage());
    EXPECT_NEAR(track->trackDuration(), 2.0, 0.04) << "the video's own length";

    // The offset is given apart from the start because it must not enter the source time. For
    // start -0.7, offset 0.7 and t 0.3 the source time is 0.3 + 0.7 = 1.0, which is green; adding
    // the offset again would give 1.7, which is blue.
    struct Case {
        double start;
        double offset;
        double t;
        Colour colour;
    };
    // Source time = t - start.
    const Case cases[] = {
        {0.0, 0.0, 0.3, kRed},
        {0.0, 0.0, 1.0, kGreen},
        {0.0, 0.0, 1.7, kBlue},
        {1.0, 0.0, 1.3, kRed},
        {-0.7, 0.7, 0.3, kGreen},
        {-1.2, 0.8, 0.4, kBlue},
    };
    for (const Case& c : cases) {
        track->setStartTime(c.start);
        track->setOffsetTime(c.offset);
        // Shortened by the offset so the track does not run past the 2 s of source: an offset of
        // 0.8 leaves 1.2.
        track->setDuration(2.0 - c.offset);
        EXPECT_TRUE(showsColour(drawAt(comp, {track}, c.t), c.colour))
            << "start " << c.start << " offset " << c.offset << " at " << c.t;
    }
}

// The same table is used for creating and for replacing, since both have to refuse with the same
// codes. A failed creation must register nothing, and a failed replacement must leave resource,
// source, length and picture as they were.
TEST_F(GLTest, MediaTrackRefusesResourcesItCannotShowAndKeepsWhatItHad)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    const std::string tone = edittest::media("tone.wav");
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;

    struct Case {
        const char* what;
        NQJXResource resource;
        NQJX_ERROR_CODE code;
    };
    // The codes separate two situations: the resource is readable but of a kind with no picture to
    // show, or it cannot be opened as what it claims to be.
    const Case cases[] = {
        // A sound file read as media has no picture: media of another kind, not a broken resource.
        {"audio file as media", NQJXResource(NQJXResourceTypeMedia, tone), NQJX_INVALID_RESOURCE_TYPE},
        {"sound-only video file as media", NQJXResource(NQJXResourceTypeMedia, edittest::media("tone.m4a")),
            NQJX_INVALID_RESOURCE_TYPE},
        {"audio resource", NQJXResource(NQJXResourceTypeAudio, tone), NQJX_INVALID_RESOURCE_TYPE},
        {"missing file", NQJXResource(NQJXResourceTypeMedia, edittest::testDir() + "/none.mp4"), NQJX_INVALID_RESOURCE},
        {"invalid sticker", NQJXResource(NQJXResourceTypeSticker, edittest::testDir() + "/none"),
            NQJX_INVALID_RESOURCE},
        {"folder as media", NQJXResource(NQJXResourceTypeMedia, edittest::testDir()), NQJX_INVALID_RESOURCE},
    };
    for (const Case& c : cases) {
        // Reset for each case, since neighbouring cases expect the same code and a leftover value
        // would satisfy the check.
        error = NQJX_NO_ERROR;
        EXPECT_EQ(comp->createMediaTrack(c.resource, 0.0, &error), nullptr) << c.what;
        EXPECT_EQ(error, c.code) << c.what;
    }
    EXPECT_TRUE(comp->tracks().empty()) << "nothing registered";

    NQMediaTrackImpl* track = addMedia(comp, splitImage(64, 64));
    ASSERT_NE(track, nullptr);
    // Kept as a string to compare after the failed replacements; a changed key would mean that the
    // source had been rebuilt.
    const std::string key = track->layerMediaSource()->key();
    for (const Case& c : cases) {
        error = NQJX_NO_ERROR;
        EXPECT_FALSE(track->replaceMediaResource(c.resource, &error)) << c.what;
        EXPECT_EQ(error, c.code) << c.what;
    }
    EXPECT_TRUE(track->isValid());
    // Calling splitImage again with the same size gives the same path, so it can serve as the
    // expected value.
    EXPECT_EQ(track->resource().resourcePath(), splitImage(64, 64));
    EXPECT_EQ(track->layerMediaSource()->key(), key) << "the source stays";
    EXPECT_DOUBLE_EQ(track->trackDuration(), 3.0);
    EXPECT_TRUE(pixelNear(drawAt(comp, {track}, 1.0), 32, 8, 255, 0, 0, 255, 3));
}

TEST_F(GLTest, MediaTrackRefusesACompositeShownInsideItself)
{
    MediaEdit edit;
    NQCompositeImpl* outer = edit.composite(64, 64);
    NQCompositeImpl* inner = edit.composite(64, 64);
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    // The shortest cycle: a composite as the content of one of its own tracks.
    EXPECT_EQ(outer->createMediaTrack(NQJXResource(outer), 1.0, &error), nullptr);
    EXPECT_EQ(error, NQJX_INVALID_RESOURCE_TYPE);

    // This has to succeed before the next check, because only now does outer contain inner, so
    // that showing outer in inner would close a loop.
    NQJXMediaTrack* shown = outer->createMediaTrack(NQJXResource(inner), 1.0, &error);
    ASSERT_NE(shown, nullptr) << "another composite may be shown";
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_EQ(inner->createMediaTrack(NQJXResource(outer), 1.0, &error), nullptr) << "through a chain";
    EXPECT_EQ(error, NQJX_INVALID_RESOURCE_TYPE);
    EXPECT_TRUE(inner->tracks().empty());
}

TEST_F(GLTest, MediaTrackShowsANestedComposite)
{
    MediaEdit edit;
    NQCompositeImpl* outer = edit.composite(64, 64);
    NQCompositeImpl* inner = edit.composite(64, 64);
    NQMediaTrackImpl* picture = addMedia(inner, splitImage(64, 64));
    ASSERT_NE(picture, nullptr);
    // The length of 2 s comes from the caller and is used as the track's duration.
    NQJXMediaTrack* shown = outer->createMediaTrack(NQJXResource(inner), 2.0, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_DOUBLE_EQ(shown->trackDuration(), 2.0);
    EXPECT_EQ(impl(shown)->nestedComposite(), inner);
    // Moving the track also updates the placement kept by the nested composite, which is read
    // below: it begins at 1.0 and ends at 1.0 + 2.0 = 3.0.
    shown->moveToTime(1.0);
    const NQCompositeImpl::NQAudioExtraData& placed = inner->audioExtraData();
    EXPECT_DOUBLE_EQ(placed.offset, 1.0);
    EXPECT_DOUBLE_EQ(placed.begin, 1.0);
    EXPECT_DOUBLE_EQ(placed.end, 3.0);
}

// Replacing media under a crop with a size rescales the new picture so that it fills the crop,
// centred, with the overhang cut off equally on both sides.
TEST_F(GLTest, MediaTrackReplacedUnderACropIsFittedToCoverIt)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    NQMediaTrackImpl* track = addMedia(comp, solidVideo("hd.mp4", 1920, 1080));
    ASSERT_NE(track, nullptr);
    const NQJXAffine identity{1, 0, 0, 1, 0, 0};
    track->setCropData(1000, 1000, identity);
    EXPECT_TRUE(track->hasCrop());
    EXPECT_EQ(track->trackWidth(), 1000);
    // Shorter than the media, so the replacement can show that it does not lengthen the track.
    track->setDuration(0.5);

    NQJX_ERROR_CODE error = NQJX_ERROR;
    ASSERT_TRUE(
        track->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, solidVideo("720.mp4", 1280, 720)), &error));
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_DOUBLE_EQ(track->trackDuration(), 0.5) << "the shorter of the track and the new media";
    // Covering takes the larger of 1000/1280 = 0.78 and 1000/720 = 1.389, here the height. The
    // width becomes about 1777.8, so tx is (1000 - 1777.8) / 2, about -388.9, and ty is 0.
    const float s = 1000.0f / 720.0f;
    const NQJXAffine m = track->cropTransform();
    EXPECT_NEAR(m.a, s, 1e-4);
    EXPECT_NEAR(m.d, s, 1e-4);
    EXPECT_NEAR(m.b, 0.0f, 1e-6);
    EXPECT_NEAR(m.c, 0.0f, 1e-6);
    EXPECT_NEAR(m.tx, (1000.0f - 1280.0f * s) * 0.5f, 1e-2);
    EXPECT_NEAR(m.ty, 0.0f, 1e-2);

    // A change within the tolerance is no change.
    const NQJXAffine nudged{m.a + 5e-7f, m.b + 5e-7f, m.c + 5e-7f, m.d + 5e-7f, m.tx, m.ty};
    track->setCropData(1000, 1000, nudged);
    // The comparison is exact on purpose. Near 1.389 neighbouring floats are about 1.2e-7 apart,
    // so adding 5e-7 does give a different number, and equality proves that the old transform was
    // kept.
    EXPECT_EQ(track->cropTransform().a, m.a);

    // The same size again keeps the transform.
    ASSERT_TRUE(track->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, solidVideo("720b.mp4", 1280, 720))));
    // The new file is also 1280 x 720, so there is nothing to refit.
    EXPECT_EQ(track->cropTransform().a, m.a);
}

// Follows which source the layer draws from: the media source itself without a crop, a separate
// crop source with one. The crop source is replaced when the crop size changes and kept when only
// the transform does.
TEST_F(GLTest, MediaTrackCropAndFlipsAreDrawnThroughTheCropSource)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQMediaTrackImpl* track = addMedia(comp, splitImage(64, 64));
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->hasCrop());

    // The top half: 64 x 32, centred at y 16..48, all red.
    track->setCropData(64, 32, NQJXAffine{1, 0, 0, 1, 0, 0});
    EXPECT_EQ(track->trackHeight(), 32);
    drawtest::Picture p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 32, 18, 255, 0, 0, 255, 3));
    // Row 46 would be blue in the uncropped picture, so red here shows that the top half was moved
    // to the middle.
    EXPECT_TRUE(pixelNear(p, 32, 46, 255, 0, 0, 255, 3));
    EXPECT_TRUE(pixelNear(p, 32, 10, 255, 255, 255, 255, 3));
    EXPECT_NE(track->layerOriginSource(), track->layerMediaSource());
    const std::string cropKey = track->layerOriginSource()->key();
    // Drawn at another time, because a source rebuilt on every frame would show only from the
    // second draw on.
    drawAt(comp, {track}, 0.6);
    EXPECT_EQ(track->layerOriginSource()->key(), cropKey) << "kept while the crop size stays";

    // The bottom half moved up into the crop.
    track->setCropData(64, 32, NQJXAffine{1, 0, 0, 1, 0, -32});
    p = drawAt(comp, {track}, 0.5);
    // The shift of -32 brings source rows 32 to 64 into the crop's rows 0 to 32. Composite row 30
    // is crop row 14, which was red before.
    EXPECT_TRUE(pixelNear(p, 32, 30, 0, 0, 255, 255, 3));
    EXPECT_EQ(track->layerOriginSource()->key(), cropKey) << "a new transform reuses the crop source";
    track->setCropData(32, 32, NQJXAffine{1, 0, 0, 1, 0, 0});
    p = drawAt(comp, {track}, 0.5);
    EXPECT_NE(track->layerOriginSource()->key(), cropKey) << "a new size makes a new one";
    EXPECT_TRUE(pixelNear(p, 32, 32, 255, 0, 0, 255, 3));
    // A crop 32 wide is centred at columns 16 to 48, so column 12 is now outside it.
    EXPECT_TRUE(pixelNear(p, 12, 32, 255, 255, 255, 255, 3));

    // No crop: the media source is shown again.
    track->setCropData(0, 0, NQJXAffine{1, 0, 0, 1, 0, 0});
    p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 32, 8, 255, 0, 0, 255, 3));
    EXPECT_EQ(track->layerOriginSource(), track->layerMediaSource());

    // A flip alone is a crop, drawn mirrored; the size stays the base one.
    track->setTrackVerticalFlip(true);
    EXPECT_TRUE(track->hasCrop());
    EXPECT_EQ(track->trackHeight(), 64);
    p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 32, 8, 0, 0, 255, 255, 3)) << "blue on top";
    EXPECT_TRUE(pixelNear(p, 32, 56, 255, 0, 0, 255, 3));
}

TEST_F(GLTest, MediaTrackMaskCutsTheClipAndInverseKeepsTheRest)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQMediaTrackImpl* track = addMedia(comp, splitImage(64, 64));
    ASSERT_NE(track, nullptr);
    // The image fills the composite, so mask coordinates and picture pixels coincide: the
    // rectangle covers columns 0 to 32.
    NQJXShape left;
    left.rect(0, 0, 32, 64);
    track->setMaskShape(left);
    EXPECT_TRUE(track->hasMask());
    drawtest::Picture p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 10, 8, 255, 0, 0, 255, 3)) << "kept";
    EXPECT_TRUE(pixelNear(p, 54, 8, 255, 255, 255, 255, 3)) << "cut";

    track->setMaskShapeInverse(true);
    p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 10, 8, 255, 255, 255, 255, 3));
    EXPECT_TRUE(pixelNear(p, 54, 8, 255, 0, 0, 255, 3));

    // Moved right by 32 pixels, the inverse mask keeps the left half again.
    track->setMaskTransform(NQJXAffine{1, 0, 0, 1, 32, 0});
    // The shape now covers columns 32 to 64, and its inverse leaves 0 to 32. Sampling row 56 looks
    // at the blue half as well.
    p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 10, 56, 0, 0, 255, 255, 3));
    EXPECT_TRUE(pixelNear(p, 54, 56, 255, 255, 255, 255, 3));

    // Switching the mask off keeps the shape, its inversion and its transform, but the whole clip
    // is drawn.
    track->setMaskEnabled(false);
    p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 54, 56, 0, 0, 255, 255, 3)) << "switched off";

    // Switched on again first, so that the full picture checked below comes from removing the
    // shape and not from the switch.
    track->setMaskEnabled(true);
    track->removeMaskShape();
    EXPECT_FALSE(track->hasMask());
    const NQJXAffine m = track->maskTransform();
    EXPECT_EQ(m.tx, 0.0f) << "removing the shape resets its transform";
    p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 10, 8, 255, 0, 0, 255, 3));
    EXPECT_TRUE(pixelNear(p, 54, 8, 255, 0, 0, 255, 3));

    // A shape has to be set again first, or hasMask() would be false whatever the empty shape did.
    track->setMaskShape(left);
    track->setMaskShape(NQJXShape());
    EXPECT_FALSE(track->hasMask()) << "an empty shape removes the mask";
}

namespace {

// A media track whose mask lock a test can hold.
class HeldMaskTrack : public NQMediaTrackImpl {
public:
    using NQMediaTrackImpl::NQMediaTrackImpl;
    // Hands out the lock itself, so that a test can keep it for as long as a draw takes.
    std::mutex& maskLock() { return mMaskLock; }
};

} // namespace

// A frame must not wait for the mask lock. If it cannot take it, it draws with what it had, and
// the new shape stays pending for a later frame.
TEST_F(GLTest, MediaTrackMaskSetWhileAFrameCannotTakeItsLockIsDrawnOnTheNextFrame)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    // Built by hand because createMediaTrack would make the ordinary class. Registering the track
    // and placing it in a group therefore have to be done here as well.
    auto* track = new HeldMaskTrack(comp, NQJXResource(NQJXResourceTypeMedia, splitImage(64, 64)), 0.0);
    comp->registerTrack(track);
    comp->addGroupAtIndex(-1)->addTrack(track, 0.0);
    NQJXShape left;
    left.rect(0, 0, 32, 64);
    track->setMaskShape(left);

    // The first promise reports that the lock is taken, the second tells the holder to let go.
    std::promise<void> held;
    std::promise<void> release;
    // A second thread holds the lock, because a thread must not try to lock a std::mutex that it
    // already owns.
    std::thread holder([&] {
        std::lock_guard<std::mutex> lock(track->maskLock());
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the draw could run before the holder has the lock and would take the shape
    // at once.
    held.get_future().wait();
    // This call has to return while the lock is held. A draw that waited for the lock would hang
    // the test, since the release comes only afterwards.
    drawtest::Picture p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 54, 8, 255, 0, 0, 255, 3)) << "the frame could not take the shape";
    release.set_value();
    // Joined before drawing again, so the lock is certainly free for the second frame.
    holder.join();

    p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 54, 8, 255, 255, 255, 255, 3)) << "the next frame does";
    EXPECT_TRUE(pixelNear(p, 10, 8, 255, 0, 0, 255, 3));
}

// The 32 x 16 clip is centred at columns 16 to 48 and rows 24 to 40. The background is the same
// picture scaled to cover the composite: the larger of 64/32 = 2 and 64/16 = 4 gives 128 x 64, cut
// at the sides.
TEST_F(GLTest, MediaTrackBackgroundFillsTheCompositeBehindTheClip)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQMediaTrackImpl* track = addMedia(comp, splitImage(32, 16));
    ASSERT_NE(track, nullptr);
    drawtest::Picture p = drawAt(comp, {track}, 0.5);
    EXPECT_TRUE(pixelNear(p, 2, 2, 255, 255, 255, 255, 3)) << "no fill";
    EXPECT_FALSE(track->backgroundEnabled());
    EXPECT_EQ(track->backgroundBlurAmount(), 10u);

    track->setBackgroundEnable(true);
    // Without blur the two halves do not run into each other, so the corners can be held to the
    // small tolerance.
    track->setBackgroundBlurAmount(0);
    EXPECT_TRUE(track->backgroundEnabled());
    EXPECT_EQ(track->backgroundBlurAmount(), 0u);
    p = drawAt(comp, {track}, 0.5);
    // Covering 64 x 64: the red half fills the top, the blue half the bottom.
    EXPECT_TRUE(pixelNear(p, 2, 2, 255, 0, 0, 255, 3));
    EXPECT_TRUE(pixelNear(p, 2, 61, 0, 0, 255, 255, 3));
    EXPECT_TRUE(pixelNear(p, 32, 26, 255, 0, 0, 255, 3)) << "the clip itself";
}

TEST_F(GLTest, MediaTrackBlendModeBlendsOntoTheTrackBelow)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    auto* below = tracktest::addSolid(comp, 64, 64, 0.0, 10.0, NQVideoEngine::Core::ColorT<float>(0, 1, 0, 1));
    NQMediaTrackImpl* track = addMedia(comp, solidImage("red.png", "red", 64, 64));
    ASSERT_NE(track, nullptr);
    struct Case {
        NQJXBlendMode mode;
        int r, g, b;
    };
    // Red over green: normal shows the upper colour, screen gives 1 - (1 - a)(1 - b) per channel
    // and so yellow, and multiply gives black, as no channel is set in both.
    const Case cases[] = {
        {NQJXBlendModeNormal, 255, 0, 0},
        {NQJXBlendModeScreen, 255, 255, 0},
        {NQJXBlendModeMultiply, 0, 0, 0},
    };
    for (const Case& c : cases) {
        track->setBlendMode(c.mode);
        EXPECT_EQ(track->blendMode(), c.mode);
        // The layers are listed from bottom to top, so the track under test blends onto the solid
        // one.
        EXPECT_TRUE(pixelNear(drawAt(comp, {below, track}, 0.5), 32, 32, c.r, c.g, c.b, 255, 3)) << c.mode;
    }
    track->setBlendMode(static_cast<NQJXBlendMode>(40));
    // Multiply is what the last case of the loop left behind; a refused value does not fall back
    // to normal.
    EXPECT_EQ(track->blendMode(), NQJXBlendModeMultiply) << "an unknown mode is refused";
}

TEST_F(GLTest, MediaTrackDeletedIsGoneAtOnceAndDestroyedDuringTheNextDraw)
{
    MediaEdit edit;
    NQEditManagerInternal* session = edit.session();
    NQMediaTrackImpl* track = addMedia(session, splitImage(64, 64));
    ASSERT_NE(track, nullptr);
    // The id and the source key are copied out now, because the track must not be used once it has
    // been deleted.
    const std::string id = track->trackId();
    const std::string key = track->layerMediaSource()->key();
    NQJXTrackGroup* group = session->groupAtIndex(0);
    ASSERT_EQ(group->tracks().size(), 1u);

    // An unknown id is ignored and leaves other tracks registered.
    session->deleteTrack("no such track");
    EXPECT_EQ(session->track(id), track);

    session->deleteTrack(id);
    EXPECT_EQ(session->track(id), nullptr);
    EXPECT_TRUE(group->tracks().empty());
    EXPECT_NE(session->render()->source(key), nullptr) << "still alive until the next draw";
    // The draw does the actual destruction, so a caller that deletes a track without drawing again
    // still keeps its sources alive.
    edit.manager.draw();
    EXPECT_EQ(session->render()->source(key), nullptr) << "destroyed by the draw";
}

TEST_F(GLTest, MediaTrackCopiesKeepSettingsAndLengthInNoGroup)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQCompositeImpl* other = edit.composite(64, 64);
    NQMediaTrackImpl* track = addMedia(comp, edittest::media("rgb.mp4"));
    ASSERT_NE(track, nullptr);
    track->moveToTime(1.0);
    // Double speed halves the clip's 2 s, which gives the length of about 1 s checked below.
    track->setSpeed(2.0);
    track->setLoop(true);
    track->setPlayback(true);
    track->setBackgroundEnable(true);
    track->setCropData(100, 50, NQJXAffine{2, 0, 0, 2, -5, 0});
    NQJXShape mask;
    mask.rect(0, 0, 10, 10);
    track->setMaskShape(mask);
    track->setMaskFeather(3.0f);
    const double duration = track->trackDuration();
    EXPECT_NEAR(duration, 1.0, 0.02);

    EXPECT_EQ(comp->cloneTrack(std::string("no such track")), nullptr);
    // Covers both forms, by id within the same composite and by pointer into another one. Both
    // copies are made before the loop body first runs.
    for (NQJXTrack* made : {comp->cloneTrack(track->trackId()), other->cloneTrack(track)}) {
        auto* copy = dynamic_cast<NQMediaTrackImpl*>(made);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy->trackId(), track->trackId());
        // A copy is registered with the composite that made it but is in no group until the caller
        // places it.
        EXPECT_TRUE(copy->groupId().empty());
        EXPECT_EQ(dynamic_cast<NQCompositeImpl*>(copy->composite())->track(copy->trackId()), copy);
        EXPECT_EQ(copy->resource().resourcePath(), track->resource().resourcePath());
        EXPECT_DOUBLE_EQ(copy->speed(), 2.0);
        EXPECT_NEAR(copy->trackDuration(), duration, 1e-6) << "a copy is as long as its source";
        EXPECT_NEAR(copy->trackDisplayTime(), 1.0, 1e-6);
        EXPECT_TRUE(copy->loop());
        EXPECT_TRUE(copy->isPlayback());
        EXPECT_TRUE(copy->backgroundEnabled());
        EXPECT_EQ(copy->trackWidth(), 100);
        EXPECT_FLOAT_EQ(copy->cropTransform().a, 2.0f);
        EXPECT_TRUE(copy->hasMask());
        EXPECT_FLOAT_EQ(copy->maskFeather(), 3.0f);
    }
    // The source and one copy; the failed clone by unknown id added nothing.
    EXPECT_EQ(comp->tracks().size(), 2u);
    EXPECT_EQ(other->tracks().size(), 1u);
}

TEST_F(GLTest, MediaTrackShowsTheCallersTexture)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    // The vector starts as zeros, so only green and alpha have to be written for each pixel.
    std::vector<uint8_t> green(32 * 32 * 4);
    for (size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 255;
        green[i + 3] = 255;
    }
    GLuint texture = 0;
    gl()->glGenTextures(1, &texture);
    gl()->glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps. With only level 0 uploaded the texture would be
    // incomplete and would not show its colour.
    gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl()->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, green.data());
    gl()->glBindTexture(GL_TEXTURE_2D, 0);

    NQJX_ERROR_CODE error = NQJX_ERROR;
    // A texture has no length of its own, so the 2 s given here become the duration.
    NQJXMediaTrack* track = comp->createMediaTrack(NQJXResource(texture, 32, 32, false), 2.0, &error);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_FALSE(track->isStaticImage()) << "not a file";
    EXPECT_DOUBLE_EQ(track->trackDuration(), 2.0);
    EXPECT_EQ(track->trackWidth(), 32);
    drawtest::Picture p = drawAt(comp, {impl(track)}, 0.5);
    EXPECT_TRUE(pixelNear(p, 32, 32, 0, 255, 0, 255, 3));
    // The 32 x 32 texture is drawn at its own size in the middle, columns and rows 16 to 48, which
    // leaves the corner white.
    EXPECT_TRUE(pixelNear(p, 4, 4, 255, 255, 255, 255, 3));
    comp->deleteTrack(track->trackId());
    // The track's render objects go only in this draw, so it has to come before the texture they
    // show is deleted.
    edit.manager.draw();
    gl()->glDeleteTextures(1, &texture);
}

TEST_F(GLTest, MediaTrackOfAFollowingCompositeResizesItWithTheEdit)
{
    MediaEdit edit;
    NQEditManagerInternal* session = edit.session();
    // Created without a size of its own, the composite takes that of the session and changes along
    // with it.
    NQCompositeImpl* follower = session->createComposite(300, nullptr);
    ASSERT_NE(follower, nullptr);
    ASSERT_TRUE(follower->followsSession());
    NQJXMediaTrack* track = session->createMediaTrack(NQJXResource(follower), 2.0, nullptr);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->trackWidth(), 320);

    // Doubling the edit would normally scale its tracks by 2. The nested composite has itself
    // grown from 320 to 640, so keeping that factor would show it at twice the intended size.
    ASSERT_TRUE(session->resetSize(640, 480, true));
    EXPECT_EQ(follower->width(), 640);
    EXPECT_EQ(follower->height(), 480);
    EXPECT_EQ(track->trackWidth(), 640);
    // The edit's scale-up of the track is taken back: the nested composite itself grew.
    EXPECT_NEAR(track->trackScale().x, 1.0f, 1e-5);
    EXPECT_NEAR(track->trackScale().y, 1.0f, 1e-5);
}

TEST_F(GLTest, MediaTrackTakesTheCustomSizeOfItsResource)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQJXResource sized(NQJXResourceTypeMedia, splitImage(64, 64));
    // The custom size replaces the file's 64 x 64. Drawn centred, the picture covers rows 24 to
    // 40, red down to 32 and blue below, so row 20 is outside.
    sized.setCustomSize(32, 16);
    NQJXMediaTrack* track = comp->createMediaTrack(sized);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->trackWidth(), 32);
    EXPECT_EQ(track->trackHeight(), 16);
    EXPECT_TRUE(track->resource().useCustomSize());
    drawtest::Picture p = drawAt(comp, {impl(track)}, 0.5);
    EXPECT_TRUE(pixelNear(p, 32, 26, 255, 0, 0, 255, 3));
    EXPECT_TRUE(pixelNear(p, 32, 38, 0, 0, 255, 255, 3));
    EXPECT_TRUE(pixelNear(p, 32, 20, 255, 255, 255, 255, 3));
}

TEST_F(GLTest, MediaTrackOfADeletedCompositeNoLongerReachesIt)
{
    MediaEdit edit;
    NQEditManagerInternal* session = edit.session();
    NQCompositeImpl* outer = edit.composite(64, 64);
    NQCompositeImpl* inner = edit.composite(64, 64);
    ASSERT_NE(addMedia(inner, splitImage(64, 64)), nullptr);
    NQJXMediaTrack* shown = outer->createMediaTrack(NQJXResource(inner), 2.0, nullptr);
    ASSERT_NE(shown, nullptr);
    outer->addGroupAtIndex(-1)->addTrack(shown, 0.0);
    // Drawn once while the nested composite exists, so the track has really used it before it
    // goes.
    drawAt(outer, {impl(shown)}, 0.5);
    EXPECT_EQ(impl(shown)->nestedComposite(), inner);

    session->deleteComposite(inner->uuid());
    edit.manager.draw();
    // The track gives null instead of a pointer to the destroyed composite and becomes invalid,
    // but it stays in outer.
    EXPECT_EQ(impl(shown)->nestedComposite(), nullptr);
    EXPECT_FALSE(shown->isValid());
    // Moving, drawing and copying the track touch nothing of the deleted composite.
    shown->moveToTime(1.0);
    drawAt(outer, {impl(shown)}, 1.5);
    // Checking outer for cycles looks through its tracks, among them the one whose composite is
    // gone, and this must not prevent the creation.
    EXPECT_NE(edit.composite(64, 64)->createMediaTrack(NQJXResource(outer), 1.0, nullptr), nullptr);
}

// A flip counts as a crop but sets no size, so there is no area for the new picture to cover. The
// transform stays the identity and the track takes the new size of 64.
TEST_F(GLTest, MediaTrackFlippedWithoutCropSizeKeepsItsTransformWhenReplaced)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQMediaTrackImpl* track = addMedia(comp, solidImage("small.png", "red", 32, 32));
    ASSERT_NE(track, nullptr);
    track->setTrackHorizontalFlip(true);
    ASSERT_TRUE(track->hasCrop());
    ASSERT_TRUE(track->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, splitImage(64, 64))));
    const NQJXAffine m = track->cropTransform();
    EXPECT_FLOAT_EQ(m.a, 1.0f);
    EXPECT_FLOAT_EQ(m.d, 1.0f);
    EXPECT_FLOAT_EQ(m.tx, 0.0f);
    EXPECT_EQ(track->trackWidth(), 64);
    drawtest::Picture p = drawAt(comp, {track}, 0.5);
    // The two colours are stacked vertically, so a horizontal flip leaves them in place.
    EXPECT_TRUE(pixelNear(p, 32, 8, 255, 0, 0, 255, 3));
    EXPECT_TRUE(pixelNear(p, 32, 56, 0, 0, 255, 255, 3));
}

TEST_F(GLTest, MediaTrackReplacedKeepsItsLengthWherePossible)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    NQMediaTrackImpl* track = addMedia(comp, splitImage(64, 64), 5.0);
    ASSERT_NE(track, nullptr);
    EXPECT_DOUBLE_EQ(track->trackDuration(), 5.0);
    struct Case {
        std::string path;
        double length;
    };
    // A shorter clip limits the track; a still image lasts as long as the track already does.
    const Case cases[] = {
        {edittest::media("rgb.mp4"), 2.0},
        {edittest::media("pic.png"), 2.0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(track->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, c.path))) << c.path;
        EXPECT_NEAR(track->trackDuration(), c.length, 0.04) << c.path;
    }
}

// A copied composite has its own comp, tracks and groups: the copy draws the same picture and changes to it
// leave the source alone.
TEST_F(GLTest, CompositeCopyIsIndependentWithTracksAndGroupsInOrder)
{
    MediaEdit edit;
    NQCompositeImpl* source = edit.composite(64, 64);
    source->setField("k", "v");
    NQMediaTrackImpl* below = addMedia(source, solidImage("below.png", "blue", 64, 64));
    NQMediaTrackImpl* above = addMedia(source, splitImage(64, 64));
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    NQJXTrackGroup* first = source->groupAtIndex(0);
    ASSERT_NE(first, nullptr);
    // Puts both tracks in one group, so the copy has an order of members to preserve.
    ASSERT_TRUE(first->addTrack(above, 0.0));
    // Switched off so that the copy has a group setting other than the usual one to carry over.
    source->groupAtIndex(1)->setEnable(false);

    // Declared after the edit and therefore destroyed before it, while the session it was given
    // still exists.
    NQCompositeImpl copy(edit.session(), source);
    EXPECT_NE(copy.uuid(), source->uuid());
    EXPECT_NE(copy.renderComp(), source->renderComp());
    EXPECT_EQ(copy.width(), 64);
    EXPECT_EQ(copy.height(), 64);
    EXPECT_EQ(copy.frames(), source->frames());
    EXPECT_EQ(copy.getField("k"), "v");
    ASSERT_EQ(copy.tracks().size(), 2u);
    ASSERT_EQ(copy.groups().size(), source->groups().size());
    const std::vector<NQJXTrack*> members = copy.groupAtIndex(0)->tracks();
    ASSERT_EQ(members.size(), 2u);
    // The copied tracks have ids of their own, so the resource paths are what ties each one to its
    // source.
    EXPECT_EQ(dynamic_cast<NQMediaTrackImpl*>(members[0])->resource().resourcePath(), below->resource().resourcePath());
    EXPECT_EQ(dynamic_cast<NQMediaTrackImpl*>(members[1])->resource().resourcePath(), above->resource().resourcePath());
    for (NQJXTrack* member : members) {
        EXPECT_EQ(source->track(member->trackId()), nullptr) << "copies get new ids";
        EXPECT_EQ(member->composite(), &copy);
    }
    EXPECT_FALSE(copy.groupAtIndex(1)->enabled());

    std::vector<NQVideoEngine::Core::RenderAVLayer*> layers;
    for (NQJXTrack* member : members) {
        // Keeps the group's order, lowest first. In reverse the solid blue image would cover the
        // red half sampled below.
        layers.push_back(dynamic_cast<NQMediaTrackImpl*>(member));
    }
    drawtest::Picture p = drawAt(&copy, layers, 1.0);
    EXPECT_TRUE(pixelNear(p, 32, 8, 255, 0, 0, 255, 3)) << "the split image on top";
    EXPECT_TRUE(pixelNear(p, 32, 56, 0, 0, 255, 255, 3));

    // Changes the copy only; shared track objects would switch off the source's track too.
    members[1]->setEnable(false);
    EXPECT_TRUE(above->enabled()) << "the source's track is not the copy's";
}
