/*
 * Decodes, refuses and saves pictures through the ImageLoader singleton, with inputs that
 * ImageMagick's convert makes or that are put together byte by byte. The fixture writes a tiny PAM
 * picture once for the suite, and tests turn it into files of several codecs under per-process
 * names. Decoded buffers are BGRA with the bottom row first and premultiplied alpha, and belong to
 * the caller, who releases them with free(). Several tests send the same input through twice, from
 * a file and from memory, as the two ways log different messages.
 */
#include "core/ImageLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "GLTestUtil.h"

using NQVideoEngine::Core::ColorFormat;
using NQVideoEngine::Core::ColorFormatBGRA;
using NQVideoEngine::Core::ImageLoader;

namespace {

// Plain ints leave room for the products in expectedAt and for comparisons with a tolerance.
struct Rgba {
    int r, g, b, a;
};

// The 4 x 2 source picture, top row first.
const Rgba kPicture[8] = {
    {255, 0, 0, 255},
    {0, 255, 0, 255},
    {0, 0, 255, 255},
    {255, 255, 255, 255},
    {0, 0, 0, 255},
    {255, 0, 0, 128},
    {10, 20, 30, 0},
    {128, 128, 128, 255},
};

std::string pamPath()
{
    return gltest::workPath("loader_src.pam");
}

// PAM keeps the four channels uncompressed and unpremultiplied, so convert starts from the exact
// values of kPicture.
void writePam()
{
    std::string header = "P7\nWIDTH 4\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    for (const Rgba& p : kPicture) {
        bytes.insert(bytes.end(),
            {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g), static_cast<unsigned char>(p.b),
                static_cast<unsigned char>(p.a)});
    }
    gltest::writeBytes(pamPath(), bytes);
}

bool convert(const QStringList& arguments)
{
    return gltest::runTool("convert", arguments);
}

// Converts source into target with ImageMagick; an option ending in ':' names the output format.
bool convertTo(const std::string& source, const std::string& target, const QStringList& options)
{
    QStringList args{QString::fromStdString(source)};
    QString output = QString::fromStdString(target);
    // The format prefix goes onto the output name: "BMP3:" and /w/a.bmp give BMP3:/w/a.bmp.
    // Everything else is passed before the output, where convert applies it to the picture it has
    // read.
    for (const QString& option : options) {
        if (option.endsWith(':')) {
            output = option + output;
        } else {
            args << option;
        }
    }
    return convert(args << output);
}

// A JPEG of a 40 x 20 picture whose left 10 columns are blue and the rest red, with an EXIF block that
// says "turn a quarter clockwise to show" (orientation 6).
std::string makeRotatedJpeg()
{
    const std::string plain = gltest::workPath("loader_plain40x20.jpg");
    // The rectangle's corners are inclusive, so 0,0 to 9,19 fills ten columns over the full twenty
    // rows. An empty path tells the caller that convert failed.
    if (!convert({"-size", "40x20", "xc:red", "-fill", "blue", "-draw", "rectangle 0,0 9,19", "-quality", "95",
            QString::fromStdString(plain)})) {
        return std::string();
    }
    std::vector<unsigned char> jpeg = gltest::readBytes(plain);
    // The length counts itself but not the marker: 2 + 6 + 8 + 2 + 12 + 4 = 34, or 0x22. Adding an
    // entry means changing both the length and the entry count.
    const unsigned char app1[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, // marker, length 34, "Exif\0\0"
        'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, // little-endian TIFF header, IFD at 8
        0x01, 0x00, // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, // Orientation (274), SHORT, count 1
        0x06, 0x00, 0x00, 0x00, // value 6
        0x00, 0x00, 0x00, 0x00, // no next IFD
    };
    // Goes in right after the two bytes of the start-of-image marker, ahead of the other segments.
    jpeg.insert(jpeg.begin() + 2, std::begin(app1), std::end(app1));
    const std::string rotated = gltest::workPath("loader_orient6.jpg");
    gltest::writeBytes(rotated, jpeg);
    return rotated;
}

// Expected premultiplied BGRA byte of the decoded picture (rows bottom-up) at pixel x, row y.
Rgba expectedAt(int x, int row, bool withAlpha)
{
    // Rows are counted from the bottom here but stored top first, so row 0 takes entries 4 to 7.
    const Rgba p = kPicture[(1 - row) * 4 + x];
    if (!withAlpha) {
        return {p.r, p.g, p.b, 255};
    }
    // Rounds to nearest: 255 at alpha 128 is (255 * 128 + 127) / 255 = 128, and anything at alpha
    // 0 becomes 0.
    auto pre = [&](int c) { return (c * p.a + 127) / 255; };
    return {pre(p.r), pre(p.g), pre(p.b), p.a};
}

class ImageLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        writePam();
        // Asks for the loader before the first test, so whatever its creation may log stays out of
        // the captured logs.
        ImageLoader::instance();
    }
    ImageLoader* loader() { return ImageLoader::instance(); }
};

void expectPicture(const unsigned char* pixels, bool withAlpha, int tolerance, const std::string& label)
{
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 4; ++x) {
            const unsigned char* px = pixels + (row * 4 + x) * 4;
            const Rgba want = expectedAt(x, row, withAlpha);
            // Memory order is blue, green, red, alpha; the alpha is compared exactly even for
            // lossy codecs.
            EXPECT_NEAR(px[0], want.b, tolerance) << label << " x " << x << " row " << row;
            EXPECT_NEAR(px[1], want.g, tolerance) << label << " x " << x << " row " << row;
            EXPECT_NEAR(px[2], want.r, tolerance) << label << " x " << x << " row " << row;
            EXPECT_EQ(px[3], want.a) << label << " x " << x << " row " << row;
        }
    }
}

} // namespace

TEST_F(ImageLoaderTest, DecodesEveryCodecFromFileAndMemoryIntoPremultipliedBGRA)
{
    struct Case {
        const char* file;
        QStringList options;
        int type;
        // False where convert dropped the alpha channel: the pixel {10, 20, 30, 0} then comes out
        // as {10, 20, 30, 255} rather than as zeros.
        bool alpha;
        // Per colour channel; JPEG alone needs one here, because it's lossy even at quality 100.
        int tolerance;
    };
    // A raw .j2k codestream is reported as ImageTypeOther and still has to decode like the others.
    const Case cases[] = {
        {"loader.bmp", {"-alpha", "off", "BMP3:"}, ImageLoader::ImageTypeBMP, false, 0},
        {"loader.png", {"-alpha", "off"}, ImageLoader::ImageTypePNG, false, 0},
        {"loader_alpha.png", {"PNG32:"}, ImageLoader::ImageTypePNG, true, 0},
        {"loader_palette.png", {"-type", "PaletteAlpha"}, ImageLoader::ImageTypePNG, true, 0},
        {"loader.gif", {"-alpha", "off"}, ImageLoader::ImageTypeGIF, false, 0},
        {"loader.jpg", {"-alpha", "off", "-quality", "100"}, ImageLoader::ImageTypeJPEG, false, 12},
        {"loader.jp2", {"-alpha", "off", "-quality", "100"}, ImageLoader::ImageTypeJP2, false, 0},
        {"loader.j2k", {"-alpha", "off", "-quality", "100"}, ImageLoader::ImageTypeOther, false, 0},
    };
    for (const Case& c : cases) {
        const std::string path = gltest::workPath(c.file);
        ASSERT_TRUE(convertTo(pamPath(), path, c.options)) << c.file;
        EXPECT_EQ(loader()->getImageType(path), c.type) << c.file;

        int w = 0, h = 0;
        ASSERT_TRUE(loader()->getImageInfo(path, w, h)) << c.file;
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);

        // Starts as RGBA so that the change to BGRA is visible.
        ColorFormat format = ColorFormat::ColorFormatRGBA;
        bool loaded = false;
        unsigned char* pixels = loader()->load(path, w, h, format, loaded);
        ASSERT_NE(pixels, nullptr) << c.file;
        EXPECT_TRUE(loaded);
        EXPECT_EQ(format, ColorFormatBGRA);
        ASSERT_EQ(w, 4);
        ASSERT_EQ(h, 2);
        expectPicture(pixels, c.alpha, c.tolerance, std::string(c.file) + " file");
        free(pixels);

        std::vector<unsigned char> bytes = gltest::readBytes(path);
        // Zeroed, or the sizes found through the file would hide a memory path that sets nothing.
        w = h = 0;
        ASSERT_TRUE(loader()->getImageInfo(reinterpret_cast<const char*>(bytes.data()), bytes.size(), w, h));
        // 4 * 10 + 2, both dimensions in one check.
        EXPECT_EQ(w * 10 + h, 42) << c.file;
        loaded = false;
        pixels = loader()->load(bytes.data(), static_cast<unsigned>(bytes.size()), w, h, format, loaded);
        ASSERT_NE(pixels, nullptr) << c.file;
        EXPECT_TRUE(loaded);
        expectPicture(pixels, c.alpha, c.tolerance, std::string(c.file) + " memory");
        free(pixels);
    }
}

TEST_F(ImageLoaderTest, JpegWithExifOrientationSixComesOutUpright)
{
    const std::string path = makeRotatedJpeg();
    ASSERT_FALSE(path.empty());
    int w = 0, h = 0;
    ASSERT_TRUE(loader()->getImageInfo(path, w, h));
    // The stored picture is 40 x 20; getImageInfo already reports the sides exchanged, without a
    // load before it.
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 40);

    const std::vector<unsigned char> bytes = gltest::readBytes(path);
    struct Source {
        const char* label;
        bool memory;
    };
    for (const Source& source : {Source{"file", false}, Source{"memory", true}}) {
        ColorFormat format = ColorFormat::ColorFormatRGBA;
        bool loaded = false;
        w = h = 0;
        // The memory overload takes a pointer it could write through, so each round gets its own
        // copy.
        std::vector<unsigned char> copy = bytes;
        unsigned char* pixels = source.memory
            ? loader()->load(copy.data(), static_cast<unsigned>(copy.size()), w, h, format, loaded)
            : loader()->load(path, w, h, format, loaded);
        ASSERT_NE(pixels, nullptr) << source.label;
        ASSERT_EQ(w, 20) << source.label;
        ASSERT_EQ(h, 40) << source.label;
        // The stored picture's left columns (blue) become the top rows; rows are bottom-up.
        const unsigned char* top = pixels + (38 * 20 + 10) * 4;
        // Ten blue columns turn into the top ten rows, 30 to 39 counted from the bottom. Row 38
        // lies inside them and row 2 well within the red; column 10 is the middle of the 20.
        const unsigned char* bottom = pixels + (2 * 20 + 10) * 4;
        // Byte 0 is blue and byte 2 is red.
        EXPECT_GT(top[0], 200) << source.label;
        EXPECT_LT(top[2], 60) << source.label;
        EXPECT_LT(bottom[0], 60) << source.label;
        EXPECT_GT(bottom[2], 200) << source.label;
        free(pixels);
    }
}

TEST_F(ImageLoaderTest, ContentWinsOverTheNameAndUnreadableOrExcludedFilesFail)
{
    ASSERT_TRUE(convert({QString::fromStdString(pamPath()), "-alpha", "off",
        QString::fromStdString(gltest::workPath("loader_jpeg_data.jpg"))}));
    // JPEG bytes under a .png name: the type has to come from the content.
    const std::string disguised = gltest::workPath("photo.png");
    gltest::writeBytes(disguised, gltest::readBytes(gltest::workPath("loader_jpeg_data.jpg")));
    EXPECT_EQ(loader()->getImageType(disguised), ImageLoader::ImageTypeJPEG);

    const std::string text = "this is not an image at all";
    gltest::writeBytes(gltest::workPath("x.png"), std::vector<unsigned char>(text.begin(), text.end()));
    gltest::writeBytes(gltest::workPath("notes.qqq"), std::vector<unsigned char>(text.begin(), text.end()));
    // Debian's FreeImage also reads TIFF; that decoder must be unreachable.
    ASSERT_TRUE(convert({QString::fromStdString(pamPath()), QString::fromStdString(gltest::workPath("loader.tif"))}));

    struct Case {
        std::string path;
        bool decodes;
        const char* log; // expected log text, or empty for none
    };
    // A known suffix whose content can't be decoded logs a failure, and so does a missing .bmp.
    // The same text as notes.qqq, the TIFF and the empty path fail silently.
    const Case cases[] = {
        {disguised, true, ""},
        {gltest::workPath("x.png"), false, "load failed!"},
        {gltest::workPath("notes.qqq"), false, ""},
        {gltest::workPath("loader.tif"), false, ""},
        {gltest::workPath("missing.bmp"), false, "load failed!"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ColorFormat format = ColorFormat::ColorFormatRGBA;
        bool loaded = false;
        unsigned char* pixels = nullptr;
        const std::string log = nqtest::captureLog([&] { pixels = loader()->load(c.path, w, h, format, loaded); });
        EXPECT_EQ(pixels != nullptr, c.decodes) << c.path;
        EXPECT_EQ(loaded, c.decodes) << c.path;
        if (*c.log) {
            EXPECT_NE(log.find("image(" + c.path + ") load failed!"), std::string::npos) << c.path << ": " << log;
        } else {
            EXPECT_EQ(log, "") << c.path;
        }
        // free() accepts the null that a refused file gives.
        free(pixels);
    }
    EXPECT_EQ(loader()->getImageType(gltest::workPath("loader.tif")), ImageLoader::ImageTypeUnknown);
}

// The image reader trusts the offsets of an EXIF block: a main directory claiming more entries than its block
// holds made it read freed memory, and one placed at offset 0 (over the block's own header) made it read past
// the block, also in a segment the reader finds only by skipping bytes that are no marker or a marker it does not
// know. Such a file is refused, from a file and from memory, before it is read.
TEST_F(ImageLoaderTest, JpegWhoseExifDirectoryRunsPastItsBlockIsRefused)
{
    const std::string rotated = makeRotatedJpeg();
    ASSERT_FALSE(rotated.empty());
    const std::vector<unsigned char> sound = gltest::readBytes(rotated);
    const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0};
    // Looked up rather than assumed, since the positions below hang on it. Right after the start
    // marker the segment puts this signature at byte 6, so tiff becomes 12.
    const auto found = std::search(sound.begin(), sound.end(), std::begin(exif), std::end(exif));
    ASSERT_NE(found, sound.end());
    const size_t tiff = static_cast<size_t>(found - sound.begin()) + 6;
    const bool little = sound[tiff] == 'I';
    const auto at = [&](size_t i) { return static_cast<uint32_t>(sound[tiff + i]); };
    // The directory offset is stored in the block's own byte order; 08 00 00 00 in a little-endian
    // block gives 8.
    const uint32_t first = little ? at(4) | at(5) << 8 | at(6) << 16 | at(7) << 24
                                  : at(4) << 24 | at(5) << 16 | at(6) << 8 | at(7);
    // Writes the offset back in that same order: 4 becomes 04 00 00 00 in a little-endian block
    // and 00 00 00 04 in a big-endian one.
    const auto setFirst = [&](std::vector<unsigned char>& bytes, uint32_t offset) {
        for (int i = 0; i < 4; ++i) {
            bytes[tiff + 4 + i] = static_cast<unsigned char>(offset >> (little ? 8 * i : 8 * (3 - i)));
        }
    };
    const struct {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> spoil;
    } cases[] = {
        {"16,128 entries of 12 bytes in a block of a few hundred",
            [&](std::vector<unsigned char>& bytes) {
                // 0x3f00 is 16,128 entries; at 12 bytes they'd need 193,536 bytes.
                bytes[tiff + first] = little ? 0x00 : 0x3f;
                bytes[tiff + first + 1] = little ? 0x3f : 0x00;
            }},
        {"the main directory at offset 0", [&](std::vector<unsigned char>& bytes) { setFirst(bytes, 0); }},
        {"the main directory inside the block's header", [&](std::vector<unsigned char>& bytes) { setFirst(bytes, 4); }},
        {"the main directory at offset 0 in a segment after bytes that are no marker",
            [&](std::vector<unsigned char>& bytes) {
                // Has to happen before the insertion, which shifts the block and would leave tiff
                // pointing at the wrong bytes.
                setFirst(bytes, 0);
                const unsigned char garbage[] = {0x07, 0x07, 0x0a, 0xd8};
                // tiff - 10 is where the segment starts: 2 bytes of marker, 2 of length and 6 of
                // signature lie before the TIFF header.
                bytes.insert(bytes.begin() + static_cast<long>(tiff - 10), std::begin(garbage), std::end(garbage));
            }},
        {"the main directory at offset 0 in a segment after a marker the reader does not know",
            [&](std::vector<unsigned char>& bytes) {
                setFirst(bytes, 0);
                const unsigned char unknown[] = {0xff, 0x4a, 0x46, 0x49};
                bytes.insert(bytes.begin() + static_cast<long>(tiff - 10), std::begin(unknown), std::end(unknown));
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the intact file, as spoil edits its argument in place.
        std::vector<unsigned char> bytes = sound;
        c.spoil(bytes);
        const std::string path = gltest::workPath("loader_exif_overrun.jpg");
        gltest::writeBytes(path, bytes);

        int w = 0, h = 0;
        ColorFormat format = ColorFormat::ColorFormatRGBA;
        bool loaded = false;
        std::vector<unsigned char> copy = bytes;
        const std::string log = nqtest::captureLog([&] {
            EXPECT_FALSE(loader()->getImageInfo(path, w, h));
            EXPECT_FALSE(loader()->getImageInfo(reinterpret_cast<const char*>(copy.data()), copy.size(), w, h));
            EXPECT_EQ(loader()->load(path, w, h, format, loaded), nullptr);
            EXPECT_EQ(loader()->load(copy.data(), static_cast<unsigned>(copy.size()), w, h, format, loaded), nullptr);
        });
        EXPECT_FALSE(loaded);
        // The file calls name the path and the memory calls say "image data", so both ways are
        // shown to refuse.
        EXPECT_NE(log.find("image(" + path + "): its EXIF block points outside itself; not read"), std::string::npos)
            << log;
        EXPECT_NE(log.find("image data: its EXIF block points outside itself; not read"), std::string::npos) << log;
    }
}

// A file of size bytes holding a BMP header (54 bytes, pixels from byte 54) of the claimed size and compression.
static std::vector<unsigned char> BmpHeader(
    size_t size, uint32_t width, uint32_t height, unsigned char bits, unsigned char compression = 0)
{
    // Fields not written below stay zero. The highest index written is 30, so size has to be at
    // least 31.
    std::vector<unsigned char> bmp(size, 0);
    // BMP numbers are little-endian: 54 is stored as 36 00 00 00.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    put32(10, 54);
    // The info header's own size, 40; with the 14 bytes of file header it makes the 54 of the
    // pixel offset.
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // One colour plane. This line and the next two set the low byte alone, which is enough for
    // values below 256.
    bmp[26] = 1;
    bmp[28] = bits;
    bmp[30] = compression;
    return bmp;
}

// Writes bmp to path and expects its file and its bytes both to give no picture; returns what they logged.
static std::string failedLoadsLog(const std::string& path, std::vector<unsigned char> bmp, const std::string& label)
{
    gltest::writeBytes(path, bmp);
    int w = 0, h = 0;
    ColorFormat format = ColorFormat::ColorFormatRGBA;
    bool loaded = false;
    // The text covers both calls, so callers look for the file's message and the memory's message
    // in one string.
    const std::string log = nqtest::captureLog([&] {
        EXPECT_EQ(ImageLoader::instance()->load(path, w, h, format, loaded), nullptr) << label;
        EXPECT_EQ(ImageLoader::instance()->load(bmp.data(), static_cast<unsigned>(bmp.size()), w, h, format, loaded),
            nullptr)
            << label;
    });
    EXPECT_FALSE(loaded) << label;
    return log;
}

TEST_F(ImageLoaderTest, AbsurdHeaderSizesFailWithoutAllocating)
{
    // A 24-bit BMP header that claims 100000 x 100000 pixels and carries none.
    const std::string path = gltest::workPath("loader_huge.bmp");
    // At three bytes a pixel the claim comes to 30,000,000,000 bytes, more than 32 bits can count.
    const std::string log = failedLoadsLog(path, BmpHeader(54, 100000, 100000, 24), "24 bits");
    EXPECT_NE(log.find("image(" + path + ") load failed!"), std::string::npos) << log;
    // Logged for the bytes; the file's message has the path and a bracket before "load failed!"
    // and can't match this.
    EXPECT_NE(log.find("image load failed!"), std::string::npos) << log;
}

// A BMP within the size limit whose file holds almost none of the rows its header claims (12,189,728 x 18 pixels,
// 877 MB at 32 bits, in 55 bytes) is refused before the picture is allocated. The reader takes 16, 24 and 32-bit
// rows as uncompressed whatever compression the header names (RLE8, RLE4, bit fields), so those are too.
TEST_F(ImageLoaderTest, BmpWhoseRowsAreCutShortFailsWithoutAllocating)
{
    struct Case {
        unsigned char bits;
        unsigned char compression;
    };
    // Even the 8-bit case claims 12,189,728 * 18 = 219,415,104 bytes of rows, against the single
    // byte that follows the header.
    const Case cases[] = {{32, 0}, {32, 1}, {32, 3}, {24, 2}, {16, 1}, {16, 3}, {8, 0}};
    for (const Case& c : cases) {
        const std::string path = gltest::workPath("loader_cut_short.bmp");
        // std::to_string takes the unsigned char as an int, so 32 is printed as a number.
        const std::string label = std::to_string(c.bits) + " bits, compression " + std::to_string(c.compression);
        const std::string log = failedLoadsLog(path, BmpHeader(55, 12189728, 18, c.bits, c.compression), label);
        EXPECT_NE(log.find("image(" + path + "): its pixel rows are cut short; not read"), std::string::npos)
            << label << log;
        EXPECT_NE(log.find("image data: its pixel rows are cut short; not read"), std::string::npos) << label << log;
    }
}

// Pictures that are not 32-bit are converted a band of rows at a time: palette PNG, palette BMP and 24-bit BMP of
// one 1500 x 1800 picture (three bands) decode to the same bytes as its 32-bit PNG.
TEST_F(ImageLoaderTest, ConvertedPicturesOfManyBandsMatchTheir32BitCopy)
{
    const std::string source = gltest::workPath("loader_bands_src.png");
    // The fixed seed repeats the same plasma, and 200 colours fit a palette of 256, so the palette
    // versions below lose nothing.
    ASSERT_TRUE(convert({"-size", "1500x1800", "-seed", "7", "plasma:fractal", "-depth", "8", "-colors", "200",
        QString::fromStdString(source)}));
    const auto decode = [&](const std::string& path, int& w, int& h) {
        ColorFormat format = ColorFormat::ColorFormatRGBA;
        bool loaded = false;
        return loader()->load(path, w, h, format, loaded);
    };
    const std::string reference = gltest::workPath("loader_bands_32.png");
    ASSERT_TRUE(convert({QString::fromStdString(source), "PNG32:" + QString::fromStdString(reference)}));
    int rw = 0, rh = 0;
    unsigned char* expected = decode(reference, rw, rh);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(rw, 1500);
    ASSERT_EQ(rh, 1800);
    const size_t bytes = size_t(rw) * size_t(rh) * 4;

    struct Case {
        const char* file;
        QStringList options;
    };
    const Case cases[] = {
        {"loader_bands_palette.png", {"-type", "Palette", "PNG8:"}},
        {"loader_bands_palette.bmp", {"-type", "Palette", "-compress", "None", "BMP3:"}},
        {"loader_bands_24.bmp", {"-type", "TrueColor", "BMP3:"}},
    };
    for (const Case& c : cases) {
        const std::string path = gltest::workPath(c.file);
        ASSERT_TRUE(convertTo(source, path, c.options)) << c.file;
        int w = 0, h = 0;
        unsigned char* pixels = decode(path, w, h);
        ASSERT_NE(pixels, nullptr) << c.file;
        EXPECT_EQ(w, rw) << c.file;
        EXPECT_EQ(h, rh) << c.file;
        // The loop below runs over the reference's length, which a smaller picture's buffer
        // wouldn't have.
        if (w == rw && h == rh) {
            size_t first = 0;
            while (first < bytes && pixels[first] == expected[first]) {
                ++first;
            }
            // A row is 1500 * 4 = 6000 bytes, so a first difference at byte 12,005 is reported in
            // row 2.
            EXPECT_EQ(first, bytes) << c.file << ": first differing byte in row " << first / (size_t(rw) * 4);
        }
        free(pixels);
    }
    free(expected);
}

TEST_F(ImageLoaderTest, SavesPngAndJpegBySuffix)
{
    // 3 x 2 blocks of 16 x 16 BGRA pixels, top row first, opaque; each row has 4 padding bytes.
    const int block = 16, width = 3 * block, height = 2 * block, pitch = width * 4 + 4;
    // The padding keeps 0xEE, so a saver that ignored the pitch of 48 * 4 + 4 = 196 would shift
    // the rows and show wrong colours.
    std::vector<unsigned char> bgra(pitch * height, 0xEE);
    const unsigned char colours[6][4] = {
        {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {40, 80, 120, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel (20, 20) lies in block (20 / 16) * 3 + 20 / 16 = 4, the white one.
            memcpy(&bgra[y * pitch + x * 4], colours[(y / block) * 3 + x / block], 4);
        }
    }

    struct Case {
        const char* name;
        bool swap;
        bool png;
    };
    // The suffix is matched whatever its case; a name without a dot is saved as JPEG.
    const Case cases[] = {
        {"saved.Png", false, true},
        {"saved_swapped.PNG", true, true},
        {"saved.jpg", false, false},
        {"saved.jpeg", false, false},
        {"saved_without_dot", false, false},
    };
    for (const Case& c : cases) {
        const std::string path = gltest::workPath(c.name);
        const std::vector<unsigned char> before = bgra;
        ASSERT_TRUE(loader()->saveToImage(bgra.data(), width, height, pitch, path, c.swap)) << c.name;
        EXPECT_EQ(bgra, before) << "the caller's pixels stay unchanged";
        const std::vector<unsigned char> file = gltest::readBytes(path);
        ASSERT_GE(file.size(), 4u);
        if (c.png) {
            // A PNG signature has P and N as its second and third byte; a JPEG starts with FF D8.
            EXPECT_EQ(file[1], 'P') << c.name;
            EXPECT_EQ(file[2], 'N') << c.name;
        } else {
            EXPECT_EQ(file[0], 0xFF) << c.name;
            EXPECT_EQ(file[1], 0xD8) << c.name;
        }

        int w = 0, h = 0;
        ColorFormat format = ColorFormat::ColorFormatRGBA;
        bool loaded = false;
        unsigned char* pixels = loader()->load(path, w, h, format, loaded);
        ASSERT_NE(pixels, nullptr) << c.name;
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        const int tolerance = c.png ? 0 : 6;
        // Block 4, say, has its centre at x = 24 and y = 31 - 24 = 7. Centres stay clear of the
        // block edges, where JPEG may blend neighbouring colours.
        for (int i = 0; i < 6; ++i) {
            // Block centres; decoded rows are bottom-up.
            const int x = (i % 3) * block + block / 2, y = height - 1 - ((i / 3) * block + block / 2);
            const unsigned char* got = pixels + (y * width + x) * 4;
            const unsigned char* want = colours[i];
            // swap exchanges red and blue while saving: block 0 is pure red in the buffer and
            // comes back as pure blue.
            EXPECT_NEAR(got[0], want[c.swap ? 2 : 0], tolerance) << c.name << " pixel " << i;
            EXPECT_NEAR(got[1], want[1], tolerance) << c.name << " pixel " << i;
            EXPECT_NEAR(got[2], want[c.swap ? 0 : 2], tolerance) << c.name << " pixel " << i;
            EXPECT_EQ(got[3], 255) << c.name << " pixel " << i;
        }
        free(pixels);
    }

    // Null pixels, a pitch of 191 where a row of 48 pixels needs 192, and a width of zero are
    // refused with false.
    EXPECT_FALSE(loader()->saveToImage(nullptr, width, height, pitch, gltest::workPath("bad.png"), false));
    EXPECT_FALSE(loader()->saveToImage(bgra.data(), width, height, width * 4 - 1, gltest::workPath("bad.png"), false));
    EXPECT_FALSE(loader()->saveToImage(bgra.data(), 0, height, pitch, gltest::workPath("bad.png"), false));
}
