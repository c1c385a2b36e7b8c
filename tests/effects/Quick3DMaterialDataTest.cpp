/*
 * Checks how material records turn the 3-D effect's property streams into shader text and uniform
 * values. The plain tests set streams, call read() and compare the record's fields or the GLSL
 * strings built from an array of two records. The changed flag of a record tells whether a read
 * altered something the text depends on. The fixture tests build the whole scene program, let
 * submit() write the uniforms and read them back from GL. Streams must be set before the read, and
 * the program must be in use before submit().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "Quick3DScene.h"
#include "effects/quick3d/Quick3DMaterialData.h"
#include "effects/quick3d/Quick3DSceneShader.h"
#include "gl/GLShader.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;
using namespace quick3dtest;

namespace {

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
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

    // The effect is built with a pointer to host, so host must be declared first: members are
    // initialised in declaration order and destroyed in reverse, which also lets the effect go
    // before its layer.
    RenderAVLayer host;
    Quick3DEffect effect;
    // Record i belongs to material i + 1. The records stay between reads, so a second read() meets
    // the values of the first.
    Quick3DMaterialData data[2];
};

} // namespace

TEST(Quick3DMaterialDataRules, MenuEntriesSelectTheBaseModel)
{
    // Menu entries count from one: 0 (no entry) and 1 leave the record disabled with kind 0.
    // Entries above 3 are enabled but share kOtherKind, so 40 acts as 4 does.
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
        // The text must assign colour from the renderer of the chosen kind alone; the 0 that ends
        // the function's name is the record's index in the array.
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
        // Both materials get the same kind with fresnel and depth on, the case where a struct or
        // helper function written once per material would be defined twice and fail to compile.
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
        // Struct and function definitions carry no index, so one copy has to serve both records.
        EXPECT_EQ(count(defines, pbr ? "struct PBRMaterialData" : "struct PhongMaterialData"), 1u);
        EXPECT_EQ(count(defines, "struct DepthMaterial"), 1u);
        EXPECT_EQ(count(defines, "struct FresnelMaterial"), 1u);
        EXPECT_EQ(count(functions, pbr ? "float DistributionGGX(" : "vec3 phongLightRender("), 1u);
        EXPECT_EQ(count(functions, "float vectorLinearDepth("), 1u);
        EXPECT_EQ(count(declared, pbr ? "vec3 pbrLightRender(" : "vec3 phongLightRender("), 1u);
        // Uniform variables do carry the index, so one struct backs two of them, such as
        // pbrMaterial0 and pbrMaterial1; the semicolon pins the match to the end of the
        // declaration.
        for (const char* name : {pbr ? "PBRMaterialData pbrMaterial" : "PhongMaterialData phongMaterial",
                 "DepthMaterial depthMaterial", "FresnelMaterial fresnelMaterial"}) {
            EXPECT_EQ(count(uniforms, std::string(name) + "0;"), 1u) << name;
            EXPECT_EQ(count(uniforms, std::string(name) + "1;"), 1u) << name;
        }
        for (const char* render : {pbr ? "vec4 pbrRender" : "vec4 blinnPhongRender", "vec3 depthRender",
                 "vec3 fresnelRender"}) {
            // The return type before the name and the parenthesis after the index match a
            // definition, not a call such as the one assigned to colour.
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
    // Red takes position 0 at stop 0.5 and green position 1 at 0.2. The second 0.5 keeps position
    // 0 and only its colour becomes blue, so the sizes stay at 2.
    Quick3DMaterialData::insertColorRecord(0.5f, red, &depth);
    Quick3DMaterialData::insertColorRecord(0.2f, green, &depth);
    Quick3DMaterialData::insertColorRecord(0.5f, blue, &depth);
    ASSERT_EQ(depth.stopIndex.size(), 2u);
    ASSERT_EQ(depth.colors.size(), 2u);
    // stopIndex maps a stop to its position in colors, so the colour is found through it and not
    // by sorting the stops.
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
        // The stops 0, 10 and so on to 70 all differ, so no two merge and the sizes equal the
        // number of pairs read. Only the first colour has red in it, which tells it from the green
        // others.
        for (int k = 0; k < 8; ++k) {
            setColor(m.effect, kColor1 + 2 * k, k == 0 ? 1.0f : 0.0f, 1, 0, 1);
            set(m.effect, kStop1 + 2 * k, 10 * k);
        }
        m.read();
        const Quick3DMaterialData::DepthMaterial& depth = m.data[0].depth();
        EXPECT_EQ(depth.colors.size(), c.second);
        EXPECT_EQ(depth.stopIndex.size(), c.second);
        // A ninth pair at stop 0 would merge with the first and leave the size at 8; only the
        // colour at stop 0 would show it, because the later colour wins. With no pairs at() would
        // have nothing to find, hence the condition.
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
        // True where the value selects generated text, such as the kind, a mapping or a block;
        // values that reach the shader as uniforms leave the flag down.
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
        // Cleared after the first read, so that a flag seen later can only come from a later read.
        m.data[0].clearChanged();
        m.read();
        EXPECT_FALSE(m.data[0].changed()) << "the same values";
        set(m.effect, c.number, c.value);
        // A single value differs from the setup above, so a raised flag has one possible cause.
        m.read();
        EXPECT_EQ(m.data[0].changed(), c.flag);
    }
    // The base colour needs setColor(), which the table of doubles cannot express. The record must
    // still take the new colour: a lowered flag means that the text is unchanged, not that the
    // read was skipped.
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
    // Material 2's metallic is stream 158 + 55 = 213 and holds 40 %, read as 0.4; material 1's
    // stream would have given 0.9. Material 1 keeps its default type and so stays disabled.
    m.read();
    EXPECT_FALSE(m.data[0].enabled());
    EXPECT_EQ(m.data[1].kind(), Quick3DMaterialData::kPBR);
    EXPECT_FLOAT_EQ(m.data[1].metallic(), 0.4f);
}

TEST(Quick3DMaterialDataRules, MappingNames)
{
    // Indices past 3 fall back to biplanar. 0xFFFFFFFF is what -1 becomes as an unsigned number,
    // so that index ends there too.
    const std::pair<unsigned, const char*> cases[] = {{0, "biplanar"}, {1, "boxMapping"}, {2, "sphereMapping"},
        {3, "frontMapping"}, {4, "biplanar"}, {0xFFFFFFFFu, "biplanar"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Quick3DMaterialData::IndexToUVMappingName(c.first), c.second) << c.first;
    }
}

namespace {

// The whole scene program of an effect whose two materials use every block, built so that uniforms read back.
class Quick3DMaterialDataTest : public EffectGLTest {
protected:
    // Streams must be set before this call, which prepares the effect for the frame. The shader is
    // shared and so outlives the local scene object. A failed check here does not stop the test,
    // so the caller has to assert the result. The program is left in use, as glUniform calls need.
    std::shared_ptr<GLShader> program(Quick3DEffect& effect)
    {
        effect.prepareForFrame(time);
        Quick3DSceneShader scene;
        scene.prepare(&effect);
        std::shared_ptr<GLShader> shader = scene.shader();
        EXPECT_TRUE(shader && shader->buildShader());
        EXPECT_TRUE(shader && shader->useProgram());
        return shader;
    }
    // n must be at least the uniform's component count, 4 for a vec4, because GL writes them all
    // through the pointer. An unknown name gives location -1, which is reported; GL then leaves
    // the buffer alone and the result still holds -999.
    std::vector<float> floats(GLShader& shader, const std::string& name, int n)
    {
        std::vector<float> v(static_cast<size_t>(n), -999.0f);
        const int location = shader.getUniformLocation(name);
        EXPECT_NE(location, -1) << name;
        nqtest::GLEnvironment::gl()->glGetUniformfv(shader.program(), location, v.data());
        return v;
    }
    // Works as floats() does for a single int. The filler is -999 because -1 is a value that a
    // uniform can really hold, as baseColorType does below.
    int integer(GLShader& shader, const std::string& name)
    {
        int v = -999;
        const int location = shader.getUniformLocation(name);
        EXPECT_NE(location, -1) << name;
        nqtest::GLEnvironment::gl()->glGetUniformiv(shader.program(), location, &v);
        return v;
    }
};

} // namespace

TEST_F(Quick3DMaterialDataTest, SubmitClampsAndOrdersTheGradientByStop)
{
    Quick3DEffect& effect = *new Quick3DEffect(layer);
    // Frees the effect when the test body ends, ahead of the fixture's teardown.
    std::unique_ptr<Quick3DEffect> owner(&effect);
    // Model 1 uses material 1 and model 2 uses material 2, so both materials take part in the
    // scene.
    sphere(effect, 0, 20, 0, 0, 0, 1);
    sphere(effect, 1, 20, 30, 0, 0, 2);
    set(effect, kMaterialType, kPBREntry);
    set(effect, kMetallic, 100);
    set(effect, kRoughness, 0);
    set(effect, kAmbient, 60);
    set(effect, kDepthEnable, 1);
    set(effect, kColorCount, 3);
    // The stops 80, 20 and 80 are out of order and two are equal. Blue replaces red at 0.8, and
    // submit() sends the two remaining entries sorted: 0.2 green, then 0.8 blue.
    setColor(effect, kColor1, 1, 0, 0, 1);
    set(effect, kStop1, 80);
    setColor(effect, kColor1 + 2, 0, 1, 0, 1);
    set(effect, kStop1 + 2, 20);
    setColor(effect, kColor1 + 4, 0, 0, 1, 1);
    set(effect, kStop1 + 4, 80);
    set(effect, kFresnelEnable, 1);
    set(effect, kFresnelScale, 50);
    set(effect, kMaterialType + kMaterialStride, kBlinnPhongEntry);
    set(effect, kShininess + kMaterialStride, 7);
    std::shared_ptr<GLShader> shader = program(effect);
    ASSERT_TRUE(shader);
    effect.materialData(0)->submit(shader, 0);
    effect.materialData(1)->submit(shader, 1);
    // Metallic 100 % would be 1.0 and is held to 0.95; roughness 0 % is raised to 0.05. Ambient 60
    // % arrives unchanged as 0.6.
    EXPECT_FLOAT_EQ(floats(*shader, "pbrMaterial0.metallic", 1)[0], 0.95f);
    EXPECT_FLOAT_EQ(floats(*shader, "pbrMaterial0.roughness", 1)[0], 0.05f);
    EXPECT_FLOAT_EQ(floats(*shader, "pbrMaterial0.ao", 1)[0], 0.6f);
    EXPECT_EQ(integer(*shader, "pbrMaterial0.baseColorType"), -1) << "unfilled";
    EXPECT_EQ(integer(*shader, "depthMaterial0.numColors"), 2);
    EXPECT_EQ(floats(*shader, "depthMaterial0.colorStops[0]", 1)[0], 0.2f);
    EXPECT_EQ(floats(*shader, "depthMaterial0.colorStops[1]", 1)[0], 0.8f);
    EXPECT_EQ(floats(*shader, "depthMaterial0.colors[0]", 4), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_EQ(floats(*shader, "depthMaterial0.colors[1]", 4), (std::vector<float>{0, 0, 1, 1})) << "later colour";
    EXPECT_FLOAT_EQ(floats(*shader, "fresnelMaterial0.scale", 1)[0], 0.5f);
    // The digit in the uniform's name is the record's index, so material 2 writes to
    // phongMaterial1.
    EXPECT_FLOAT_EQ(floats(*shader, "phongMaterial1.shininess", 1)[0], 7.0f);
    // Every other name submit writes is a uniform of the program.
    for (const char* name : {"pbrMaterial0.baseColor", "pbrMaterial0.metallicType", "pbrMaterial0.roughnessType",
             "pbrMaterial0.aoType", "fresnelMaterial0.color", "fresnelMaterial0.factor", "fresnelMaterial0.intensity",
             "depthMaterial0.coordType", "depthMaterial0.origin", "depthMaterial0.direction", "depthMaterial0.near",
             "depthMaterial0.far", "depthMaterial0.intensity", "depthMaterial0.type", "phongMaterial1.baseColor"}) {
        // GL reports -1 for a uniform that is not active in the linked program, so a location also
        // shows that the linker kept it.
        EXPECT_NE(shader->getUniformLocation(name), -1) << name;
    }
}

TEST_F(Quick3DMaterialDataTest, ZeroColoursLeaveTheArraysUnset)
{
    Quick3DEffect& effect = *new Quick3DEffect(layer);
    std::unique_ptr<Quick3DEffect> owner(&effect);
    sphere(effect, 0, 20, 0, 0, 0, 1);
    set(effect, kMaterialType, kBlinnPhongEntry);
    set(effect, kDepthEnable, 1);
    set(effect, kColorCount, 0);
    std::shared_ptr<GLShader> shader = program(effect);
    ASSERT_TRUE(shader);
    // Puts a mark into element 0 that submit() would overwrite if it sent the array. The temporary
    // vector lives until the end of the full expression, so its pointer is valid during the call.
    shader->setUniform1fv("depthMaterial0.colorStops", std::vector<float>{0.25f}.data(), 1);
    effect.materialData(0)->submit(shader, 0);
    EXPECT_EQ(integer(*shader, "depthMaterial0.numColors"), 0);
    EXPECT_EQ(floats(*shader, "depthMaterial0.colorStops[0]", 1)[0], 0.25f) << "left as it was";
}
