#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "Quick3DModelDataText.h"
#include "effects/quick3d/Quick3DSceneShader.h"
#include "effects/quick3d/Quick3DShaderLib.h"
#include "gl/GLShader.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

const char* const kBendCalls[] = {"opCurveSpaceX", "opCurveSpaceY", "opCurveSpaceZ"};

// A program that evaluates model 1's distance functions at a probe point, as the scene does.
std::string probeProgram(const Quick3DSceneShader& scene)
{
    const Quick3DSceneShader::ModelState& model = scene.modelState(0);
    std::string text = std::string(quick3dtest::kModelData) + "uniform vec3 probe;\nout vec4 colourOut;\n"
        + Quick3DShaderLib::SceneFragmentFunc + scene.modelPureFunction(0, "sdfPureModel")
        + (model.edgeDecay ? scene.modelEdgeDecayFunction(0) : scene.modelPureFunction(0, "sdfModelData"))
        + "void main()\n{\n    vec3 p = (model1.transform * vec4(probe, 1.0)).xyz;\n";
    if (model.bend) {
        text += std::string("    p = ") + kBendCalls[model.bendAxis] + "(p, model1.bendData);\n";
    }
    text += "    colourOut = vec4(sdfPureModel1(p, model1), sdfModelData1(p, model1), 0.0, 1.0);\n}\n";
    return text;
}

class Quick3DSceneShaderTest : public EffectGLTest {};

} // namespace

TEST_F(Quick3DSceneShaderTest, EveryModelKindCompilesWithAndWithoutDecayHoleAndBend)
{
    Quick3DSceneShader broken;
    GLShader mistyped(quick3dtest::kVertex, probeProgram(broken) + "flaot x;\n", GLShaderTypeGLSL3);
    mistyped.addAttributeBinding("position", 0);
    ASSERT_FALSE(mistyped.buildShader()) << "a GLSL error must fail the build";
    for (int type = 0; type <= 9; ++type) {
        for (int variant = 0; variant < 8; ++variant) {
            Quick3DSceneShader scene;
            Quick3DSceneShader::ModelState state;
            state.present = true;
            state.type = type;
            state.edgeDecay = (variant & 1) != 0;
            state.hole = (variant & 2) != 0;
            state.bend = (variant & 4) != 0;
            state.bendAxis = (type + variant) % 3;
            scene.setModelState(0, state);
            SCOPED_TRACE(testing::Message() << "type " << type << " decay " << state.edgeDecay << " hole "
                                            << state.hole << " bend " << state.bend);
            GLShader shader(quick3dtest::kVertex, probeProgram(scene), GLShaderTypeGLSL3);
            shader.addAttributeBinding("position", 0);
            ASSERT_TRUE(shader.buildShader());
            if (type < 1 || type > 8) {
                // A constant distance: the probe and the model uniform are unused.
                continue;
            }
            EXPECT_NE(shader.getUniformLocation("probe"), -1);
            EXPECT_NE(shader.getUniformLocation("model1.transform"), -1);
            if (state.bend) {
                EXPECT_NE(shader.getUniformLocation("model1.bendData"), -1);
            }
            if (state.edgeDecay && (type == 1 || type == 4 || type == 5 || type == 7 || type == 8)) {
                EXPECT_NE(shader.getUniformLocation("model1.erosionValue"), -1);
                EXPECT_NE(shader.getUniformLocation("model1.erosionSeed"), -1);
            }
        }
    }
}

TEST(Quick3DSceneShaderRules, FunctionsAreNamedByModelAndUnknownTypesNeverHit)
{
    Quick3DSceneShader scene;
    for (int type : {0, 9, -1, 42}) {
        Quick3DSceneShader::ModelState state;
        state.type = type;
        scene.setModelState(1, state);
        const std::string pure = scene.modelPureFunction(1, "sdfPureModel");
        EXPECT_EQ(pure.rfind("float sdfPureModel2(vec3 p, ModelData model)\n", 0), 0u) << type;
        EXPECT_NE(pure.find("return 20000.0;"), std::string::npos) << type;
        EXPECT_EQ(scene.modelEdgeDecayFunction(1).rfind("float sdfModelData2(vec3 p, ModelData model)\n", 0), 0u);
        EXPECT_NE(scene.modelEdgeDecayFunction(1).find("return 20000.0;"), std::string::npos) << type;
    }
}

TEST(Quick3DSceneShaderRules, LayerModelsUseTheVariantOfTheirHoleFlag)
{
    const struct {
        bool hole;
        bool decay;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hole " << c.hole << " decay " << c.decay);
        Quick3DSceneShader scene;
        Quick3DSceneShader::ModelState state;
        state.type = 1;
        state.hole = c.hole;
        scene.setModelState(0, state);
        const std::string built = c.decay ? scene.modelEdgeDecayFunction(0) : scene.modelPureFunction(0, "f");
        const std::string expected = c.hole ? scene.layerHoleFunction(c.decay) : scene.layerSolidFunction(c.decay);
        const std::string other = c.hole ? scene.layerSolidFunction(c.decay) : scene.layerHoleFunction(c.decay);
        EXPECT_NE(built.find(expected), std::string::npos);
        EXPECT_EQ(built.find(other), std::string::npos);
        EXPECT_NE(expected, other);
    }
}
