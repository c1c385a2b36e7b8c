/*
 * Draws text settings to CPU images through TextBuilder::DrawImage and checks the pixels against
 * what was asked for and what was reported. The fixture holds one font library with DejaVu Sans as
 * its default, and draw hands the result to an owning pointer that is empty when no image was
 * made. The rendering hooks are installed globally, so the test that swaps them puts the installed
 * ones back. Pixel checks read four bytes per pixel, in the order blue, green, red, alpha.
 */
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "properties/TextDocument.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"
#include "text/TextImage.h"

using namespace NQVideoEngine::Core;
using Image = TextBuilder::ImageDataS;

namespace {

// The pixels are released with free and the image itself with delete. The pixels go first because
// their pointer is read from the image.
struct ImageDeleter {
    void operator()(Image* image) const
    {
        if (image != nullptr) {
            std::free(image->data);
            delete image;
        }
    }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

class TextImageGpuTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        fonts.reset(new TextFontLibrary(ft.library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        ASSERT_TRUE(fonts->registerFile(nqtext::kDejaVuSans));
        fonts->setDefaultFile(nqtext::kDejaVuSans);
    }

    ImagePtr draw(const std::string& json, Vec2T<float>* offset = nullptr, bool premultiplied = true)
    {
        return ImagePtr(TextBuilder::DrawImage(json, "", "", offset, premultiplied, fonts.get()));
    }

    nqtext::FreeTypeLibrary ft;
    // Declared after ft so that it is destroyed first, while the FreeType library it was built on
    // still exists.
    std::unique_ptr<TextFontLibrary> fonts;
};

} // namespace

TEST_F(TextImageGpuTest, WorkerRoadMeasuresTheImageAndLeavesTheCallersContext)
{
    QOpenGLContext* mine = QOpenGLContext::currentContext();
    Vec2T<float> plain;
    Vec2T<float> started;
    ImagePtr a = draw(R"({"type": 3, "default": "A", "size": 40})", &plain);
    ImagePtr b = draw(R"({"type": 3, "default": "A", "size": 40, "img_start": [10, 20]})", &started);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(QOpenGLContext::currentContext(), mine);
    EXPECT_EQ(a->valid, 1);
    EXPECT_EQ(a->colorFormat, 6);
    EXPECT_EQ(a->stride, a->width * 4);
    EXPECT_EQ(a->fontSize, 40);
    // One glyph smaller than the size still gives at least size x size.
    EXPECT_GE(a->width, 40);
    EXPECT_GE(a->height, 40);
    EXPECT_EQ(b->width, a->width);
    // img_start is subtracted from the reported offset, so the difference between the two draws is
    // fixed at -10 and -20 whatever the glyph's own bounds are.
    EXPECT_EQ(started.x - plain.x, -10.0f);
    EXPECT_EQ(started.y - plain.y, -20.0f);
}

TEST_F(TextImageGpuTest, AbsurdSizesAreRefusedBeforeDrawing)
{
    ImagePtr image;
    const std::string log
        = nqtest::captureLog([&] { image = draw(R"({"type": 3, "default": "WWWWWWWW", "size": 30000})"); });
    EXPECT_FALSE(image);
    EXPECT_NE(log.find("text image: size"), std::string::npos) << log;
}

TEST_F(TextImageGpuTest, AMissingOrFailingRendererGivesNoImage)
{
    const TextImageHooks installed = textImageHooks();
    // A copy of the installed set, so that just renderDocument differs.
    TextImageHooks none = installed;
    none.renderDocument = nullptr;
    TextImageHooks failing = installed;
    failing.renderDocument
        = [](const TextDocument&, TextFontSource*, const Vec2T<float>&, int, int, uint8_t*) { return false; };
    struct Case {
        const TextImageHooks* hooks;
        const char* log;
    };
    for (const Case& c : {Case{&none, "no GPU text renderer"}, Case{&failing, "the GPU road drew no"}}) {
        installTextImageHooks(*c.hooks);
        ImagePtr image;
        const std::string log = nqtest::captureLog([&] { image = draw(R"({"default": "A"})"); });
        // Put back before the checks, so that later draws find the real renderer again.
        installTextImageHooks(installed);
        EXPECT_FALSE(image);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

TEST_F(TextImageGpuTest, TwoThreadsDrawAtOnce)
{
    const std::string json = R"({"type": 3, "default": "Two", "size": 30})";
    ImagePtr reference = draw(json);
    ASSERT_TRUE(reference);
    // Sized before the threads start: each writes its own element, and the vector does not
    // reallocate under them. The elements are read after both joins.
    std::vector<ImagePtr> results(2);
    std::thread first([&] { results[0] = draw(json); });
    std::thread second([&] { results[1] = draw(json); });
    first.join();
    second.join();
    for (const ImagePtr& r : results) {
        ASSERT_TRUE(r);
        ASSERT_EQ(r->width, reference->width);
        ASSERT_EQ(r->height, reference->height);
        EXPECT_EQ(std::vector<uint8_t>(r->data, r->data + r->stride * r->height),
            std::vector<uint8_t>(reference->data, reference->data + reference->stride * reference->height));
    }
}

TEST_F(TextImageGpuTest, WorkerRoadPutsGlyphPixelsWhereTheReportedOffsetSays)
{
    Vec2T<float> offset;
    ImagePtr image = draw(R"({"type": 3, "default": "H", "size": 40})", &offset);
    ASSERT_TRUE(image);
    FT_Face face = fonts->defaultFace();
    // At 72 dpi one point is one pixel, so 40 * 64 in 26.6 units means 40 pixels, the size of the
    // drawn text. The glyph metrics come in the same units, hence the division by 64 below.
    FT_Set_Char_Size(face, 0, 40 * 64, 72, 72);
    FT_Load_Char(face, 'H', FT_LOAD_NO_BITMAP);
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    // The box starts inside out, with the minimums at the far edge and the maximums at -1; if no
    // pixel has alpha, x1 stays below x0 and the assertion catches it.
    int x0 = image->width, y0 = image->height, x1 = -1, y1 = -1;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (image->data[static_cast<size_t>(y) * image->stride + x * 4 + 3] > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    ASSERT_GE(x1, x0) << "nothing drawn";
    // The offset is the image's top-left in layout space, whose first baseline runs through y = 0.
    EXPECT_NEAR(x0, -offset.x + m.horiBearingX / 64.0, 1.5);
    // The bearing points up from the baseline while image rows count down, so it is subtracted
    // here but added for x.
    EXPECT_NEAR(y0, -offset.y - m.horiBearingY / 64.0, 1.5);
    EXPECT_NEAR(x1 - x0 + 1, m.width / 64.0, 1.5);
    EXPECT_NEAR(y1 - y0 + 1, m.height / 64.0, 1.5);
    // Two pixels in from the left ink edge lies inside the left stem of the H, past its softened
    // edge, so the default white must be fully opaque there.
    const uint8_t* stem = image->data + static_cast<size_t>((y0 + y1) / 2) * image->stride + (x0 + 2) * 4;
    EXPECT_EQ(std::vector<int>(stem, stem + 4), std::vector<int>({255, 255, 255, 255}));
}

TEST_F(TextImageGpuTest, WorkerRoadPremultipliedOrStraight)
{
    const std::string json = R"({"type": 3, "default": "H", "size": 40, "fill": "#80FF0000"})";
    ImagePtr premultiplied = draw(json, nullptr, true);
    ImagePtr straight = draw(json, nullptr, false);
    ASSERT_TRUE(premultiplied);
    ASSERT_TRUE(straight);
    const int y = premultiplied->height / 2;
    int x = -1;
    // Finds the first pixel on the row with alpha above 100, which is below the expected 128, then
    // steps two further to leave the antialiased edge. The loop bound keeps that step inside the
    // row.
    for (int i = 0; i + 2 < premultiplied->width && x < 0; ++i) {
        const uint8_t* p = premultiplied->data + static_cast<size_t>(y) * premultiplied->stride + i * 4;
        x = p[3] > 100 ? i + 2 : -1;
    }
    ASSERT_GE(x, 0) << "no ink on the middle row";
    const uint8_t* p = premultiplied->data + static_cast<size_t>(y) * premultiplied->stride + x * 4;
    const uint8_t* s = straight->data + static_cast<size_t>(y) * straight->stride + x * 4;
    // The fill #80FF0000 is red 255 at alpha 128. Premultiplied red is 255 * 128 / 255 = 128,
    // straight red stays 255, and the alpha is the same in both.
    EXPECT_NEAR(p[3], 128, 2);
    EXPECT_NEAR(p[2], 128, 2);
    EXPECT_EQ(p[0], 0);
    EXPECT_NEAR(s[2], 255, 2);
    EXPECT_EQ(s[3], p[3]);
}

TEST_F(TextImageGpuTest, WorkerRoadBoundsHoldVerticalAndBoxText)
{
    struct Case {
        const char* json;
        bool tall;
    };
    // Vertical text stacks its letters and the box of width 120 breaks the words onto lines, so
    // both are taller than wide; the stroked single line is wider than tall.
    const Case cases[] = {
        {R"({"type": 3, "default": "HHH", "size": 40, "direction": 1})", true},
        {R"({"type": 3, "default": "HHH HHH HHH", "size": 40, "box_text": 1, "bound": [10, 10, 120, 300]})", true},
        {R"({"type": 3, "default": "HHH", "size": 40, "width": 6})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ImagePtr image = draw(c.json);
        ASSERT_TRUE(image);
        int x0 = image->width, y0 = image->height, x1 = -1, y1 = -1;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                if (image->data[static_cast<size_t>(y) * image->stride + x * 4 + 3] > 0) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        }
        ASSERT_GE(x1, x0) << "nothing drawn";
        // The ink keeps clear of the image's edges (the bounds are grown by the stroke width and 1).
        EXPECT_GT(x0, 0);
        EXPECT_GT(y0, 0);
        EXPECT_LT(x1, image->width - 1);
        EXPECT_LT(y1, image->height - 1);
        EXPECT_EQ(y1 - y0 > x1 - x0, c.tall);
    }
}
