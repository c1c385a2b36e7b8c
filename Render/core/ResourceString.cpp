#include "core/ResourceString.h"

#include "core/Base64.h"
#include "core/FaceMeshTables.h"
#include "core/Vec2T.h"
#include "core/corelog.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace NQVideoEngine {
namespace Core {

namespace {

std::string base64(const uint8_t* data, size_t size)
{
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    text.resize(static_cast<size_t>(base64_encode(data, static_cast<uint32_t>(size), &text[0])));
    return text;
}

// The generators below fill the colour (red, green, blue, alpha) of pixel (x, y), y counted from the top row.

// Base64 of a JPEG of the generated picture, encoded with FreeImage; empty on failure.
template <class Pixel> std::string encodeJPEG(int width, int height, Pixel pixel)
{
    const int bitsPerPixel = 24;
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, bitsPerPixel);
    if (bitmap == nullptr) {
        JXLogError("built-in image could not be allocated");
        return std::string();
    }
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, height - 1 - y); // FreeImage keeps the bottom row first
        for (int x = 0; x < width; ++x) {
            uint8_t rgba[4] = {0, 0, 0, 255};
            pixel(x, y, rgba);
            BYTE* out = row + x * bytes;
            out[FI_RGBA_RED] = rgba[0];
            out[FI_RGBA_GREEN] = rgba[1];
            out[FI_RGBA_BLUE] = rgba[2];
        }
    }
    std::string text;
    FIMEMORY* memory = FreeImage_OpenMemory();
    BYTE* data = nullptr;
    DWORD size = 0;
    if (memory != nullptr && FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory, JPEG_QUALITYGOOD)
        && FreeImage_AcquireMemory(memory, &data, &size) && size > 0) {
        text = base64(data, size);
    } else {
        JXLogError("built-in image could not be encoded");
    }
    if (memory != nullptr) {
        FreeImage_CloseMemory(memory);
    }
    FreeImage_Unload(bitmap);
    return text;
}

#include "core/FaceLookupImages.inc"

Vec2T<double> standardUV(size_t point)
{
    return Vec2T<double>(kFaceStandardUV[point * 2], kFaceStandardUV[point * 2 + 1]);
}

// The convex hull of the face-mesh texture coordinates, counter-clockwise (monotone chain).
std::vector<Vec2T<double>> meshHull()
{
    std::vector<Vec2T<double>> points;
    for (size_t i = 0; i < kFaceMeshPointCount; ++i) {
        points.push_back(standardUV(i));
    }
    std::sort(points.begin(), points.end(),
        [](const Vec2T<double>& a, const Vec2T<double>& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const Vec2T<double>& o, const Vec2T<double>& a, const Vec2T<double>& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2T<double>> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

double smooth(double t)
{
    t = std::min(std::max(t, 0.0), 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// 1 inside the ellipse of centre c and half axes (a, b), falling to 0 over a tenth of the axes beyond it.
double ellipseWeight(const Vec2T<double>& p, const Vec2T<double>& c, double a, double b)
{
    const double dx = (p.x - c.x) / a;
    const double dy = (p.y - c.y) / b;
    return smooth((1.1 - std::sqrt(dx * dx + dy * dy)) / 0.1);
}

// Drawn in the texture space of the face mesh (pixel row 0 is v = 1): green is 1 inside the hull of the mesh's
// texture coordinates and falls to 0 over its outer 4 percent; red is 1 over both eyes and the mouth.
std::string faceMeshMask()
{
    const std::vector<Vec2T<double>> hull = meshHull();
    struct Feature {
        Vec2T<double> centre;
        double a;
        double b;
    };
    std::vector<Feature> features;
    const size_t eyes[2][4] = {{33, 133, 145, 159}, {263, 362, 374, 386}};
    for (const auto& eye : eyes) {
        const double half = std::fabs(standardUV(eye[0]).x - standardUV(eye[1]).x) / 2.0;
        const Vec2T<double> centre(
            (standardUV(eye[0]).x + standardUV(eye[1]).x) / 2.0, (standardUV(eye[2]).y + standardUV(eye[3]).y) / 2.0);
        features.push_back({centre, half * 1.15, half * 0.6});
    }
    const double mouthHalf = std::fabs(standardUV(61).x - standardUV(291).x) / 2.0;
    const Vec2T<double> mouth((standardUV(61).x + standardUV(291).x) / 2.0, (standardUV(0).y + standardUV(17).y) / 2.0);
    features.push_back({mouth, mouthHalf * 1.1, std::fabs(standardUV(0).y - standardUV(17).y) * 0.65});

    return encodeJPEG(256, 256, [&](int x, int y, uint8_t rgba[4]) {
        const Vec2T<double> p((x + 0.5) / 256.0, 1.0 - (y + 0.5) / 256.0);
        double inside = 1e9;
        for (size_t i = 0; i < hull.size(); ++i) {
            const Vec2T<double>& a = hull[i];
            const Vec2T<double>& b = hull[(i + 1) % hull.size()];
            const double ex = b.x - a.x;
            const double ey = b.y - a.y;
            inside = std::min(inside, (ex * (p.y - a.y) - ey * (p.x - a.x)) / std::sqrt(ex * ex + ey * ey));
        }
        double excluded = 0.0;
        for (const Feature& f : features) {
            excluded = std::max(excluded, ellipseWeight(p, f.centre, f.a, f.b));
        }
        rgba[0] = static_cast<uint8_t>(std::lround(255.0 * excluded));
        rgba[1] = static_cast<uint8_t>(std::lround(255.0 * smooth(inside / 0.04)));
        rgba[2] = 0;
    });
}

} // namespace

const std::string ResourceString::SKIN_LUT = kSkinLookup;
const std::string ResourceString::BG_LUT = kBackgroundLookup;
const std::string ResourceString::MIN_LUT = kCoolerLookup;
const std::string ResourceString::MAX_LUT = kWarmerLookup;
const std::string ResourceString::FACE_MASK = faceMeshMask();
const std::vector<float> ResourceString::STANDARD_UV(kFaceStandardUV, kFaceStandardUV + kFaceStandardUVCount);

} // namespace Core
} // namespace NQVideoEngine
