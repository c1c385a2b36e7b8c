#include "core/ResourceString.h"
#include "runtime/NQJXVideoSDK.h"
#include "runtime/RenderSettings.h"

#include "template/Base64.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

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

} // namespace

// The look-up images decode to the sizes and layouts the face filters read, and a colour looked up the way the
// filters do comes back unchanged (the placeholders are identity cubes).
TEST(ResourceStringTest, LookupImagesAreIdentityCubesInTheirLayouts)
{
    const struct {
        const char* name;
        const std::string& text;
        unsigned width;
        unsigned height;
        unsigned bpp;
        int levels;
    } images[] = {
        {"SKIN_LUT", ResourceString::SKIN_LUT, 512, 512, 32, 64},
        {"BG_LUT", ResourceString::BG_LUT, 512, 512, 24, 64},
        {"MIN_LUT", ResourceString::MIN_LUT, 289, 17, 24, 17},
        {"MAX_LUT", ResourceString::MAX_LUT, 289, 17, 24, 17},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        Decoded decoded(image.text);
        ASSERT_NE(decoded.bitmap, nullptr);
        EXPECT_EQ(decoded.format, FIF_PNG);
        EXPECT_EQ(FreeImage_GetWidth(decoded.bitmap), image.width);
        EXPECT_EQ(FreeImage_GetHeight(decoded.bitmap), image.height);
        EXPECT_EQ(FreeImage_GetBPP(decoded.bitmap), image.bpp);
        const int n = image.levels;
        for (const int r : {0, 5, n - 1}) {
            for (const int g : {0, 7, n - 1}) {
                for (const int b : {0, 3, n / 2, n - 1}) {
                    // 64 levels: tile (b mod 8, b div 8); 17 levels: tile b in one row.
                    const int x = n == 64 ? (b % 8) * 64 + r : b * 17 + r;
                    const int y = n == 64 ? (b / 8) * 64 + g : g;
                    std::vector<int> expected = {levelValue(r, n), levelValue(g, n), levelValue(b, n)};
                    if (image.bpp == 32) {
                        expected.push_back(255);
                    }
                    EXPECT_EQ(decoded.at(x, y), expected) << r << " " << g << " " << b;
                }
            }
        }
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
