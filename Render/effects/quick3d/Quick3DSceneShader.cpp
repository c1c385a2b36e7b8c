/*
 * Writes the GLSL fragment text of a ray-marched scene of at most two models and keeps the program
 * made from it. prepare copies what the text depends on from the effect into the model states and
 * returns early while the present program still fits. Otherwise fragmentSource joins the fixed
 * pieces of Quick3DShaderLib, the material strings and the functions generated here, in an order
 * GLSL can compile. Sizes, radii and depths are read from uniforms, so changing such a number
 * needs no new text. Models are 0 and 1 in C++ but carry the suffixes 1 and 2 in the GLSL names.
 */
#include "effects/quick3d/Quick3DSceneShader.h"

#include "effects/quick3d/Quick3DEffect.h"
#include "effects/quick3d/Quick3DGeometryData.h"
#include "effects/quick3d/Quick3DMaterialData.h"
#include "effects/quick3d/Quick3DShaderLib.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// These numbers are matched against geometry.modelType(), so they have to stay in step with what
// the geometry reports. A number outside the list, 0 included, becomes a surface 20000 units away.
enum {
    kLayerShape = 1,
    kQuad = 2,
    kSphere = 3,
    kBox = 4,
    kCappedCylinder = 5,
    kTorus = 6,
    kPyramid = 7,
    kTriangularPrism = 8,
};

// The pure distance statement of a primitive type; empty for the layer shape and unknown types.
std::string primitiveStatement(int type)
{
    // The shapes read modelSize differently: sdBox takes it as half extents, while udQuad halves
    // it itself. With a modelSize of 100 the box spans -100 to 100 on an axis, but the quad spans
    // -50 to 50 in x and z.
    switch (type) {
    case kQuad:
        return "    return udQuad(p, model.modelSize.xy);\n";
    case kSphere:
        return "    return sdSphere(p, model.modelRadius);\n";
    case kBox:
        return "    return sdBox(p, model.modelSize);\n";
    case kCappedCylinder:
        return "    return sdCappedCylinder(p, vec2(model.modelRadius, model.modelSize.y));\n";
    case kTorus:
        return "    return sdTorus(p, vec2(model.modelRadius, model.modelThickness));\n";
    case kPyramid:
        return "    return sdPyramid(p, model.modelSize.y, model.modelSize.x, 0.0);\n";
    case kTriangularPrism:
        return "    return sdTriPrism(p, model.modelSize.xy, 0.0);\n";
    default:
        return std::string();
    }
}

// Sharp distance R and rounded Q of a decaying primitive, then the decayed result.
std::string decayStatement(const std::string& sharp, const std::string& rounded)
{
    // The locals dr, r and R are declared before the inserted expressions that use them, so their
    // names and order are part of the contract with modelEdgeDecayFunction. The noise weight lies
    // between 0 and 0.3, so a positive erosionValue can only raise the distance and eat into the
    // solid. With R = -1, Q = 3, n = 0.3 and erosionValue 1 the result is -1 + 4 * 0.3 = 0.2, and
    // the point is now outside.
    return "    float dr = 0.025;\n"
           "    float r = model.erosionRadius * 0.5 + 0.025;\n"
           "    float R = "
        + sharp
        + ";\n"
          "    float Q = "
        + rounded
        + ";\n"
          "    float n = edgeDecayNoise(p, model.erosionLevel, model.erosionSeed);\n"
          "    return R + abs(R - Q) * n * model.erosionValue;\n";
}

// Leaves the function body open; the caller appends the statements and the closing brace.
std::string signature(const std::string& name)
{
    return "float " + name + "(vec3 p, ModelData model)\n{\n";
}

} // namespace

// mShader stays null, so the first prepare of the copy generates a program even if no record
// reports a change.
Quick3DSceneShader::Quick3DSceneShader(const Quick3DSceneShader& other)
    : mBlendMode(other.mBlendMode)
{
    mModels[0] = other.mModels[0];
    mModels[1] = other.mModels[1];
}

void Quick3DSceneShader::setBlendMode(int mode)
{
    // modelFunction indexes a table of six expressions with this value and does no check of its
    // own, so both -1 and 6 have to become 0 here.
    mBlendMode = mode >= 0 && mode <= 5 ? mode : 0;
}

void Quick3DSceneShader::prepare(Quick3DEffect* effect)
{
    // Of the state fields, only presence is compared with the previous frame's value. A different
    // type, hole, bend or decay leads to new text through the change flags of the geometry
    // records.
    bool presenceChanged = false;
    for (int i = 0; i < 2; ++i) {
        const Quick3DGeometryData& geometry = *effect->modelData(i);
        ModelState state;
        state.present = !geometry.empty(effect->activeModelLayer(i));
        state.hole = geometry.hole();
        state.bend = geometry.bend();
        state.bendAxis = geometry.bendAxis();
        state.edgeDecay = geometry.edgeDecay();
        state.type = geometry.modelType();
        // A model that appears needs its functions in the program; one that vanishes must not be drawn.
        presenceChanged |= state.present != mModels[i].present;
        // Stored after the comparison above and even when prepare returns early, so modelState
        // follows the effect on each call.
        mModels[i] = state;
    }
    // Comparing after setBlendMode means that two out-of-range modes, or one of them and mode 0,
    // count as the same mode and cause no rebuild.
    const int before = mBlendMode;
    setBlendMode(effect->modelBlend());
    const bool changed = effect->modelData(0)->changed() || effect->modelData(1)->changed()
        || effect->materialData(0)->changed() || effect->materialData(1)->changed();
    // No flag needs clearing on this path, because the condition holds only when all four are
    // down.
    if (mShader && before == mBlendMode && !presenceChanged && !changed) {
        return;
    }
    // The text generated below takes in these changes. Flags left up would make each later prepare
    // build another program.
    effect->modelData(0)->clearChanged();
    effect->modelData(1)->clearChanged();
    effect->materialData(0)->clearChanged();
    effect->materialData(1)->clearChanged();
    // Replacing the pointer does not pull the old program away from a caller that still holds a
    // copy from shader().
    mShader = NewProgram(fragmentSource(effect));
}

std::shared_ptr<GLShader> Quick3DSceneShader::NewProgram(const std::string& fragment)
{
    // Static, so it leaves mShader alone and works for any fragment text that fits the plain quad
    // vertex stage and reads its position from uv.
    GLShaderProperty property;
    property.type = GLShaderTypeGLSL3;
    property.vertex = GLPassRunner::Glsl3PlainQuadVertex();
    property.fragment = fragment;
    return std::shared_ptr<GLShader>(GLPassRunner::NewProgram(property));
}

void Quick3DSceneShader::unprepare()
{
    // The model states and blend mode survive; the null pointer alone makes the next prepare
    // generate again.
    mShader.reset();
}

std::string Quick3DSceneShader::fragmentSource(Quick3DEffect* effect) const
{
    // The material functions take one contiguous array, so both records are copied side by side.
    // The order of the pieces matters: struct types come before the uniforms that use them, and
    // prototypes before the bodies that call functions defined further down. The last three pieces
    // can stand after main only because SceneFragmentFuncDeclare announces them.
    const Quick3DMaterialData materials[2] = {*effect->materialData(0), *effect->materialData(1)};
    return std::string(Quick3DShaderLib::SceneFragmentDefine) + Quick3DMaterialData::GetDefineStr(materials, 2)
        + Quick3DShaderLib::SceneFragmentUniform + Quick3DMaterialData::GetUniformStr(materials, 2)
        + Quick3DShaderLib::SceneFragmentFuncDeclare + Quick3DMaterialData::GetFuncDeclareStr(materials, 2)
        + Quick3DShaderLib::SceneFragmentFunc + Quick3DShaderLib::SceneShadingFunc
        + Quick3DMaterialData::GetFuncStr(materials, 2) + Quick3DMaterialData::GetMainFunc(materials, 2)
        + Quick3DShaderLib::SceneFragmentMain + modelFunction() + shadeFunction() + sceneHitFunction();
}

std::string Quick3DSceneShader::modelFunction() const
{
    static const char* const kBend[] = {"opCurveSpaceX", "opCurveSpaceY", "opCurveSpaceZ"};
    std::string text;
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        // Written even for an absent model, because pureModel in SceneFragmentMain refers to both
        // sdfPureModel1 and sdfPureModel2.
        text += modelPureFunction(i, "sdfPureModel");
        if (mModels[i].present) {
            // Both branches define the same name, sdfModelData plus the number, so the wrapper
            // below does not need to know whether decay is on.
            text += mModels[i].edgeDecay ? modelEdgeDecayFunction(i) : modelPureFunction(i, "sdfModelData");
            text += "float sdfModel" + n + "(vec3 p)\n{\n    return sdfModelData" + n + "(p, model" + n + ");\n}\n";
        }
    }
    // The out parameters get a value first, since an absent model writes neither of them.
    text += "vec2 sdfScene(vec3 p, out vec3 localP1, out vec3 localP2)\n{\n"
            "    float d = 1e10;\n"
            "    localP1 = vec3(0.0);\n"
            "    localP2 = vec3(0.0);\n";
    for (int i = 0; i < 2; ++i) {
        if (!mModels[i].present) {
            continue;
        }
        const std::string n = std::to_string(i + 1);
        text += "    vec3 p" + n + " = (model" + n + ".transform * vec4(p, 1.0)).xyz;\n";
        if (mModels[i].bend) {
            // Axes other than X and Z bend about Y.
            const int axis = mModels[i].bendAxis == 0 || mModels[i].bendAxis == 2 ? mModels[i].bendAxis : 1;
            text += "    p" + n + " = " + kBend[axis] + "(p" + n + ", model" + n + ".bendData);\n";
        }
        // Recorded after the bend, so localPosition lies in the unbent space of the shape, which
        // is where modelNormal evaluates the pure distance.
        text += "    localP" + n + " = p" + n + ";\n";
        // The factor is applied before the blend, so modelMix works on scaled distances.
        text += "    float m" + n + " = sdfModel" + n + "(p" + n + ") * stepFactor;\n";
    }
    if (mModels[0].present && mModels[1].present) {
        // opSmoothSubtraction removes its first argument from its second: mode 2 cuts model 1 out
        // of model 2, and mode 3 the reverse. Mode 5 uses modelMix as a weight, whereas modes 1 to
        // 4 use it as a blend width.
        static const char* const kCombine[] = {"min(m1, m2)", "opSmoothUnion(m1, m2, modelMix, inverseModelMix)",
            "opSmoothSubtraction(m1, m2, modelMix, inverseModelMix)",
            "opSmoothSubtraction(m2, m1, modelMix, inverseModelMix)",
            "opSmoothIntersection(m1, m2, modelMix, inverseModelMix)", "mix(m1, m2, modelMix)"};
        // The second component names the model whose surface lies nearest the combined one, and a
        // tie goes to model 1. In mode 2 with no blend width, m1 = -0.1 and m2 = -10 give d = 0.1,
        // so the cut wall is shaded as model 1.
        text += std::string("    float c = ") + kCombine[mBlendMode] + ";\n"
            + "    d = min(c, d);\n"
              "    return vec2(d, abs(d - m1) <= abs(d - m2) ? 0.0 : 1.0);\n";
    } else if (mModels[0].present) {
        // A lone model is drawn whole whatever the blend mode, even one that would subtract it.
        text += "    return vec2(min(d, m1), 0.0);\n";
    } else if (mModels[1].present) {
        text += "    return vec2(min(d, m2), 1.0);\n";
    } else {
        text += "    return vec2(20000.0, -1.0);\n";
    }
    text += "}\n"
            "vec2 sdfScene(vec3 p)\n{\n"
            "    vec3 a;\n"
            "    vec3 b;\n"
            "    return sdfScene(p, a, b);\n}\n";
    return text;
}

std::string Quick3DSceneShader::sceneHitFunction() const
{
    // hitData1 and hitData2 are GLSL globals, so both flags are lowered here; the code below sets
    // them only for models present.
    std::string text = "bool SceneHitTest(vec3 ro, vec3 rd, out float tnear, out float tfar)\n{\n"
                       "    tnear = 100000.0;\n"
                       "    tfar = -100000.0;\n"
                       "    bool hit = false;\n"
                       "    hitData1.hit = false;\n"
                       "    hitData2.hit = false;\n";
    for (int i = 0; i < 2; ++i) {
        if (!mModels[i].present) {
            continue;
        }
        const std::string n = std::to_string(i + 1);
        const std::string h = "hitData" + n;
        const std::string m = "model" + n;
        text += "    " + h + ".localRo = (" + m + ".transform * vec4(ro, 1.0)).xyz;\n";
        // The w of 0 keeps the translation out of the direction. It is deliberately not
        // normalised, so distances along the local ray equal those along the scene ray and can be
        // merged.
        text += "    " + h + ".localRd = (" + m + ".transform * vec4(rd, 0.0)).xyz;\n";
        text += "    " + h + ".hit = intersectBox(" + h + ".localRo, " + h + ".localRd, " + m + ".minBounds, " + m
            + ".maxBounds, " + h + ".tNear, " + h + ".tFar);\n";
        // The result is one interval around both boxes: 300 to 500 and 450 to 900 give 300 to 900.
        text += "    if (" + h + ".hit) {\n        hit = true;\n        tnear = min(tnear, " + h
            + ".tNear);\n        tfar = max(tfar, " + h + ".tFar);\n    }\n";
    }
    return text + "    return hit;\n}\n";
}

std::string Quick3DSceneShader::shadeFunction() const
{
    // The index comes from a uniform, so both models may share one material. Any index outside 0
    // to 2 yields a transparent pixel.
    return "vec4 shadeScene(int index, vec3 p, vec3 normal)\n{\n"
           "    int materialId = index == 0 ? model1.materialIndex : model2.materialIndex;\n"
           "    if (materialId == 0) {\n        return materialRender0(p, normal, index);\n    }\n"
           "    if (materialId == 1) {\n        return materialRender1(p, normal, index);\n    }\n"
           "    if (materialId == 2) {\n        return shadowMatteRender(p, normal);\n    }\n"
           "    return vec4(0.0);\n}\n";
}

void Quick3DSceneShader::setModelState(int modelIndex, const ModelState& state)
{
    // Index 0 is the first model and any other the second. A later prepare overwrites this state,
    // after comparing its presence with the effect's.
    mModels[modelIndex == 0 ? 0 : 1] = state;
}

const Quick3DSceneShader::ModelState& Quick3DSceneShader::modelState(int modelIndex) const
{
    return mModels[modelIndex == 0 ? 0 : 1];
}

std::string Quick3DSceneShader::layerFunction(bool hole, bool withDecay) const
{
    // The map is centred on the local origin: with zw = (200, 100), p.xy = (50, 0) reads uv (0.75,
    // 0.5). The branch keeps each sampler index constant, which GLSL ES 3 demands for sampler
    // arrays.
    std::string text = "    vec2 zw = model.heightMapBounds.zw;\n"
                       "    vec2 uv = p.xy / zw + 0.5;\n"
                       "    vec4 hm = model.index == 0 ? texture(modelMap[0], uv) : texture(modelMap[1], uv);\n"
                       "    float s = fixOutOfBoundSDF(uv * zw, zw, hm.x * model.shapeRange);\n"
                       "    float D = model.depth;\n"
                       "    float f = model.frontCorner;\n"
                       "    float b = model.backCorner;\n";
    if (hole) {
        // The signed s makes a wall on both sides of the outline. A holeThickness of 10 with
        // corners 3 and 2 gives a half width of (10 + 6) / 2 = 8.
        text += "    vec2 q = vec2(s, p.z);\n"
                "    float W = (max(0.0, model.holeThickness) + 2.0 * max(f, b)) * 0.5;\n"
                "    float result = layerBody(q, W, D, f, b, model.frontType, model.backType);\n";
    } else {
        // Clamping s to 0 fills the inside of the outline. The relief is an extrusion cut off at z
        // = 0, so it rises only from the front; hm.y = 0.25, faceGamma 0.5 and faceHeight 40 raise
        // it by 20.
        text += "    vec2 q = vec2(max(s, 0.0), p.z);\n"
                "    float W = max(f, b);\n"
                "    float body = layerBody(q, W, D, f, b, model.frontType, model.backType);\n"
                "    float h = pow(max(hm.y, 0.0), model.faceGamma) * model.faceHeight;\n"
                "    float result = min(body, max(opExtrusion(p, s, h), -p.z));\n";
    }
    if (withDecay) {
        // T is the full depth, so the rounded comparison body runs from z = -T to 0, as the
        // bevelled one does.
        text += "    float T = D + f + b;\n";
        text += hole ? "    float Wq = (max(1.0, model.holeThickness) + 2.0 * max(f, b)) * 0.5;\n"
                       "    vec2 e = vec2(s, p.z);\n"
                     : "    float Wq = (1.0 + 2.0 * max(f, b)) * 0.5;\n"
                       "    vec2 e = vec2(max(s, 0.0), p.z);\n";
        text += "    float r = model.erosionRadius * 0.5 + 0.025;\n"
                "    float Q = clipRect(e - vec2(0.0, -T * 0.5), vec2(Wq, T * 0.5), r, 1.0);\n"
                "    float n = edgeDecayNoise(p, model.erosionLevel, model.erosionSeed);\n"
                "    return result + abs(result - Q) * n * model.erosionValue;\n";
    } else {
        text += "    return result;\n";
    }
    return text;
}

std::string Quick3DSceneShader::layerSolidFunction(bool withDecay) const
{
    return layerFunction(false, withDecay);
}

std::string Quick3DSceneShader::layerHoleFunction(bool withDecay) const
{
    return layerFunction(true, withDecay);
}

std::string Quick3DSceneShader::modelPureFunction(int modelIndex, const std::string& baseName) const
{
    const ModelState& model = modelState(modelIndex);
    std::string body;
    if (model.type == kLayerShape) {
        body = model.hole ? layerHoleFunction(false) : layerSolidFunction(false);
    } else {
        body = primitiveStatement(model.type);
    }
    if (body.empty()) {
        // Unknown types still need a body that returns a value, as sdfScene and pureModel may call
        // the function.
        body = "    return 20000.0;\n";
    }
    return signature(baseName + std::to_string(modelIndex + 1)) + body + "}\n";
}

std::string Quick3DSceneShader::modelEdgeDecayFunction(int modelIndex) const
{
    const ModelState& model = modelState(modelIndex);
    std::string body;
    switch (model.type) {
    case kLayerShape:
        body = model.hole ? layerHoleFunction(true) : layerSolidFunction(true);
        break;
    case kBox:
        // Shrinking by the radius and subtracting it again rounds the edges while the faces stay
        // put: 50 - 5 + 5 is still 50.
        body = decayStatement("sdBox(p, model.modelSize - dr) - dr", "sdBox(p, model.modelSize - r) - r");
        break;
    case kCappedCylinder:
        body = "    vec2 v = vec2(model.modelRadius, model.modelSize.y);\n"
            + decayStatement("sdCappedCylinder(p, v - dr) - dr", "sdCappedCylinder(p, v - r) - r");
        break;
    case kPyramid:
        // The second expression refers to the R that decayStatement has just declared, which keeps
        // Q from falling below R.
        body = decayStatement("sdPyramid(p, model.modelSize.y, model.modelSize.x, 0.0)",
            "max(R, sdPyramid(p, model.modelSize.y, model.modelSize.x, r))");
        break;
    case kTriangularPrism:
        body = decayStatement("sdTriPrism(p, model.modelSize.xy, dr)", "sdTriPrism(p, model.modelSize.xy, r)");
        break;
    // Quad, sphere and torus land here, so the erosion values do not affect them.
    default:
        body = primitiveStatement(model.type);
        break;
    }
    if (body.empty()) {
        body = "    return 20000.0;\n";
    }
    return signature("sdfModelData" + std::to_string(modelIndex + 1)) + body + "}\n";
}

} // namespace Core
} // namespace NQVideoEngine
