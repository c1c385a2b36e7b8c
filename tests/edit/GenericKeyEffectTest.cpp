/*
 * Tests the chroma key, the multiple colour key and the track matte as generic effects on solid
 * coloured tracks. One group sets attributes and reads the values that arrive in the engine
 * effect, where numbers are scaled, truncated and clamped and colour lists are parsed. The other
 * renders a track through its effect and reads the centre pixel, whose alpha tells whether the
 * colour was keyed out or the matte hid it. Matte files are generated with the ffmpeg command line
 * tool, and their folder must be allowed before the path is set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GenericEffectTestSupport.h"
#include "ResourceTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQGenericChromaKey.h"
#include "edit/NQGenericEffectManager.h"
#include "edit/NQGenericMultipleColorKey.h"
#include "edit/NQGenericTrackMatte.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "effects/EffectFileAccess.h"
#include "effects/color/ChromaKeyEffect.h"
#include "effects/color/MultipleColorKeyEffect.h"
#include "effects/color/TrackMatteEffect.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "media/AVSource.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using NQVideoEngine::Core::ChromaKeyEffect;
using NQVideoEngine::Core::ColorT;
using NQVideoEngine::Core::GLTexture;
using NQVideoEngine::Core::MultipleColorKeyEffect;
using NQVideoEngine::Core::TimeUnit;
using NQVideoEngine::Core::TrackMatteEffect;

namespace {

using KeyedTrack = generictest::OwnSourceTrack;
using generictest::Edit;
using generictest::engineOf;
using generictest::shownPixel;

} // namespace

TEST_F(GLTest, GenericKeyChromaDefaultsReachTheEngine)
{
    Edit edit;
    KeyedTrack* track = edit.track(ColorT<float>(1, 0, 0, 1));
    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectChromaKey, 5.0, -1);
    ASSERT_NE(effect, nullptr);
    // engineOf also prepares the engine for time 0, so the getters below are read after a prepared
    // frame.
    auto* engine = engineOf<ChromaKeyEffect>(effect);
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ(engine->matchName().c_str(), "JX_Chroma_Key");

    NQJXVariant colour;
    ASSERT_TRUE(effect->attribute("color", colour));
    EXPECT_TRUE(colour.isColor());
    const NQJXColor c = colour.getColor();
    EXPECT_EQ((std::vector<float>{c.r, c.g, c.b, c.a}), (std::vector<float>{0, 1, 0, 1}));

    // The getters run while this table is built, so the table is a snapshot of the engine and
    // pairs each value with the attribute name for the failure text.
    const struct {
        const char* name;
        float engine;
    } rows[] = {
        {"similarity", engine->similarity()},
        {"smoothness", engine->smoothness()},
        {"spill_reduce", engine->spill()},
        {"edge_thin", engine->edgeThin()},
        {"edge_feather", engine->edgeFeather()},
    };
    // In engine units, where similarity, smoothness and spill are a thousand times the attribute's
    // number; 150 thus stands for 0.15. The two edge values are not scaled.
    const float expected[] = {150, 70, 300, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(rows[i].engine, expected[i], 1e-3) << rows[i].name;
    }
    // The key chroma of pure green, not of the engine's initial white.
    const ColorT<float> white(1, 1, 1, 1);
    // A second engine effect does the conversion from colour to chroma, so the test need not
    // repeat the formula. It is first given green, which must match, and then white, which must
    // not.
    ChromaKeyEffect probe(track);
    probe.getChromaKeyFromKeyColor(ColorT<float>(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(engine->keyChroma().x, probe.keyChroma().x);
    EXPECT_FLOAT_EQ(engine->keyChroma().y, probe.keyChroma().y);
    probe.getChromaKeyFromKeyColor(white);
    EXPECT_NE(engine->keyChroma().y, probe.keyChroma().y);
}

TEST_F(GLTest, GenericKeyChromaAndMultiKeyScaleAndClampTheirNumbers)
{
    Edit edit;
    KeyedTrack* track = edit.track(ColorT<float>(1, 0, 0, 1));
    NQJXGenericEffect* chroma = track->addGenericEffect(NQJXGenericEffectChromaKey, 5.0, -1);
    NQJXGenericEffect* multi = track->addGenericEffect(NQJXGenericEffectMultipleColorKey, 5.0, -1);
    ASSERT_NE(chroma, nullptr);
    ASSERT_NE(multi, nullptr);

    struct Case {
        const char* name;
        NQJXVariant value;
        float engine;
    };
    // Similarity, smoothness and spill are multiplied by 1000, and the first two are seen to be
    // held between bounds: similarity 0.4 gives 400, 0 gives 1, and 2.5 stops at 1000. The edge
    // values lose their fraction and stay within 0 to 10: 4.9 gives 4, 25 gives 10 and -3 gives 0.
    // The variants mix int, float and double, since each of these types has to be accepted.
    const Case cases[] = {
        {"similarity", NQJXVariant(0.0), 1.0f},
        {"similarity", NQJXVariant(2.5), 1000.0f},
        {"similarity", NQJXVariant(0.4), 400.0f},
        {"smoothness", NQJXVariant(0.0f), 1.0f},
        {"smoothness", NQJXVariant(0.2), 200.0f},
        {"spill_reduce", NQJXVariant(1), 1000.0f},
        {"edge_feather", NQJXVariant(-3), 0.0f},
        {"edge_feather", NQJXVariant(25), 10.0f},
        {"edge_feather", NQJXVariant(4.9f), 4.0f},
        {"edge_thin", NQJXVariant(2.7f), 2.0f},
        {"edge_thin", NQJXVariant(15), 10.0f},
        {"edge_thin", NQJXVariant(-2), 0.0f},
    };
    // Both kinds follow the same rules, so they share the table. The rows run on one effect
    // without a reset, each overwriting the previous value of its name.
    for (NQJXGenericEffect* effect : {chroma, multi}) {
        for (const Case& c : cases) {
            EXPECT_TRUE(effect->setAttribute(c.name, c.value)) << c.name;
            // No row expects -1, so an effect that has neither engine type fails the comparison
            // below.
            float got = -1;
            // The engine's type picks the branch: the cast gives null for the other kind, and the
            // else branch then tries the multiple key. The two classes have getters of the same
            // names but are read separately.
            if (auto* e = engineOf<ChromaKeyEffect>(effect)) {
                const std::string n = c.name;
                got = n == "similarity"   ? e->similarity()
                    : n == "smoothness"   ? e->smoothness()
                    : n == "spill_reduce" ? e->spill()
                    : n == "edge_thin"    ? e->edgeThin()
                                          : e->edgeFeather();
            } else if (auto* e = engineOf<MultipleColorKeyEffect>(effect)) {
                const std::string n = c.name;
                got = n == "similarity"   ? e->similarity()
                    : n == "smoothness"   ? e->smoothness()
                    : n == "spill_reduce" ? e->spill()
                    : n == "edge_thin"    ? e->edgeThin()
                                          : e->edgeFeather();
            }
            EXPECT_NEAR(got, c.engine, 1e-3) << effect->genericEffectType() << " " << c.name;
        }
    }
    // What was set stays readable unchanged: the engine truncates 2.7 to 2, while the attribute
    // keeps the float 2.7.
    ASSERT_TRUE(chroma->setAttributeFloat("edge_thin", 2.7f));
    NQJXVariant stored;
    ASSERT_TRUE(chroma->attribute("edge_thin", stored));
    EXPECT_TRUE(stored.isFloat()) << "stored as given";
    EXPECT_FLOAT_EQ(stored.getFloat(), 2.7f);
}

TEST_F(GLTest, GenericKeyMultiKeyDefaultsReachTheEngine)
{
    Edit edit;
    KeyedTrack* track = edit.track(ColorT<float>(1, 0, 0, 1));
    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectMultipleColorKey, 5.0, -1);
    // Passing a null effect is fine, engineOf returns null for it. The assertion below thus covers
    // a failed addGenericEffect as well.
    auto* engine = engineOf<MultipleColorKeyEffect>(effect);
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ(engine->matchName().c_str(), "JX_Multi_Color_Key");
    NQJXVariant text;
    ASSERT_TRUE(effect->attribute("colors_str", text));
    EXPECT_EQ(text.getString(), "#00FF00");
    ASSERT_EQ(engine->keyColors().size(), 1u);
    EXPECT_EQ(engine->keyColors()[0], ColorT<float>(0, 1, 0, 1));
    // In engine units again, so 10 stands for a similarity of 0.01.
    EXPECT_NEAR(engine->similarity(), 10.0f, 1e-3);
    EXPECT_NEAR(engine->smoothness(), 1.0f, 1e-6) << "0 reaches the engine as its lower bound";
    EXPECT_NEAR(engine->spill(), 1.0f, 1e-6);
    EXPECT_EQ(engine->edgeThin(), 0.0f);
    EXPECT_EQ(engine->edgeFeather(), 0.0f);
}

TEST_F(GLTest, GenericKeyColourListIsCutAtEverySemicolon)
{
    Edit edit;
    KeyedTrack* track = edit.track(ColorT<float>(1, 0, 0, 1));
    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectMultipleColorKey, 5.0, -1);
    auto* engine = engineOf<MultipleColorKeyEffect>(effect);
    ASSERT_NE(engine, nullptr);

    const ColorT<float> white(1, 1, 1, 1);
    const ColorT<float> red(1, 0, 0, 1);
    const ColorT<float> green(0, 1, 0, 1);
    const ColorT<float> blue(0, 0, 1, 1);
    // At most three keys are taken, so the fourth colour of the first row is dropped. A piece that
    // is no readable colour still fills its place, as white: the gap in "#F00;;#00F", the one with
    // a leading blank in "#F00; #00F", and the five digits of "#12345". With 8 or 4 digits alpha
    // comes first: 80 gives 128/255, and a single 8 gives 8/15.
    const struct {
        const char* text;
        std::vector<ColorT<float>> keys;
    } cases[] = {
        {"#FF0000;#00FF00;#0000FF;#FFFFFF", {red, green, blue}},
        {"", {white}},
        {"#F00;", {red, white}},
        {"#F00; #00F", {red, white}},
        {"#F00;;#00F", {red, white, blue}},
        {"#80FF0000", {ColorT<float>(1, 0, 0, 128.0f / 255.0f)}},
        {"#8F00", {ColorT<float>(1, 0, 0, 8.0f / 15.0f)}},
        {"#12345", {white}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(effect->setAttributeString("colors_str", c.text)) << c.text;
        engine->prepareForFrame(TimeUnit(0.0, 30.0));
        // The number of keys is checked fatally, because the loop below indexes the engine's list
        // by the expected count.
        ASSERT_EQ(engine->keyColors().size(), c.keys.size()) << c.text;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const ColorT<float>& got = engine->keyColors()[i];
            EXPECT_NEAR(got.r, c.keys[i].r, 1e-5) << c.text << " " << i;
            EXPECT_NEAR(got.g, c.keys[i].g, 1e-5) << c.text << " " << i;
            EXPECT_NEAR(got.b, c.keys[i].b, 1e-5) << c.text << " " << i;
            EXPECT_NEAR(got.a, c.keys[i].a, 1e-5) << c.text << " " << i;
        }
    }

    // Starts from a known single blue key. No frame is prepared from here to the end, so the keys
    // are expected to change in the setter itself.
    ASSERT_TRUE(effect->setAttributeString("colors_str", "#0000FF"));
    EXPECT_TRUE(effect->setAttributeColor("colors_str", "#FFFF0000")) << "stored, not applied";
    NQJXVariant stored;
    ASSERT_TRUE(effect->attribute("colors_str", stored));
    // The stored attribute now holds a colour where a text was, while the engine keeps its last
    // key. Attribute and engine differ on purpose here.
    EXPECT_TRUE(stored.isColor());
    ASSERT_EQ(engine->keyColors().size(), 1u);
    EXPECT_EQ(engine->keyColors()[0], blue) << "a colour value leaves the keys as they were";
}

TEST_F(GLTest, GenericKeyChromaKeyClearsAGreenPictureOnly)
{
    Edit edit;
    KeyedTrack* green = edit.track(ColorT<float>(0, 1, 0, 1));
    // Magenta is the complement of green, so its chroma lies as far from the key as possible.
    KeyedTrack* magenta = edit.track(ColorT<float>(1, 0, 1, 1));
    for (KeyedTrack* track : {green, magenta}) {
        ASSERT_NE(track->addGenericEffect(NQJXGenericEffectChromaKey, 5.0, -1), nullptr);
    }
    const std::vector<int> keyed = shownPixel(gl(), green);
    ASSERT_EQ(keyed.size(), 4u);
    EXPECT_EQ(keyed[3], 0) << "the key colour becomes transparent";
    const std::vector<int> kept = shownPixel(gl(), magenta);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[3], 255) << "far from the key stays opaque";
    // Red and blue need only stay above 200, not at 255, which leaves room for the key to change
    // the colour a little.
    EXPECT_GT(kept[0], 200);
    EXPECT_GT(kept[2], 200);
}

TEST_F(GLTest, GenericKeyMultiKeyClearsEachListedColour)
{
    Edit edit;
    KeyedTrack* red = edit.track(ColorT<float>(1, 0, 0, 1));
    KeyedTrack* blue = edit.track(ColorT<float>(0, 0, 1, 1));
    // Both tracks get the same red key; the blue one is the control that shows other colours are
    // kept.
    for (KeyedTrack* track : {red, blue}) {
        NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectMultipleColorKey, 5.0, -1);
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(effect->setAttributeString("colors_str", "#FF0000"));
        // Raises the similarity from the default 10 to 100 in engine units.
        ASSERT_TRUE(effect->setAttributeFloat("similarity", 0.1f));
    }
    // Uses at(), which throws on a result that is too short, instead of asserting on the size
    // first.
    EXPECT_EQ(shownPixel(gl(), red).at(3), 0);
    EXPECT_EQ(shownPixel(gl(), blue).at(3), 255);
}

TEST_F(GLTest, GenericKeyTrackMatteWithoutAFileByMode)
{
    Edit edit;
    // With no matte file set, types 0 and 2 hide the track completely, while 1 and 3 leave it
    // opaque. Numbers outside 0 to 3 also leave it opaque.
    const struct {
        int type;
        int alpha;
    } cases[] = {{0, 0}, {2, 0}, {1, 255}, {3, 255}, {7, 255}, {-1, 255}};
    for (const auto& c : cases) {
        // Each row gets its own track, so there is one matte effect at a time in the chain.
        KeyedTrack* track = edit.track(ColorT<float>(1, 0, 0, 1));
        NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectTrackMatte, 5.0, -1);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->setAttribute("type", NQJXVariant(c.type)));
        auto* engine = engineOf<TrackMatteEffect>(effect);
        ASSERT_NE(engine, nullptr);
        // The number arrives unchanged, even 7 and -1; it is not forced into the known types.
        EXPECT_EQ(engine->matteType(), c.type);
        const std::vector<int> pixel = shownPixel(gl(), track);
        ASSERT_EQ(pixel.size(), 4u) << c.type;
        EXPECT_EQ(pixel[3], c.alpha) << "type " << c.type;
        // The colour is compared only where the track stays visible; for a hidden one alpha alone
        // counts.
        if (c.alpha == 255) {
            EXPECT_EQ(pixel[0], 255) << "type " << c.type;
        }
    }
}

TEST_F(GLTest, GenericKeyTrackMatteFromAWhiteImageKeepsTheTrackAndOpensOnce)
{
    Edit edit;
    const std::string folder = edittest::testDir();
    NQVideoEngine::Core::EffectFileAccess::allowFolder(folder);
    // Allowed folders are kept in static state shared by the whole process, so the destructor
    // takes the folder out again, also when a fatal assertion leaves the test early.
    struct Disallow {
        std::string folder;
        ~Disallow() { NQVideoEngine::Core::EffectFileAccess::disallowFolder(folder); }
    } disallow{folder};
    const std::string white = folder + "/white.png";
    const std::string command
        = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=white:s=16x8 -frames:v 1 '" + white
        + "'";
    // The effect has nothing to open without this image, so a failing ffmpeg call ends the test
    // here.
    ASSERT_EQ(std::system(command.c_str()), 0);

    KeyedTrack* track = edit.track(ColorT<float>(1, 0, 0, 1));
    NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectTrackMatte, 5.0, -1);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->setAttributeString("path", white));
    auto* engine = engineOf<TrackMatteEffect>(effect);
    ASSERT_NE(engine, nullptr);
    // Kept to compare by address: a later request for the same path must leave this very source
    // object in place.
    NQVideoEngine::Core::AVSource* opened = engine->matteSource();
    ASSERT_NE(opened, nullptr);
    const std::vector<int> pixel = shownPixel(gl(), track);
    ASSERT_EQ(pixel.size(), 4u);
    EXPECT_EQ(pixel[3], 255) << "a white luma matte keeps the track";
    EXPECT_EQ(pixel[0], 255);

    EXPECT_TRUE(effect->setAttributeString("path", white));
    // A frame is prepared before each comparison, so that a reopening put off until then would be
    // noticed too.
    engine->prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(engine->matteSource(), opened) << "the same file is not opened again";
    // A value of the wrong type is accepted into the attribute table, yet the matte that is
    // already open remains in use.
    EXPECT_TRUE(effect->setAttribute("path", NQJXVariant(5))) << "a number is stored, not applied";
    engine->prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(engine->matteSource(), opened);
}

TEST_F(GLTest, GenericKeyTrackMatteReadsStillGifAndVideoMattes)
{
    Edit edit;
    const std::string folder = edittest::testDir();
    NQVideoEngine::Core::EffectFileAccess::allowFolder(folder);
    struct Disallow {
        std::string folder;
        ~Disallow() { NQVideoEngine::Core::EffectFileAccess::disallowFolder(folder); }
    } disallow{folder};
    // One white and one black matte for each way of reading: still image, animated GIF and video.
    // At 30 frames a second the GIFs last 5/30 s and the videos 15/30 s, so the frame that
    // shownPixel prepares at 1 s lies past their end. The matte must still apply there, and as all
    // its frames are alike, it does not matter which one is used.
    const struct {
        const char* file;
        const char* colour;
        const char* output;
        int alpha;
    } cases[] = {
        {"white.png", "white", "-frames:v 1", 255},
        {"black.png", "black", "-frames:v 1", 0},
        {"white.gif", "white", "-frames:v 5", 255},
        {"black.gif", "black", "-frames:v 5", 0},
        {"white.mp4", "white", "-frames:v 15 -c:v libx264 -pix_fmt yuv420p", 255},
        {"black.mp4", "black", "-frames:v 15 -c:v libx264 -pix_fmt yuv420p", 0},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.file;
        // The mattes are 32 x 16, twice the size of the 16 x 8 track in each direction, so they
        // also have to be fitted to it. The single quotes let the path contain blanks.
        const std::string command = std::string("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=")
            + c.colour + ":s=32x16:r=30 " + c.output + " '" + path + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        KeyedTrack* track = edit.track(ColorT<float>(1, 0, 0, 1));
        NQJXGenericEffect* effect = track->addGenericEffect(NQJXGenericEffectTrackMatte, 5.0, -1);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->setAttributeString("path", path));
        auto* engine = engineOf<TrackMatteEffect>(effect);
        ASSERT_NE(engine, nullptr);
        // Not fatal, so a matte that did not open still goes on to the pixel check and both
        // results are reported.
        EXPECT_NE(engine->matteSource(), nullptr) << c.file;
        const std::vector<int> pixel = shownPixel(gl(), track);
        ASSERT_EQ(pixel.size(), 4u) << c.file;
        // The tolerance of 3 allows for rounding when the video's YUV frames are turned back into
        // RGB.
        EXPECT_NEAR(pixel[3], c.alpha, 3) << c.file << ": the matte's luma is the track's alpha";
    }
}
