#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/quick3d/Quick3DMapLayerData.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// The map uniforms as the scene program declares them, all in use.
const char* const kVertex = "in vec2 position;\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = vec4(position, 0.0, 1.0);\n"
                            "}\n";
const char* const kFragment = "struct MapData {\n"
                              "    int index;\n"
                              "    float t_flip;\n"
                              "    vec2 size;\n"
                              "    vec2 scale;\n"
                              "    vec2 offset;\n"
                              "    float edg_type;\n"
                              "};\n"
                              "uniform sampler2D map[4];\n"
                              "uniform MapData mapData[4];\n"
                              "out vec4 colourOut;\n"
                              "vec4 use(sampler2D m, MapData d)\n"
                              "{\n"
                              "    return texture(m, d.offset) * (float(d.index) + d.t_flip + d.size.x + d.size.y\n"
                              "        + d.scale.x + d.scale.y + d.edg_type);\n"
                              "}\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 sum = vec4(0.0);\n"
                              "    sum += use(map[0], mapData[0]);\n"
                              "    sum += use(map[1], mapData[1]);\n"
                              "    sum += use(map[2], mapData[2]);\n"
                              "    sum += use(map[3], mapData[3]);\n"
                              "    colourOut = sum;\n"
                              "}\n";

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
    data.read(parm(nullptr, 0, 1, 1));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(data.mapLayer(), nullptr);
}

TEST(Quick3DMapLayerDataRules, MapChoicesNameTheirSlot)
{
    const std::pair<int, const char*> cases[] = {{0, "mapData[0]"}, {1, "mapData[0]"}, {2, "mapData[1]"},
        {3, "mapData[2]"}, {4, "mapData[3]"}, {9, "mapData[0]"}, {-1, "mapData[0]"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Quick3DMapLayerData::IndexToMapLayerName(c.first), c.second) << c.first;
    }
}

TEST_F(Quick3DMapLayerDataTest, SubmitSetsTheSlotsUniformsAndReleasesThePicture)
{
    auto shader = std::make_shared<GLShader>(kVertex, kFragment, GLShaderTypeGLSL3);
    shader->addAttributeBinding("position", 0);
    ASSERT_TRUE(shader->buildShader());
    ASSERT_TRUE(shader->useProgram());
    RenderAVLayer layer("map", 40, 30);
    Texture picture = upload(Picture(4, 4));
    picture->flipped = true;

    Quick3DMapLayerData data;
    data.read(parm(&layer, -1, 0.0f, 2.0f));
    data.setTexture(picture);
    const std::string names[] = {"map[2]", "mapData[2].index", "mapData[2].t_flip", "mapData[2].size",
        "mapData[2].scale", "mapData[2].offset", "mapData[2].edg_type"};
    for (const std::string& name : names) {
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
    EXPECT_FALSE(data.texture());
}
