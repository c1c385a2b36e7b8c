#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "Quick3DScene.h"
#include "effects/quick3d/Quick3DMaterialData.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;
using namespace quick3dtest;

namespace {

size_t count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

// A host layer with the effect's streams; read() samples both materials at 0 ms.
class Materials {
public:
    Materials() : host("host", 64, 32), effect(&host) {}
    void read()
    {
        data[0].read(effect.rootStream(), 0, 0);
        data[1].read(effect.rootStream(), 0, 1);
    }

    RenderAVLayer host;
    Quick3DEffect effect;
    Quick3DMaterialData data[2];
};

} // namespace

TEST(Quick3DMaterialDataRules, MenuEntriesSelectTheBaseModel)
{
    const struct {
        double entry;
        bool enabled;
        int kind;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, true, Quick3DMaterialData::kBlinnPhong},
        {3, true, Quick3DMaterialData::kPBR}, {4, true, Quick3DMaterialData::kOtherKind},
        {40, true, Quick3DMaterialData::kOtherKind}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Materials m;
        set(m.effect, kMaterialType, c.entry);
        m.read();
        EXPECT_EQ(m.data[0].enabled(), c.enabled);
        EXPECT_EQ(m.data[0].kind(), c.kind);
        const std::string main = Quick3DMaterialData::GetMainFunc(m.data, 2);
        const bool base = c.kind == Quick3DMaterialData::kBlinnPhong || c.kind == Quick3DMaterialData::kPBR;
        EXPECT_EQ(main.find("colour = pbrRender0") != std::string::npos, c.kind == Quick3DMaterialData::kPBR);
        EXPECT_EQ(main.find("colour = blinnPhongRender0") != std::string::npos,
            c.kind == Quick3DMaterialData::kBlinnPhong);
        if (!base) {
            EXPECT_EQ(Quick3DMaterialData::GetUniformStr(m.data, 2), "") << "no block without a base model";
        }
    }
}

TEST(Quick3DMaterialDataRules, TwoMaterialsOfOneKindShareItsTextButHaveTheirOwnBlocks)
{
    for (double entry : {kPBREntry, kBlinnPhongEntry}) {
        SCOPED_TRACE(entry);
        Materials m;
        for (int i = 0; i < 2; ++i) {
            set(m.effect, kMaterialType + kMaterialStride * i, entry);
            set(m.effect, kFresnelEnable + kMaterialStride * i, 1);
            set(m.effect, kDepthEnable + kMaterialStride * i, 1);
        }
        m.read();
        const bool pbr = entry == kPBREntry;
        const std::string defines = Quick3DMaterialData::GetDefineStr(m.data, 2);
        const std::string functions = Quick3DMaterialData::GetFuncStr(m.data, 2);
        const std::string declared = Quick3DMaterialData::GetFuncDeclareStr(m.data, 2);
        const std::string uniforms = Quick3DMaterialData::GetUniformStr(m.data, 2);
        const std::string main = Quick3DMaterialData::GetMainFunc(m.data, 2);
        EXPECT_EQ(count(defines, pbr ? "struct PBRMaterialData" : "struct PhongMaterialData"), 1u);
        EXPECT_EQ(count(defines, "struct DepthMaterial"), 1u);
        EXPECT_EQ(count(defines, "struct FresnelMaterial"), 1u);
        EXPECT_EQ(count(functions, pbr ? "float DistributionGGX(" : "vec3 phongLightRender("), 1u);
        EXPECT_EQ(count(functions, "float vectorLinearDepth("), 1u);
        EXPECT_EQ(count(declared, pbr ? "vec3 pbrLightRender(" : "vec3 phongLightRender("), 1u);
        for (const char* name : {pbr ? "PBRMaterialData pbrMaterial" : "PhongMaterialData phongMaterial",
                 "DepthMaterial depthMaterial", "FresnelMaterial fresnelMaterial"}) {
            EXPECT_EQ(count(uniforms, std::string(name) + "0;"), 1u) << name;
            EXPECT_EQ(count(uniforms, std::string(name) + "1;"), 1u) << name;
        }
        for (const char* render : {pbr ? "vec4 pbrRender" : "vec4 blinnPhongRender", "vec3 depthRender",
                 "vec3 fresnelRender"}) {
            EXPECT_EQ(count(main, std::string(render) + "0("), 1u) << render;
            EXPECT_EQ(count(main, std::string(render) + "1("), 1u) << render;
        }
        EXPECT_EQ(count(main, "vec4 materialRender0("), 1u);
        EXPECT_EQ(count(main, "vec4 materialRender1("), 1u);
    }
}

TEST(Quick3DMaterialDataRules, EqualStopsKeepOneEntryWithTheLaterColour)
{
    Quick3DMaterialData::DepthMaterial depth;
    const ColorT<float> red(1, 0, 0, 1);
    const ColorT<float> green(0, 1, 0, 1);
    const ColorT<float> blue(0, 0, 1, 1);
    Quick3DMaterialData::insertColorRecord(0.5f, red, &depth);
    Quick3DMaterialData::insertColorRecord(0.2f, green, &depth);
    Quick3DMaterialData::insertColorRecord(0.5f, blue, &depth);
    ASSERT_EQ(depth.stopIndex.size(), 2u);
    ASSERT_EQ(depth.colors.size(), 2u);
    EXPECT_EQ(depth.colors[static_cast<size_t>(depth.stopIndex.at(0.5f))], blue);
    EXPECT_EQ(depth.colors[static_cast<size_t>(depth.stopIndex.at(0.2f))], green);
    EXPECT_EQ(depth.stops, (std::vector<float>{0.5f, 0.2f})) << "insertion order";
}

TEST(Quick3DMaterialDataRules, ColorCountIsLimitedToTheEightStopStreams)
{
    // Reading past the eighth pair would take the Intensity stream as a colour at a stop of 0.
    const std::pair<double, size_t> cases[] = {{0, 0}, {3, 3}, {8, 8}, {9, 8}, {40, 8}, {-2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Materials m;
        set(m.effect, kDepthEnable, 1);
        set(m.effect, kColorCount, c.first);
        for (int k = 0; k < 8; ++k) {
            setColor(m.effect, kColor1 + 2 * k, k == 0 ? 1.0f : 0.0f, 1, 0, 1);
            set(m.effect, kStop1 + 2 * k, 10 * k);
        }
        m.read();
        const Quick3DMaterialData::DepthMaterial& depth = m.data[0].depth();
        EXPECT_EQ(depth.colors.size(), c.second);
        EXPECT_EQ(depth.stopIndex.size(), c.second);
        if (c.second > 0) {
            EXPECT_EQ(depth.colors[static_cast<size_t>(depth.stopIndex.at(0.0f))], ColorT<float>(1, 1, 0, 1));
        }
    }
}

TEST(Quick3DMaterialDataRules, OnlyValuesThatChangeTheTextRaiseTheFlag)
{
    const struct {
        const char* name;
        int number;
        double value;
        bool flag;
    } cases[] = {
        {"material type", kMaterialType, kBlinnPhongEntry, true},
        {"uv mapping", kUVMapping, 3, true},
        {"base colour type", kBaseColorType, 2, true},
        {"metallic type", kMetallicType, 3, true},
        {"fresnel", kFresnelEnable, 0, true},
        {"depth", kDepthEnable, 0, true},
        {"metallic", kMetallic, 70, false},
        {"roughness", kRoughness, 80, false},
        {"gradient stop", kStop1, 40, false},
        {"fresnel scale", kFresnelScale, 30, false},
        {"depth type", kDepthType, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Materials m;
        set(m.effect, kMaterialType, kPBREntry);
        set(m.effect, kFresnelEnable, 1);
        set(m.effect, kDepthEnable, 1);
        set(m.effect, kColorCount, 2);
        m.read();
        EXPECT_TRUE(m.data[0].changed()) << "a new record starts changed";
        m.data[0].clearChanged();
        m.read();
        EXPECT_FALSE(m.data[0].changed()) << "the same values";
        set(m.effect, c.number, c.value);
        m.read();
        EXPECT_EQ(m.data[0].changed(), c.flag);
    }
    Materials m;
    set(m.effect, kMaterialType, kPBREntry);
    m.read();
    m.data[0].clearChanged();
    setColor(m.effect, kBaseColor, 0.2f, 0.4f, 0.6f, 1);
    m.read();
    EXPECT_FALSE(m.data[0].changed()) << "the base colour";
    EXPECT_EQ(m.data[0].baseColor(), ColorT<float>(0.2f, 0.4f, 0.6f, 1));
}

TEST(Quick3DMaterialDataRules, MaterialTwoReadsItsOwnStreams)
{
    Materials m;
    set(m.effect, kMaterialType + kMaterialStride, kPBREntry);
    set(m.effect, kMetallic + kMaterialStride, 40);
    set(m.effect, kMetallic, 90);
    m.read();
    EXPECT_FALSE(m.data[0].enabled());
    EXPECT_EQ(m.data[1].kind(), Quick3DMaterialData::kPBR);
    EXPECT_FLOAT_EQ(m.data[1].metallic(), 0.4f);
}

TEST(Quick3DMaterialDataRules, MappingNames)
{
    const std::pair<unsigned, const char*> cases[] = {{0, "biplanar"}, {1, "boxMapping"}, {2, "sphereMapping"},
        {3, "frontMapping"}, {4, "biplanar"}, {0xFFFFFFFFu, "biplanar"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Quick3DMaterialData::IndexToUVMappingName(c.first), c.second) << c.first;
    }
}
