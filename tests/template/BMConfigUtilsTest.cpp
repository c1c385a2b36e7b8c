/*
 * Parses small Bodymovin animations written inline and checks what BM_ConfigUtils answers about
 * them. Each test puts a JSON text together, mostly from the shared heads, and readBm turns it
 * into a reader, either in full or as a summary of the root members only. The tests then compare
 * sizes, times, identifiers and the layer, asset and font tables with the text. Much of the input
 * is wrong on purpose, to fix which mistakes refuse the whole animation and which only leave a
 * default behind.
 */
#include "template/bodymovin/BM_ConfigUtils.h"

#include "TemplateTestUtil.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace {

// The texts are written with single quotes and pass through q before they are parsed. What the
// reader logs is captured and dropped, so a refused text shows only through isValid; the reader
// itself is returned either way.
std::unique_ptr<BM_ConfigUtils> readBm(const std::string& json, bool summaryOnly = false)
{
    std::unique_ptr<BM_ConfigUtils> reader;
    nqtest::captureLog([&] { reader = std::make_unique<BM_ConfigUtils>(q(json), summaryOnly); });
    return reader;
}

// Holds the members without braces and ends in a comma, so a test must add at least one more
// member and close the object. There is no 'op' in it, and without one an animation is refused. It
// has to stay above kTenFrames, which copies it during static initialization.
const std::string kHead = "'v': '5.7.1', 'w': 64, 'h': 32, 'fr': 25, ";
// With ten frames.
const std::string kTenFrames = kHead + "'op': 10, ";

} // namespace

// Each value expected here is either read from the text or an answer the reader gives although the
// text has no such member.
TEST(BMConfigUtilsTest, SummaryAnswersTheRootMembers)
{
    const auto reader = readBm("{" + kHead + "'ip': 10, 'op': 100, 'nm': 'Anim'}");
    ASSERT_TRUE(reader->isValid());
    EXPECT_EQ(reader->getWidth(), 64);
    EXPECT_EQ(reader->getHeight(), 32);
    EXPECT_EQ(reader->getFps(), 25);
    // The in point is not subtracted from the frame count.
    EXPECT_EQ(reader->getFrameCount(), 100u);
    // 100 frames at 25 per second last 4 s; with the in point of 10 taken off it would be 3.6 s.
    EXPECT_DOUBLE_EQ(reader->getDuration(), 4.0);
    EXPECT_EQ(reader->getDescription(), "Anim");
    EXPECT_EQ(reader->versionText(), "5.7.1");
    // These three do not follow the 'v' of the text, which only versionText repeats.
    EXPECT_EQ(reader->getVersion(), "3.0");
    EXPECT_EQ(reader->getUIVersion(), "2.0");
    EXPECT_EQ(reader->getMinCoreVersion(), "3.0");
    EXPECT_EQ(reader->getTemplateType(), TemplateTypeNormal);
    // The text names no background, so the answer is opaque black.
    const ColorT<float> background = reader->getBackgroundColor();
    EXPECT_EQ(background.r + background.g + background.b, 0.0f);
    EXPECT_EQ(background.a, 1.0f);
    // The text holds neither identifier, so the reader supplies both, and they must differ from
    // each other.
    EXPECT_FALSE(reader->getUUid().empty());
    EXPECT_FALSE(reader->getMainCompName().empty());
    EXPECT_NE(reader->getUUid(), reader->getMainCompName());
    // With no assets in the text, the lookups answer with empty values, for an unknown key and for
    // index 0 alike.
    EXPECT_TRUE(reader->getReplaceableAsset().empty());
    EXPECT_TRUE(reader->getAssetByUIKey("anything").uiKey.empty());
    EXPECT_TRUE(reader->getRelatedAssetForFile(0).empty());
    EXPECT_TRUE(reader->getEditablePropertys().empty());
}

// Every time of an animation is divided by the frame rate and the frame count comes from "op": values that make
// those undefined, or leave no frame between the in and the out point, are refused instead of becoming infinite,
// out-of-range or empty frame counts.
TEST(BMConfigUtilsTest, FrameRateSizeAndOutPointGuards)
{
    // A refused row expects 0 frames. The count is the out point cut to a whole number: 12.9 gives
    // 12, and 'ip' 5 with 'op' 6 gives 6 although one frame lies between them. A width of 0.4
    // rounds to 0 and is refused as 0 is. The height 4294967304 is 2^32 + 8, which would pass as 8
    // if it were narrowed to 32 bits before the range check.
    const struct {
        const char* json;
        bool valid;
        unsigned long frames;
    } cases[] = {
        {"{'w': 8, 'h': 8, 'op': 10}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': 0, 'op': 10}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': -30, 'op': 10}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': '25', 'op': 10}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': 1e400, 'op': 10}", false, 0},
        // An out point at or before the in point leaves no frame: refused, where it was valid and drawn.
        {"{'w': 8, 'h': 8, 'fr': 25}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': 25, 'op': -5}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': 25, 'ip': 10, 'op': 10}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': 25, 'ip': 20, 'op': 10}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': 25, 'ip': 5, 'op': 6}", true, 6},
        {"{'w': 8, 'h': 8, 'fr': 25, 'op': 12.9}", true, 12},
        {"{'w': 8, 'h': 8, 'fr': 25, 'op': 1e300}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': 25, 'op': 9007199254740994}", false, 0},
        {"{'w': 8, 'h': 8, 'fr': 25, 'op': -1e400}", false, 0},
        {"{'w': 1920.0, 'h': 8.0, 'fr': 25, 'op': 10}", true, 10},
        {"{'w': 1920.5, 'h': 8, 'fr': 25, 'op': 10}", true, 10},
        {"{'w': 0.4, 'h': 8, 'fr': 25, 'op': 10}", false, 0},
        {"{'w': 8, 'h': 4294967304.0, 'fr': 25, 'op': 10}", false, 0},
        {"{'w': '8', 'h': 8, 'fr': 25, 'op': 10}", false, 0},
        {"{'w': 0, 'h': 8, 'fr': 25, 'op': 10}", false, 0},
        {"{'w': 8, 'h': 100000, 'fr': 25, 'op': 10}", false, 0},
    };
    for (const auto& c : cases) {
        const auto reader = readBm(c.json);
        EXPECT_EQ(reader->isValid(), c.valid) << c.json;
        EXPECT_EQ(reader->getFrameCount(), c.frames) << c.json;
        // Holds for the refused rows too: a missing or zero frame rate must not reach the caller
        // as an infinite or undefined duration.
        EXPECT_TRUE(std::isfinite(reader->getDuration())) << c.json;
    }
    // One size on each side of the half: cutting would give 1920 for the first, and rounding up
    // would give 1080 for the second.
    const auto rounded = readBm("{'w': 1920.5, 'h': 1079.4, 'fr': 25, 'op': 10}");
    EXPECT_EQ(rounded->getWidth(), 1921) << "a size with a fraction is read rounded";
    EXPECT_EQ(rounded->getHeight(), 1079);
}

TEST(BMConfigUtilsTest, TablesOfTheWrongTypeInvalidateOnlyAFullLoad)
{
    // A table of the wrong type refuses a full load, also when it is the layer list inside an
    // asset. A font list of the wrong type and layer entries that are not objects are tolerated.
    const struct {
        const char* tail;
        bool validFull;
    } cases[] = {
        {"'layers': {}", false},
        {"'assets': 3", false},
        {"'fonts': []", false},
        {"'fonts': {}", true},
        {"'fonts': {'list': 'x'}", true},
        {"'assets': [{'id': 'a', 'layers': {}}]", false},
        {"'layers': [1, 'x', null]", true},
    };
    for (const auto& c : cases) {
        const std::string json = "{" + kTenFrames + c.tail + "}";
        EXPECT_EQ(readBm(json)->isValid(), c.validFull) << c.tail;
        // The summary load accepts all of these tails, even those the full load refuses, as it
        // does not judge the tables.
        EXPECT_TRUE(readBm(json, true)->isValid()) << c.tail;
    }
    // Unreadable text and a root that is not an object.
    EXPECT_FALSE(readBm("{'fr': 25,")->isValid());
    EXPECT_FALSE(readBm("[1]")->isValid());
    // A leading byte-order mark is skipped.
    EXPECT_TRUE(readBm("\xEF\xBB\xBF{" + kHead + "'op': 1}")->isValid());
}

TEST(BMConfigUtilsTest, LayerRecordsReadTypedKeysAndKeepSubObjectsAsText)
{
    // The first layer gives its keys in their proper types, the second mixes in wrong ones, and
    // the third has only unusable sizes. None of this may refuse the animation or drop a layer,
    // since the checks below go by position.
    const auto reader = readBm("{" + kTenFrames
        + "'layers': [{'ind': 3, 'ty': 1, 'sw': 10, 'sh': 20, 'sc': '#ff0000', 'st': 2.5, 'ip': 1, 'op': 9,"
          " 'parent': 1, 'bm': 2, 'tt': 1, 'td': 1, 'sr': 0.5, 'ddd': 1, 'ks': {'o': {'a': 0, 'k': 50}},"
          " 'masksProperties': [{'mode': 'a'}], 'ef': [], 'tm': {'k': 0}, 'refId': 'r', 'hd': true,"
          " 'w': 320.0, 'h': 240},"
          " {'ty': 4.0, 'ind': '2', 'ks': [1], 'shapes': {}, 'sr': 'fast', 'hd': 1, 'w': 1128, 'h': 1495.58},"
          " {'w': '320', 'h': 1e12}]}");
    ASSERT_TRUE(reader->isValid());
    ASSERT_EQ(reader->layers().size(), 3u);
    const BMLayer& solid = *reader->layers()[0];
    EXPECT_EQ(solid.index, 3);
    EXPECT_EQ(solid.type, 1);
    EXPECT_EQ(solid.solidWidth, 10);
    EXPECT_EQ(solid.solidHeight, 20);
    EXPECT_EQ(solid.solidColor, "#ff0000");
    EXPECT_EQ(solid.refId, "r");
    EXPECT_EQ(solid.startTime, 2.5);
    EXPECT_EQ(solid.inPoint, 1);
    EXPECT_EQ(solid.outPoint, 9);
    EXPECT_EQ(solid.parent, 1);
    EXPECT_EQ(solid.blendMode, 2);
    EXPECT_EQ(solid.matteType, 1);
    EXPECT_EQ(solid.matteSource, 1);
    EXPECT_EQ(solid.threeD, 1);
    EXPECT_EQ(solid.stretch, 0.5);
    // The text is written out anew without the blanks of the input, so the comparison is with the
    // compact form.
    EXPECT_EQ(solid.transform, q("{'o':{'a':0,'k':50}}"));
    EXPECT_EQ(solid.masks, q("[{'mode':'a'}]"));
    // An empty array is kept as the text of an array, which differs from the empty string a
    // missing or mistyped key leaves.
    EXPECT_EQ(solid.effects, "[]");
    EXPECT_EQ(solid.timeRemap, q("{'k':0}"));
    EXPECT_TRUE(solid.hidden);
    EXPECT_EQ(solid.width, 320) << "a whole number written with a fraction";
    EXPECT_EQ(solid.height, 240);
    // Keys of the wrong type keep the defaults: a missing or unreadable stretch plays at normal speed.
    const BMLayer& other = *reader->layers()[1];
    // A type written as 4.0 is not taken as 4, unlike a size, where 320.0 is read as 320.
    EXPECT_EQ(other.type, 0);
    EXPECT_EQ(other.index, 0);
    // The default is -1 rather than 0, so a layer that names no parent differs from one that names
    // index 0.
    EXPECT_EQ(other.parent, -1);
    EXPECT_EQ(other.stretch, 1.0);
    // Only a JSON true hides a layer; the number 1 does not.
    EXPECT_FALSE(other.hidden);
    EXPECT_EQ(other.width, 1128);
    EXPECT_EQ(other.height, 1496) << "a size with a fraction is read rounded";
    // 'ks' was an array here, and only an object is kept as the transform.
    EXPECT_TRUE(other.transform.empty());
    EXPECT_EQ(reader->layers()[2]->width, 0) << "a size written as text";
    EXPECT_EQ(reader->layers()[2]->height, 0) << "a size beyond 32 bits";
    EXPECT_TRUE(other.shapes.empty());
}

TEST(BMConfigUtilsTest, AssetsAndFontsAreKeyedAndTheLaterDuplicateWins)
{
    const auto reader = readBm("{" + kTenFrames
        + "'assets': [{'id': 'img', 'w': 4, 'h': 5, 'u': 'images/', 'p': 'a.png'}, {'p': 'noid.png'},"
          " {'id': 'img', 'u': 'second/', 'p': 'b.png'}, {'id': 'comp', 'w': 99.6, 'h': 50.0, 'layers': [{'ty': 3}, "
          "{'ty': 1}]}],"
          " 'fonts': {'list': [{'fName': 'F', 'fFamily': 'Fam', 'ascent': 70.5}, {'fFamily': 'none'},"
          " {'fName': 'F', 'fFamily': 'Later'}]}}");
    ASSERT_TRUE(reader->isValid());
    // Four entries leave two: the one without an 'id' is dropped, and the two named img share one
    // key.
    ASSERT_EQ(reader->assets().size(), 2u);
    const BMAsset* image = reader->findAsset("img");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->folder, "second/");
    EXPECT_EQ(image->file, "b.png");
    const BMAsset* comp = reader->findAsset("comp");
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->layers.size(), 2u);
    EXPECT_EQ(comp->width, 100) << "a size with a fraction is read rounded";
    EXPECT_EQ(comp->height, 50);
    EXPECT_EQ(reader->findAsset("missing"), nullptr);
    // Fonts are keyed by 'fName', so the entry that has only a family is left out.
    ASSERT_EQ(reader->fonts().size(), 1u);
    EXPECT_EQ(reader->fonts().at("F")->family, "Later");
    // A summary-only reader has no tables; its copy reads the text again in full and keeps the identifiers.
    const auto summary = readBm("{" + kTenFrames + "'layers': [{'ty': 1}]}", true);
    EXPECT_TRUE(summary->layers().empty());
    std::unique_ptr<BM_ConfigUtils> copy;
    // Copying parses again and may log, hence the capture. The identifiers are not in the text, so
    // the copy has to take them over from its source instead of making new ones.
    nqtest::captureLog([&] { copy = std::make_unique<BM_ConfigUtils>(*summary); });
    EXPECT_EQ(copy->layers().size(), 1u);
    EXPECT_EQ(copy->getUUid(), summary->getUUid());
    EXPECT_EQ(copy->getMainCompName(), summary->getMainCompName());
    EXPECT_EQ(copy->prefix(), summary->prefix());
}
