#include <gtest/gtest.h>

#include <string>

#include "edit/include/NQJXNoneCopyable.h"
#include "edit/include/NQJXOptions.h"
#include "runtime/RenderSettings.h"

using namespace NQEdit;

namespace {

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
    b.setSize(5, 6);
    b.setEnableAudio(true);
    b.setAudioSampleRate(48000);
    EXPECT_EQ(a.width(false), 100);
    EXPECT_EQ(a.height(false), 200);
    EXPECT_FALSE(a.audioManagerEnabled());
    EXPECT_EQ(a.sampleRate(), 44100);

    NQJXOptions c(b);
    b.setFps(60);
    EXPECT_EQ(c.fps(), 30);

    NQJXOptions& self = a;
    a = self;
    EXPECT_EQ(a.width(false), 100);
    EXPECT_FALSE(a.audioManagerEnabled());
}

TEST(EditOptions, SettersStoreEveryValue)
{
    NQJXOptions options(10, 10, 30);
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
    handle.setField("b", "3");
    ASSERT_EQ(handle.fields().size(), 2u);
    EXPECT_EQ(handle.fields().begin()->first, "a");
    EXPECT_EQ(handle.getField("b"), "3");
    handle.removeField("a");
    EXPECT_EQ(handle.fields().size(), 1u);
    handle.clearFields();
    EXPECT_TRUE(handle.fields().empty());
}
