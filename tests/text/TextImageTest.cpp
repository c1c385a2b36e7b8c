/*
 * Draws text into images in main memory and checks their pixels, reported offsets, log lines and
 * saved files. The fixture gives each of its tests a font library with one registered default
 * font. From there a test either sends JSON through draw() to TextBuilder::DrawImage, or sets up a
 * TextBuilder itself and calls drawToData, drawToFile or drawBlank. The raw images that come back
 * go into an ImagePtr, which frees them. Pixels are four bytes in B, G, R, A order, so ink is
 * found by looking at byte 3.
 */
#include "TextTestSupport.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/LogCapture.h"
#include "text/TextBuilder.h"
#include "text/TextFontSource.h"
#include "text/TextImage.h"

using namespace NQVideoEngine::Core;
using Image = TextBuilder::ImageDataS;

namespace {

// An image is released in two ways: the pixel block with free and the struct around it with
// delete. The block has to go first, as its pointer is read from the struct.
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

// The smallest box (x0, y0, x1, y1; rows top first) of pixels with some alpha; x0 > x1 when empty.
std::array<int, 4> inkBox(const Image& image)
{
    // The box starts inside out, so the first inked pixel replaces all four values. A blank image
    // of 10 by 5 returns {10, 5, -1, -1}.
    std::array<int, 4> box = {image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Alpha of 1 is enough to count, so a faint smoothed edge can widen the box by a
            // pixel; the callers allow for that. The stride is in bytes, and the cast keeps the
            // row product in size_t.
            if (image.data[static_cast<size_t>(y) * image.stride + x * 4 + 3] > 0) {
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
            }
        }
    }
    return box;
}

const uint8_t* pixel(const Image& image, int x, int y)
{
    // Neither coordinate is checked against the image, and the pointer is good only while the
    // image is alive.
    return image.data + static_cast<size_t>(y) * image.stride + x * 4;
}

class TextImageTest : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so a test never runs without
    // its font.
    void SetUp() override
    {
        fonts.reset(new TextFontLibrary(ft.library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        ASSERT_TRUE(fonts->registerFile(nqtext::kDejaVuSans));
        fonts->setDefaultFile(nqtext::kDejaVuSans);
    }

    // A refused input shows as an empty ImagePtr, so tests check the result before reading pixels.
    // A null offset means that the caller does not want the position.
    ImagePtr draw(const std::string& json, Vec2T<float>* offset = nullptr, bool premultiplied = true)
    {
        return ImagePtr(TextBuilder::DrawImage(json, "", "", offset, premultiplied, fonts.get()));
    }

    // The ink box of a glyph at size pixels from FreeType: (bearing x, bearing y, width, height).
    std::array<int, 4> glyphMetrics(uint32_t codepoint, int size)
    {
        FT_Face face = fonts->defaultFace();
        // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: size 40 is
        // passed as 2560 and gives 40 pixels per em. The zero width means the same as the height.
        // The call changes the size set on the library's shared default face.
        FT_Set_Char_Size(face, 0, size * 64, 72, 72);
        FT_Load_Char(face, codepoint, FT_LOAD_NO_BITMAP);
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        // The metrics are in 64ths of a pixel too, and the division drops the fraction: 1850
        // becomes 28, not 28.9. The comparisons therefore allow a difference of 1.
        return {static_cast<int>(m.horiBearingX / 64), static_cast<int>(m.horiBearingY / 64),
            static_cast<int>(m.width / 64), static_cast<int>(m.height / 64)};
    }

    // Declared before the font library that is built on it, so it is destroyed after it.
    nqtext::FreeTypeLibrary ft;
    std::unique_ptr<TextFontLibrary> fonts;
};

} // namespace

TEST_F(TextImageTest, CpuRoadPutsGlyphPixelsWhereTheReportedOffsetSays)
{
    // Starts at values the drawing should not give, so an offset that is never written fails the
    // checks below.
    Vec2T<float> offset(99, 99);
    ImagePtr image = draw(R"({"type": 1, "default": "H", "size": 40})", &offset);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->valid, 1);
    EXPECT_EQ(image->colorFormat, 6);
    EXPECT_EQ(image->stride, image->width * 4);
    EXPECT_EQ(image->fontSize, 40);
    // The offset is the image's top-left in layout space, whose first baseline is y = 0 at x = 0.
    EXPECT_EQ(offset.x, 0.0f);
    // Layout y grows downwards, so an image that starts above the baseline has a negative y.
    EXPECT_LT(offset.y, -20.0f);
    const std::array<int, 4> m = glyphMetrics('H', 40);
    const std::array<int, 4> ink = inkBox(*image);
    // Turning the offset's sign gives the place of the layout origin inside the image. With an
    // offset of (0, -30) the baseline is at row 30, and a glyph whose bearing y is 29 starts at
    // row 30 - 29 = 1.
    const int originX = static_cast<int>(-offset.x);
    const int originY = static_cast<int>(-offset.y);
    EXPECT_NEAR(ink[0], originX + m[0], 1);
    EXPECT_NEAR(ink[1], originY - m[1], 1);
    // The ink box includes its last column and row, hence the + 1 to get a size.
    EXPECT_NEAR(ink[2] - ink[0] + 1, m[2], 1);
    EXPECT_NEAR(ink[3] - ink[1] + 1, m[3], 1);
    // White fill: opaque white inside the left stem, nothing outside the ink.
    const uint8_t* stem = pixel(*image, ink[0] + 1, (ink[1] + ink[3]) / 2);
    EXPECT_EQ(std::vector<int>(stem, stem + 4), std::vector<int>({255, 255, 255, 255}));
    EXPECT_EQ(pixel(*image, 0, 0)[3], 0);
}

TEST_F(TextImageTest, StrokeGrowsTheInkAndPaintsItsColour)
{
    ImagePtr plain = draw(R"({"type": 1, "default": "H", "size": 40})");
    // Colours are written alpha first, then red, green and blue, so this stroke is opaque blue.
    ImagePtr stroked = draw(R"({"type": 1, "default": "H", "size": 40, "width": 4, "stroke": "#FF0000FF"})");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(stroked);
    const std::array<int, 4> a = inkBox(*plain);
    const std::array<int, 4> b = inkBox(*stroked);
    // Both differences leave out the same + 1, so it cancels. A width of 4 adds 2 pixels at the
    // left and 2 at the right.
    EXPECT_NEAR((b[2] - b[0]) - (a[2] - a[0]), 4, 1) << "half the width on each side";
    // The outer edge of the stem is stroke colour (blue in B, G, R, A order).
    const int row = (b[1] + b[3]) / 2;
    int x = b[0];
    // Steps over the partly covered columns at the outer edge, whose colour is scaled by their
    // alpha. The check after the loop keeps the pixel read inside the image.
    while (x < stroked->width && pixel(*stroked, x, row)[3] < 255) {
        ++x;
    }
    ASSERT_LT(x, stroked->width);
    const uint8_t* edge = pixel(*stroked, x, row);
    EXPECT_EQ(std::vector<int>(edge, edge + 4), std::vector<int>({255, 0, 0, 255}));
}

TEST_F(TextImageTest, PremultipliedOrStraightColour)
{
    const std::string json = R"({"type": 1, "default": "H", "size": 40, "fill": "#80FF0000"})";
    ImagePtr premultiplied = draw(json, nullptr, true);
    ImagePtr straight = draw(json, nullptr, false);
    ASSERT_TRUE(premultiplied);
    ASSERT_TRUE(straight);
    // Half-transparent red: the stem holds (0, 0, 128, 128) premultiplied and (0, 0, 255, 128) straight.
    int x = -1;
    int y = premultiplied->height / 2;
    for (int i = 0; i < premultiplied->width && x < 0; ++i) {
        // The first column that reaches the fill's alpha ends the search, and the one after it is
        // taken, so that the samples come from inside the stem. The limit is 127 rather than 128
        // to allow for rounding.
        x = pixel(*premultiplied, i, y)[3] >= 127 ? i + 1 : -1;
    }
    ASSERT_GE(x, 0);
    const uint8_t* p = pixel(*premultiplied, x, y);
    // Both images come from the same JSON and differ only in how colour is stored, so one position
    // fits both.
    const uint8_t* s = pixel(*straight, x, y);
    EXPECT_NEAR(p[2], 128, 1);
    EXPECT_NEAR(p[3], 128, 1);
    EXPECT_EQ(p[0], 0);
    EXPECT_NEAR(s[2], 255, 1);
    EXPECT_EQ(s[3], p[3]);
}

TEST(TextImageUnpremultiply, DividesByAlphaAndLeavesEmptyPixels)
{
    // Five pixels in one row. 64 * 255 / 128 is 127.5 and is cut to 127; 10 * 255 / 100 is 25.5
    // and becomes 25; 200 * 255 / 100 is 510 and is held at 255. The pixel (9, 9, 9, 0) must come
    // back untouched, as an alpha of 0 cannot be divided by.
    uint8_t pixels[] = {64, 0, 0, 128, /**/ 0, 0, 0, 0, /**/ 9, 9, 9, 0, /**/ 255, 200, 100, 255, /**/ 200, 10, 0, 100};
    UnpremultiplyTextImage(pixels, 5, 1);
    const std::vector<int> want = {127, 0, 0, 128, 0, 0, 0, 0, 9, 9, 9, 0, 255, 200, 100, 255, 255, 25, 0, 100};
    EXPECT_EQ(std::vector<int>(pixels, pixels + 20), want);
}

TEST_F(TextImageTest, BlankImageHasTheBackgroundColour)
{
    struct Case {
        unsigned boxW, boxH;
        int canvasW, canvasH;
        int wantW, wantH;
    };
    // The size comes from the text box or from the canvas, whichever is set, and is 50 by 50 when
    // both are zero. No case sets both.
    for (const Case& c : {Case{0, 0, 0, 0, 50, 50}, Case{30, 20, 0, 0, 30, 20}, Case{0, 0, 7, 9, 7, 9}}) {
        TextBuilder b("x");
        b.setTextBox(0, 0, c.boxW, c.boxH);
        b.setCanvasSize(c.canvasW, c.canvasH);
        b.setBackgroundColor(0x80102030u);
        ImagePtr image(b.drawBlank());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.wantW);
        EXPECT_EQ(image->height, c.wantH);
        EXPECT_EQ(image->valid, 1);
        EXPECT_EQ(image->fontSize, 0);
        // The last pixel shows that the fill reaches the far corner. The colour bytes are those of
        // 0x80102030 as given: they are not scaled by the alpha, which would turn 0x10 into 8.
        const uint8_t* last = pixel(*image, c.wantW - 1, c.wantH - 1);
        EXPECT_EQ(std::vector<int>(last, last + 4), std::vector<int>({0x30, 0x20, 0x10, 0x80}));
    }
    TextBuilder huge("x");
    // Each side fits an unsigned 32-bit value but not a signed one, so the size has to be refused
    // before it reaches the int fields of an image.
    huge.setTextBox(0, 0, 4000000000u, 4000000000u);
    std::string log = nqtest::captureLog([&] { EXPECT_EQ(huge.drawBlank(), nullptr); });
    EXPECT_NE(log.find("text image: size"), std::string::npos) << log;
}

TEST_F(TextImageTest, BadInputGivesNoImage)
{
    struct Case {
        const char* json;
        const char* log;
    };
    // Each entry pairs an input with a piece of the log line it must cause: an array in place of
    // an object, JSON that breaks off, an empty text without a size, and a size of zero.
    const Case cases[] = {
        {"[1, 2]", "not an object"},
        {"{\"type\": 1, ", "not JSON"},
        {R"({"type": 1, "default": ""})", "font_size"},
        {R"({"type": 1, "default": "H", "size": 0})", "font_size:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ImagePtr image;
        // The drawing runs inside the capture, and the image is assigned by reference so that it
        // can be checked afterwards.
        const std::string log = nqtest::captureLog([&] { image = draw(c.json); });
        EXPECT_FALSE(image);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

TEST_F(TextImageTest, HugeSizesAreRefusedWithALogLine)
{
    struct Case {
        const char* json;
        const char* log;
    };
    // Two separate limits are met here. 200000 is refused for the font size alone, while 3000
    // passes that check and fails on the image size, since the line feeds multiply the height. In
    // the raw string \n is still two characters, which the JSON parser turns into a line feed.
    const Case cases[] = {
        {R"({"type": 1, "default": "W", "size": 200000})", "size 200000 is above"},
        // A size below the cap whose line is still too tall for an image.
        {R"({"type": 1, "default": "W\n\n\n\n\n\n\n\nW", "size": 3000})", "text image: size"},
    };
    for (const Case& c : cases) {
        ImagePtr image;
        const std::string log = nqtest::captureLog([&] { image = draw(c.json); });
        EXPECT_FALSE(image) << c.json;
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

TEST_F(TextImageTest, BoxTextDropsOverflowOrShrinksToFit)
{
    TextBuilder b("HHHH HHHH HHHH HHHH HHHH");
    b.setFontSize(40);
    b.setTextType(TextBuilder::kBoxText);
    b.setTextBox(0, 0, 200, 60);
    ImagePtr dropped(b.drawToData(nullptr, true, fonts.get()));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->fontSize, 40);
    // The box is 60 pixels high and the five words need several lines at size 40. The extra 20
    // pixels leave room for a line that starts inside the box and ends below it.
    EXPECT_LE(dropped->height, 60 + 20) << "lines below the box are not drawn";

    // The same builder is drawn again, so the adaptive flag is the only difference. The image
    // reports the size that was really used, which must now be below 40.
    b.setAdaptive(true);
    ImagePtr shrunk(b.drawToData(nullptr, true, fonts.get()));
    ASSERT_TRUE(shrunk);
    EXPECT_LT(shrunk->fontSize, 40);
    EXPECT_GT(shrunk->fontSize, 5);
    EXPECT_LE(shrunk->height, 60 + 10);

    TextBuilder zero("HH");
    zero.setTextType(TextBuilder::kBoxText);
    // A box without height still gives an image, not null: byte 1 is green, the background's only
    // full colour channel.
    zero.setTextBox(0, 0, 100, 0);
    zero.setBackgroundColor(0xFF00FF00u);
    ImagePtr blank(zero.drawToData(nullptr, true, fonts.get()));
    ASSERT_TRUE(blank);
    EXPECT_EQ(pixel(*blank, 0, 0)[1], 0xFF) << "a zero box gives the background";
}

TEST_F(TextImageTest, LinesWrapAndAlign)
{
    TextBuilder b("HH\nH");
    b.setFontSize(30);
    Vec2T<float> startAt;
    Vec2T<float> endAt;
    ImagePtr start(b.drawToData(&startAt, true, fonts.get()));
    b.setAlignment(TextBuilder::kAlignEnd);
    ImagePtr end(b.drawToData(&endAt, true, fonts.get()));
    ASSERT_TRUE(start);
    ASSERT_TRUE(end);
    EXPECT_EQ(start->width, end->width);
    // Point lines end at x = 0 with end alignment, so the canvas moves left by its width.
    EXPECT_EQ(startAt.x, 0.0f);
    EXPECT_NEAR(endAt.x, static_cast<float>(end->width), 1.0f);
    EXPECT_GT(start->height, 50) << "two lines";
    // The short second line sits at the left with start alignment and at the right with end alignment.
    const int row = start->height * 3 / 4;
    auto leftInk = [row](const Image& image) {
        for (int x = 0; x < image.width; ++x) {
            if (pixel(image, x, row)[3] > 128) {
                return x;
            }
        }
        return -1;
    };
    EXPECT_LT(leftInk(*start), start->width / 4);
    // The wider line "HH" sets the width, so a single H pushed to the right begins near the
    // middle, well past a third.
    EXPECT_GT(leftInk(*end), end->width / 3);
}

TEST_F(TextImageTest, SavesPngForAnyCaseOfThePngSuffixAndJpegOtherwise)
{
    const std::string folder = nqtext::workFolder("image");
    TextBuilder b("Hi");
    b.setFontSize(30);
    struct Case {
        std::string name;
        FREE_IMAGE_FORMAT format;
    };
    // Only the suffix chooses the format, and one that is not known, such as ".image", gives JPEG.
    for (const Case& c :
        {Case{"a.png", FIF_PNG}, Case{"b.PnG", FIF_PNG}, Case{"c.jpg", FIF_JPEG}, Case{"d.image", FIF_JPEG}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        Vec2T<float> offset;
        ASSERT_TRUE(b.drawToFile(path, &offset, false, fonts.get()));
        // FreeImage reads the type from the file's first bytes, so this checks what was written
        // and not the name.
        EXPECT_EQ(FreeImage_GetFileType(path.c_str(), 0), c.format);
        FIBITMAP* bitmap = FreeImage_Load(c.format, path.c_str(), 0);
        ASSERT_NE(bitmap, nullptr);
        // Only the size is compared with the image in memory, which holds for JPEG as well,
        // although its pixels are not kept exactly.
        ImagePtr same(b.drawToData(nullptr, false, fonts.get()));
        EXPECT_EQ(static_cast<int>(FreeImage_GetWidth(bitmap)), same->width);
        EXPECT_EQ(static_cast<int>(FreeImage_GetHeight(bitmap)), same->height);
        FreeImage_Unload(bitmap);
    }
    TextBuilder empty("");
    EXPECT_FALSE(empty.drawToFile(folder + "/e.png", nullptr, false, fonts.get()));
}

TEST_F(TextImageTest, TwoThreadsDrawAtOnce)
{
    const std::string json = R"({"type": 1, "default": "Two threads", "size": 36, "width": 2})";
    ImagePtr reference = draw(json);
    ASSERT_TRUE(reference);
    const size_t bytes = static_cast<size_t>(reference->stride) * reference->height;
    // Each thread writes a slot of its own and the vector never grows while they run, so no lock
    // is needed. Reading the slots is allowed once both threads are joined. The font library is
    // what the two drawings share.
    std::vector<ImagePtr> results(2);
    for (int round = 0; round < 5; ++round) {
        std::thread first([&] { results[0] = draw(json); });
        std::thread second([&] { results[1] = draw(json); });
        first.join();
        second.join();
        for (const ImagePtr& r : results) {
            ASSERT_TRUE(r);
            ASSERT_EQ(r->width, reference->width);
            ASSERT_EQ(r->height, reference->height);
            // The sizes are asserted first because the byte count comes from the reference image.
            EXPECT_EQ(std::memcmp(r->data, reference->data, bytes), 0);
        }
    }
}

TEST_F(TextImageTest, OldBoxTextFillsTheBoxCanvas)
{
    Vec2T<float> offset(9, 9);
    ImagePtr image = draw(R"({"type": 2, "default": "HH HH", "size": 20, "editSize": [100, 50]})", &offset);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 100);
    EXPECT_EQ(image->height, 50);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 0.0f);
    const std::array<int, 4> ink = inkBox(*image);
    EXPECT_GE(ink[0], 0);
    EXPECT_LT(ink[3], 50);
    // One "HH" at size 20 is about 30 pixels wide, so ink past column 40 needs the second word
    // beside it.
    EXPECT_GT(ink[2], 40) << "both words on the first line";
}

TEST_F(TextImageTest, VerticalTextTurnsLatinAndKeepsCjkUpright)
{
    ASSERT_TRUE(fonts->registerFile(nqtext::kWqyMicroHei));
    // Gives the width and height of the ink. A failed drawing is reported with EXPECT and returns
    // zeros, because ASSERT can only be used in a function that returns void.
    auto dims = [&](const std::string& text, int direction) {
        TextBuilder b(text);
        b.setFontSize(40);
        b.setFontFromFile(nqtext::kWqyMicroHei, "", "");
        b.setTextDirection(direction);
        ImagePtr image(b.drawToData(nullptr, true, fonts.get()));
        EXPECT_TRUE(image);
        if (!image) {
            return std::array<int, 2>{0, 0};
        }
        const std::array<int, 4> ink = inkBox(*image);
        return std::array<int, 2>{ink[2] - ink[0] + 1, ink[3] - ink[1] + 1};
    };
    const std::array<int, 2> latin = dims("I", TextBuilder::kHorizontal);
    const std::array<int, 2> latinVertical = dims("I", TextBuilder::kVertical);
    // A quarter turn swaps the two measures exactly.
    EXPECT_EQ(latinVertical[0], latin[1]) << "a Latin letter lies on its side";
    EXPECT_EQ(latinVertical[1], latin[0]);
    // "一" (a horizontal stroke) stays wider than tall in vertical text.
    const std::array<int, 2> cjk = dims("\xE4\xB8\x80", TextBuilder::kHorizontal);
    const std::array<int, 2> cjkVertical = dims("\xE4\xB8\x80", TextBuilder::kVertical);
    EXPECT_GT(cjk[0], cjk[1] * 3);
    EXPECT_EQ(cjkVertical[0], cjk[0]);
    EXPECT_EQ(cjkVertical[1], cjk[1]);
    // Two upright signs run downwards.
    const std::array<int, 2> two = dims("\xE4\xB8\x80\xE4\xB8\x80", TextBuilder::kVertical);
    // One such stroke is more than three times as wide as it is high, so a height above 30 can
    // only come from two of them set below each other.
    EXPECT_GT(two[1], 30);
    EXPECT_EQ(two[0], cjk[0]);
}
