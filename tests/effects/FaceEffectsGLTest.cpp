/*
 * Draws small synthetic pictures through the face effects (reshape, skin smoothing, complexion,
 * landmark views and stickers) in a GL context and checks the pixels read back. The usual path is
 * to build a picture on the CPU, upload it, hand the effect its faces, draw, and then compare
 * positions, variances or mean colours of chosen regions. Two vertical directions meet here:
 * pictures store GL rows from the bottom, while face points have y running down from the top, so y
 * becomes row 255 - y in a 256 pixel picture. For the reshape tests each input pixel's colour
 * encodes its own position, so an output pixel tells where it was sampled.
 */
#include <FreeImage.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EffectTestFixture.h"
#include "FaceTestFaces.h"
#include "FloatReadback.h"
#include "core/Base64.h"
#include "core/FaceMeshTables.h"
#include "effects/EffectFileAccess.h"
#include "effects/face/BeautyComplexionFilter.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceLandmarkDisplay.h"
#include "effects/face/FaceLandmarkTessellation.h"
#include "effects/face/FaceLandmarks.h"
#include "effects/face/FaceReshape.h"
#include "effects/face/FaceReshapeEffect.h"
#include "effects/face/FaceSticker.h"
#include "effects/face/FaceTouch.h"
#include "gl/GLShader.h"
#include "properties/KeyframeStream.h"

using namespace NQVideoEngine::Core;
using effecttest::Picture;

namespace {

// Every pixel holds its own position: red = column, green = GL row (256 x 256), blue 128, opaque.
Picture coordinatePicture(int side)
{
    Picture p(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // At side 256 the factor is 255 / 255, so a channel holds the column or row number
            // itself; side 16 would give steps of 17. The side has to be at least 2, since side -
            // 1 is the divisor, and above 256 neighbouring positions start to share a level.
            p.set(x, y, x * 255 / (side - 1), y * 255 / (side - 1), 128, 255);
        }
    }
    return p;
}

// The colour is stored as given, so for an alpha below 255 the caller passes r, g and b already
// premultiplied.
Picture flatPicture(int w, int h, int r, int g, int b, int a = 255)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, r, g, b, a);
        }
    }
    return p;
}

// A skin-toned picture with per-pixel noise of the given amplitude (in levels) around (r, g, b).
Picture noisyPicture(int side, int r, int g, int b, int amplitude)
{
    Picture p(side, side);
    // The seed is fixed, so equal sides and amplitudes give the same noise pattern in every run
    // and for every base colour.
    unsigned seed = 7;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Unsigned arithmetic wraps by definition. The next line takes the upper bits, as the
            // low bits of such a generator repeat after few steps.
            seed = seed * 1103515245u + 12345u;
            // For amplitude 6 the remainder is 0..12 and n is -6..6. One n goes to all three
            // channels, so the noise changes the brightness and keeps the channel differences. The
            // base colour needs at least the amplitude as distance from 0 and 255, because set()
            // cuts values to a byte without clamping.
            const int n = static_cast<int>((seed >> 16) % (2 * amplitude + 1)) - amplitude;
            p.set(x, y, r + n, g + n, b + n, 255);
        }
    }
    return p;
}

// The variance of one channel over columns x0..x1-1 and GL rows y0..y1-1, in squared levels. The
// tests use it as a measure of noise: smoothing lowers it, an untouched area keeps it. The box
// must not be empty, as n is the divisor.
double variance(const Picture& p, int channel, int x0, int y0, int x1, int y1)
{
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double v = p.at(x, y)[channel];
            sum += v;
            squares += v * v;
            ++n;
        }
    }
    const double mean = sum / n;
    // The mean of the squares minus the square of the mean. For the values 10 and 14 that is 296 /
    // 2 - 12 * 12 = 4.
    return squares / n - mean * mean;
}

// The largest difference of any byte, alpha included. Pictures of unequal size are compared over
// the shorter length, so an empty picture gives 0.
int maxDifference(const Picture& a, const Picture& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.bytes.size() && i < b.bytes.size(); ++i) {
        worst = std::max(worst, std::abs(int(a.bytes[i]) - int(b.bytes[i])));
    }
    return worst;
}

// A w x h RGBA PNG of one colour, written with FreeImage.
void writePNG(const std::string& path, int w, int h, int r, int g, int b, int a)
{
    FIBITMAP* bitmap = FreeImage_Allocate(w, h, 32);
    for (int y = 0; y < h; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, y);
        for (int x = 0; x < w; ++x) {
            // The place of a channel within a FreeImage pixel depends on the platform's byte
            // order, so the FI_RGBA constants are used instead of fixed offsets 0 to 3.
            row[x * 4 + FI_RGBA_RED] = static_cast<BYTE>(r);
            row[x * 4 + FI_RGBA_GREEN] = static_cast<BYTE>(g);
            row[x * 4 + FI_RGBA_BLUE] = static_cast<BYTE>(b);
            row[x * 4 + FI_RGBA_ALPHA] = static_cast<BYTE>(a);
        }
    }
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
    // calling test goes on with the failure recorded.
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, bitmap, path.c_str()));
    FreeImage_Unload(bitmap);
}

// Base64 of an RGB PNG of one colour.
std::string pngText(int w, int h, int r, int g, int b)
{
    // 24 bits a pixel, hence the step of 3 bytes below where writePNG steps by 4.
    FIBITMAP* bitmap = FreeImage_Allocate(w, h, 24);
    for (int y = 0; y < h; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, y);
        for (int x = 0; x < w; ++x) {
            row[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(r);
            row[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(g);
            row[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(b);
        }
    }
    FIMEMORY* memory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_PNG, bitmap, memory, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    // data points into the memory stream's own buffer, so it has to be encoded before
    // FreeImage_CloseMemory frees it.
    FreeImage_AcquireMemory(memory, &data, &size);
    // Base64 turns each started group of 3 bytes into 4 characters, and one more is kept spare:
    // 100 bytes need 34 * 4 + 1 = 137. The resize afterwards cuts the text to the length that
    // base64_encode returns.
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    text.resize(static_cast<size_t>(base64_encode(data, size, &text[0])));
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return text;
}

// The source position a pixel of the coordinate picture shows: (column, view row from the top), pixel centres.
Vec2T<float> shownAt(const Picture& p, int x, int row)
{
    const uint8_t* c = p.at(x, row);
    const float side = static_cast<float>(p.width);
    // Undoes coordinatePicture and turns the GL row into a view y. At side 256, red 100 means x
    // 100.5, and green 100 means row 100, whose centre is at y 256 - 100.5 = 155.5. Note that the
    // row argument is a GL row while the result's y runs down.
    return Vec2T<float>(c[0] * (side - 1) / 255.0f + 0.5f, side - (c[1] * (side - 1) / 255.0f + 0.5f));
}

class FaceEffectGLTest : public effecttest::EffectGLTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which builds the composition, the layer and the render
        // destination from these two members.
        width = 256;
        height = 256;
        effecttest::EffectGLTest::SetUp();
    }

    // Calls the effect's draw directly, without the prepareForFrame step that drawEffect goes
    // through, and with the fixture's fixed time. The result is empty when draw reports false.
    Picture run(RenderEffect& effect, const Texture& input)
    {
        return drawInto(width, height, [&] { return effect.draw(input, time); });
    }
};

TEST_F(FaceEffectGLTest, ReshapeWithoutFacesIsAnExactCopyInEitherOrientation)
{
    const Picture picture = noisyPicture(256, 120, 100, 90, 40);
    for (bool flipped : {false, true}) {
        Texture input = upload(picture);
        input->flipped = flipped;
        FaceReshape reshape(layer);
        // A strength without any face must not move anything, so this effect is held to the same
        // exact copy as the one left at its defaults.
        reshape.updateEyeEnlargeStrength(1.0f);
        FaceReshapeEffect legacy(layer);
        for (RenderEffect* effect : std::initializer_list<RenderEffect*>{&reshape, &legacy}) {
            const Picture out = run(*effect, input);
            ASSERT_EQ(out.bytes.size(), picture.bytes.size());
            for (int y = 0; y < 256; ++y) {
                // A texture flagged flipped stores its rows in the opposite order. The output is
                // always in GL order, so its row 0 has to come from stored row 255.
                const int from = flipped ? 255 - y : y;
                ASSERT_EQ(0, std::memcmp(out.at(0, y), picture.at(0, from), 256 * 4))
                    << effect->matchName() << " row " << y << (flipped ? " flipped" : "");
            }
        }
    }
}

TEST_F(FaceEffectGLTest, EyeStrengthOneSamplesTowardTheEyeCentre)
{
    const Texture input = upload(coordinatePicture(256));
    const FaceLandmarkKeyFrame frame = facetest::meshFace(0.5f, 0.5f, 0.8f);
    FaceReshape effect(layer);
    effect.updateEyeEnlargeStrength(1.0f);
    effect.updateFaceData({frame}, Vec2i(256, 256), AffineT<float>());
    ASSERT_EQ(effect.faces().size(), 1u);
    const FaceReshape::FaceInfo& face = effect.faces()[0];
    // landmark3d holds three floats a point, so entries 6 and 7 are x and y of point 2, and 9 and
    // 10 those of point 3. These are the two eye centres, in pixels because the face was given the
    // size 256 x 256.
    const Vec3T<float> L2(face.landmark3d[6], face.landmark3d[7], 0);
    const Vec3T<float> L3(face.landmark3d[9], face.landmark3d[10], 0);
    const float E = std::hypot(L3.x - L2.x, L3.y - L2.y);
    const float R = 0.33f * E;
    // The warp is centred 5 % of the way from this eye toward the other one, and its radius R is
    // 0.33 of the eye distance.
    const Vec2T<float> A(L2.x + (L3.x - L2.x) * 0.05f, L2.y + (L3.y - L2.y) * 0.05f);
    const Picture out = run(effect, input);
    ASSERT_FALSE(out.bytes.empty());
    int checked = 0;
    for (float fraction : {0.3f, 0.5f, 0.7f}) {
        for (float angle : {0.0f, 1.6f, 3.1f, 4.7f}) {
            const float px = A.x + fraction * R * std::cos(angle);
            const float py = A.y + fraction * R * std::sin(angle);
            const int x = static_cast<int>(px);
            const int row = 255 - static_cast<int>(py);
            // Casting to int dropped the fractions, so the expected distance is taken from the
            // centre of the pixel that is really read. For py = 100.7 the row is 155 and the
            // centre's y is 256 - 155.5 = 100.5.
            const Vec2T<float> centre(x + 0.5f, 256.0f - (row + 0.5f));
            const float d = std::hypot(centre.x - A.x, centre.y - A.y);
            // The factor by which the sampled point lies nearer to A than the pixel does. It is
            // 0.88 at the centre, 1 - 0.12 * 0.75 = 0.91 at half the radius and 1 at the rim,
            // where the warp joins the untouched picture. Sampling nearer to the centre is what
            // makes the eye look larger.
            const float weight = 1.0f - 0.12f * (1.0f - (d / R) * (d / R));
            const Vec2T<float> shown = shownAt(out, x, row);
            const float shownDistance = std::hypot(shown.x - A.x, shown.y - A.y);
            // The first check fixes the direction, with a margin that a mere copy cannot meet; the
            // second fixes the amount, with room for positions being stored in whole levels.
            EXPECT_LT(shownDistance, d - 0.3f) << "pixel " << x << ", " << row;
            EXPECT_NEAR(shownDistance, d * weight, 1.5f) << "pixel " << x << ", " << row;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 12);
    // Far from both eyes the picture is untouched.
    const Vec2T<float> corner = shownAt(out, 5, 5);
    EXPECT_NEAR(corner.x, 5.5f, 1.0f);
    // GL row 5 lies near the bottom of the view, so its y is 250.5.
    EXPECT_NEAR(corner.y, 256.0f - 5.5f, 1.0f);
}

TEST_F(FaceEffectGLTest, TwoFacesAreBothReshaped)
{
    const Picture picture = coordinatePicture(256);
    const Texture input = upload(picture);
    FaceReshape effect(layer);
    effect.updateEyeEnlargeStrength(4.0f);
    effect.updateFaceData({facetest::meshFace(0.27f, 0.5f, 0.4f), facetest::meshFace(0.73f, 0.5f, 0.4f)},
        Vec2i(256, 256), AffineT<float>());
    ASSERT_EQ(effect.faces().size(), 2u);
    const Picture out = run(effect, input);
    for (const FaceReshape::FaceInfo& face : effect.faces()) {
        const float E = std::hypot(face.landmark3d[9] - face.landmark3d[6], face.landmark3d[10] - face.landmark3d[7]);
        const Vec2T<float> A(face.landmark3d[6] + (face.landmark3d[9] - face.landmark3d[6]) * 0.05f,
            face.landmark3d[7] + (face.landmark3d[10] - face.landmark3d[7]) * 0.05f);
        // A point half a radius right of the eye centre shows a point nearer to it.
        const int x = static_cast<int>(A.x + 0.5f * 0.33f * E);
        const int row = 255 - static_cast<int>(A.y);
        const Vec2T<float> shown = shownAt(out, x, row);
        // x + 0.5 is the pixel's own position. A smaller x means that the sample came from the
        // left, where the eye centre lies.
        EXPECT_LT(shown.x, x + 0.5f - 0.3f) << "face at " << A.x;
    }
}

// Sets strength number k (in the order of the setters) of a reshape effect.
template <class Effect> void setStrength(Effect& effect, int k, float value)
{
    // A template, because FaceReshape and FaceReshapeEffect are both driven through setters of
    // these names. The numbers run from 0 to 7, and a number outside 0..6 ends up at the forehead.
    switch (k) {
    case 0:
        effect.updateFaceShaveStrength(value);
        break;
    case 1:
        effect.updateEyeEnlargeStrength(value);
        break;
    case 2:
        effect.updateChinChangeStrength(value);
        break;
    case 3:
        effect.updateFaceSlimStrength(value);
        break;
    case 4:
        effect.updateMouthAdjustStrength(value);
        break;
    case 5:
        effect.updateNoseAdjustStrength(value);
        break;
    case 6:
        effect.updateNoseWidthStrength(value);
        break;
    default:
        effect.updateForeHeadStrength(value);
        break;
    }
}

// Indexed by the same k as setStrength, so the order of the names has to follow its cases.
const char* const kStrengthNames[8]
    = {"face shave", "eyes", "chin", "face slim", "mouth", "nose length", "nose width", "forehead"};

// How many pixels differ from the input inside and outside the box (view pixels, top-left origin).
std::pair<int, int> changedPixels(const Picture& out, const Picture& in, float x0, float y0, float x1, float y1)
{
    int inside = 0, outside = 0;
    for (int row = 0; row < out.height; ++row) {
        for (int x = 0; x < out.width; ++x) {
            // The y of the pixel's centre in view coordinates, so that it can be held against a
            // box built from face points.
            const float y = out.height - (row + 0.5f);
            // Exact to the byte: one level in one channel counts as a change. This works because
            // the reshape effects copy the pixels they do not warp unchanged.
            const bool changed = std::memcmp(out.at(x, row), in.at(x, row), 4) != 0;
            const bool inBox = x + 0.5f >= x0 && x + 0.5f <= x1 && y >= y0 && y <= y1;
            (inBox ? inside : outside) += changed ? 1 : 0;
        }
    }
    return {inside, outside};
}

TEST_F(FaceEffectGLTest, EveryReshapeStrengthWarpsAroundTheFaceOnly)
{
    const Picture picture = coordinatePicture(256);
    const Texture input = upload(picture);
    const FaceLandmarkKeyFrame frame = facetest::meshFace(0.5f, 0.5f, 0.4f);
    // The bounding box of the 468 mesh points in view pixels. The landmarks are fractions of the
    // picture, three floats a point, of which z is not needed. The start values lie beyond any
    // point, so the first one replaces them.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (size_t i = 0; i < 468; ++i) {
        x0 = std::min(x0, frame.landmarks[i * 3] * 256);
        x1 = std::max(x1, frame.landmarks[i * 3] * 256);
        y0 = std::min(y0, frame.landmarks[i * 3 + 1] * 256);
        y1 = std::max(y1, frame.landmarks[i * 3 + 1] * 256);
    }
    // Built from the same arguments that updateFaceData gets below, to have the eye points in
    // pixels for the reach.
    const FaceReshape::FaceInfo info(frame, Vec2i(256, 256), AffineT<float>());
    // The widest reach of a warp: 1.25 eye distances from its point.
    const float reach
        = 1.3f * std::hypot(info.landmark3d[9] - info.landmark3d[6], info.landmark3d[10] - info.landmark3d[7]);
    // The widened box must leave pixels outside it at the left and the top. If it covered the
    // whole picture, the count of changes outside would be 0 whatever the warp did.
    ASSERT_GT(x0 - reach, 0.0f);
    ASSERT_GT(y0 - reach, 0.0f);
    for (int k = 0; k < 8; ++k) {
        for (float strength : {3.0f, -3.0f}) {
            FaceReshape effect(layer);
            effect.updateFaceData({frame}, Vec2i(256, 256), AffineT<float>());
            // The eyes otherwise run at 0.01.
            effect.updateEyeEnlargeStrength(k == 1 ? 0.0f : -1e-9f);
            // Comes after the eye setter, so that for k = 1 the tested strength replaces the 0 set
            // just before.
            setStrength(effect, k, strength);
            const Picture out = run(effect, input);
            ASSERT_FALSE(out.bytes.empty());
            const std::pair<int, int> changed
                = changedPixels(out, picture, x0 - reach, y0 - reach, x1 + reach, y1 + reach);
            // Some change inside is demanded as well, since a warp that did nothing would satisfy
            // the check on the outside.
            EXPECT_GT(changed.first, 50) << kStrengthNames[k] << " " << strength;
            EXPECT_EQ(changed.second, 0) << kStrengthNames[k] << " " << strength;
        }
    }
}

// A mesh point of a frame in view pixels (y down).
Vec2T<float> meshPoint(const FaceLandmarkKeyFrame& frame, int i, int side)
{
    return Vec2T<float>(frame.landmarks[i * 3] * side, frame.landmarks[i * 3 + 1] * side);
}

// A reshape case: the strength, the point (view pixels) whose picture moves, and the place it moves toward for a
// positive strength (away from that place when away is set, as an enlargement does).
struct MoveCase {
    const char* what;
    // A setStrength number that selects which warp is tested; the amount is passed separately to
    // expectPictureMoves.
    int strength;
    Vec2T<float> at;
    Vec2T<float> toward;
    bool away;
};

// Expects the picture at the case's point, in out drawn at the given strength from the coordinate picture, to
// have come from the opposite side: moved more than a pixel toward (or for a negative strength away from) the
// case's place, within 37 degrees of that line.
void expectPictureMoves(const Picture& out, const MoveCase& c, float strength)
{
    // want becomes the unit vector along which the picture should move for a positive strength.
    // For a point at (10, 0) and a place at (14, 0) it is (1, 0), or (-1, 0) when away is set.
    float wantX = c.toward.x - c.at.x;
    float wantY = c.toward.y - c.at.y;
    const float length = std::hypot(wantX, wantY);
    // Two points closer than this give no dependable direction, and coinciding ones would make the
    // division below divide by 0.
    ASSERT_GT(length, 3.0f);
    wantX /= c.away ? -length : length;
    wantY /= c.away ? -length : length;
    const int x = static_cast<int>(c.at.x);
    const int row = out.height - 1 - static_cast<int>(c.at.y);
    const Vec2T<float> shown = shownAt(out, x, row);
    // The pixel shows what used to be at shown, so the picture moved by the pixel's position minus
    // that one. A pixel centred at 100.5 that shows 97.5 means a move of 3 to the right.
    const float movedX = x + 0.5f - shown.x;
    const float movedY = (out.height - (row + 0.5f)) - shown.y;
    // The length of the move along the wanted direction. A negative strength has to move the
    // picture the opposite way, so the sign is turned and both cases end up positive.
    const float along = (movedX * wantX + movedY * wantY) * (strength > 0 ? 1 : -1);
    EXPECT_GT(along, 1.0f) << "moved " << movedX << ", " << movedY;
    // along divided by the length of the whole move is the cosine of the angle between them, and
    // 0.8 is the cosine of about 37 degrees. A move of the right length that goes sideways fails
    // here.
    EXPECT_GT(along, 0.8f * std::hypot(movedX, movedY)) << "moved " << movedX << ", " << movedY;
}

TEST_F(FaceEffectGLTest, EachReshapeWarpMovesItsPointsTheNamedWay)
{
    const FaceLandmarkKeyFrame frame = facetest::meshFace(0.5f, 0.5f, 0.8f);
    const auto point = [&](int i) { return meshPoint(frame, i, 256); };
    // The average of several mesh points, for places that no single point marks.
    const auto mean = [&](std::initializer_list<int> points) {
        Vec2T<float> sum(0, 0);
        for (int i : points) {
            sum.x += point(i).x / points.size();
            sum.y += point(i).y / points.size();
        }
        return sum;
    };
    const Vec2T<float> mouth = mean({61, 291, 0, 17});
    // The columns are the label, the setStrength number, the point, its place and the away flag.
    // Points that exist on both sides of the face are listed for both, so a warp that works on one
    // side or moves the other the wrong way is noticed.
    const MoveCase cases[] = {
        {"nose width: wing 64 toward the tip", 6, point(64), point(1), false},
        {"nose width: wing 294 toward the tip", 6, point(294), point(1), false},
        {"nose length: 4 toward 195", 5, point(4), point(195), false},
        {"face slim: cheek 93 toward 6", 3, point(93), point(6), false},
        {"face slim: cheek 323 toward 6", 3, point(323), point(6), false},
        {"face slim: jaw 136 toward 4", 3, point(136), point(4), false},
        {"face slim: jaw 365 toward 4", 3, point(365), point(4), false},
        {"face shave: 176 toward the chin", 0, point(176), mean({17, 152}), false},
        {"face shave: 400 toward the chin", 0, point(400), mean({17, 152}), false},
        {"chin: 152 toward 4", 2, point(152), point(4), false},
        {"forehead: temple 127 toward the brows", 7, point(127), mean({105, 334}), false},
        {"forehead: temple 356 toward the brows", 7, point(356), mean({105, 334}), false},
        {"mouth: enlarged about its centre", 4, Vec2T<float>((point(61).x + mouth.x) / 2, (point(61).y + mouth.y) / 2),
            mouth, true},
    };
    const Texture input = upload(coordinatePicture(256));
    for (const MoveCase& c : cases) {
        for (float strength : {2.0f, -2.0f}) {
            SCOPED_TRACE(::testing::Message() << c.what << " at strength " << strength);
            FaceReshape effect(layer);
            effect.updateFaceData({frame}, Vec2i(256, 256), AffineT<float>());
            // No case in the list selects the eyes, so this near-zero strength stays in force and
            // the movement measured comes from the tested warp.
            effect.updateEyeEnlargeStrength(-1e-9f);
            setStrength(effect, c.strength, strength);
            const Picture out = run(effect, input);
            ASSERT_FALSE(out.bytes.empty());
            expectPictureMoves(out, c, strength);
        }
    }
}

// 68 screen points of which only the eye corners matter (the other strengths stay 0).
std::vector<float> legacyFace(float cx, float cy, float eyeHalfDistance)
{
    std::vector<float> points(136);
    // All points start on one spot below the eyes. The four eye corners are then set 5 pixels to
    // either side of each eye centre, which puts the centres exactly eyeHalfDistance from cx: with
    // cx 64 and 30, points 36 and 39 lie at 29 and 39 around 34.
    for (size_t i = 0; i < 68; ++i) {
        points[i * 2] = cx;
        points[i * 2 + 1] = cy + eyeHalfDistance;
    }
    auto set = [&](size_t i, float x, float y) {
        points[i * 2] = x;
        points[i * 2 + 1] = y;
    };
    set(36, cx - eyeHalfDistance - 5, cy);
    set(39, cx - eyeHalfDistance + 5, cy);
    set(42, cx + eyeHalfDistance - 5, cy);
    set(45, cx + eyeHalfDistance + 5, cy);
    return points;
}

// A drawn 68-point face in the common layout (jaw 0-16, brows 17-26, nose 27-35, eyes 36-47, lips 48-67) of
// size S pixels around (cx, cy).
std::vector<float> drawnFace68(float cx, float cy, float S)
{
    std::vector<float> p(136);
    // The shape is laid out in units of S around (0, 0) with y running down, and this scales and
    // shifts it into pixels.
    auto set = [&](int i, float x, float y) {
        p[i * 2] = cx + x * S;
        p[i * 2 + 1] = cy + y * S;
    };
    const float pi = 3.14159265f;
    // The jaw is a half circle open at the top: point 0 at (-0.5, 0.1), the chin, point 8, at (0,
    // 0.6) and point 16 at (0.5, 0.1).
    for (int i = 0; i <= 16; ++i) {
        set(i, -0.5f * std::cos(pi * i / 16), 0.1f + 0.5f * std::sin(pi * i / 16));
    }
    for (int i = 0; i < 5; ++i) {
        set(17 + i, -0.4f + 0.075f * i, -0.25f);
        set(22 + i, 0.1f + 0.075f * i, -0.25f);
    }
    for (int i = 0; i < 4; ++i) {
        set(27 + i, 0.0f, -0.2f + 0.08f * i);
    }
    for (int i = 0; i < 5; ++i) {
        set(31 + i, -0.08f + 0.04f * i, 0.1f);
    }
    for (int e = 0; e < 2; ++e) {
        const float ex = e == 0 ? -0.2f : 0.2f;
        for (int i = 0; i < 6; ++i) {
            // Six points 60 degrees apart, starting at the left corner. Point 0 and point 3 are
            // the corners, 1 and 2 lie above them, and 4 and 5 below, because the sine turns
            // negative there.
            const float t = pi - pi * i / 3;
            set(36 + 6 * e + i, ex + 0.08f * std::cos(t), -0.12f - 0.03f * std::sin(t));
        }
    }
    // The outer lip runs from the left corner 48 over the top, 51, to the right corner 54 and back
    // along the bottom, 57. The inner lip does the same in eight steps from 60.
    for (int i = 0; i < 12; ++i) {
        const float t = pi - 2 * pi * i / 12;
        set(48 + i, 0.15f * std::cos(t), 0.28f - 0.06f * std::sin(t));
    }
    for (int i = 0; i < 8; ++i) {
        const float t = pi - 2 * pi * i / 8;
        set(60 + i, 0.1f * std::cos(t), 0.28f - 0.02f * std::sin(t));
    }
    return p;
}

TEST_F(FaceEffectGLTest, EveryLegacyStrengthWarpsAroundTheFaceOnly)
{
    const Picture picture = coordinatePicture(256);
    const Texture input = upload(picture);
    const std::vector<float> face = drawnFace68(128, 128, 110);
    for (int k = 0; k < 8; ++k) {
        for (float strength : {3.0f, -3.0f}) {
            FaceReshapeEffect effect(layer);
            effect.addFace(face.data(), 136);
            // The other strengths need no attention here: a new FaceReshapeEffect has them all at
            // 0, unlike FaceReshape, whose eyes have to be quieted first.
            setStrength(effect, k, strength);
            const Picture out = run(effect, input);
            ASSERT_FALSE(out.bytes.empty());
            // The face spans 73..183 by 73..194; the farthest reach is 1.25 eye distances (0.4 S) from a point.
            const std::pair<int, int> changed = changedPixels(out, picture, 20, 20, 236, 250);
            EXPECT_GT(changed.first, 50) << kStrengthNames[k] << " " << strength;
            EXPECT_EQ(changed.second, 0) << kStrengthNames[k] << " " << strength;
        }
    }
}

TEST_F(FaceEffectGLTest, EachLegacyReshapeWarpMovesItsPointsTheNamedWay)
{
    const std::vector<float> face = drawnFace68(128, 128, 110);
    const auto point = [&](int i) { return Vec2T<float>(face[i * 2], face[i * 2 + 1]); };
    const auto mean
        = [&](int i, int j) { return Vec2T<float>((point(i).x + point(j).x) / 2, (point(i).y + point(j).y) / 2); };
    // Halfway between the mouth corners. With this face they lie at x 111.5 and 144.5, so the
    // centre is at 128 and the mouth case below probes x 119.75, which is 8.25 pixels away and
    // well above the 3 that expectPictureMoves asks for.
    const Vec2T<float> mouth = mean(48, 54);
    const MoveCase cases[] = {
        {"nose width: wing 31 toward the nose's lower middle", 6, point(31), mean(30, 33), false},
        {"nose width: wing 35 toward the nose's lower middle", 6, point(35), mean(30, 33), false},
        {"nose length: 30 toward 29", 5, point(30), point(29), false},
        {"face slim: cheek 2 toward 28", 3, point(2), point(28), false},
        {"face slim: cheek 14 toward 28", 3, point(14), point(28), false},
        {"face slim: jaw 5 toward 30", 3, point(5), point(30), false},
        {"face slim: jaw 11 toward 30", 3, point(11), point(30), false},
        {"face shave: 6 toward the chin", 0, point(6), mean(8, 57), false},
        {"face shave: 10 toward the chin", 0, point(10), mean(8, 57), false},
        {"chin: 8 toward 30", 2, point(8), point(30), false},
        {"forehead: temple 0 toward the brows", 7, point(0), mean(19, 24), false},
        {"forehead: temple 16 toward the brows", 7, point(16), mean(19, 24), false},
        {"mouth: enlarged about its centre", 4, Vec2T<float>((point(48).x + mouth.x) / 2, mouth.y), mouth, true},
    };
    const Texture input = upload(coordinatePicture(256));
    for (const MoveCase& c : cases) {
        for (float strength : {2.0f, -2.0f}) {
            SCOPED_TRACE(::testing::Message() << c.what << " at strength " << strength);
            // A new effect for each run, so neither faces nor strengths carry over from the case
            // before.
            FaceReshapeEffect effect(layer);
            effect.addFace(face.data(), 136);
            setStrength(effect, c.strength, strength);
            const Picture out = run(effect, input);
            ASSERT_FALSE(out.bytes.empty());
            expectPictureMoves(out, c, strength);
        }
    }
}

TEST_F(FaceEffectGLTest, LegacyReshapeWarpsOnlyTheFirstThreeFaces)
{
    const Picture picture = coordinatePicture(256);
    const Texture input = upload(picture);
    FaceReshapeEffect effect(layer);
    // One face in each quarter of the picture, far enough apart not to disturb each other. They
    // are added in this order, so the one at (192, 192) is the fourth.
    const float centres[4][2] = {{64, 64}, {192, 64}, {64, 192}, {192, 192}};
    for (const auto& c : centres) {
        const std::vector<float> face = legacyFace(c[0], c[1], 30);
        effect.addFace(face.data(), 136);
    }
    // All strengths 0: the picture comes through unchanged.
    EXPECT_LE(maxDifference(run(effect, input), picture), 1);

    effect.updateEyeEnlargeStrength(3.0f);
    const Picture out = run(effect, input);
    for (int f = 0; f < 4; ++f) {
        const float eyeX = centres[f][0] - 30 + 3.0f; // the centre moved 5 % toward the other eye
        // Ten pixels to the right of the warp centre. For the first face the centre is at 64 - 30
        // + 3 = 37, so column 47 is read, on the row at the height of the eyes.
        const int x = static_cast<int>(eyeX + 10);
        const int row = 255 - static_cast<int>(centres[f][1]);
        const float shownX = shownAt(out, x, row).x;
        if (f < 3) {
            EXPECT_LT(shownX, x + 0.5f - 0.3f) << "face " << f << " is warped";
        } else {
            // An unmoved pixel shows exactly x + 0.5 at this size; the tolerance leaves room for
            // one level of rounding at most.
            EXPECT_NEAR(shownX, x + 0.5f, 0.6f) << "the fourth face is not warped";
        }
    }
}

TEST_F(FaceEffectGLTest, SkinSmoothingKeepsTransparentPixelsTransparent)
{
    resize(32, 32);
    // The left half is fully transparent. Recovering the plain colour there means dividing by an
    // alpha of 0, which is the case under test.
    Picture picture = flatPicture(32, 32, 200, 150, 120);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            picture.set(x, y, 0, 0, 0, 0);
        }
    }
    const Texture input = upload(picture);
    // No colour operation: whatever the un-premultiplied colour is reaches the output.
    FaceTouch effect(layer);
    effect.setWhiten(0);
    // A float target keeps what the shader wrote, NaN included.
    const Texture target = std::make_shared<GLTexture>(CreateTextureFloat32(32, 32, true, nullptr));
    uploaded.push_back(target);
    destination->save();
    destination->setTexture(target);
    ASSERT_TRUE(effect.draw(input, time));
    destination->restore();
    const std::vector<float> values = effecttest::readFloats(*target);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int c = 0; c < 4; ++c) {
                // NaN compares unequal to everything, 0 included, so it fails here just as a stray
                // colour would.
                ASSERT_EQ(values[(static_cast<size_t>(y) * 32 + x) * 4 + c], 0.0f) << "pixel " << x << ", " << y;
            }
        }
    }
    // A second draw into an ordinary 8-bit texture, for the check of the opaque half.
    const Picture out = drawInto(32, 32, [&] { return effect.draw(input, time); });
    ASSERT_FALSE(out.bytes.empty());
    // The flat opaque half comes through.
    EXPECT_EQ(std::vector<int>(out.at(24, 16), out.at(24, 16) + 4), (std::vector<int>{200, 150, 120, 255}));
}

TEST_F(FaceEffectGLTest, SkinSmoothingRebuildsItsShaderOnlyForKernelOrOperationChanges)
{
    resize(16, 16);
    const Texture input = upload(flatPicture(16, 16, 200, 150, 120));
    FaceTouch effect(layer);
    // builds is the running total for the one effect, not the count of a single step. Going from
    // whiten 50 to 60 keeps the program, while 0 to 50 and 60 to 0.5 change which operations it
    // contains. Blur 10.5 still uses the kernel of 9, and 11 is the first to need the next size.
    const struct {
        float blur, whiten;
        int builds;
    } steps[] = {{9, 0, 1}, {9, 50, 2}, {9, 60, 2}, {9, 0.5f, 3}, {10.5f, 0.5f, 3}, {11, 0.5f, 4}, {11, 0.5f, 4}};
    for (const auto& step : steps) {
        effect.setBlurAmount(step.blur);
        effect.setWhiten(step.whiten);
        ASSERT_FALSE(drawInto(16, 16, [&] { return effect.draw(input, time); }).bytes.empty());
        EXPECT_EQ(effect.buildCount(), step.builds) << "blur " << step.blur << " whiten " << step.whiten;
    }
    // unprepare drops the program, so the next draw with unchanged settings builds once more: 4 +
    // 1 = 5.
    effect.unprepare();
    ASSERT_FALSE(drawInto(16, 16, [&] { return effect.draw(input, time); }).bytes.empty());
    EXPECT_EQ(effect.buildCount(), 5);
}

// An animated "Skin Blur" builds the program once per kernel size it passes, not once per frame.
TEST_F(FaceEffectGLTest, SkinSmoothingAnimatedBlurBuildsOncePerKernelSize)
{
    resize(16, 16);
    const Texture input = upload(noisyPicture(16, 200, 140, 110, 12));
    const struct {
        double from, to;
        int builds;
    } cases[] = {
        {9.0, 10.9, 1}, // one 9 x 9 window all along
        {9.0, 13.5, 3}, // 9, 11 and 13
    };
    for (const auto& c : cases) {
        // One effect for each case, as buildCount keeps adding up over an effect's life.
        FaceTouch effect(layer);
        const std::shared_ptr<KeyframeStream>& blur = effect.declaredStreams()[0];
        blur->addKeyframe(0, PropertyValue(c.from), kInterpolatorLinear);
        blur->addKeyframe(1000, PropertyValue(c.to), kInterpolatorLinear);
        ASSERT_TRUE(effect.hasAnimation());
        for (int frame = 0; frame <= 30; ++frame) {
            // Goes through drawEffect because that prepares the layer for the given time, which
            // moves the animated value along. The 31 draws run from 0 to 1 second and so pass over
            // the whole range between the keyframes.
            ASSERT_FALSE(drawEffect(&effect, input, frame / 30.0).bytes.empty()) << frame;
        }
        EXPECT_EQ(effect.buildCount(), c.builds) << c.from << " to " << c.to;
    }
}

namespace {

// The bilateral function with every tap and its weight written out, as the effect's program was made before
// its kernel became uniforms.
std::string unrolledBilateral(int side)
{
    // GLSL of this vintage does not turn an integer literal into a float by itself, so 3 has to be
    // written as 3.0. Text such as 0.25 or 1e-05 already reads as a float and is left alone.
    auto literal = [](double value) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.6g", value);
        std::string s(text);
        return s.find_first_of(".e") == std::string::npos ? s + ".0" : s;
    };
    const std::vector<float> k = FaceTouch::kernelWeights(side);
    const int h = (side - 1) / 2;
    std::string s = "vec3 bilateralBlur(vec4 src)\n{\n    vec2 xy = textureCoords;\n    vec3 sum = vec3(0.0);\n"
                    "    float Z = 0.0;\n    vec3 cc;\n    float factor;\n";
    // i and j run over the whole square window: side 9 gives h = 4 and 81 taps. Adding h turns an
    // offset into an index from 0 to side - 1 of the weights.
    for (int i = -h; i <= h; ++i) {
        for (int j = -h; j <= h; ++j) {
            const double w = static_cast<double>(k[h + j]) * 0.25066426 * static_cast<double>(k[h + i]);
            // Every tap adds its weighted colour to sum and the same weight to Z. The closing sum
            // / Z therefore stays a true average, however little the colour comparison in normpdf3
            // lets a tap count.
            s += "    cc = texture2D(videoTexture, vec2(xy.x + " + literal(i) + " / viewSize.x, (xy.y + " + literal(j)
                + " / viewSize.y) * sign(flip) + step(flip, 0.0))).rgb;\n    factor = normpdf3(cc - colourOut.rgb) * "
                + literal(w) + ";\n    Z += factor;\n    sum += factor * cc;\n";
        }
    }
    return s + "    return sum / Z;\n}\n";
}

} // namespace

// The kernel as uniforms draws what the program with the kernel written into its text drew.
TEST_F(FaceEffectGLTest, SkinSmoothingKernelUniformsMatchTheUnrolledKernel)
{
    resize(32, 32);
    const Picture picture = noisyPicture(32, 200, 140, 110, 12);
    const Texture input = upload(picture);
    for (const float blur : {3.0f, 9.5f}) {
        FaceTouch effect(layer);
        effect.setBlurAmount(blur);
        const Picture drawn = drawInto(32, 32, [&] { return effect.draw(input, time); });
        ASSERT_FALSE(drawn.bytes.empty());

        std::string fragment = FaceTouch::fragmentSource(blur, effect.operations());
        const size_t begin = fragment.find("uniform float kernel[");
        const size_t end = fragment.find("void main()");
        // Both markers are looked up in the effect's own source text. If that text is reworded,
        // the test stops here instead of handing an invalid position to replace.
        ASSERT_NE(begin, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        // Everything from the kernel uniform up to main() is exchanged. The new function still
        // uses normpdf3, colourOut, viewSize and flip, so those have to be declared before the
        // kernel or the program does not build.
        fragment.replace(begin, end - begin, unrolledBilateral(FaceTouch::kernelSide(blur)));
        GLShaderProperty property;
        property.vertex = "attribute vec2 position;\nattribute vec2 inCoords;\nvarying vec2 textureCoords;\n"
                          "void main()\n{\n    gl_Position = vec4(position, 0.0, 1.0);\n    textureCoords = inCoords;\n}\n";
        property.fragment = fragment;
        std::unique_ptr<GLShader> unrolled = GLPassRunner::NewProgram(property);
        ASSERT_TRUE(unrolled);
        // The reference draw takes its colour settings from the effect itself, so that the kernel
        // is the one thing in which the two programs differ. The kernel is not among the values
        // because it stands in the program text.
        const FaceTouch::Uniforms u = effect.uniforms();
        GLPassRunner runner;
        GLPass pass;
        // A plain pointer: unrolled keeps ownership and has to live until the draw is done.
        pass.shader = unrolled.get();
        pass.inputs = {GLPassInput("videoTexture", input)};
        pass.values = {GLPassValue::Float("viewSize", 32.0f, 32.0f), GLPassValue::Float("redden", u.redden),
            GLPassValue::Float("skinHue", u.skinHue), GLPassValue::Float("pinking", u.pinking),
            GLPassValue::Float("whitening", u.whitening), GLPassValue::Float("skinColorRange", u.skinColorRange)};
        const Picture reference = drawInto(32, 32, [&] { return runner.draw(layer, pass); });
        runner.release();
        ASSERT_FALSE(reference.bytes.empty());
        // The literals carry six significant digits, so a difference of one level from rounding is
        // accepted.
        EXPECT_LE(maxDifference(drawn, reference), 1) << "blur " << blur;
        // Without this the test would also pass if both programs merely copied the input.
        EXPECT_GT(maxDifference(drawn, picture), 4) << "blur " << blur << " smooths";
    }
}

TEST_F(FaceEffectGLTest, SkinSmoothingBlursSkinHuesOnly)
{
    resize(32, 32);
    // Noisy skin (hue about 0.05) on the left, noisy blue on the right; no colour operation.
    Picture picture(32, 32);
    // Both pictures start from the same seed and carry the same noise pattern, so a different
    // outcome in the two halves comes from their colours.
    const Picture skin = noisyPicture(32, 200, 140, 110, 12);
    const Picture blue = noisyPicture(32, 60, 90, 200, 12);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint8_t* s = (x < 16 ? skin : blue).at(x, y);
            picture.set(x, y, s[0], s[1], s[2], 255);
        }
    }
    const Texture input = upload(picture);
    FaceTouch effect(layer);
    effect.setWhiten(0);
    const Picture out = drawInto(32, 32, [&] { return effect.draw(input, time); });
    ASSERT_FALSE(out.bytes.empty());
    // The boxes stay four pixels away from the seam at column 16 and from the borders. Skin is
    // measured in red and has to lose more than half its variance; blue is measured in its own
    // channel and has to keep it.
    EXPECT_LT(variance(out, 0, 4, 4, 12, 28), 0.5 * variance(picture, 0, 4, 4, 12, 28));
    EXPECT_NEAR(variance(out, 2, 20, 4, 28, 28), variance(picture, 2, 20, 4, 28, 28), 1.0);
}

TEST_F(FaceEffectGLTest, MeshSmoothingAdjustZeroDrawsNothing)
{
    const Texture input = upload(noisyPicture(256, 200, 150, 120, 6));
    FaceBeauty effect(layer);
    effect.updateFaceData({facetest::meshFace(0.5f, 0.5f, 0.8f)}, Vec2i(256, 256), AffineT<float>());
    // A face alone is not enough: with no intensity set there is no pass to run. The effect chain
    // then keeps its input, which drawEffect reports as an empty picture.
    EXPECT_EQ(effect.passes(), FaceBeauty::kNone);
    EXPECT_TRUE(drawEffect(&effect, input).bytes.empty());
}

TEST_F(FaceEffectGLTest, MeshSmoothingLowersNoiseOfSkinAndKeepsFlatAndDarkPictures)
{
    resize(64, 64);
    struct Case {
        const char* name;
        Picture picture;
        bool smoothed;
    };
    // The dark picture has the same noise as the skin one and must keep it, since it is too dark
    // to be taken for skin. The flat one shows that smoothing does not shift the colour where
    // there is nothing to smooth.
    const Case cases[] = {
        {"noisy skin", noisyPicture(64, 200, 150, 120, 6), true},
        {"flat skin", flatPicture(64, 64, 200, 150, 120), false},
        {"noisy dark", noisyPicture(64, 30, 20, 15, 6), false},
    };
    for (const Case& c : cases) {
        const Texture input = upload(c.picture);
        // No face is given, and the smoothing then reaches the whole picture. The next test shows
        // how a face confines it.
        FaceBeauty effect(layer);
        effect.setAdjustIntensity(100);
        const Picture out = drawEffect(&effect, input);
        ASSERT_FALSE(out.bytes.empty()) << c.name;
        const double before = variance(c.picture, 0, 8, 8, 56, 56);
        const double after = variance(out, 0, 8, 8, 56, 56);
        if (c.smoothed) {
            EXPECT_LT(after, 0.5 * before) << c.name;
        } else {
            EXPECT_LE(maxDifference(out, c.picture), 1) << c.name;
        }
    }
}

TEST_F(FaceEffectGLTest, MeshSmoothingWithAFaceLeavesThePictureOutsideTheMask)
{
    const Picture picture = noisyPicture(256, 200, 150, 120, 6);
    const Texture input = upload(picture);
    FaceBeauty effect(layer);
    effect.setAdjustIntensity(100);
    effect.updateFaceData({facetest::meshFace(0.5f, 0.5f, 0.5f)}, Vec2i(256, 256), AffineT<float>());
    const Picture out = drawEffect(&effect, input);
    ASSERT_FALSE(out.bytes.empty());
    // The cheek of the face (around point 205) is smoothed; the corner, outside the face, is not.
    const float cheekX = (0.5f + (kFaceStandardUV[205 * 2] - 0.5f) * 0.5f) * 256;
    // The table's v runs upward and view y downward, hence 0.5 - v. The first factor 0.5 is the
    // size given to meshFace: a v of 0.3 lands at (0.5 + 0.2 * 0.5) * 256 = 153.6.
    const float cheekY = (0.5f + (0.5f - kFaceStandardUV[205 * 2 + 1]) * 0.5f) * 256;
    const int x = static_cast<int>(cheekX);
    const int row = 255 - static_cast<int>(cheekY);
    EXPECT_LT(
        variance(out, 0, x - 6, row - 6, x + 6, row + 6), 0.5 * variance(picture, 0, x - 6, row - 6, x + 6, row + 6));
    // Exact equality is possible because the bytes there are unchanged, and the same sums over the
    // same bytes give the same result.
    EXPECT_EQ(variance(out, 0, 2, 2, 30, 30), variance(picture, 0, 2, 2, 30, 30));
}

namespace {

// Skin tones of faces from fair to dark (with a ruddy one), in bands of 12 rows with +-6 levels of noise, over
// a band of sky blue and one of foliage green: rows 0..47 skin, 48..55 blue, 56..63 green (from the top).
const int kFaceTones[][3] = {{232, 190, 160}, {206, 140, 110}, {204, 116, 107}, {150, 100, 78}};
const int kOtherTones[][3] = {{90, 140, 210}, {60, 130, 60}};

Picture faceTonedPicture()
{
    Picture p(64, 64);
    unsigned seed = 11;
    for (int y = 0; y < 64; ++y) {
        // Integer division picks the band: rows 0..11 use the first skin tone and 36..47 the
        // fourth, then 48..55 the first of the other tones and 56..63 the second.
        const int* tone = y < 48 ? kFaceTones[y / 12] : kOtherTones[(y - 48) / 8];
        for (int x = 0; x < 64; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int n = static_cast<int>((seed >> 16) % 13) - 6;
            p.set(x, y, tone[0] + n, tone[1] + n, tone[2] + n, 255);
        }
    }
    return p;
}

// The mean colour of rows y0..y1 (from the top) of the picture.
std::vector<double> meanOf(const Picture& p, int y0, int y1)
{
    std::vector<double> mean(3, 0.0);
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < p.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Each sample is divided by the number of pixels before adding, so the sums are
                // already means. Row y1 is not included, and y1 must be greater than y0.
                mean[c] += p.at(x, y)[c] / double(p.width * (y1 - y0));
            }
        }
    }
    return mean;
}

// The brightness of an RGB colour with the usual video weights. They add up to 1, so a grey keeps
// its own level.
double lumaOf(const std::vector<double>& c)
{
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

} // namespace

// The built-in skin lookup: complexion lightens every skin tone a little and brings their ruddiness closer
// together; sky and foliage keep their colours.
TEST_F(FaceEffectGLTest, ComplexionEvensAndSlightlyLightensSkinAndKeepsOtherColours)
{
    resize(64, 64);
    const Picture picture = faceTonedPicture();
    const Texture input = upload(picture);
    FaceBeauty effect(layer);
    effect.setComplexionIntensity(60);
    // Complexion runs alone, so no smoothing pass has a part in the means compared below.
    EXPECT_EQ(effect.passes(), FaceBeauty::kComplexion);
    const Picture out = drawEffect(&effect, input);
    ASSERT_FALSE(out.bytes.empty());
    std::vector<double> before, after;
    for (int band = 0; band < 4; ++band) {
        // The middle rows of a band: the lookups are not mixed with the neighbouring band.
        const std::vector<double> in = meanOf(picture, band * 12 + 2, band * 12 + 10);
        const std::vector<double> result = meanOf(out, band * 12 + 2, band * 12 + 10);
        EXPECT_GT(lumaOf(result), lumaOf(in) + 2.0) << "tone " << band << " is lighter";
        EXPECT_LT(lumaOf(result), lumaOf(in) + 20.0) << "tone " << band << " only slightly";
        // Ruddiness is red minus green relative to brightness, which makes fair and dark tones
        // comparable. The first tone gives 42 / 199.1 = 0.21 and the ruddy third one 88 / 141.3 =
        // 0.62.
        before.push_back((in[0] - in[1]) / lumaOf(in));
        after.push_back((result[0] - result[1]) / lumaOf(result));
    }
    const double spreadBefore = *std::max_element(before.begin(), before.end()) - *std::min_element(before.begin(), before.end());
    const double spreadAfter = *std::max_element(after.begin(), after.end()) - *std::min_element(after.begin(), after.end());
    // The distance between the ruddiest and the least ruddy tone has to shrink by at least 15 %.
    // Lightening all tones alike would not be enough.
    EXPECT_LT(spreadAfter, 0.85 * spreadBefore) << "the tones come closer together";
    for (int band = 0; band < 2; ++band) {
        // The middle four rows of each eight-row band: 50..53 for blue and 58..61 for green.
        const std::vector<double> in = meanOf(picture, 50 + band * 8, 54 + band * 8);
        const std::vector<double> result = meanOf(out, 50 + band * 8, 54 + band * 8);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(result[c], in[c], 4.0) << "other colour " << band << " channel " << c;
        }
    }
}

// The built-in colour cubes: cold/warm below 0 takes red away and adds blue, above 0 the reverse, on skin and
// on the other colours alike.
TEST_F(FaceEffectGLTest, ColdWarmBuiltInLookupsCoolAndWarm)
{
    resize(64, 64);
    const Picture picture = faceTonedPicture();
    const Texture input = upload(picture);
    for (const int coldWarm : {-80, 80}) {
        FaceBeauty effect(layer);
        effect.setColdWarmIntensity(coldWarm);
        const Picture out = drawEffect(&effect, input);
        ASSERT_FALSE(out.bytes.empty()) << coldWarm;
        // Rows 14..21 lie within the second skin band and 50..53 within the blue one, each clear
        // of the neighbouring bands.
        for (const auto& rows : {std::pair<int, int>{14, 22}, std::pair<int, int>{50, 54}}) {
            const std::vector<double> in = meanOf(picture, rows.first, rows.second);
            const std::vector<double> result = meanOf(out, rows.first, rows.second);
            // Red minus blue stands for warmth: about 96 for the second skin tone and -120 for the
            // blue. It may be negative, so the test looks only at the way it moves.
            const double warmthBefore = in[0] - in[2];
            const double warmthAfter = result[0] - result[2];
            if (coldWarm < 0) {
                EXPECT_LT(warmthAfter, warmthBefore - 4.0) << "rows " << rows.first;
            } else {
                EXPECT_GT(warmthAfter, warmthBefore + 4.0) << "rows " << rows.first;
            }
        }
    }
}

TEST_F(FaceEffectGLTest, ColdWarmMovesTowardItsLookup)
{
    resize(32, 32);
    const Picture picture = flatPicture(32, 32, 100, 120, 140);
    const Texture input = upload(picture);
    const struct {
        int coldWarm;
        float expected[3];
    } cases[] = {
        // 0.24 of the way to the white maximum table; 0.16 of the way to the black minimum table.
        {40, {100 + 0.24f * 155, 120 + 0.24f * 135, 140 + 0.24f * 115}},
        {-40, {100 * 0.84f, 120 * 0.84f, 140 * 0.84f}},
    };
    for (const auto& c : cases) {
        BeautyComplexionFilter filter(layer);
        // An image of a single colour makes every lookup give that colour, so the expected value
        // is a plain mix. At 40, red goes from 100 to 100 + 0.24 * 155 = 137.2, and at -40 it
        // falls to 84.
        filter.setLookupImages("", "", pngText(289, 17, 0, 0, 0), pngText(289, 17, 255, 255, 255));
        filter.setUseOwnSize(true);
        filter.setSize(32, 32);
        filter.setColdWarnIntensity(c.coldWarm);
        const Picture out = drawInto(32, 32, [&] { return filter.draw(input, time); });
        ASSERT_FALSE(out.bytes.empty());
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(out.at(16, 16)[ch], c.expected[ch], 2.0f) << c.coldWarm << " channel " << ch;
        }
    }
}

TEST_F(FaceEffectGLTest, PointViewDrawsBlackSquaresAtTheLandmarks)
{
    resize(64, 64);
    const Picture white = flatPicture(64, 64, 255, 255, 255);
    const Texture input = upload(white);
    FaceLandmarkDisplay effect(layer);
    // 3 whole points and a half one: only the whole points are read.
    const std::vector<float> points = {10, 10, 40, 20, 20, 50, 60};
    effect.updateLandmark(points.data(), points.size());
    // Seven floats hold three whole pairs; the last value has no partner.
    EXPECT_EQ(effect.drawnPoints(), 3u);
    const Picture out = run(effect, input);
    ASSERT_FALSE(out.bytes.empty());
    for (size_t i = 0; i < 3; ++i) {
        const int x = static_cast<int>(points[i * 2]);
        const int row = 63 - static_cast<int>(points[i * 2 + 1]);
        EXPECT_EQ(out.at(x, row)[0], 0) << "point " << i;
        EXPECT_EQ(out.at(x, row)[3], 255) << "point " << i;
    }
    int black = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            black += out.at(x, y)[0] < 128 ? 1 : 0;
        }
    }
    // Each point is a square of 5 x 5 pixels. The three lie far enough from each other and from
    // the borders that none is cut or overlaps, so the count is exactly 75.
    EXPECT_EQ(black, 3 * 25);

    FaceLandmarkDisplay empty(layer);
    EXPECT_EQ(maxDifference(run(empty, input), white), 0);
}

TEST_F(FaceEffectGLTest, MeshViewDrawsRedLinesOnlyOverTheFace)
{
    resize(128, 128);
    const Picture white = flatPicture(128, 128, 255, 255, 255);
    const Texture input = upload(white);
    FaceLandmarkTessellation effect(layer);
    // Without any face there is nothing to draw, and the effect says so by returning false.
    EXPECT_FALSE(effect.draw(input, time));
    const FaceLandmarkKeyFrame frame = facetest::meshFace(0.5f, 0.5f, 0.6f);
    effect.updateFaceData({frame}, Vec2i(128, 128), AffineT<float>());
    const Picture out = run(effect, input);
    ASSERT_FALSE(out.bytes.empty());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < 468; ++i) {
        minX = std::min(minX, frame.landmarks[i * 3] * 128);
        maxX = std::max(maxX, frame.landmarks[i * 3] * 128);
        minY = std::min(minY, frame.landmarks[i * 3 + 1] * 128);
        maxY = std::max(maxY, frame.landmarks[i * 3 + 1] * 128);
    }
    int inside = 0;
    int outside = 0;
    for (int row = 0; row < 128; ++row) {
        for (int x = 0; x < 128; ++x) {
            const uint8_t* p = out.at(x, row);
            // A mix of red and white keeps the red channel at 255, so green and blue decide. Below
            // 128 the line covers more than half of the pixel.
            const bool red = p[0] == 255 && p[1] < 128 && p[2] < 128;
            const float y = 128 - (row + 0.5f);
            // One pixel of slack on each side, because a line along the edge of the face also
            // covers pixels just beyond its points.
            const bool inBox = x + 0.5f >= minX - 1 && x + 0.5f <= maxX + 1 && y >= minY - 1 && y <= maxY + 1;
            (inBox ? inside : outside) += red ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);

    // A face too short for the mesh is not drawn: the copy alone.
    effect.updateFaceData({facetest::meshFace(0.5f, 0.5f, 0.6f, 467)}, Vec2i(128, 128), AffineT<float>());
    EXPECT_EQ(maxDifference(run(effect, input), white), 0);
}

TEST_F(FaceEffectGLTest, MeshViewLinesTakeTheLineWidth)
{
    resize(128, 128);
    const Texture input = upload(flatPicture(128, 128, 255, 255, 255));
    const auto redPixels = [&](float width) {
        // Each width gets a new effect, so one count cannot depend on the width set before.
        FaceLandmarkTessellation effect(layer);
        effect.setLineWidth(width);
        effect.updateFaceData({facetest::meshFace(0.5f, 0.5f, 0.8f)}, Vec2i(128, 128), AffineT<float>());
        const Picture out = run(effect, input);
        int red = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const uint8_t* p = out.at(x, y);
                red += p[0] == 255 && p[1] < 128 && p[2] < 128 ? 1 : 0;
            }
        }
        return red;
    };
    const int thin = redPixels(1.0f);
    ASSERT_GT(thin, 500);
    // The mesh is dense and wide lines run into each other, so the count does not grow in step
    // with the width.
    EXPECT_GT(redPixels(4.0f), thin * 3 / 2) << "wider lines cover more of the face";
    EXPECT_EQ(redPixels(std::numeric_limits<float>::quiet_NaN()), thin) << "a width that is not a number draws 1";
    // Has to follow the draw with width 4: line width is state of the GL context, and this shows
    // that the wide setting did not remain in it.
    EXPECT_EQ(redPixels(1.0f), thin) << "the width does not stay set for later draws";
}

class FaceStickerGLTest : public FaceEffectGLTest {
protected:
    void SetUp() override
    {
        FaceEffectGLTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::string(NQ_TEST_WORK_DIR) + "/face_sticker_" + std::to_string(getpid()) + "/";
        std::system(("mkdir -p '" + folder + "'").c_str());
        // Has to happen before a sticker is loaded, since images outside the allowed folders are
        // not read.
        EffectFileAccess::allowFolder(folder);
        // 468 points as x, y pairs in view pixels make 936 floats, the one length that addFace
        // accepts.
        face = facetest::pixelPairs(facetest::meshFace(0.5f, 0.5f, 0.8f, 468), 256, 256);
        input = upload(flatPicture(256, 256, 255, 255, 255));
    }
    void TearDown() override
    {
        // The permission is withdrawn along with the folder, so it does not carry over into other
        // tests of the process.
        EffectFileAccess::disallowFolder(folder);
        std::system(("rm -rf '" + folder + "'").c_str());
        FaceEffectGLTest::TearDown();
    }

    // items is the JSON text of the array alone; the surrounding object is added here.
    void load(FaceSticker& sticker, const std::string& items)
    {
        rapidjson::Document json;
        json.Parse(("{\"items\": " + items + "}").c_str());
        ASSERT_FALSE(json.HasParseError());
        sticker.loadFromJson(json, nullptr);
    }

    // The sticker's draw with the test face (prepareForFrame would take the faces of the layer's source).
    Picture drawWithFace(FaceSticker& sticker)
    {
        // Faces add up with each addFace, so a sticker that is drawn several times would otherwise
        // be drawn once more for every earlier call.
        sticker.clearFaces();
        sticker.addFace(face.data(), face.size(), Mat4T<float>());
        return drawInto(256, 256, [&] { return sticker.drawSelf(input, time); });
    }

    Vec2T<float> point(int i) const { return Vec2T<float>(face[i * 2], face[i * 2 + 1]); }

    std::string folder;
    std::vector<float> face;
    Texture input;
};

TEST_F(FaceStickerGLTest, PresetAnchorsAndScalePairsPlaceTheImage)
{
    writePNG(folder + "red.png", 8, 8, 255, 0, 0, 255);
    // For each position number: the points whose mean is the anchor, and the pair of points whose
    // distance sets the size.
    const struct {
        int position;
        std::vector<int> centre;
        int start, end;
    } cases[] = {{1, {4}, 127, 356}, {3, {33, 133}, 33, 133}, {6, {13}, 57, 287}};
    for (const auto& c : cases) {
        FaceSticker sticker(layer);
        load(sticker,
            "[{\"position\": " + std::to_string(c.position) + ", \"name\": \"" + folder
                + "red.png\", \"width\": 8, \"height\": 8, \"baseScale\": 0.5, \"startIndex\": 1, \"endIndex\": 2, "
                  "\"duration\": 0}]");
        ASSERT_EQ(sticker.stickers().size(), 1u);
        EXPECT_EQ(sticker.stickers()[0]->centerIndexList, c.centre);
        EXPECT_EQ(sticker.stickers()[0]->startIndex, c.start);
        EXPECT_EQ(sticker.stickers()[0]->endIndex, c.end);
        const Picture out = drawWithFace(sticker);
        ASSERT_FALSE(out.bytes.empty());
        Vec2T<float> anchor;
        for (int i : c.centre) {
            anchor.x += point(i).x / c.centre.size();
            anchor.y += point(i).y / c.centre.size();
        }
        // Position 3 takes its x from the two eye corners but its y from the points 145 and 159,
        // so the mean of its centre points would miss the height.
        if (c.position == 3) {
            anchor = Vec2T<float>((point(33).x + point(133).x) / 2, (point(145).y + point(159).y) / 2);
        }
        // The side of the drawn square is the distance of the pair times the item's baseScale of
        // 0.5. The item's own startIndex 1 and endIndex 2 must have no influence, as the preset
        // replaces them.
        const float side = std::hypot(point(c.start).x - point(c.end).x, point(c.start).y - point(c.end).y) * 0.5f;
        auto at = [&](float x, float y) { return out.at(static_cast<int>(x), 255 - static_cast<int>(y)); };
        // The image is red on a white input, so the green channel tells them apart: 0 on the
        // sticker and 255 beside it. The image reaches half a side from its anchor, hence the
        // probes at 0.4 inside and 0.6 outside.
        EXPECT_EQ(at(anchor.x, anchor.y)[1], 0) << "position " << c.position << " at its anchor";
        EXPECT_EQ(at(anchor.x + side * 0.4f, anchor.y - side * 0.4f)[1], 0) << "position " << c.position;
        EXPECT_EQ(at(anchor.x + side * 0.6f, anchor.y)[1], 255) << "position " << c.position << " beyond its side";
        EXPECT_EQ(at(anchor.x, anchor.y + side * 0.6f)[1], 255) << "position " << c.position << " below it";
    }
}

TEST_F(FaceStickerGLTest, DurationAndSequenceTiming)
{
    writePNG(folder + "a0.png", 4, 4, 255, 0, 0, 255);
    writePNG(folder + "a1.png", 4, 4, 0, 255, 0, 255);
    writePNG(folder + "a2.png", 4, 4, 0, 0, 255, 255);
    writePNG(folder + "b.png", 4, 4, 0, 0, 0, 255);
    // Items that name no position are placed over point 4, so the pixel there shows either the
    // sticker or the white input.
    auto centre = [&](const Picture& p) {
        const uint8_t* c = p.at(static_cast<int>(point(4).x), 255 - static_cast<int>(point(4).y));
        return std::vector<int>{c[0], c[1], c[2]};
    };
    const std::vector<int> white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, black{0, 0, 0};
    {
        // Without "duration" a sticker shows on the draws at counts 0 and 1 only.
        FaceSticker sticker(layer);
        load(sticker, "[{\"name\": \"" + folder + "b.png\", \"width\": 4, \"height\": 4}]");
        const std::vector<std::vector<int>> expected{black, black, white, white};
        for (size_t draw = 0; draw < expected.size(); ++draw) {
            EXPECT_EQ(centre(drawWithFace(sticker)), expected[draw]) << "draw " << draw;
        }
        // Four draws were made, yet the counter stands at 2: it stops once the sticker's time is
        // over.
        EXPECT_EQ(sticker.drawCounter(), 2);
    }
    {
        FaceSticker sticker(layer);
        // With three frames the number goes in front of the extension, so a.png stands for a0.png,
        // a1.png and a2.png. Each draw shows the next image and the fourth starts again at the
        // first, as 3 modulo 3 is 0.
        load(sticker,
            "[{\"name\": \"" + folder + "a.png\", \"frames\": 3, \"width\": 4, \"height\": 4, \"duration\": 100}]");
        ASSERT_EQ(sticker.stickers().size(), 1u);
        EXPECT_TRUE(sticker.stickers()[0]->loaded);
        const std::vector<std::vector<int>> expected{red, green, blue, red, green};
        for (size_t draw = 0; draw < expected.size(); ++draw) {
            EXPECT_EQ(centre(drawWithFace(sticker)), expected[draw]) << "draw " << draw;
        }
    }
    {
        // A skipped first sticker (missing file) does not hide the second.
        FaceSticker sticker(layer);
        load(sticker,
            "[{\"name\": \"" + folder + "missing.png\", \"duration\": 0}, {\"name\": \"" + folder
                + "b.png\", \"width\": 4, \"height\": 4, \"duration\": 0}]");
        ASSERT_EQ(sticker.stickers().size(), 2u);
        // An item whose image cannot be read stays in the list and is only marked, whereas an item
        // with invalid values is dropped altogether.
        EXPECT_FALSE(sticker.stickers()[0]->loaded);
        const Picture out = drawWithFace(sticker);
        EXPECT_EQ(centre(out), black);
        // A corner far from the face shows that the input was drawn beneath the sticker.
        EXPECT_EQ(std::vector<int>(out.at(3, 3), out.at(3, 3) + 4), (std::vector<int>{255, 255, 255, 255}));
    }
}

TEST_F(FaceStickerGLTest, ItemsWithPointsOutsideTheMeshAreDropped)
{
    writePNG(folder + "b.png", 4, 4, 0, 0, 0, 255);
    const std::string name = "\"name\": \"" + folder + "b.png\"";
    // The mesh has the points 0 to 467, so 468 is the first index beyond it. Position 2 uses the
    // pair from the item and fails with a bad one, while position 1 brings its own pair and never
    // looks at the 900. One bad entry in centerIndexList is enough to drop the item.
    const struct {
        std::string item;
        size_t kept;
    } cases[] = {
        {"{" + name + "}", 1},
        {"{" + name + ", \"position\": 2, \"startIndex\": 468}", 0},
        {"{" + name + ", \"position\": 2, \"endIndex\": -1}", 0},
        {"{" + name + ", \"centerIndexList\": [4, 1000]}", 0},
        {"{" + name + ", \"position\": 1, \"startIndex\": 900}", 1}, // the preset replaces the pair
        {"{" + name + ", \"blend\": 2}", 0},
        {"{" + name + ", \"blend\": 13}", 1},
    };
    for (const auto& c : cases) {
        FaceSticker sticker(layer);
        load(sticker, "[" + c.item + "]");
        EXPECT_EQ(sticker.stickers().size(), c.kept) << c.item;
        // Frames of any count but 936 give no face.
        const std::vector<float> shortFace(934, 10.0f);
        sticker.addFace(shortFace.data(), shortFace.size(), Mat4T<float>());
        EXPECT_TRUE(sticker.faces().empty());
    }
}

} // namespace

namespace {

TEST_F(FaceStickerGLTest, ImagesOutsideTheAllowedFoldersAreNotLoaded)
{
    const std::string outside
        = std::string(NQ_TEST_WORK_DIR) + "/face_sticker_outside_" + std::to_string(getpid()) + ".png";
    // The file really exists, so a failure to load it comes from the folder rule and not from a
    // missing image.
    writePNG(outside, 4, 4, 0, 0, 0, 255);
    writePNG(folder + "inside.png", 4, 4, 0, 0, 0, 255);
    const struct {
        std::string name;
        bool loaded;
    } cases[] = {{folder + "inside.png", true}, {outside, false},
        {folder + "../face_sticker_outside_" + std::to_string(getpid()) + ".png", false}};
    // The third name begins with the allowed folder's path and then leaves it through "..".
    // Comparing the beginning of the text would let it pass, so the path has to be resolved first.
    for (const auto& c : cases) {
        FaceSticker sticker(layer);
        load(sticker, "[{\"name\": \"" + c.name + "\"}]");
        ASSERT_EQ(sticker.stickers().size(), 1u);
        EXPECT_EQ(sticker.stickers()[0]->loaded, c.loaded) << c.name;
    }
    // This file lies beside the test's folder, so TearDown does not remove it.
    std::remove(outside.c_str());
}

} // namespace

TEST_F(FaceEffectGLTest, OverlappingFacesInTheSmoothingMaskKeepTheNearerOne)
{
    // Face a's mouth (left unsmoothed by the mask) lies over face b's cheek (smoothed); a is drawn first.
    const float size = 0.5f;
    const float shift = 0.1f;
    const auto faceAt = [size](float cx, float z) {
        FaceLandmarkKeyFrame frame = facetest::meshFace(cx, 0.5f, size);
        // Index 2 is the z of the first point, and steps of 3 reach the z of each further one. The
        // whole face ends up at a single depth, and a smaller z is nearer.
        for (size_t i = 2; i < frame.landmarks.size(); i += 3) {
            frame.landmarks[i] = z;
        }
        return frame;
    };
    // The centre of the mouth, halfway between the points 13 and 14. The two lines below place it
    // in the picture as the cheek was placed in the mask test, with v turned over.
    const float mouthU = (kFaceStandardUV[13 * 2] + kFaceStandardUV[14 * 2]) * 0.5f;
    const float mouthV = (kFaceStandardUV[13 * 2 + 1] + kFaceStandardUV[14 * 2 + 1]) * 0.5f;
    const int x = static_cast<int>((0.5f + (mouthU - 0.5f) * size) * 256);
    const int row = 255 - static_cast<int>((0.5f + (0.5f - mouthV) * size) * 256);

    const Picture picture = noisyPicture(256, 200, 150, 120, 6);
    const Texture input = upload(picture);
    const double before = variance(picture, 0, x - 3, row - 3, x + 4, row + 4);
    // A zB of 0 means that there is no second face. That case shows that face a by itself leaves
    // its mouth unsmoothed, so smoothing at this spot can come only from face b. If the later face
    // simply covered the earlier one, the first case would be smoothed too.
    const struct {
        const char* name;
        float zA;
        float zB;
        bool smoothed;
    } cases[] = {
        {"first face nearer", -0.1f, 0.1f, false},
        {"second face nearer", 0.1f, -0.1f, true},
        {"first face alone", -0.1f, 0.0f, false},
    };
    for (const auto& c : cases) {
        FaceBeauty effect(layer);
        effect.setAdjustIntensity(100);
        std::vector<FaceLandmarkKeyFrame> faces{faceAt(0.5f, c.zA)};
        if (c.zB != 0.0f) {
            // Moved right by 0.1 of the picture, 25.6 pixels, which brings face b's cheek over
            // face a's mouth.
            faces.push_back(faceAt(0.5f + shift, c.zB));
        }
        effect.updateFaceData(faces, Vec2i(256, 256), AffineT<float>());
        const Picture out = drawEffect(&effect, input);
        ASSERT_FALSE(out.bytes.empty()) << c.name;
        // The same 7 x 7 box as for the input, centred on the mouth, so the two variances can be
        // compared directly.
        const double after = variance(out, 0, x - 3, row - 3, x + 4, row + 4);
        if (c.smoothed) {
            EXPECT_LT(after, 0.5 * before) << c.name;
        } else {
            EXPECT_NEAR(after, before, 1.0) << c.name;
        }
    }
}
