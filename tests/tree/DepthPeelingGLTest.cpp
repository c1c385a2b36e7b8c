/*
 * Checks how 3D layers that cross one another are drawn, by working out pixels on the CPU and
 * comparing them with the picture read back from GL. PeelScene builds three crossing layers; its
 * compare() asks hitAt() where each of them lies under a sampled pixel, sorts the hits by depth
 * and blends them by hand. The matrices come from the live camera and layers, so a scene is drawn
 * first and compared afterwards. The last two tests cover the depth range a layer reports and how
 * a flat layer ends the sharing of the depth buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CompTestUtil.h"
#include "support/GLTestFixture.h"
#include "tree/RenderCameraLayer.h"

using namespace NQVideoEngine::Core;
using namespace comptest;
using namespace drawtest;
using nqtest::GLTest;

namespace {

const int kW = 96;
const int kH = 64;
// hitAt() tests against this size, while PeelScene passes 60 and 40 to solid() as literals, so
// both places have to change together.
const float kLayerW = 60;
const float kLayerH = 40;

// The colour and opacity that compare() blends with; they have to match what the real layer was
// given. The layer is borrowed from the Template and not deleted here.
struct Plane {
    RenderAVLayer* layer;
    float rgb[3];
    float alpha;
};

// Where a layer covers a picture pixel: its local point (through the inverse of the plane's homography) and
// its depth, eye-space and in normalised device units.
struct Hit {
    bool covered = false;
    // Also set for points outside the layer, so it has a meaning only together with covered.
    bool nearEdge = false;
    float eyeZ = 0;
    float ndcZ = 0;
};

// Takes px and py in picture pixels, y down, at pixel centres (x + 0.5). The layer must not be
// seen edge-on: det would be zero and no local point could be found.
Hit hitAt(RenderComp& comp, RenderAVLayer* layer, float px, float py)
{
    RenderCameraLayer* camera = comp.cameraLayer();
    const Mat4T<float> view = camera->getCurrentWorldAETransformWithLocal().inverse();
    const Mat4T<float> world = layer->getCurrentWorldAETransformWithLocal();
    const Mat4T<float> p = camera->getProjectionMatrix() * view * world;
    // Points of a layer have local z = 0, so the matrix's third column drops out; its third row
    // gives clip z, which has no say in where a point lands. What remains maps (u, v, 1) to clip
    // x, y and w.
    const double h[3][3] = {{p.at(0, 0), p.at(0, 1), p.at(0, 3)}, {p.at(1, 0), p.at(1, 1), p.at(1, 3)},
        {p.at(3, 0), p.at(3, 1), p.at(3, 3)}};
    const double det = h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1])
        - h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) + h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
    // Pixel position 48 of 96 becomes 0 and position 0 becomes -1. The y axis is not turned over,
    // so the top of the picture is -1.
    const double nx = 2.0 * px / kW - 1;
    const double ny = 2.0 * py / kH - 1;
    // Cramer's rule for h * (u, v, 1) s = (nx, ny, 1).
    auto solve = [&](int column) {
        double m[3][3];
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m[r][c] = h[r][c];
            }
        }
        const double rhs[3] = {nx, ny, 1};
        for (int r = 0; r < 3; ++r) {
            m[r][column] = rhs[r];
        }
        return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                   + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
            / det;
    };
    // s is 1 / w of the point. The other two unknowns come out as u * s and v * s, hence the
    // divisions.
    const double s = solve(2);
    const float u = static_cast<float>(solve(0) / s);
    const float v = static_cast<float>(solve(1) / s);
    Hit hit;
    hit.covered = u >= 0 && u <= kLayerW && v >= 0 && v <= kLayerH;
    hit.nearEdge = u < 2 || v < 2 || u > kLayerW - 2 || v > kLayerH - 2;
    // Depth needs the full matrices again, since the 3 x 3 map has dropped z.
    const Vec4T<float> eye = (view * world).mult(Vec4T<float>(u, v, 0, 1));
    const Vec4T<float> clip = p.mult(Vec4T<float>(u, v, 0, 1));
    hit.eyeZ = eye.z;
    hit.ndcZ = clip.z / clip.w;
    return hit;
}

// Three 60 x 40 layers through the same vertical line, turned about it by 0 and +-40 degrees, over white.
struct PeelScene {
    explicit PeelScene(float alpha)
        : t(kW, kH)
    {
        t.solid(rgb(1, 1, 1), kW, kH, 0, 0);
        t.main().addCamera(Vec2T<float>(kW / 2.0f, kH / 2.0f));
        const float angles[3] = {0, 40, -40};
        const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i) {
            RenderAVLayer* layer
                = t.solid(rgb(colours[i][0], colours[i][1], colours[i][2]), 60, 40, kW / 2.0f, kH / 2.0f);
            layer->addLayerFlags(RenderLayer::kFlag3D);
            // The anchor, the layer's middle, sits on the frame's centre, so all three layers turn
            // about the same line, x = 48, and cross there.
            layer->setAnchor(Vec3T<float>(kLayerW / 2, kLayerH / 2, 0));
            layer->setRotation(Vec3T<float>(0, angles[i], 0));
            layer->setAlpha(alpha);
            planes.push_back({layer, {colours[i][0], colours[i][1], colours[i][2]}, alpha});
        }
    }

    // Compares every third pixel away from edges and intersections with the back-to-front blend of the layers
    // covering it; returns how many pixels had all three layers with more than one depth order seen.
    int compare(const Picture& p, int* orders)
    {
        int triple = 0;
        std::vector<std::vector<int>> seen;
        // Samples 32 x 21 = 672 pixels.
        for (int y = 1; y < kH; y += 3) {
            for (int x = 1; x < kW; x += 3) {
                std::vector<std::pair<Hit, const Plane*>> hits;
                bool skip = false;
                for (const Plane& plane : planes) {
                    const Hit h = hitAt(t.main(), plane.layer, x + 0.5f, y + 0.5f);
                    if (h.covered) {
                        skip = skip || h.nearEdge;
                        hits.emplace_back(h, &plane);
                    }
                }
                // Layers less than 2 units apart in depth are close to crossing, where the order
                // found here could differ from the one drawn.
                for (size_t i = 0; i < hits.size() && !skip; ++i) {
                    for (size_t j = i + 1; j < hits.size(); ++j) {
                        skip = skip || std::fabs(hits[i].first.eyeZ - hits[j].first.eyeZ) < 2.0f;
                    }
                }
                if (skip) {
                    continue;
                }
                // Farthest first: the larger normalised depth.
                std::sort(hits.begin(), hits.end(),
                    [](const std::pair<Hit, const Plane*>& a, const std::pair<Hit, const Plane*>& b) {
                        return a.first.ndcZ > b.first.ndcZ;
                    });
                // Starts from the white solid behind the layers, so a pixel without hits has to be
                // white. One red layer at opacity 0.6 turns c into (1, 0.4, 0.4), which is (255,
                // 102, 102).
                float c[3] = {1, 1, 1};
                std::vector<int> order;
                for (const auto& hit : hits) {
                    for (int k = 0; k < 3; ++k) {
                        c[k] = hit.second->alpha * hit.second->rgb[k] + (1 - hit.second->alpha) * c[k];
                    }
                    // The index in planes identifies the layer, giving orders such as {1, 0, 2}.
                    // The hits point into planes, so it must not grow during the loop.
                    order.push_back(static_cast<int>(hit.second - planes.data()));
                }
                const int r = static_cast<int>(std::lround(c[0] * 255));
                const int g = static_cast<int>(std::lround(c[1] * 255));
                const int b = static_cast<int>(std::lround(c[2] * 255));
                EXPECT_TRUE(pixelNear(p, x, y, r, g, b, 255, 4)) << "layers covering: " << hits.size();
                if (hits.size() == 3) {
                    ++triple;
                    if (std::find(seen.begin(), seen.end(), order) == seen.end()) {
                        seen.push_back(order);
                    }
                }
            }
        }
        *orders = static_cast<int>(seen.size());
        return triple;
    }

    Template t;
    std::vector<Plane> planes;
};

} // namespace

TEST_F(GLTest, DepthPeelingBlendsIntersectingLayersBackToFront)
{
    // Below full opacity the farther layers show through, so a wrong blending order changes the
    // colour.
    PeelScene scene(0.6f);
    scene.t.main().setOITBlend(true);
    const Picture p = scene.t.draw();
    int orders = 0;
    // compare() skips pixels near edges and crossings; this count makes sure that enough
    // three-layer pixels were left to check.
    EXPECT_GT(scene.compare(p, &orders), 40);
    // The layers turned by 40 and -40 degrees swap places as farthest and nearest from one side of
    // the line to the other, while the unturned one stays between them.
    EXPECT_EQ(orders, 2) << "the order flips across the shared line";
    RenderCameraLayer* camera = scene.t.main().cameraLayer();
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 1) << "near and far are back to the camera's own";
    EXPECT_FLOAT_EQ(camera->getFarPlane(), 200000);
    EXPECT_TRUE(matchesGolden(p, "depth_peeling.png", 3));
}

TEST_F(GLTest, DepthTestWithoutPeelingShowsTheNearestOpaqueLayer)
{
    // At opacity 1 each blending step replaces c entirely, so compare() ends with the nearest
    // layer's colour, which is what a plain depth test should show.
    PeelScene scene(1.0f);
    const Picture p = scene.t.draw();
    int orders = 0;
    EXPECT_GT(scene.compare(p, &orders), 40);
}

TEST_F(GLTest, DepthRangeOfLayersInFrontOfTheCamera)
{
    PeelScene scene(1.0f);
    scene.t.draw();
    RenderCameraLayer* camera = scene.t.main().cameraLayer();
    // x is the nearest distance and y the farthest; they agree for a layer parallel to the
    // picture.
    const Vec2T<float> facing = scene.planes[0].layer->getLimitDistanceToCamera(TimeUnit(0.0, 30.0), false);
    EXPECT_NEAR(facing.x, camera->getZoomLength(), 0.01f) << "a layer facing the camera lies at the zoom distance";
    EXPECT_NEAR(facing.y, camera->getZoomLength(), 0.01f);
    const Vec2T<float> turned = scene.planes[1].layer->getLimitDistanceToCamera(TimeUnit(0.0, 30.0), true);
    // A 60 wide layer turned by 40 degrees reaches 60 * sin(40) = 38.57 units in depth.
    EXPECT_NEAR(turned.y - turned.x, 60 * std::sin(40 * M_PI / 180), 0.05f);

    RenderAVLayer* flat = scene.t.solid(rgb(1, 1, 1), 4, 4, 0, 0);
    const Vec2T<float> empty = flat->getLimitDistanceToCamera(TimeUnit(0.0, 30.0), true);
    // Without the 3D flag the range is empty: its minimum is the largest float and its maximum the
    // lowest, so merging it into another range by min and max changes nothing.
    EXPECT_EQ(empty.x, 3.4028235e38f);
    EXPECT_EQ(empty.y, -3.4028235e38f);
}

TEST_F(GLTest, FlatLayersSplitTheDepthGroups)
{
    for (bool split : {false, true}) {
        Template t(32, 32);
        t.main().addCamera(Vec2T<float>(16, 16));
        RenderAVLayer* nearRed = t.solid(rgb(1, 0, 0), 16, 16, 8, 8);
        nearRed->addLayerFlags(RenderLayer::kFlag3D);
        // The camera of a 32-pixel composition is 44 pixels in front of it.
        nearRed->setPosition(Vec3T<float>(8, 8, -20));
        if (split) {
            t.solid(rgb(0, 1, 0), 4, 4, 0, 0);
        }
        // Added after the red layer but farther away: about 94 units from the camera against 24.
        // Both cover pixel (16, 16), so its colour tells whether depth or drawing order decided.
        RenderAVLayer* farBlue = t.solid(rgb(0, 0, 1), 16, 16, 8, 8);
        farBlue->addLayerFlags(RenderLayer::kFlag3D);
        farBlue->setPosition(Vec3T<float>(8, 8, 50));
        const Picture p = t.draw();
        if (split) {
            EXPECT_TRUE(pixelNear(p, 16, 16, 0, 0, 255, 255, 0)) << "a new group starts with a cleared depth buffer";
            EXPECT_TRUE(pixelNear(p, 1, 1, 0, 255, 0, 255, 0));
        } else {
            EXPECT_TRUE(pixelNear(p, 16, 16, 255, 0, 0, 255, 0)) << "one group shares the depth test";
        }
    }
}
