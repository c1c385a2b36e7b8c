/*
 * Draws footage sources through a small RenderContext and checks the colour of the middle pixel at
 * chosen times. The usual path is to build a Player, register a source with its context, put a
 * layer on the returned key with show(), then set the time and draw with at(). Video and still
 * images are generated with ffmpeg, and an empty path tells the test that this failed. Clip
 * settings, play direction and unload requests stay on the source between draws, so the steps
 * inside a test depend on their order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "core/Unique.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "media/AVSource.h"
#include "media/async/AsyncLoaderCenter.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "support/DrawnFrame.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using nqtest::near;
using nqtest::Rgba;

namespace {

// An 8 x 8 player at 10 fps, 4 s long, over a transparent background.
struct Player {
    // Declared before the context, which keeps a pointer to it: members are destroyed in reverse
    // order, so the config outlives its user.
    Config config{8, 8, 10.0, 40, "main", TemplateTypeNormal};
    std::unique_ptr<RenderContext> context;
    // Layers placed directly in the context, owned here and deleted by the destructor.
    std::vector<RenderAVLayer*> layers;

    // With cache the frames come from the loader centre.
    explicit Player(bool cache = false)
    {
        // With zero alpha behind everything, a pixel no layer covers reads 0, 0, 0, 0, which is
        // how the tests recognise that nothing was drawn.
        config.setBackgroundColor(ColorT<float>(0, 0, 0, 0));
        // Set before the context is built, because the choice to make a loader centre is taken
        // from this setting.
        config.getSettings()->enableSourceCache(cache);
        // Only a context made with a GL context makes the loader centre.
        context = cache ? std::make_unique<RenderContext>(
                      &config, static_cast<void*>(nqtest::GLEnvironment::context()), false, 0, -1)
                        : std::make_unique<RenderContext>(&config, false, 0, -1);
    }
    // The body runs before the members are destroyed, so the context still exists while its layers
    // are taken out and deleted.
    ~Player()
    {
        for (RenderAVLayer* layer : layers) {
            context->removeLayer(layer);
            delete layer;
        }
    }
    // Puts a new layer for the source key into the given composition, or into the context itself
    // when none is given. The layer lasts as long as the whole 4 s context in both cases.
    RenderAVLayer* show(const std::string& key, RenderComp* comp = nullptr)
    {
        RenderComp* into = comp != nullptr ? comp : context.get();
        auto* layer = new RenderAVLayer(into);
        into->addLayer(layer, false, LayerGroupContent);
        layer->setSourceID(key, true);
        layer->setLayerDuration(context->compDuration());
        // A layer in a nested composition is not recorded, so the destructor neither removes nor
        // deletes it.
        if (comp == nullptr) {
            layers.push_back(layer);
        }
        return layer;
    }
    // Draws one frame at the time and returns its pixel at (4, 4). A frame of the wrong size gives
    // -1 in each channel, a value no real pixel has.
    Rgba at(double seconds)
    {
        context->setCurrentCompTime(TimeUnit(seconds, 10.0));
        const nqtest::DrawnFrame frame(*context);
        return frame.hasSize(8, 8) ? frame.rgba(4, 4) : Rgba{-1, -1, -1, -1};
    }
};

// Red, green and blue seconds, one after the other.
std::string colourVideo()
{
    // The static initialiser encodes the file once per process, and later callers share the path.
    // A failure is kept too, as an empty string.
    static const std::string path = [] {
        const std::string out = mediatest::scratchPath("rgb.mp4");
        const std::string segment = " -f lavfi -i color=c=%s:s=16x16:r=25:d=1";
        std::string inputs;
        // "lime" is ffmpeg's name for full green, 0, 255, 0; its "green" is only half as bright.
        for (const char* colour : {"red", "lime", "blue"}) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, segment.c_str(), colour);
            inputs += buffer;
        }
        // Joins the three inputs into 3 s, or 75 frames. A key frame at least every 5 frames, 0.2
        // s, keeps seeks short, and lossless 4:4:4 coding keeps the flat colours.
        const bool ok = mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y" + inputs
            + " -filter_complex concat=n=3:v=1 -c:v libx264 -crf 0 -g 5 -pix_fmt yuv444p '" + out + "'");
        return ok ? out : std::string();
    }();
    return path;
}

// The colour is part of the file name, so stills of different colours do not overwrite each other.
// Unlike the video, the image is encoded anew on each call.
std::string colourImage(const char* colour)
{
    const std::string out = mediatest::scratchPath(std::string("still-") + colour + ".png");
    const bool ok = mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c="
        + std::string(colour) + ":s=8x8 -frames:v 1 '" + out + "'");
    return ok ? out : std::string();
}

} // namespace

TEST_F(GLTest, VideoShowsTheFrameOfTheLayerTime)
{
    const std::string video = colourVideo();
    ASSERT_FALSE(video.empty());
    Player player;
    const std::string key = player.context->createAVFileSource(video, "video", 0, "", true);
    AVSource* source = player.context->source(key);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->isValid());
    EXPECT_EQ(source->width(nullptr), 16);
    // Half scale fits the 16 x 16 video to the 8 x 8 composition.
    player.show(key)->setScale(Vec3T<float>(0.5f, 0.5f, 1));
    EXPECT_TRUE(near(player.at(0.5), Rgba{255, 0, 0, 255}, 45));
    EXPECT_TRUE(near(player.at(1.5), Rgba{0, 255, 0, 255}, 45));
    EXPECT_TRUE(near(player.at(2.5), Rgba{0, 0, 255, 255}, 45));
    // The tolerance is a little more than one video frame, 0.04 s at 25 fps.
    EXPECT_NEAR(source->lastSourceSeconds(), 2.5, 0.05);

    // A clip of the blue second, looped, and played backwards over the whole file.
    JxReplaceableAssetInfo info;
    // With the clip starting at 2 s, layer time 0.2 maps to about 2.2 s in the file, which is
    // blue; without the clip it would be red.
    info.clipStart = 2;
    info.clipEnd = 3;
    info.loop = 1;
    source->setSourceExtraAttribute(info);
    EXPECT_TRUE(near(player.at(0.2), Rgba{0, 0, 255, 255}, 45));
    // The clip is cleared first so that the reversal spans all 3 s: layer time 0.5 then shows
    // about 2.5 s, blue, and 2.5 shows about 0.5 s, red.
    source->setSourceExtraAttribute(JxReplaceableAssetInfo());
    source->setPlayback(true);
    EXPECT_TRUE(near(player.at(0.5), Rgba{0, 0, 255, 255}, 45));
    EXPECT_TRUE(near(player.at(2.5), Rgba{255, 0, 0, 255}, 45));
}

TEST_F(GLTest, ImageSequenceSolidAndNestedComposition)
{
    const std::vector<std::string> images{colourImage("red"), colourImage("lime"), colourImage("blue")};
    for (const std::string& image : images) {
        ASSERT_FALSE(image.empty());
    }
    Player player;
    // One image per second.
    const std::string sequence = player.context->createImageSequenceSource(images, "sequence", 1, "");
    RenderAVLayer* layer = player.show(sequence);
    // Times 0.5 and 1.5 pick images 0 and 1. Time 3.5 would pick image 3, which does not exist, so
    // the index stops at 2.
    EXPECT_TRUE(near(player.at(0.5), Rgba{255, 0, 0, 255}, 3));
    EXPECT_TRUE(near(player.at(1.5), Rgba{0, 255, 0, 255}, 3));
    EXPECT_TRUE(near(player.at(3.5), Rgba{0, 0, 255, 255}, 3)) << "past the end the last image stays";
    player.context->source(sequence)->setPlayback(true);
    EXPECT_TRUE(near(player.at(0.5), Rgba{0, 0, 255, 255}, 3));
    EXPECT_TRUE(near(player.at(3.5), Rgba{255, 0, 0, 255}, 3)) << "backwards it ends on image 0";
    // Hidden so that the sequence cannot show in the pixels checked for the nested composition.
    layer->setEnabled(false);

    // A composition holding a half-transparent white solid, shown from its second second on.
    const std::string name = player.context->createPreComp(8, 8, 40, 10, "inner");
    RenderComp* inner = player.context->comp(name);
    ASSERT_NE(inner, nullptr);
    const std::string solid = player.context->createSolidSource(ColorT<float>(1, 1, 1, 0.5f), 8, 8, "white", "");
    RenderAVLayer* white = player.show(solid, inner);
    // An integer argument counts frames where a double counts seconds: 20 frames at 10 fps is 2 s.
    // At 1.0 the solid is therefore not yet visible.
    white->setLayerInPoint(TimeUnit(20LL, 10.0));
    const std::string nested = player.context->createCompSource(inner, "nested", "");
    player.show(nested);
    EXPECT_TRUE(near(player.at(1.0), Rgba{0, 0, 0, 0}, 0));
    // Colours come out premultiplied: white at alpha 0.5 gives 255 x 0.5, about 128, in all four
    // channels.
    EXPECT_TRUE(near(player.at(2.5), Rgba{128, 128, 128, 128}, 2));
    // Drawing the outer composition at 2.5 s also moves the inner one, to frame 2.5 x 10 = 25.
    EXPECT_EQ(inner->currentLocalTime().frame(), 25);
}

// An image whose frame had not arrived when the source updated (the wait for it gave up) is asked for again.
TEST_F(GLTest, ImageSequenceFromTheSourceCacheIsRetriedAfterAMissingFrame)
{
    const std::vector<std::string> images{colourImage("red"), colourImage("lime"), colourImage("blue")};
    for (const std::string& image : images) {
        ASSERT_FALSE(image.empty());
    }
    Player player(true);
    AsyncLoaderCenter* center = player.context->sourceManager();
    ASSERT_NE(center, nullptr);
    const std::string key = player.context->createImageSequenceSource(images, "sequence", 1, "");
    RenderAVLayer* layer = player.show(key);
    AVSource* source = player.context->source(key);
    ASSERT_NE(source, nullptr);
    // The request for image 1 is out, but no result is taken in before the update.
    player.context->setCurrentCompTime(TimeUnit(1.5, 10.0));
    // Called directly because a full draw would wait for the frame. The false result must not
    // leave image 1 marked as shown, or the next draw at the same time would skip it.
    EXPECT_FALSE(source->updateImageSequence(layer, TimeUnit(1.5, 10.0)));
    // Once the image has arrived, drawing again at 1.5 s has to pick it up although the time is
    // unchanged.
    ASSERT_TRUE(center->waitForCurrentFrame(5000));
    EXPECT_TRUE(near(player.at(1.5), Rgba{0, 255, 0, 255}, 3));
    EXPECT_TRUE(near(player.at(2.5), Rgba{0, 0, 255, 255}, 3));
}

TEST_F(GLTest, MissingAndTruncatedMediaGiveInvalidSources)
{
    Player player;
    std::string missing;
    const std::string log = nqtest::captureLog(
        [&] { missing = player.context->createAVFileSource("/nonexistent/clip.mp4", "missing", 0, "", true); });
    // A missing file still gets a source under the returned key; only isValid() tells that it
    // cannot be used.
    ASSERT_NE(player.context->source(missing), nullptr);
    EXPECT_FALSE(player.context->source(missing)->isValid());
    EXPECT_NE(log.find("File not found"), std::string::npos) << log;
    EXPECT_NE(log.find("resource is null"), std::string::npos) << log;

    const std::string video = colourVideo();
    ASSERT_FALSE(video.empty());
    std::vector<uint8_t> bytes = mediatest::readBytes(video);
    // ffmpeg puts the MP4 index at the end by default, so the first 600 bytes lack it. The minimum
    // keeps resize from padding a shorter file with zeros.
    bytes.resize(std::min<size_t>(bytes.size(), 600));
    const std::string truncated = mediatest::scratchPath("truncated.mp4");
    ASSERT_TRUE(mediatest::writeBytes(truncated, bytes));
    const std::string key = player.context->createAVFileSource(truncated, "truncated", 0, "", true);
    AVSource* source = player.context->source(key);
    ASSERT_NE(source, nullptr);
    // Both bad sources are on layers of the same composition, so the single draw below covers them
    // together.
    player.show(key);
    player.show(missing);
    Rgba drawn{};
    const std::string drawLog = nqtest::captureLog([&] { drawn = player.at(0.5); });
    EXPECT_FALSE(source->isValid()) << drawLog;
    EXPECT_TRUE(near(drawn, Rgba{0, 0, 0, 0}, 0)) << "nothing drawn";
}

TEST_F(GLTest, TextureSourceIsDrawnByAFootageLayer)
{
    // Premultiplied half-transparent red, from a texture of its own and from the render manager's pool.
    const std::vector<unsigned char> pixels = [] {
        std::vector<unsigned char> out;
        for (int i = 0; i < 8 * 8; ++i) {
            out.insert(out.end(), {128, 0, 0, 128});
        }
        return out;
    }();
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "pooled texture" : "own texture");
        // Declared before the texture, so the local texture reference is released before the
        // context and its texture manager go.
        Player player;
        std::shared_ptr<GLTexture> texture;
        if (pooled) {
            texture = player.context->glGlobalSettings()->textureManager()->generateTexture(8, 8, ColorFormatRGBA);
            // The pool hands out a texture with storage already made, so the pixels are written
            // into it rather than allocated again.
            gl()->glBindTexture(GL_TEXTURE_2D, texture->id);
            gl()->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            gl()->glBindTexture(GL_TEXTURE_2D, 0);
        } else {
            texture = std::make_shared<GLTexture>(CreateTexture(8, 8, true, const_cast<unsigned char*>(pixels.data())));
        }
        ASSERT_NE(texture->id, 0u);
        const std::string key
            = player.context->createTextureSource(texture, texture->format, texture->width, texture->height, "tex");
        AVSource* source = player.context->source(key);
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->isValid());
        EXPECT_EQ(source->width(nullptr), 8);
        player.show(key);
        EXPECT_TRUE(near(player.at(0.5), Rgba{128, 0, 0, 128}, 3));
        EXPECT_TRUE(near(player.at(1.5), Rgba{128, 0, 0, 128}, 3)) << "the texture stays after the first frame";
        // The texture created by hand is deleted by hand, after the last draw that uses it; the
        // pooled one is not deleted here.
        if (!pooled) {
            DeleteTexture(*texture);
        }
    }
}

// A source drops its decoded state once all layers still using it have asked for that, so
// detaching a layer must remove both the user and its request.
TEST_F(GLTest, DetachedLayersNoLongerCountTowardsUnloading)
{
    const std::string video = colourVideo();
    ASSERT_FALSE(video.empty());
    Player player;
    const std::string key = player.context->createAVFileSource(video, "video", 0, "", true);
    AVSource* source = player.context->source(key);
    ASSERT_NE(source, nullptr);
    // The last source time is above -1 once a frame has been decoded, and no longer is after an
    // unload.
    auto decoded = [&] { return source->lastSourceSeconds() > -1; };

    // Three users; the first asks to unload and is then detached.
    RenderAVLayer* a = player.show(key);
    RenderAVLayer* b = player.show(key);
    RenderAVLayer* c = player.show(key);
    player.at(0.5);
    ASSERT_TRUE(decoded());
    source->unload(a);
    a->removeSource();
    // Two users remain: one request is not enough.
    source->unload(b);
    EXPECT_TRUE(decoded());
    source->unload(c);
    EXPECT_FALSE(decoded());

    // Two users; the first asks and is detached: the last user's request unloads.
    player.at(1.5);
    ASSERT_TRUE(decoded());
    source->unload(b);
    // Detaching the layer that asked does not unload by itself. One user with no request remains,
    // so the next call makes it one of one.
    b->removeSource();
    EXPECT_TRUE(decoded());
    source->unload(c);
    EXPECT_FALSE(decoded());
}
