/*
 * Checks the geometry and parameter logic behind the face effects on the CPU: fixed mesh tables,
 * conversion of landmarks to view pixels, selection of usable faces, and the uniforms or shader
 * text derived from settings. Effects are built from nullptr, and the checks read plain state back
 * through accessors after a setter, an update or a copy. Most face tests start from a synthetic
 * landmark frame supplied by the facetest helpers, with normalized x, y, z triples, and compare
 * against values worked out by hand from the same points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FaceTestFaces.h"
#include "core/FaceMeshTables.h"
#include "core/ResourceString.h"
#include "core/TimeUnit.h"
#include "effects/face/BeautyAdjustFilter.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceLandmarks.h"
#include "effects/face/FaceReshape.h"
#include "effects/face/FaceReshapeEffect.h"
#include "effects/face/FaceSticker.h"
#include "effects/face/FaceTouch.h"

using namespace NQVideoEngine::Core;

namespace {

TEST(FaceMeshTables, HoldTheCountsAndOnlyPointsOfTheMesh)
{
    // 2694 indices make 898 triangles and 5112 make 2556 edges. The 956 UV floats are 478 pairs:
    // 468 mesh points plus five iris points for each eye.
    EXPECT_EQ(kFaceLandmarkMeshIndexCount, 2694u);
    EXPECT_EQ(kFaceLandmarkTessellationIndexCount, 5112u);
    EXPECT_EQ(kFaceStandardUVCount, 956u);
    for (uint32_t i : kFaceLandmarkMeshIndex) {
        // The assertion ends the test on a bad index, which matters because the loop below uses
        // these values as unchecked positions in a 468-entry vector.
        ASSERT_LT(i, 468u);
    }
    for (uint32_t i : kFaceLandmarkTessellationIndex) {
        ASSERT_LT(i, 468u);
    }
    // Every point is a corner of some triangle.
    std::vector<bool> used(468, false);
    for (uint32_t i : kFaceLandmarkMeshIndex) {
        used[i] = true;
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), true), 468);
    EXPECT_EQ(ResourceString::STANDARD_UV, std::vector<float>(kFaceStandardUV, kFaceStandardUV + kFaceStandardUVCount));
}

TEST(FaceMeshTables, MatchThePublicDataFiles)
{
    const std::string folder = facetest::faceMeshDataFolder();
    // The reference data is optional, so a machine without it reports a skip instead of a failure.
    if (folder.empty()) {
        GTEST_SKIP() << "face-mesh data folder not found (set NQ_FACE_MESH_DATA): tables not compared";
    }
    std::ifstream model(folder + "/canonical_face_model.obj");
    std::vector<uint32_t> triangles;
    std::vector<std::pair<float, float>> uvs;
    std::map<uint32_t, uint32_t> uvOf;
    std::string line;
    while (std::getline(model, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "vt") {
            float u = 0, v = 0;
            in >> u >> v;
            // UVs are kept in file order, so the UV index of a face corner, once made zero-based,
            // addresses this list directly.
            uvs.emplace_back(u, v);
        } else if (tag == "f") {
            std::string corner;
            while (in >> corner) {
                // OBJ indices start at 1 and stoul stops at the slash, so a corner "12/7" gives
                // vertex 11 here and UV 6 on the next line.
                const uint32_t vertex = static_cast<uint32_t>(std::stoul(corner)) - 1;
                const uint32_t uv = static_cast<uint32_t>(std::stoul(corner.substr(corner.find('/') + 1))) - 1;
                triangles.push_back(vertex);
                // A vertex shared by several triangles is written again each time, so the map ends
                // with one UV per vertex, the last one read.
                uvOf[vertex] = uv;
            }
        }
    }
    // The sizes must match before std::equal runs, because it takes its length from the parsed
    // list and would read past the end of a shorter table.
    ASSERT_EQ(triangles.size(), kFaceLandmarkMeshIndexCount);
    EXPECT_TRUE(std::equal(triangles.begin(), triangles.end(), kFaceLandmarkMeshIndex));

    std::ifstream edgesFile(folder + "/tessellation_edges.txt");
    std::vector<uint32_t> edges;
    uint32_t a = 0, b = 0;
    while (edgesFile >> a >> b) {
        edges.push_back(a);
        edges.push_back(b);
    }
    ASSERT_EQ(edges.size(), kFaceLandmarkTessellationIndexCount);
    EXPECT_TRUE(std::equal(edges.begin(), edges.end(), kFaceLandmarkTessellationIndex));

    ASSERT_EQ(uvOf.size(), 468u);
    for (const auto& entry : uvOf) {
        // The table is flat, with u at twice the point number and v right after it. Point 10, for
        // example, sits at floats 20 and 21.
        EXPECT_NEAR(kFaceStandardUV[entry.first * 2], uvs[entry.second].first, 5e-7) << entry.first;
        EXPECT_NEAR(kFaceStandardUV[entry.first * 2 + 1], uvs[entry.second].second, 5e-7) << entry.first;
    }
}

TEST(FaceMeshTables, IrisPointsSurroundTheEyeCentres)
{
    // Per eye: the centre between the corners (x) and the lids (y), then four points around it inside the eye.
    const size_t eyes[2][4] = {{33, 133, 145, 159}, {263, 362, 374, 386}};
    for (int e = 0; e < 2; ++e) {
        auto uv = [](size_t i, int c) { return kFaceStandardUV[i * 2 + c]; };
        const float cx = (uv(eyes[e][0], 0) + uv(eyes[e][1], 0)) / 2;
        const float cy = (uv(eyes[e][2], 1) + uv(eyes[e][3], 1)) / 2;
        // The first eye uses points 468 to 472 and the second 473 to 477. The last of these ends
        // at float 955, the final entry of the table.
        const size_t centre = 468 + 5 * e;
        EXPECT_NEAR(uv(centre, 0), cx, 1e-6);
        EXPECT_NEAR(uv(centre, 1), cy, 1e-6);
        // Half the corner distance bounds the ring: each surrounding point must differ from the
        // centre yet stay closer to it than an eye corner is.
        const float half = std::fabs(uv(eyes[e][0], 0) - uv(eyes[e][1], 0)) / 2;
        for (size_t k = 1; k <= 4; ++k) {
            const float d = std::hypot(uv(centre + k, 0) - cx, uv(centre + k, 1) - cy);
            EXPECT_GT(d, 0.0f);
            EXPECT_LT(d, half);
        }
    }
}

TEST(FaceLandmarkConversion, ScalesToViewPixelsAndAppliesOnlyARealAffine)
{
    // On a 1920 by 1080 view the first triple becomes 960, 270 and 0.1 * 1920 = 192. The seventh
    // value has no y or z.
    const std::vector<float> points = {0.5f, 0.25f, 0.1f, 1.0f, 1.0f, -0.05f, 0.3f};
    struct Case {
        AffineT<float> affine;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // z follows the width; the partial triple at the end is dropped.
        {AffineT<float>(), {960, 270, 192, 1920, 1080, -96}},
        {AffineT<float>(1.0000005f, 0, 0, 0, 1, 0.0000009f), {960, 270, 192, 1920, 1080, -96}},
        {AffineT<float>(0.5f, 0, 10, 0, 2, -5), {490, 535, 192, 970, 2155, -96}},
        {AffineT<float>(0, 1, 0, 1, 0, 0), {270, 960, 192, 1080, 1920, -96}},
    };
    // The affine gives x' = a*x + b*y + c, and the second row does the same for y. In the third
    // case 960 becomes 0.5 * 960 + 10 = 490 and 270 becomes 2 * 270 - 5 = 535, while z stays 192.
    // In the second case, multiplying 960 by 1.0000005 would already miss the float comparison, so
    // the near-identity must be skipped and not applied.
    for (const Case& c : cases) {
        const std::vector<float> got = FaceLandmarksInView(points, Vec2i(1920, 1080), c.affine);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "entry " << i << " with affine a " << c.affine.a;
        }
    }
    // The identity test has a tolerance: a deviation of 5e-7 still counts as identity, while 1e-5
    // does not.
    EXPECT_TRUE(FaceAffineIsIdentity(AffineT<float>(1.0000005f, 0, 0, 0, 1, 0)));
    EXPECT_FALSE(FaceAffineIsIdentity(AffineT<float>(1.00001f, 0, 0, 0, 1, 0)));
}

TEST(FaceReshapeFaceInfo, AnchorsAndOffsetsOfAKnownFace)
{
    const FaceLandmarkKeyFrame frame = facetest::meshFace(0.5f, 0.5f, 0.8f);
    const Vec2i view(400, 300);
    const FaceReshape::FaceInfo face(frame, view, AffineT<float>());
    // Repeats the pixel scaling by hand for the 400 by 300 view, with z set to zero because only x
    // and y are compared.
    auto P
        = [&](size_t i) { return Vec3T<float>(frame.landmarks[i * 3] * 400, frame.landmarks[i * 3 + 1] * 300, 0.0f); };
    // 54 floats are 18 anchors of three coordinates, and 30 floats are 15 offsets of two.
    ASSERT_EQ(face.landmark3d.size(), 54u);
    ASSERT_EQ(face.landmark2d.size(), 30u);
    EXPECT_TRUE(face.p_rotate.isIdentity());
    EXPECT_TRUE(face.inv_p_rotate.isIdentity());
    auto L = [&](size_t k) {
        return Vec3T<float>(face.landmark3d[k * 3], face.landmark3d[k * 3 + 1], face.landmark3d[k * 3 + 2]);
    };
    // Some anchors are single mesh points and others are midpoints. The eye anchors, 2 and 3, take
    // x from the corners and y from the lids, so each coordinate comes from a different pair of
    // points.
    const struct {
        size_t k;
        Vec3T<float> expected;
    } anchors[] = {
        {0, P(1)},
        {1, Vec3T<float>((P(17).x + P(152).x) / 2, (P(17).y + P(152).y) / 2, 0)},
        {2, Vec3T<float>((P(33).x + P(133).x) / 2, (P(145).y + P(159).y) / 2, 0)},
        {3, Vec3T<float>((P(263).x + P(362).x) / 2, (P(374).y + P(386).y) / 2, 0)},
        {4, Vec3T<float>((P(61).x + P(291).x) / 2, (P(0).y + P(17).y) / 2, 0)},
        {5, P(195)},
        {9, P(334)},
        {13, P(6)},
        {17, P(365)},
    };
    for (const auto& a : anchors) {
        EXPECT_NEAR(L(a.k).x, a.expected.x, 1e-3) << "anchor " << a.k;
        EXPECT_NEAR(L(a.k).y, a.expected.y, 1e-3) << "anchor " << a.k;
    }
    // With the identity transform the offsets are plain pixel differences about the anchors.
    const struct {
        size_t j;
        size_t point;
        size_t anchor;
    } offsets[] = {{0, 64, 0}, {3, 400, 1}, {5, 291, 4}, {9, 4, 5}, {14, 152, 7}};
    // Each offset is measured from the anchor the face itself reports. Row {14, 152, 7} therefore
    // checks offset 14 relative to anchor 7, whose own position is not in the list above.
    for (const auto& o : offsets) {
        EXPECT_NEAR(face.landmark2d[o.j * 2], P(o.point).x - L(o.anchor).x, 1e-3) << "offset " << o.j;
        EXPECT_NEAR(face.landmark2d[o.j * 2 + 1], P(o.point).y - L(o.anchor).y, 1e-3) << "offset " << o.j;
    }
}

TEST(FaceReshapeFaceInfo, RotationDropsTranslationAndASingularOneFallsBackToIdentity)
{
    FaceLandmarkKeyFrame frame = facetest::meshFace(0.5f, 0.5f, 0.8f);
    // A quarter turn about z with a translation.
    frame.transform.m[0] = 0;
    frame.transform.m[1] = 1;
    frame.transform.m[4] = -1;
    frame.transform.m[5] = 0;
    // Elements 12 to 14 hold the translation. Nonzero values make it visible if any of it is
    // carried into the rotation.
    frame.transform.m[12] = 5;
    frame.transform.m[13] = 6;
    frame.transform.m[14] = 7;
    const FaceReshape::FaceInfo turned(frame, Vec2i(100, 100), AffineT<float>());
    EXPECT_EQ(turned.p_rotate.m[12], 0.0f);
    EXPECT_EQ(turned.p_rotate.m[14], 0.0f);
    // The two points differ by (1, 0), and the quarter turn takes that to (0, 1). Turning the
    // other way would give (0, -1), so the sign of y pins the direction.
    const Vec2T<float> local = turned.toLocal2D(Vec3T<float>(11, 10, 0), Vec3T<float>(10, 10, 0));
    EXPECT_NEAR(local.x, 0.0f, 1e-6);
    EXPECT_NEAR(local.y, 1.0f, 1e-6);

    // An all-zero matrix has no inverse, so both the rotation and its inverse must fall back
    // together to stay a matching pair.
    for (float& m : frame.transform.m) {
        m = 0;
    }
    const FaceReshape::FaceInfo singular(frame, Vec2i(100, 100), AffineT<float>());
    EXPECT_TRUE(singular.p_rotate.isIdentity());
    EXPECT_TRUE(singular.inv_p_rotate.isIdentity());
}

TEST(FaceReshapeFaces, FloatCountDecidesWhichFramesBecomeFaces)
{
    // More than 935 floats are taken, but a record reads points up to 400: shorter frames are skipped too.
    const struct {
        // Point 400 occupies floats 1200 to 1202, so 1203 is the smallest usable count and 1202 is
        // one float short.
        size_t floats;
        bool used;
    } cases[] = {{0, false}, {935, false}, {936, false}, {1202, false}, {1203, true}, {1404, true}, {1434, true}};
    FaceReshape effect(nullptr);
    for (const auto& c : cases) {
        FaceLandmarkKeyFrame frame = facetest::meshFace(0.5f, 0.5f, 0.5f);
        // Resizing cuts the frame or pads it with 0.5, so the count alone differs between cases
        // and not the validity of the values.
        frame.landmarks.resize(c.floats, 0.5f);
        effect.updateFaceData({frame}, Vec2i(64, 64), AffineT<float>());
        // One effect serves all cases, so a count of 1 for three usable frames in a row also shows
        // that each update replaces the previous faces instead of adding to them.
        EXPECT_EQ(effect.faces().size(), c.used ? 1u : 0u) << c.floats << " floats";
    }
    // The last case left one face behind, so an empty update has to clear it.
    effect.updateFaceData({}, Vec2i(64, 64), AffineT<float>());
    EXPECT_TRUE(effect.faces().empty());
}

TEST(FaceReshapeUniforms, EyeStrengthZeroIsSentAsOneHundredth)
{
    FaceReshape effect(nullptr);
    // No strength has been set yet, so this is the value reported for an untouched effect. The
    // older FaceReshapeEffect, checked at the end, reports plain 0 in the same state.
    EXPECT_FLOAT_EQ(effect.uniforms().eyeEnlargeStrength, 0.01f);
    effect.updateEyeEnlargeStrength(-0.4f);
    effect.updateNoseAdjustStrength(0.3f);
    EXPECT_FLOAT_EQ(effect.uniforms().eyeEnlargeStrength, -0.4f);
    EXPECT_FLOAT_EQ(effect.uniforms().noseLengthStrength, 0.3f);
    // A copy must carry over the strengths that were set before it was made.
    const FaceReshape copy(effect);
    EXPECT_FLOAT_EQ(copy.uniforms().eyeEnlargeStrength, -0.4f);
    EXPECT_TRUE(copy.faces().empty());

    FaceReshapeEffect legacy(nullptr);
    EXPECT_FLOAT_EQ(legacy.uniforms().eyeEnlargeStrength, 0.0f);
}

TEST(LegacyFaceReshapeFaces, EyeDataOnlyForSixtyEightPoints)
{
    // 136 floats are 68 x, y pairs. Point i is placed at (i, 2i), so any averaged coordinate shows
    // directly which point numbers went into it.
    std::vector<float> points(136);
    for (size_t i = 0; i < 68; ++i) {
        points[i * 2] = static_cast<float>(i);
        points[i * 2 + 1] = 2.0f * static_cast<float>(i);
    }
    FaceReshapeEffect effect(nullptr);
    // The second argument counts floats, not points: 0 adds no face, 136 is a full face, and 100
    // is a face of 50 points that is kept without eye data.
    effect.addFace(points.data(), 0);
    EXPECT_TRUE(effect.faces().empty());
    effect.addFace(points.data(), 136);
    effect.addFace(points.data(), 100);
    ASSERT_EQ(effect.faces().size(), 2u);
    const FaceReshapeEffect::FaceInfo& full = *effect.faces()[0];
    EXPECT_FLOAT_EQ(full.leftEyeCenter.x, 37.5f);
    EXPECT_FLOAT_EQ(full.rightEyeCenter.y, 87.0f);
    // The eye centres sit at point numbers 37.5 and 43.5. They are 6 apart in x and, since y is
    // doubled, 12 apart in y.
    EXPECT_NEAR(full.eyeDistance, std::hypot(6.0f, 12.0f), 1e-4);
    const FaceReshapeEffect::FaceInfo& partial = *effect.faces()[1];
    EXPECT_EQ(partial.eyeDistance, 0.0f);
    // The shader reads 68 points: missing ones are zero, never read past the list.
    const std::vector<float> sent = partial.shaderPoints();
    ASSERT_EQ(sent.size(), 136u);
    // Float 99 is the last one supplied for the 100-float face, and float 100 is the first filled
    // with zero.
    EXPECT_EQ(sent[99], points[99]);
    EXPECT_EQ(sent[100], 0.0f);
    for (int i = 0; i < 4; ++i) {
        effect.addFace(points.data(), 136);
    }
    // Six faces have been added by now, but the count sent to the shader stops at 3.
    EXPECT_EQ(effect.uniforms().numFaces, 3);
}

TEST(FaceTouchKernel, SideFollowsTheBlurAmount)
{
    // The side is the largest odd whole number not above the amount, at most 29, so the window
    // always has a centre tap. An amount of 10 gives 9. Amounts below 1, negative ones and NaN
    // give 0, meaning no blur.
    const struct {
        float amount;
        int side;
    } cases[] = {
        {0, 0}, {0.9f, 0}, {1, 1}, {2, 1}, {3, 3}, {9, 9}, {10, 9}, {30, 29}, {45, 29}, {1000, 29}, {-5, 0}, {NAN, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FaceTouch::kernelSide(c.amount), c.side) << c.amount;
    }
    // The window size is what the program text carries (its kernel is uniforms), bounded even for a keyframed
    // 1000.
    const struct {
        float amount;
        const char* declaration;
        const char* bound;
    } texts[] = {{9, "uniform float kernel[9];", "i <= 4;"}, {10, "uniform float kernel[9];", "i <= 4;"},
        {30, "uniform float kernel[29];", "i <= 14;"}, {1000, "uniform float kernel[29];", "i <= 14;"}};
    for (const auto& t : texts) {
        // The loop bound is half the window, (side - 1) / 2: side 9 runs to 4 and side 29 to 14.
        // The array size and the bound must agree or the shader would index outside its kernel.
        const std::string source = FaceTouch::fragmentSource(t.amount, 0);
        EXPECT_NE(source.find(t.declaration), std::string::npos) << t.amount;
        EXPECT_NE(source.find(t.bound), std::string::npos) << t.amount;
    }
    // With a side of 0 the program declares no kernel array at all.
    EXPECT_EQ(FaceTouch::fragmentSource(0.5f, 0).find("kernel["), std::string::npos);
}

TEST(FaceTouchKernel, NormpdfAndKernelWeights)
{
    EXPECT_NEAR(FaceTouch::normpdf(0, 10), 0.039894f, 1e-7);
    // The density is 0.39894 * exp(-x * x / (2 * sigma * sigma)) / sigma. For x = 3 and sigma = 10
    // the exponent is -9 / 200 = -0.045.
    EXPECT_NEAR(FaceTouch::normpdf(3, 10), 0.039894f * std::exp(-0.045f), 1e-7);
    const std::vector<float> five = FaceTouch::kernelWeights(5);
    ASSERT_EQ(five.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Weights depend on the distance from the middle tap, so the five entries use distances 2,
        // 1, 0, 1, 2.
        EXPECT_FLOAT_EQ(five[i], FaceTouch::normpdf(static_cast<float>(std::abs(i - 2)), 10)) << i;
    }
    EXPECT_TRUE(FaceTouch::kernelWeights(0).empty());
    // The centre tap weighs normpdf(0, 10)^2 / normpdf(0, 0.1).
    const std::vector<float> one = FaceTouch::kernelWeights(1);
    ASSERT_EQ(one.size(), 1u);
    // 0.25066426 is 0.1 / 0.39894, the reciprocal of normpdf(0, 0.1). The product is 0.039894
    // squared times that, about 0.00039894, and the next check requires the same constant in the
    // shader text.
    EXPECT_NEAR(one[0] * 0.25066426 * one[0], 0.00039894, 1e-9);
    EXPECT_NE(FaceTouch::fragmentSource(1, 0).find("* 0.25066426 *"), std::string::npos);
}

TEST(FaceTouchParameters, SettersClampAndOperationsFollowTheThresholds)
{
    FaceTouch effect(nullptr);
    // Each value lies outside its range on one side: 45 is cut to 30, -3 is raised to 0, 1.5 is
    // cut to 1 and 140 to 100.
    effect.setBlurAmount(45);
    effect.setWhiten(-3);
    effect.setSkinHue(1.5f);
    effect.setSkinColorRange(140);
    EXPECT_FLOAT_EQ(effect.getBlurAmount(), 30);
    EXPECT_FLOAT_EQ(effect.getWhiten(), 0);
    EXPECT_FLOAT_EQ(effect.skinHue(), 1);
    EXPECT_FLOAT_EQ(effect.getSkinColorRange(), 100);

    // An adjustment takes part from a value of 1 upwards, so 0.99 and 0.5 leave its bit unset.
    // Bits combine when several adjustments are active.
    const struct {
        float whiten, redden, pinking;
        int operations;
    } cases[] = {{0.99f, 0, 0, 0}, {1, 0, 0, FaceTouch::kWhiten}, {30, 1, 0, FaceTouch::kWhiten | FaceTouch::kRedden},
        {0, 0, 100, FaceTouch::kPinking}, {0, 0.5f, 0.5f, 0}};
    for (const auto& c : cases) {
        effect.setWhiten(c.whiten);
        effect.setRedden(c.redden);
        effect.setPinking(c.pinking);
        // The flags are read only after the frame is prepared with the new settings, and they then
        // select the shader text below.
        effect.prepareForFrame(TimeUnit(0.0, 30.0));
        EXPECT_EQ(effect.operations(), c.operations) << c.whiten << " " << c.redden << " " << c.pinking;
        const std::string text = FaceTouch::fragmentSource(9, effect.operations());
        // Each snippet must be present exactly when its bit is set, so a missing step and an
        // unwanted one both fail.
        EXPECT_EQ(text.find("whitening * dot") != std::string::npos, (c.operations & FaceTouch::kWhiten) != 0);
        EXPECT_EQ(text.find("0.2 * redden") != std::string::npos, (c.operations & FaceTouch::kRedden) != 0);
        EXPECT_EQ(text.find("pinking * dot") != std::string::npos, (c.operations & FaceTouch::kPinking) != 0);
    }
    effect.setWhiten(1);
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    // Settings run up to 100 but the shader receives a fraction, so 1 becomes 0.01.
    EXPECT_FLOAT_EQ(effect.uniforms().whitening, 0.01f);
}

TEST(BeautyAdjustFilterFaces, ShortFacesAreDroppedAndTheMaskProjectionMapsPixels)
{
    BeautyAdjustFilter filter(nullptr);
    FaceLandmarkKeyFrame shortFace = facetest::meshFace(0.5f, 0.5f, 0.5f, 467);
    // The 467-point face comes first, so the one remaining face also shows that dropping a short
    // face does not stop later ones from being taken.
    filter.updateFaceData({shortFace, facetest::meshFace(0.5f, 0.5f, 0.5f, 468)}, Vec2i(100, 50), AffineT<float>());
    ASSERT_EQ(filter.faces().size(), 1u);
    EXPECT_EQ(filter.faces()[0].size(), 468u * 3);
    const Mat4T<float> m = BeautyAdjustFilter::MaskProjection(Vec2i(1920, 1080));
    // Clip space is 2 units wide, so a scale of 2 / 1920 turns 960 pixels into 1. The zero in
    // m[12] adds no horizontal shift, which means x is measured from the middle of the view.
    EXPECT_FLOAT_EQ(m.m[0], 2.0f / 1920);
    EXPECT_FLOAT_EQ(m.m[5], 2.0f / 1080);
    EXPECT_FLOAT_EQ(m.m[10], 0.0005f);
    EXPECT_FLOAT_EQ(m.m[15], 1.0f);
    EXPECT_FLOAT_EQ(m.m[12], 0.0f);
}

} // namespace

namespace {

TEST(FaceStickerPlacement, TheAnchorLandsOnTheStickerCentreAndMissingSizesTakeTheTexture)
{
    const std::vector<float> points = facetest::pixelPairs(facetest::meshFace(0.5f, 0.5f, 0.8f, 468), 200, 100);
    FaceSticker::FaceInfo face;
    // The landmarks are passed as x, y pairs with their number of floats, and the face must be
    // marked valid before a sticker can be placed on it.
    face.updateLandmark(points.data(), static_cast<unsigned long>(points.size()));
    ASSERT_TRUE(face.valid);
    const struct {
        // Aspect is height over width: 4 / 8 = 0.5, then 12 / 6 = 2 from the texture. In the last
        // case only the height is missing, yet both sizes come from the texture; mixing 10 with 3
        // would give 0.3 instead of 1.
        int width, height, textureWidth, textureHeight;
        float aspect;
    } cases[] = {{8, 4, 1, 1, 0.5f}, {0, 0, 6, 12, 2.0f}, {10, 0, 3, 3, 1.0f}};
    for (const auto& c : cases) {
        FaceSticker::FaceStickerInfo item;
        item.width = c.width;
        item.height = c.height;
        item.texture.width = c.textureWidth;
        item.texture.height = c.textureHeight;
        item.baseScale = 0.5f;
        // The centre indices are derived from the item before it is placed, since placement
        // anchors the sticker on the face.
        FaceSticker::calculateCenterIndexs(&item);
        FaceSticker::StickerUniforms u{};
        ASSERT_TRUE(FaceSticker::placeSticker(item, face, 200, 100, u));
        for (float a : u.affine) {
            ASSERT_TRUE(std::isfinite(a)) << c.width << " x " << c.height;
        }
        // Anchor point 4 in clip space maps to the centre of the sticker square.
        const Vec2T<float> anchor = face.getLandmark(4);
        // Pixels become clip coordinates about the view centre, with y negated because pixel rows
        // run downwards. Pixel (150, 25) maps to (0.5, 0.5).
        const float x = 2.0f * (anchor.x - 100.0f) / 200.0f;
        const float y = -2.0f * (anchor.y - 50.0f) / 100.0f;
        // The six floats are two rows of three, taking clip space to sticker space, where the
        // centre of the square is the origin.
        EXPECT_NEAR(u.affine[0] * x + u.affine[1] * y + u.affine[2], 0.0f, 1e-4);
        EXPECT_NEAR(u.affine[3] * x + u.affine[4] * y + u.affine[5], 0.0f, 1e-4);
        // The square is s wide in clip units (s = scale distance / w * baseScale) and aspect times as high
        // (with the view's aspect).
        const float s = std::hypot(face.getLandmark(127).x - face.getLandmark(356).x,
                            face.getLandmark(127).y - face.getLandmark(356).y)
            / 200.0f * 0.5f;
        // The matrix goes from clip space to the sticker, so its diagonal holds reciprocals of the
        // sticker's size. Reading sizes this way needs an affine without rotation.
        EXPECT_NEAR(1.0f / u.affine[0], s, 1e-4) << c.width << " x " << c.height;
        // The factor 2 is the view's 200 / 100. With aspect 0.5 the clip height equals s, which on
        // this view is half as many pixels as the width.
        EXPECT_NEAR(1.0f / u.affine[4], s * c.aspect * 2.0f, 1e-4) << c.width << " x " << c.height;
    }
}

TEST(FaceBeautyCopy, KeepsTheIntensitiesNotTheSkinMaskFlag)
{
    FaceBeauty effect(nullptr);
    effect.setComplexionIntensity(30);
    effect.setColdWarmIntensity(-20);
    effect.setAdjustIntensity(60);
    effect.skinSegEnable = true;
    const FaceBeauty copy(effect);
    EXPECT_EQ(copy.complexionIntensity(), 30);
    EXPECT_EQ(copy.coldWarmIntensity(), -20);
    EXPECT_EQ(copy.adjustIntensity(), 60);
    // The flag was switched on in the source, so false here means the copy starts from the default
    // and must have it enabled again.
    EXPECT_FALSE(copy.skinSegEnable);
    // The copy owns separate pass objects, so the two effects do not share them.
    EXPECT_NE(copy.complexionPass(), effect.complexionPass());
    EXPECT_NE(copy.adjustPass(), effect.adjustPass());
    EXPECT_EQ(copy.passes(), FaceBeauty::kComplexion | FaceBeauty::kAdjust);
    FaceBeauty adjustOnly(nullptr);
    // An adjust intensity of 1 with the others untouched selects the adjust pass alone.
    adjustOnly.setAdjustIntensity(1);
    EXPECT_EQ(adjustOnly.passes(), FaceBeauty::kAdjust);
}

} // namespace
