/*
 * Checks the value rules of the edit options, namely defaults, scaled sizes, independent copies
 * and the bounds of the setters, and the string field table of the non-copyable base class.
 * Nothing here needs a composite or a drawn frame. The options keep their values to themselves
 * except for the default font, which is also written to the process-wide render settings, so that
 * test must put an earlier font back.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/include/NQJXNoneCopyable.h"
#include "edit/include/NQJXOptions.h"
#include "runtime/RenderSettings.h"
#include "support/LogCapture.h"

using namespace NQEdit;

namespace {

// Adds nothing of its own, so the field test sees just the table inherited from the base.
class Handle : public NQJXNoneCopyable { };

} // namespace

TEST(EditOptions, FreshOptionsHoldTheirDefaults)
{
    NQJXOptions options(640, 360, 25);
    EXPECT_EQ(options.width(false), 640);
    EXPECT_EQ(options.height(false), 360);
    EXPECT_EQ(options.fps(), 25);
    EXPECT_TRUE(options.audioManagerEnabled());
    EXPECT_EQ(options.sampleRate(), 44100);
    EXPECT_FALSE(options.mipMapEnabled());
    EXPECT_FALSE(options.anisotropyEnabled());
    EXPECT_TRUE(options.defaultFont().empty());
    EXPECT_EQ(options.transitionType(), NQJXTransitionTypeOverlap);
    EXPECT_EQ(options.previewScale(), NQJXPreviewScale100);
    EXPECT_FALSE(options.sourceManagerEnabled());
    EXPECT_EQ(options.sourceManagerCacheSize(), 300);
}

TEST(EditOptions, PreviewScaledSizeRoundsDownAfterSinglePrecisionDivision)
{
    struct Case {
        int size;
        int scale;
        int expected;
    };
    // The scale is a percentage and the fraction is dropped: 1281 at 50 is 640.5 and gives 640.
    // The constructor accepts -7 as it stands, although setSize refuses negative sizes.
    const Case cases[] = {
        {1281, 50, 640}, {1080, 75, 810}, {1920, 25, 480}, {0, 100, 0}, {-7, 100, -7}, {1281, 100, 1281}, {1281, 0, 0},
        {333, 75, 249}, // 249.75
    };
    for (const Case& c : cases) {
        NQJXOptions options(c.size, c.size, 30);
        options.setPreviewScale(static_cast<NQJXPreviewScale>(c.scale));
        EXPECT_EQ(options.width(true), c.expected) << c.size << " at " << c.scale;
        EXPECT_EQ(options.height(true), c.expected) << c.size << " at " << c.scale;
        EXPECT_EQ(options.width(false), c.size);
    }
}

TEST(EditOptions, CopiesNeverShareTheirRecord)
{
    NQJXOptions b(100, 200, 30);
    b.setEnableAudio(false);
    NQJXOptions a(1, 1, 1);
    a = b;
    // Changes to the source after the assignment must not reach the copy: a keeps 100 x 200 with
    // audio off, and still has the default sample rate because 48000 was set later.
    b.setSize(5, 6);
    b.setEnableAudio(true);
    b.setAudioSampleRate(48000);
    EXPECT_EQ(a.width(false), 100);
    EXPECT_EQ(a.height(false), 200);
    EXPECT_FALSE(a.audioManagerEnabled());
    EXPECT_EQ(a.sampleRate(), 44100);

    // Copy construction is a separate path from assignment and needs the same independence.
    NQJXOptions c(b);
    b.setFps(60);
    EXPECT_EQ(c.fps(), 30);

    // Self-assignment must keep the values; releasing the old record before copying from it would
    // lose them.
    NQJXOptions& self = a;
    a = self;
    EXPECT_EQ(a.width(false), 100);
    EXPECT_FALSE(a.audioManagerEnabled());
}

TEST(EditOptions, SettersStoreEveryValue)
{
    NQJXOptions options(10, 10, 30);
    // One call sets both the mipmap and the anisotropy flag.
    options.setMipMapEnabled(true, true);
    options.setTransitionType(NQJXTransitionTypeAbut);
    options.setEnableSourceManager(true);
    options.setSourceManagerCacheSize(64);
    EXPECT_TRUE(options.mipMapEnabled());
    EXPECT_TRUE(options.anisotropyEnabled());
    EXPECT_EQ(options.transitionType(), NQJXTransitionTypeAbut);
    EXPECT_TRUE(options.sourceManagerEnabled());
    EXPECT_EQ(options.sourceManagerCacheSize(), 64);
}

TEST(EditOptions, DefaultFontFileBecomesProcessDefaultAtOnce)
{
    // Saved because the setter changes state shared by the whole process, which later tests could
    // otherwise see.
    const std::string before = NQVideoEngine::Core::RenderSettings::GetDefaultFontFile();
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    NQJXOptions options(10, 10, 30);
    options.setDefaultFontFile(font);
    EXPECT_EQ(options.defaultFont(), font);
    EXPECT_EQ(NQVideoEngine::Core::RenderSettings::GetDefaultFontFile(), font);
    if (!before.empty()) {
        NQVideoEngine::Core::RenderSettings::SetDefaultFont(before);
    }
}

TEST(EditHandle, FieldTableInsertsReplacesAndErases)
{
    Handle handle;
    EXPECT_EQ(handle.getField("missing"), "");
    EXPECT_TRUE(handle.fields().empty()) << "a lookup must not insert the key";
    handle.removeField("missing");
    handle.setField("b", "1");
    handle.setField("a", "2");
    // Setting a key again replaces its value, so two entries remain. They are ordered by key, not
    // by insertion: "a" comes first although "b" was set before it.
    handle.setField("b", "3");
    ASSERT_EQ(handle.fields().size(), 2u);
    EXPECT_EQ(handle.fields().begin()->first, "a");
    EXPECT_EQ(handle.getField("b"), "3");
    handle.removeField("a");
    EXPECT_EQ(handle.fields().size(), 1u);
    handle.clearFields();
    EXPECT_TRUE(handle.fields().empty());
}

TEST(EditOptions, SizeAndRateSettersTakeACompositesBoundsOrNone)
{
    NQJXOptions options(320, 240, 30);
    // Each side may be 1 to 16384, or both may be 0. A zero beside a non-zero side is refused, as
    // is any size with one side out of range.
    const struct {
        int width, height;
        bool taken;
    } sizes[] = {{16384, 1, true}, {0, 0, true}, {1, 16384, true}, {16385, 240, false}, {320, 16385, false},
        {0, 240, false}, {-1, 240, false}, {2147483647, 240, false}, {320, -2147483648, false}};
    for (const auto& c : sizes) {
        // Read anew in each round because accepted sizes stay: after 1 x 16384 is taken, 16385 x
        // 240 must leave both sides alone, including the height that would be valid by itself.
        const int width = options.width(false);
        const int height = options.height(false);
        nqtest::captureLog([&] { options.setSize(c.width, c.height); });
        EXPECT_EQ(options.width(false), c.taken ? c.width : width) << c.width << "x" << c.height;
        EXPECT_EQ(options.height(false), c.taken ? c.height : height) << c.width << "x" << c.height;
    }
    // Rates from 0 to 9000 are taken; a refused one leaves the last accepted rate, here 1.
    const struct {
        int fps;
        bool taken;
    } rates[] = {{9000, true}, {0, true}, {1, true}, {9001, false}, {-1, false}, {2147483647, false}};
    for (const auto& c : rates) {
        const int before = options.fps();
        nqtest::captureLog([&] { options.setFps(c.fps); });
        EXPECT_EQ(options.fps(), c.taken ? c.fps : before) << c.fps;
    }
}
