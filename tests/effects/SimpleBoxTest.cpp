#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/SimpleBox.h"
#include "tree/RenderCameraLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// The extent of one face's four corners along each axis.
struct Extent {
    float low[3] = {1e9f, 1e9f, 1e9f};
    float high[3] = {-1e9f, -1e9f, -1e9f};
};

Extent faceExtent(const SimpleBox::Mesh& mesh, int face)
{
    Extent e;
    for (size_t t = 0; t < mesh.faceOfTriangle.size(); ++t) {
        if (mesh.faceOfTriangle[t] != face) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const float* p = &mesh.vertices[static_cast<size_t>(mesh.indices[3 * t + c]) * 5];
            for (int a = 0; a < 3; ++a) {
                e.low[a] = std::min(e.low[a], p[a]);
                e.high[a] = std::max(e.high[a], p[a]);
            }
        }
    }
    return e;
}

TEST(SimpleBoxMesh, FoldedFacesCloseTheCubeAndUnfoldedOnesLieInACross)
{
    const float closed[6] = {0, 0, 0, 0, 0, 0};
    const SimpleBox::Mesh cube = SimpleBox::GenerateBox(30, closed);
    ASSERT_EQ(cube.vertices.size(), 24u * 5u);
    ASSERT_EQ(cube.indices.size(), 36u);
    ASSERT_EQ(cube.faceOfTriangle.size(), 12u);
    for (size_t i = 0; i < cube.vertices.size(); i += 5) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(std::fabs(cube.vertices[i + a]), 15, 1e-4) << i;
        }
    }
    // Face -> its plane in the closed cube: axis and side.
    const int planes[6][2] = {{2, 1}, {2, -1}, {1, 1}, {1, -1}, {0, -1}, {0, 1}};
    for (int face = 0; face < 6; ++face) {
        const Extent e = faceExtent(cube, face);
        const int axis = planes[face][0];
        EXPECT_NEAR(e.low[axis], 15 * planes[face][1], 1e-4) << face;
        EXPECT_NEAR(e.high[axis], 15 * planes[face][1], 1e-4) << face;
    }

    const float open[6] = {1, 1, 1, 1, 1, 1};
    const SimpleBox::Mesh net = SimpleBox::GenerateBox(30, open);
    // Face -> its x and z range in the net, all of it in the bottom face's plane y = -15.
    const float cross[6][4] = {{-15, 15, 15, 45}, {-15, 15, -45, -15}, {-15, 15, -75, -45}, {-15, 15, -15, 15},
        {-45, -15, -15, 15}, {15, 45, -15, 15}};
    for (int face = 0; face < 6; ++face) {
        const Extent e = faceExtent(net, face);
        EXPECT_NEAR(e.low[1], -15, 1e-3) << face;
        EXPECT_NEAR(e.high[1], -15, 1e-3) << face;
        EXPECT_NEAR(e.low[0], cross[face][0], 1e-3) << face;
        EXPECT_NEAR(e.high[0], cross[face][1], 1e-3) << face;
        EXPECT_NEAR(e.low[2], cross[face][2], 1e-3) << face;
        EXPECT_NEAR(e.high[2], cross[face][3], 1e-3) << face;
    }
}

class SimpleBoxGL : public ReferencingGLTest {
protected:
    // Six layers of one colour each, named face0 .. face5, on the six faces.
    void colourFaces(SimpleBox& effect)
    {
        for (int k = 0; k < 6; ++k) {
            const std::string id = "face" + std::to_string(k);
            if (extras.size() < 6) {
                Picture p(16, 16);
                for (int y = 0; y < 16; ++y) {
                    for (int x = 0; x < 16; ++x) {
                        p.set(x, y, kColours[k][0], kColours[k][1], kColours[k][2], 255);
                    }
                }
                imageLayer(p, id);
            }
            effect.layerStream(k)->setDefaultValue(PropertyValue(id));
        }
    }
    static constexpr int kColours[6][3]
        = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
};

constexpr int SimpleBoxGL::kColours[6][3];

TEST_F(SimpleBoxGL, TheDefaultCameraSeesTheFrontFaceAtTheCentre)
{
    // (rotation about y, the face at the centre)
    const struct {
        double rotationY;
        int face;
    } cases[] = {{0, 0}, {180, 1}, {90, 4}, {-90, 5}};
    for (const auto& c : cases) {
        SimpleBox effect(layer);
        colourFaces(effect);
        setNumberStream(effect, "JX_Simple_Box-0046", c.rotationY);
        const Picture out = drawEffect(&effect, texture);
        ASSERT_EQ(out.width, side);
        EXPECT_EQ(effect.edge(), 32);
        const uint8_t* centre = out.at(32, 32);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(centre[ch], kColours[c.face][ch], 2) << "rotation " << c.rotationY << " channel " << ch;
        }
        EXPECT_EQ(centre[3], 255);
        EXPECT_EQ(out.at(1, 1)[3], 0) << "outside the box";
    }
}

// The face of an axis-aligned cube of half edge h at the middle of a side x side composition that the ray from
// the camera at (camera x, y, z) (composition space: x right, y down, z into the screen) through the film point
// (fx, fy) at zoom distance first hits: 0 front (z = -h), 1 back, 2 top (y = -h), 3 bottom, 4 left, 5 right; -1
// for none.
int faceHit(const float camera[3], float zoom, float fx, float fy, int side, float h)
{
    const float centre = side / 2.0f;
    const float origin[3] = {camera[0] - centre, camera[1] - centre, camera[2]};
    const float direction[3] = {fx - centre, fy - centre, zoom};
    float enter = -1e9f;
    float leave = 1e9f;
    int face = -1;
    // The face entered through the low and the high side of each axis.
    const int faces[3][2] = {{4, 5}, {2, 3}, {0, 1}};
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(direction[a]) < 1e-9f) {
            if (std::fabs(origin[a]) > h) {
                return -1;
            }
            continue;
        }
        float t0 = (-h - origin[a]) / direction[a];
        float t1 = (h - origin[a]) / direction[a];
        int entered = faces[a][0];
        if (t0 > t1) {
            std::swap(t0, t1);
            entered = faces[a][1];
        }
        if (t0 > enter) {
            enter = t0;
            face = entered;
        }
        leave = std::min(leave, t1);
    }
    return enter <= leave && enter > 0 ? face : -1;
}

TEST_F(SimpleBoxGL, AnActiveCameraProjectsTheBoxFromWhereItStands)
{
    // Camera moves (composition pixels, y down), zoom factors and the side face that the move brings into view;
    // the camera looks straight into the screen.
    const struct {
        float dx, dy, zoomFactor;
        int sideFace;
    } cases[] = {{0, 0, 1, -1}, {24, 0, 1, 5}, {-40, 20, 1, 4}, {0, -26, 1, 2}, {0, 0, 1.4f, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "camera moved " << c.dx << ", " << c.dy << " zoom x" << c.zoomFactor);
        const float at = side / 2.0f;
        float distance = 0;
        RenderCameraLayer* camera = addActiveCamera(*comp, at + c.dx, at + c.dy, c.zoomFactor, distance);
        SimpleBox effect(layer);
        colourFaces(effect);
        const Picture out = drawEffect(&effect, texture);
        comp->removeLayer(camera);
        delete camera;
        ASSERT_EQ(out.width, side);
        const float eye[3] = {at + c.dx, at + c.dy, -distance};
        const float zoom = distance * c.zoomFactor;
        const float h = effect.edge() / 2.0f;
        int checked = 0;
        int faceSeen[6] = {0, 0, 0, 0, 0, 0};
        for (int row = 0; row < side; ++row) {
            for (int x = 0; x < side; ++x) {
                const float fy = side - (row + 0.5f);
                const float fx = x + 0.5f;
                const int face = faceHit(eye, zoom, fx, fy, side, h);
                // Pixels near an edge of the projected box may go either way.
                bool clear = true;
                for (const float* d : {(const float[]){-0.7f, 0}, (const float[]){0.7f, 0}, (const float[]){0, -0.7f},
                         (const float[]){0, 0.7f}}) {
                    clear = clear && faceHit(eye, zoom, fx + d[0], fy + d[1], side, h) == face;
                }
                if (!clear) {
                    continue;
                }
                ++checked;
                const uint8_t* p = out.at(x, row);
                if (face < 0) {
                    ASSERT_EQ(p[3], 0) << "outside the box at " << x << ", " << row;
                    continue;
                }
                ++faceSeen[face];
                for (int ch = 0; ch < 3; ++ch) {
                    ASSERT_NEAR(p[ch], kColours[face][ch], 3) << "face " << face << " at " << x << ", " << row;
                }
                ASSERT_EQ(p[3], 255) << x << ", " << row;
            }
        }
        EXPECT_GT(checked, side * side * 3 / 4);
        EXPECT_GT(faceSeen[0], 50) << "the front face";
        if (c.sideFace >= 0) {
            EXPECT_GT(faceSeen[c.sideFace], 10) << "face " << c.sideFace;
        }
    }
}

TEST_F(SimpleBoxGL, TheDepthBufferFollowsTheLayerSize)
{
    SimpleBox effect(layer);
    colourFaces(effect);
    resize(32, 32);
    drawEffect(&effect, texture);
    EXPECT_EQ(effect.depthBufferSize(), Vec2i(32, 32));
    resize(64, 64);
    const Picture out = drawEffect(&effect, texture);
    EXPECT_EQ(effect.depthBufferSize(), Vec2i(64, 64));
    ASSERT_EQ(out.width, 64);
    // Beyond the first size the front face is drawn as well.
    EXPECT_NEAR(out.at(44, 44)[0], 255, 2);
    EXPECT_EQ(out.at(44, 44)[3], 255);
    effect.unprepare();
    EXPECT_EQ(effect.depthBufferSize(), Vec2i(0, 0));
}

TEST_F(SimpleBoxGL, TheEdgeIsHalfTheShorterSideAndRebuildsTheCube)
{
    SimpleBox effect(layer);
    const struct {
        int w, h;
        int edge;
    } cases[] = {{64, 64, 32}, {101, 60, 30}, {7, 64, 3}};
    for (const auto& c : cases) {
        resize(c.w, c.h);
        effect.prepareForFrame(time);
        EXPECT_EQ(effect.edge(), c.edge) << c.w << " x " << c.h;
        drawEffect(&effect, texture);
        ASSERT_EQ(effect.mesh().vertices.size(), 120u);
        EXPECT_FLOAT_EQ(std::fabs(effect.mesh().vertices[0]), c.edge * 0.5f) << c.w << " x " << c.h;
    }
}

TEST_F(SimpleBoxGL, FaceStreamsOutsideTheSixAreEmpty)
{
    SimpleBox effect(layer);
    for (int i : {-1, 6}) {
        EXPECT_FALSE(effect.visibleStream(i)) << i;
        EXPECT_FALSE(effect.layerStream(i)) << i;
        EXPECT_FALSE(effect.foldStream(i)) << i;
    }
    ASSERT_TRUE(effect.layerStream(5));
    EXPECT_EQ(effect.layerStream(5)->defaultValue()->text(), "host");
    EXPECT_EQ(effect.foldStream(5), effect.rootStream()->getKeyframeStreamByMatchName("JX_Simple_Box-0030"));
}

} // namespace
