/*
 * Checks the record for one map slot: how it takes over a layer and its placement, how a slot
 * becomes empty, and which uniforms it yields. The Rules tests read a Parm and inspect the record
 * or its uniform list; the last test submits a slot to the linked scene program and reads the
 * values back through GL. A slot is filled in two steps, read() for layer and placement and
 * setTexture() for the picture, and submitting gives the picture up again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "Quick3DSceneProgram.h"
#include "effects/quick3d/Quick3DMapLayerData.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// The offsets are fixed and differ in value and sign, so swapped components would be noticed.
Quick3DMapLayerData::Parm parm(RenderLayer* layer, int edge, float scaleX, float scaleY)
{
    Quick3DMapLayerData::Parm p;
    p.layer = layer;
    p.edgeType = edge;
    p.scaleX = scaleX;
    p.scaleY = scaleY;
    p.offsetX = 0.25f;
    p.offsetY = -0.5f;
    return p;
}

// The first component of the uniform; room for a whole vector or matrix, whatever its type.
float uniformFloat(GLShader& shader, const std::string& name)
{
    float v[16] = {-999.0f};
    nqtest::GLEnvironment::gl()->glGetUniformfv(shader.program(), shader.getUniformLocation(name), v);
    return v[0];
}

// For a sampler this returns the texture unit it is set to.
int uniformInt(GLShader& shader, const std::string& name)
{
    int v[16] = {-999};
    nqtest::GLEnvironment::gl()->glGetUniformiv(shader.program(), shader.getUniformLocation(name), v);
    return v[0];
}

class Quick3DMapLayerDataTest : public EffectGLTest { };

} // namespace

TEST(Quick3DMapLayerDataRules, ReadKeepsTheLayerPlacementAndEdgeType)
{
    RenderAVLayer layer("map", 40, 30);
    const struct {
        int edge;
        // The edge type passes through an unsigned integer: -1 becomes 4294967295, which as a
        // float rounds to 4294967296. The literal here rounds the same way, so the exact
        // comparison holds.
        float stored;
    } cases[] = {{0, 0.0f}, {2, 2.0f}, {-1, 4294967295.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        Quick3DMapLayerData data;
        data.read(parm(&layer, c.edge, 1.5f, 0.0f));
        EXPECT_FALSE(data.empty());
        EXPECT_EQ(data.mapLayer(), &layer);
        EXPECT_EQ(data.size().x, 40.0f);
        EXPECT_EQ(data.size().y, 30.0f);
        EXPECT_EQ(data.edgeType(), c.stored);
        EXPECT_EQ(data.scale().x, 1.5f);
        EXPECT_EQ(data.offset().y, -0.5f);
    }
    Quick3DMapLayerData data;
    EXPECT_TRUE(data.empty()) << "a slot never read";
    data.read(parm(&layer, 0, 1, 1));
    // Reading a null layer over a filled slot has to clear it; otherwise the previous layer
    // pointer would remain.
    data.read(parm(nullptr, 0, 1, 1));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(data.mapLayer(), nullptr);
}

TEST(Quick3DMapLayerDataRules, MapChoicesNameTheirSlot)
{
    // Choice n from 1 to 4 names slot n - 1. Choice 0 and values outside the menu, such as 9 and
    // -1, fall back to slot 0, so the name stays within the array.
    const std::pair<int, const char*> cases[] = {{0, "mapData[0]"}, {1, "mapData[0]"}, {2, "mapData[1]"},
        {3, "mapData[2]"}, {4, "mapData[3]"}, {9, "mapData[0]"}, {-1, "mapData[0]"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Quick3DMapLayerData::IndexToMapLayerName(c.first), c.second) << c.first;
    }
}

TEST(Quick3DMapLayerDataRules, UniformsOfASlot)
{
    // The sampler names its slot and unit; t_flip is 0 for an empty slot, else -1 for a flipped picture.
    RenderAVLayer layer("map", 40, 30);
    const struct {
        const char* name;
        bool withLayer;
        bool withPicture;
        bool flipped;
        // The layer decides more than the picture does. An empty slot reports texture 0 even
        // though a picture was set, and its unset scale is raised to the 0.01 minimum. A layer
        // still lacking its picture keeps its size and a flip of 1.
        float scaleX;
        unsigned texture;
        float flip;
        float scale;
        float width;
    } cases[] = {
        {"upright picture", true, true, false, 1.5f, 7, 1.0f, 1.5f, 40},
        {"flipped picture", true, true, true, 1.5f, 7, -1.0f, 1.5f, 40},
        {"scale 0 % kept above nothing", true, true, false, 0.0f, 7, 1.0f, 0.01f, 40},
        {"layer without its picture yet", true, false, false, 1.0f, 0, 1.0f, 1.0f, 40},
        {"empty slot", false, true, false, 1.0f, 0, 0.0f, 0.01f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quick3DMapLayerData data;
        if (c.withLayer) {
            data.read(parm(&layer, 2, c.scaleX, 1.0f));
        }
        if (c.withPicture) {
            // The texture name 7 is just a number to recognise in the result; nothing is drawn
            // with it.
            data.setTexture(std::make_shared<GLTexture>(7, 4, 4, c.flipped));
        }
        // Slot 3 and unit 5 differ, so mixing up the two arguments would show.
        const Quick3DUniforms u = data.uniforms(3, 5);
        const Quick3DUniform* sampler = u.find("map[3]");
        ASSERT_TRUE(sampler);
        EXPECT_EQ(sampler->kind, Quick3DUniform::kSampler);
        EXPECT_EQ(sampler->texture, c.texture);
        EXPECT_EQ(sampler->integer, 5) << "the unit";
        ASSERT_TRUE(u.find("mapData[3].index"));
        EXPECT_EQ(u.find("mapData[3].index")->integer, 3);
        ASSERT_TRUE(u.find("mapData[3].t_flip"));
        EXPECT_EQ(u.find("mapData[3].t_flip")->values[0], c.flip);
        ASSERT_TRUE(u.find("mapData[3].scale"));
        EXPECT_FLOAT_EQ(u.find("mapData[3].scale")->values[0], c.scale);
        ASSERT_TRUE(u.find("mapData[3].size"));
        EXPECT_EQ(u.find("mapData[3].size")->values[0], c.width);
        // The sampler and six values are listed for an empty slot too, so values from an earlier
        // layer are overwritten.
        EXPECT_EQ(u.list.size(), 7u);
        if (c.withLayer) {
            EXPECT_EQ(u.find("mapData[3].edg_type")->values[0], 2.0f);
            EXPECT_EQ(u.find("mapData[3].offset")->values[0], 0.25f);
            EXPECT_EQ(u.find("mapData[3].offset")->values[1], -0.5f);
        }
    }
}

TEST_F(Quick3DMapLayerDataTest, SubmitSetsTheSlotsUniformsAndReleasesThePicture)
{
    Quick3DEffect effect(layer);
    const std::shared_ptr<GLShader> shader = quick3dtest::fullSceneProgram(effect);
    ASSERT_TRUE(shader);
    RenderAVLayer map("map", 40, 30);
    Texture picture = upload(Picture(4, 4));
    picture->flipped = true;

    Quick3DMapLayerData data;
    data.read(parm(&map, -1, 0.0f, 2.0f));
    data.setTexture(picture);
    const std::string names[] = {"map[2]", "mapData[2].index", "mapData[2].t_flip", "mapData[2].size",
        "mapData[2].scale", "mapData[2].offset", "mapData[2].edg_type"};
    for (const std::string& name : names) {
        // The read helpers do not check the location themselves, so a missing uniform is caught
        // here by name.
        ASSERT_NE(shader->getUniformLocation(name), -1) << name;
    }
    data.submit(shader, 2, 5);
    EXPECT_EQ(uniformInt(*shader, "map[2]"), 5);
    EXPECT_EQ(uniformInt(*shader, "mapData[2].index"), 2);
    EXPECT_EQ(uniformFloat(*shader, "mapData[2].t_flip"), -1.0f);
    EXPECT_EQ(uniformFloat(*shader, "mapData[2].size"), 40.0f);
    EXPECT_FLOAT_EQ(uniformFloat(*shader, "mapData[2].scale"), 0.01f) << "a scale of 0 % submits 0.01";
    EXPECT_EQ(uniformFloat(*shader, "mapData[2].offset"), 0.25f);
    EXPECT_EQ(uniformFloat(*shader, "mapData[2].edg_type"), 4294967295.0f);
    // The record drops its reference on submit while the test's own handle keeps the texture
    // alive. A later submit needs setTexture() again to have a picture.
    EXPECT_FALSE(data.texture());
}
