#include <FreeImage.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "PassTestSupport.h"
#include "gl/passes/SuperResolutionPass.h"

using namespace passtest;

namespace {

// A picture halved by a 2 x 2 box (its top 2h rows and left 2w columns; rows are bottom-up, so an odd bottom row
// is skipped) and enlarged twice by the pass, by Catmull-Rom and by Lanczos-3, each to 8-bit levels as the pass
// draws: the luminance of each and of the original, 2w x 2h.
struct Enlargements {
    int width = 0;
    int height = 0;
    std::vector<float> original, learned, plain, windowed;
};

class SuperResolutionTest : public PassTest {
protected:
    Enlargements enlargeHalved(const std::vector<Rgba>& pixels, int fullWidth, int fullHeight);
};

float catmullRom(float x)
{
    x = std::fabs(x);
    if (x < 1) {
        return 1.5f * x * x * x - 2.5f * x * x + 1;
    }
    if (x < 2) {
        return -0.5f * x * x * x + 2.5f * x * x - 4 * x + 2;
    }
    return 0;
}

// A 2x enlargement of a w x h picture (rows bottom-up, clamped at the borders, weights normalised) by the
// separable kernel(t) over |t| < reach, red channel.
template <class Kernel>
float enlarged(const std::vector<Rgba>& p, int w, int h, int ox, int oy, Kernel kernel, int reach)
{
    const float tx = (ox + 0.5f) / 2 - 0.5f;
    const float ty = (oy + 0.5f) / 2 - 0.5f;
    const int x0 = static_cast<int>(std::floor(tx));
    const int y0 = static_cast<int>(std::floor(ty));
    float kx[6];
    float ky[6];
    for (int i = 1 - reach; i <= reach; ++i) {
        kx[i + reach - 1] = kernel(tx - (x0 + i));
        ky[i + reach - 1] = kernel(ty - (y0 + i));
    }
    float sum = 0;
    float total = 0;
    for (int j = 1 - reach; j <= reach; ++j) {
        for (int i = 1 - reach; i <= reach; ++i) {
            const int x = std::min(std::max(x0 + i, 0), w - 1);
            const int y = std::min(std::max(y0 + j, 0), h - 1);
            const float k = kx[i + reach - 1] * ky[j + reach - 1];
            sum += k * p[y * w + x].r;
            total += k;
        }
    }
    return sum / total;
}

// Catmull-Rom 2x enlargement.
float bicubic(const std::vector<Rgba>& p, int w, int h, int ox, int oy)
{
    return enlarged(p, w, h, ox, oy, catmullRom, 2);
}

// Lanczos-3 2x enlargement.
float lanczos(const std::vector<Rgba>& p, int w, int h, int ox, int oy)
{
    auto kernel = [](float t) {
        if (std::fabs(t) < 1e-6f) {
            return 1.0f;
        }
        const float pi = 3.14159265358979f;
        return std::fabs(t) < 3 ? 3 * std::sin(pi * t) * std::sin(pi * t / 3) / (pi * pi * t * t) : 0.0f;
    };
    return enlarged(p, w, h, ox, oy, kernel, 3);
}

float luma(const Rgba& p)
{
    return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b;
}

// A picture flattened over white, 8-bit levels as 0..1, rows bottom-up.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};

bool decodePicture(const std::string& name, const std::vector<char>& bytes, Picture& out)
{
    FIMEMORY* memory = FreeImage_OpenMemory(
        reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<DWORD>(bytes.size()));
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory, 0);
    FIBITMAP* loaded = format == FIF_UNKNOWN ? nullptr : FreeImage_LoadFromMemory(format, memory, 0);
    FreeImage_CloseMemory(memory);
    if (loaded == nullptr) {
        return false;
    }
    FIBITMAP* bitmap = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    out.name = name;
    out.width = static_cast<int>(FreeImage_GetWidth(bitmap));
    out.height = static_cast<int>(FreeImage_GetHeight(bitmap));
    out.pixels.clear();
    for (int row = 0; row < out.height; ++row) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, row); // FreeImage keeps the bottom row first
        for (int x = 0; x < out.width; ++x) {
            const BYTE* p = line + x * 4;
            const float a = p[FI_RGBA_ALPHA] / 255.0f;
            auto over = [&](BYTE c) { return std::round(c * a + 255.0f * (1 - a)) / 255.0f; };
            out.pixels.push_back(Rgba{over(p[FI_RGBA_RED]), over(p[FI_RGBA_GREEN]), over(p[FI_RGBA_BLUE]), 1});
        }
    }
    FreeImage_Unload(bitmap);
    return true;
}

std::string lottieCorpus()
{
    const char* env = std::getenv("NQ_LOTTIE_CORPUS");
    return env != nullptr ? env : std::string(NQ_SOURCE_DIR) + "/../shared/data/lottie";
}

std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The picture's centre, at most w x h pixels (rows bottom-up, so the top rows of an odd margin are the ones kept).
Picture centre(const Picture& full, int w, int h)
{
    Picture out;
    out.name = full.name;
    out.width = std::min(full.width, w);
    out.height = std::min(full.height, h);
    const int x0 = (full.width - out.width) / 2;
    const int top = (full.height - out.height) / 2;
    const int y0 = full.height - top - out.height;
    for (int y = y0; y < y0 + out.height; ++y) {
        out.pixels.insert(out.pixels.end(), full.pixels.begin() + y * full.width + x0,
            full.pixels.begin() + y * full.width + x0 + out.width);
    }
    return out;
}

// Public pictures the network's fitting never reads (tools/super_resolution_held_out.txt): a photograph of the
// corpus, photographs and drawings of a Debian package, each cut to its centre 1024 x 768 as the generator cuts
// them. Fails for each one missing.
std::vector<Picture> heldOutPictures()
{
    std::vector<std::string> paths = {lottieCorpus() + "/images/img_0.png"};
    std::ifstream list(std::string(NQ_SOURCE_DIR) + "/tools/super_resolution_held_out.txt");
    EXPECT_TRUE(list.good());
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#') {
            paths.push_back(line);
        }
    }
    std::vector<Picture> pictures;
    for (const std::string& path : paths) {
        Picture picture;
        if (!decodePicture(path.substr(path.rfind('/') + 1), fileBytes(path), picture)) {
            ADD_FAILURE() << "no picture at " << path << " (scripts/deps.txt installs its package)";
            continue;
        }
        pictures.push_back(centre(picture, 1024, 768));
    }
    return pictures;
}

double psnr(const std::vector<float>& a, const std::vector<float>& b)
{
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = std::min(std::max(static_cast<double>(a[i]), 0.0), 1.0) - b[i];
        squares += d * d;
    }
    return 10 * std::log10(static_cast<double>(a.size()) / squares);
}

// The pictures side by side as an 8-bit grey PNG, rows bottom-up.
void writeGreyPNG(const std::string& path, int w, int h, const std::vector<std::vector<float>>& pictures)
{
    const int count = static_cast<int>(pictures.size());
    FIBITMAP* bitmap = FreeImage_Allocate(count * w, h, 24);
    for (int y = 0; y < h; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, y);
        for (int i = 0; i < count; ++i) {
            for (int x = 0; x < w; ++x) {
                const float v = std::min(std::max(pictures[i][y * w + x], 0.0f), 1.0f);
                BYTE* p = row + (i * w + x) * 3;
                p[FI_RGBA_RED] = p[FI_RGBA_GREEN] = p[FI_RGBA_BLUE] = static_cast<BYTE>(std::lround(v * 255));
            }
        }
    }
    EXPECT_TRUE(FreeImage_Save(FIF_PNG, bitmap, path.c_str())) << path;
    FreeImage_Unload(bitmap);
}

} // namespace

TEST_F(SuperResolutionTest, SourcesCarryTheFixedNetworkValues)
{
    const std::string feature = SuperResolutionPass::ABufferFragString();
    for (const char* value :
        {"0.239", "0.6935", "3.865", "-0.08295", "-0.09481341", "-0.09043419", "-1.1155417", "0.11924907"}) {
        EXPECT_NE(feature.find(value), std::string::npos) << value;
    }
    EXPECT_NE(SuperResolutionPass::CBufferFragString().find("0.3150385"), std::string::npos);
    EXPECT_NE(SuperResolutionPass::DBufferFragString().find("18.0 * cc"), std::string::npos);
}

// The pass is a 2x enlargement: a flat picture stays flat and opaque, a gradient follows the Catmull-Rom
// enlargement (within what the learned sharpening adds) up to the last row and column, every read kept in its
// own tile of channels, and rises steadily with no pattern of 2 x 2 blocks; a flipped input is read upright. Odd
// sizes split the intermediate textures into tiles of odd size.
TEST_F(SuperResolutionTest, EnlargesTwiceIntoTheCurrentDestination)
{
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{8, 8}, Size{7, 5}, Size{5, 9}}) {
        const int w = size.w;
        const int h = size.h;
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        SuperResolutionPass pass(layer.get(), w, h);
        auto output = target(2 * w, 2 * h);
        EXPECT_FALSE(pass.draw(nullptr, time));

        const Rgba flatColour = quantized(Rgba{0.35f, 0.6f, 0.2f, 0.7f});
        auto flat = makeTexture(w, h, std::vector<Rgba>(w * h, flatColour));
        std::vector<Rgba> out = drawInto(output, [&] { EXPECT_TRUE(pass.draw(flat, time)); });
        for (const Rgba& p : out) {
            expectPixel(p, Rgba{flatColour.r, flatColour.g, flatColour.b, 1}, 2.0f / 255, "flat");
        }
        EXPECT_EQ(gltest::textureParameter(flat->id, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(gltest::textureParameter(flat->id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

        // Grey ramps, left to right and bottom to top: grey keeps the luminance path and the colour path equal.
        for (bool vertical : {false, true}) {
            const std::vector<Rgba> ramp = picture(w, h, [&](int x, int y) {
                const float v = 0.1f + 0.08f * (vertical ? y : x);
                return Rgba{v, v, v, 1};
            });
            for (bool flipped : {false, true}) {
                SCOPED_TRACE(std::string(vertical ? "vertical" : "horizontal") + (flipped ? ", flipped" : ""));
                std::vector<Rgba> input = ramp;
                if (flipped) {
                    // Stored top row first: read upside down it must come out as the same picture.
                    input = picture(w, h, [&](int x, int row) { return ramp[(h - 1 - row) * w + x]; });
                }
                auto texture = makeTexture(w, h, input, flipped);
                out = drawInto(output, [&] { EXPECT_TRUE(pass.draw(texture, time)); });
                for (int oy = 0; oy < 2 * h; ++oy) {
                    for (int ox = 0; ox < 2 * w; ++ox) {
                        EXPECT_NEAR(out[oy * 2 * w + ox].r, bicubic(ramp, w, h, ox, oy), 0.04f)
                            << "at " << ox << "," << oy;
                        EXPECT_NEAR(out[oy * 2 * w + ox].a, 1.0f, 0.5f / 255);
                    }
                }
                // Along the ramp, away from the clamped ends, each output pixel is brighter than the one before.
                const int along = vertical ? 2 * h : 2 * w;
                for (int across = 0; across < (vertical ? 2 * w : 2 * h); ++across) {
                    for (int i = 3; i < along - 2; ++i) {
                        const int at = vertical ? i * 2 * w + across : across * 2 * w + i;
                        const int before = vertical ? at - 2 * w : at - 1;
                        EXPECT_GT(out[at].r, out[before].r) << "at " << i << " across " << across;
                    }
                }
                DeleteTexture(*texture);
            }
        }
        pass.unprepare();
        out = drawInto(
            output, [&] { EXPECT_FALSE(pass.drawSelf(flat, time)) << "nothing to draw with after unprepare"; });
        DeleteTexture(*flat);
        DeleteTexture(*output);
    }
}

// Dark strokes at several slants over a light ground, w x h, rows bottom-up.
std::vector<Rgba> strokes(int w, int h)
{
    return picture(w, h, [&](int x, int y) {
        float v = 0.85f;
        for (int k = 0; k < 7; ++k) {
            // The line through (w k / 7, 0) at slant (k - 3) / 4, a pixel and a half wide.
            const float dx = x - (w * k / 7.0f + 3) - (k - 3) / 4.0f * y;
            if (std::fabs(dx) / std::sqrt(1 + (k - 3) * (k - 3) / 16.0f) < 0.75f) {
                v = 0.1f;
            }
        }
        if (y % 23 < 2 && x % 37 > 8) {
            v = 0.3f;
        }
        return Rgba{v, v, v, 1};
    });
}

// The enlargement follows the picture, not where its texels lie: a picture moved by one texel comes out moved by
// two pixels (away from the borders), at sizes whose texel edges do not fall on exact texture coordinates, and a
// flipped input comes out as the upright one.
TEST_F(SuperResolutionTest, MovedAndFlippedPicturesEnlargeAlike)
{
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{100, 150}, Size{171, 83}}) {
        const int w = size.w;
        const int h = size.h;
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const std::vector<Rgba> drawing = strokes(w + 1, h + 1);
        auto cut = [&](int x0, int y0) {
            return picture(w, h, [&](int x, int y) { return drawing[(y + y0) * (w + 1) + x + x0]; });
        };
        SuperResolutionPass pass(layer.get(), w, h);
        auto output = target(2 * w, 2 * h);
        auto enlarge = [&](const std::vector<Rgba>& pixels, bool flipped) {
            std::vector<Rgba> stored = pixels;
            if (flipped) {
                stored = picture(w, h, [&](int x, int row) { return pixels[(h - 1 - row) * w + x]; });
            }
            auto texture = makeTexture(w, h, stored, flipped);
            std::vector<Rgba> out = drawInto(output, [&] { EXPECT_TRUE(pass.draw(texture, time)); });
            DeleteTexture(*texture);
            return out;
        };
        const std::vector<Rgba> base = enlarge(cut(0, 0), false);
        const std::vector<Rgba> right = enlarge(cut(1, 0), false);
        const std::vector<Rgba> up = enlarge(cut(0, 1), false);
        const std::vector<Rgba> flipped = enlarge(cut(0, 0), true);
        int moved = 0;
        int turned = 0;
        for (int oy = 0; oy < 2 * h; ++oy) {
            for (int ox = 0; ox < 2 * w; ++ox) {
                const float v = base[oy * 2 * w + ox].r;
                turned += std::fabs(flipped[oy * 2 * w + ox].r - v) > 1.5f / 255;
                if (ox >= 16 && ox < 2 * w - 16 && oy >= 16 && oy < 2 * h - 16) {
                    moved += std::fabs(right[oy * 2 * w + ox - 2].r - v) > 2.5f / 255;
                    moved += std::fabs(up[(oy - 2) * 2 * w + ox].r - v) > 2.5f / 255;
                }
            }
        }
        EXPECT_EQ(moved, 0) << "pixels that change when the picture moves";
        EXPECT_EQ(turned, 0) << "pixels that change when the input is stored flipped";
        DeleteTexture(*output);
    }
}

// RMS error in 8-bit levels over the outer three rows and columns of a w x h picture.
double borderRms(const std::vector<float>& a, const std::vector<float>& b, int w, int h)
{
    double squares = 0;
    int count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)) < 3) {
                const double d = 255 * (std::min(std::max(static_cast<double>(a[y * w + x]), 0.0), 1.0) - b[y * w + x]);
                squares += d * d;
                ++count;
            }
        }
    }
    return std::sqrt(squares / count);
}

Enlargements SuperResolutionTest::enlargeHalved(const std::vector<Rgba>& pixels, int fullWidth, int fullHeight)
{
    Enlargements e;
    const int w = fullWidth / 2;
    const int h = fullHeight / 2;
    e.width = 2 * w;
    e.height = 2 * h;
    const int skip = fullHeight - 2 * h;
    std::vector<Rgba> small;
    std::vector<Rgba> smallLuma;
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            Rgba sum{0, 0, 0, 1};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const Rgba& p = pixels[(skip + 2 * row + dy) * fullWidth + 2 * x + dx];
                    sum.r += p.r / 4;
                    sum.g += p.g / 4;
                    sum.b += p.b / 4;
                }
            }
            small.push_back(quantized(sum));
            smallLuma.push_back(Rgba{luma(small.back()), 0, 0, 1});
        }
    }
    for (int oy = 0; oy < 2 * h; ++oy) {
        for (int ox = 0; ox < 2 * w; ++ox) {
            e.original.push_back(luma(pixels[(skip + oy) * fullWidth + ox]));
            e.plain.push_back(quantized(bicubic(smallLuma, w, h, ox, oy)));
            e.windowed.push_back(quantized(lanczos(smallLuma, w, h, ox, oy)));
        }
    }
    SuperResolutionPass pass(layer.get(), w, h);
    auto input = makeTexture(w, h, small);
    auto output = target(2 * w, 2 * h);
    for (const Rgba& p : drawInto(output, [&] { EXPECT_TRUE(pass.draw(input, time)); })) {
        e.learned.push_back(luma(p));
    }
    pass.unprepare();
    DeleteTexture(*input);
    DeleteTexture(*output);
    return e;
}

// The largest error in 8-bit levels over the pixels of the original whose 5 x 5 neighbourhood is flat (within one
// level) and lies within four pixels of a stroke's edge (a step of more than 48 levels within a 3 x 3
// neighbourhood), away from the outer three rows and columns.
double flatGroundError(const std::vector<float>& a, const std::vector<float>& original, int w, int h)
{
    auto range = [&](int x, int y, int r) {
        float lo = 1;
        float hi = 0;
        for (int j = std::max(y - r, 0); j <= std::min(y + r, h - 1); ++j) {
            for (int i = std::max(x - r, 0); i <= std::min(x + r, w - 1); ++i) {
                lo = std::min(lo, original[j * w + i]);
                hi = std::max(hi, original[j * w + i]);
            }
        }
        return 255 * (hi - lo);
    };
    std::vector<char> edge(original.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            edge[y * w + x] = range(x, y, 1) > 48;
        }
    }
    double worst = 0;
    for (int y = 3; y < h - 3; ++y) {
        for (int x = 3; x < w - 3; ++x) {
            bool near = false;
            for (int j = y - 4; j <= y + 4 && !near; ++j) {
                for (int i = std::max(x - 4, 0); i <= std::min(x + 4, w - 1) && !near; ++i) {
                    near = j >= 0 && j < h && edge[j * w + i];
                }
            }
            if (near && range(x, y, 2) < 1) {
                const double v = std::min(std::max(static_cast<double>(a[y * w + x]), 0.0), 1.0);
                worst = std::max(worst, 255 * std::fabs(v - original[y * w + x]));
            }
        }
    }
    return worst;
}

// Thin dark strokes over a flat light ground, halved and enlarged: the flat ground next to the strokes keeps
// within Catmull-Rom's error there (no light specks or streaks beside a stroke).
TEST_F(SuperResolutionTest, FlatGroundBesideStrokesStaysWithinCatmullRomError)
{
    const Enlargements e = enlargeHalved(strokes(200, 150), 200, 150);
    const double learned = flatGroundError(e.learned, e.original, e.width, e.height);
    const double plain = flatGroundError(e.plain, e.original, e.width, e.height);
    std::printf("flat ground beside strokes, largest error: learned %.1f, Catmull-Rom %.1f levels\n", learned, plain);
    EXPECT_GT(plain, 5.0) << "the fixture has ground that a plain enlargement rings on";
    EXPECT_LE(learned, plain);
}

// The learned enlargement of a 2 x 2 box-averaged picture against plain enlargements, on public pictures kept out
// of the fit: it beats Catmull-Rom on each of them, and its outer rows and columns are no worse than Catmull-Rom's
// (within 0.5 levels). Prints the table; writes the learned enlargement, Catmull-Rom's and the original of each
// side by side as super_resolution_<name>.png in the working folder.
TEST_F(SuperResolutionTest, HeldOutPicturesAgainstPlainEnlargements)
{
    const std::vector<Picture> pictures = heldOutPictures();
    ASSERT_EQ(pictures.size(), 8u);
    std::printf("%-24s %11s %9s %11s %9s | border RMS: %7s %11s %7s\n", "picture", "size", "learned", "Catmull-Rom",
        "Lanczos", "learned", "Catmull-Rom", "Lanczos");
    for (const Picture& full : pictures) {
        SCOPED_TRACE(full.name);
        const Enlargements e = enlargeHalved(full.pixels, full.width, full.height);
        const double learnedPSNR = psnr(e.learned, e.original);
        const double bicubicPSNR = psnr(e.plain, e.original);
        const double learnedBorder = borderRms(e.learned, e.original, e.width, e.height);
        const double bicubicBorder = borderRms(e.plain, e.original, e.width, e.height);
        std::printf("%-24s %4d x %4d %6.2f dB %8.2f dB %6.2f dB | %19.1f %11.1f %7.1f\n", full.name.c_str(), e.width,
            e.height, learnedPSNR, bicubicPSNR, psnr(e.windowed, e.original), learnedBorder, bicubicBorder,
            borderRms(e.windowed, e.original, e.width, e.height));
        EXPECT_GT(learnedPSNR, bicubicPSNR);
        EXPECT_LE(learnedBorder, bicubicBorder + 0.5);
        writeGreyPNG("super_resolution_" + full.name.substr(0, full.name.find('.')) + ".png", e.width, e.height,
            {e.learned, e.plain, e.original});
    }
}
