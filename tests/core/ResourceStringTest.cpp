#include "core/ResourceString.h"
#include "runtime/NQJXVideoSDK.h"
#include "runtime/RenderSettings.h"

#include "template/Base64.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {

// A decoded built-in image: FreeImage's bitmap of the base64 text, or null.
struct Decoded {
    FIBITMAP* bitmap = nullptr;
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    explicit Decoded(const std::string& text)
    {
        std::vector<char> bytes(text.size() / 4 * 3 + 1);
        const int length = base64_decode(text.c_str(), static_cast<int>(text.size()), bytes.data());
        FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(length));
        format = FreeImage_GetFileTypeFromMemory(memory, 0);
        bitmap = FreeImage_LoadFromMemory(format, memory, 0);
        FreeImage_CloseMemory(memory);
    }
    ~Decoded() { FreeImage_Unload(bitmap); }
    // Red, green, blue (and alpha with 32 bits) at (x, y) counted from the top row.
    std::vector<int> at(int x, int y) const
    {
        const unsigned bytes = FreeImage_GetBPP(bitmap) / 8;
        const BYTE* p = FreeImage_GetScanLine(bitmap, FreeImage_GetHeight(bitmap) - 1 - y) + x * bytes;
        std::vector<int> rgba = {p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]};
        if (bytes == 4) {
            rgba.push_back(p[FI_RGBA_ALPHA]);
        }
        return rgba;
    }
};

int levelValue(int value, int levels)
{
    return static_cast<int>(std::lround(value * 255.0 / (levels - 1)));
}

// A colour looked up in a decoded cube the way the face filters do (nearest level), 0..255.
std::vector<int> lookUp(const Decoded& cube, int levels, int r, int g, int b)
{
    auto index = [&](int v) { return static_cast<int>(std::lround(v * (levels - 1) / 255.0)); };
    const int ri = index(r), gi = index(g), bi = index(b);
    const int x = levels == 64 ? (bi % 8) * 64 + ri : bi * 17 + ri;
    const int y = levels == 64 ? (bi / 8) * 64 + gi : gi;
    return cube.at(x, y);
}

} // namespace

// The look-up images decode to the sizes and layouts the face filters read; the background cube is the
// identity.
TEST(ResourceStringTest, LookupImagesHaveTheirLayoutsAndTheBackgroundCubeIsTheIdentity)
{
    const struct {
        const char* name;
        const std::string& text;
        unsigned width;
        unsigned height;
        unsigned bpp;
    } images[] = {
        {"SKIN_LUT", ResourceString::SKIN_LUT, 512, 512, 32},
        {"BG_LUT", ResourceString::BG_LUT, 512, 512, 24},
        {"MIN_LUT", ResourceString::MIN_LUT, 289, 17, 24},
        {"MAX_LUT", ResourceString::MAX_LUT, 289, 17, 24},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        Decoded decoded(image.text);
        ASSERT_NE(decoded.bitmap, nullptr);
        EXPECT_EQ(decoded.format, FIF_PNG);
        EXPECT_EQ(FreeImage_GetWidth(decoded.bitmap), image.width);
        EXPECT_EQ(FreeImage_GetHeight(decoded.bitmap), image.height);
        EXPECT_EQ(FreeImage_GetBPP(decoded.bitmap), image.bpp);
    }
    Decoded background(ResourceString::BG_LUT);
    for (const int r : {0, 5, 63}) {
        for (const int g : {0, 7, 63}) {
            for (const int b : {0, 3, 32, 63}) {
                const int x = (b % 8) * 64 + r;
                const int y = (b / 8) * 64 + g;
                EXPECT_EQ(background.at(x, y), (std::vector<int>{levelValue(r, 64), levelValue(g, 64), levelValue(b, 64)}))
                    << r << " " << g << " " << b;
            }
        }
    }
    Decoded skin(ResourceString::SKIN_LUT);
    EXPECT_EQ(skin.at(100, 300).size(), 4u);
    EXPECT_EQ(skin.at(100, 300)[3], 255);
}

// The skin cube holds 2 c - wanted (the filter moves away from it): at full complexion a skin colour comes
// out lighter and nearer the common skin tone, other colours stay. The cooler cube takes red from and gives
// blue to mid-tones, the warmer one the reverse; both keep black and white.
TEST(ResourceStringTest, LookupImagesEvenAndLightenSkinAndShiftTemperature)
{
    Decoded skin(ResourceString::SKIN_LUT);
    auto full = [&](int r, int g, int b) {
        const std::vector<int> t = lookUp(skin, 64, r, g, b);
        return std::vector<int>{2 * r - t[0], 2 * g - t[1], 2 * b - t[2]};
    };
    auto luma = [](const std::vector<int>& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
    // Red less green, a measure of how ruddy a skin tone looks: its spread over the tones shrinks.
    const int tones[][3] = {{232, 190, 160}, {206, 140, 110}, {204, 116, 107}, {150, 100, 78}};
    double before[4], after[4];
    for (int i = 0; i < 4; ++i) {
        const std::vector<int> c = {tones[i][0], tones[i][1], tones[i][2]};
        const std::vector<int> out = full(c[0], c[1], c[2]);
        EXPECT_GT(luma(out), luma(c) + 2) << "tone " << i << " is lightened";
        EXPECT_LT(luma(out), luma(c) + 30) << "tone " << i << " only slightly";
        before[i] = double(c[0] - c[1]) / luma(c);
        after[i] = double(out[0] - out[1]) / luma(out);
    }
    EXPECT_LT(*std::max_element(after, after + 4) - *std::min_element(after, after + 4),
        0.8 * (*std::max_element(before, before + 4) - *std::min_element(before, before + 4)));
    for (const auto& other : {std::vector<int>{60, 90, 200}, std::vector<int>{50, 160, 60}, std::vector<int>{128, 128, 128},
             std::vector<int>{230, 40, 40}}) {
        const std::vector<int> out = full(other[0], other[1], other[2]);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(out[c], other[c], 6) << other[0] << " " << other[1] << " " << other[2];
        }
    }

    Decoded cooler(ResourceString::MIN_LUT);
    Decoded warmer(ResourceString::MAX_LUT);
    const std::vector<int> mid = lookUp(cooler, 17, 128, 128, 128);
    EXPECT_LT(mid[0], 128 - 5);
    EXPECT_GT(mid[2], 128 + 5);
    const std::vector<int> warm = lookUp(warmer, 17, 128, 128, 128);
    EXPECT_GT(warm[0], 128 + 5);
    EXPECT_LT(warm[2], 128 - 5);
    for (const Decoded* cube : {&cooler, &warmer}) {
        EXPECT_EQ(lookUp(*cube, 17, 0, 0, 0), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(lookUp(*cube, 17, 255, 255, 255), (std::vector<int>{255, 255, 255}));
    }
}

TEST(ResourceStringTest, FaceMaskAndTextureMap)
{
    Decoded mask(ResourceString::FACE_MASK);
    ASSERT_NE(mask.bitmap, nullptr);
    EXPECT_EQ(mask.format, FIF_JPEG);
    EXPECT_EQ(FreeImage_GetWidth(mask.bitmap), 256u);
    EXPECT_EQ(FreeImage_GetHeight(mask.bitmap), 256u);
    EXPECT_EQ(FreeImage_GetBPP(mask.bitmap), 24u);
    EXPECT_GT(mask.at(128, 128)[1], 240);
    EXPECT_LT(mask.at(128, 128)[0], 16);
    EXPECT_LT(mask.at(2, 2)[1], 16);

    ASSERT_EQ(ResourceString::STANDARD_UV.size(), 956u);
    for (float value : ResourceString::STANDARD_UV) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST(ResourceStringTest, FaceModelPathsGoToTheRenderSettings)
{
    NQJXVideoSDK::SetFaceLandmarkModelPath("/models/detect.bin", "/models/landmark.bin");
    EXPECT_EQ(RenderSettings::GetFaceDetectModelPath(), "/models/detect.bin");
    EXPECT_EQ(RenderSettings::GetFaceLandmarkModelPath(), "/models/landmark.bin");
    NQJXVideoSDK::SetFaceLandmarkModelPath("", "");
    EXPECT_EQ(RenderSettings::GetFaceDetectModelPath(), "");
}
