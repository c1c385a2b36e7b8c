#include "effects/quick3d/Quick3DSceneShader.h"

namespace NQVideoEngine {
namespace Core {

namespace {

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

std::string signature(const std::string& name)
{
    return "float " + name + "(vec3 p, ModelData model)\n{\n";
}

} // namespace

void Quick3DSceneShader::setModelState(int modelIndex, const ModelState& state)
{
    mModels[modelIndex == 0 ? 0 : 1] = state;
}

const Quick3DSceneShader::ModelState& Quick3DSceneShader::modelState(int modelIndex) const
{
    return mModels[modelIndex == 0 ? 0 : 1];
}

std::string Quick3DSceneShader::layerFunction(bool hole, bool withDecay) const
{
    std::string text = "    vec2 zw = model.heightMapBounds.zw;\n"
                       "    vec2 uv = p.xy / zw + 0.5;\n"
                       "    vec4 hm = model.index == 0 ? texture(modelMap[0], uv) : texture(modelMap[1], uv);\n"
                       "    float s = fixOutOfBoundSDF(uv * zw, zw, hm.x * model.shapeRange);\n"
                       "    float D = model.depth;\n"
                       "    float f = model.frontCorner;\n"
                       "    float b = model.backCorner;\n";
    if (hole) {
        text += "    vec2 q = vec2(s, p.z);\n"
                "    float W = (max(0.0, model.holeThickness) + 2.0 * max(f, b)) * 0.5;\n"
                "    float result = layerBody(q, W, D, f, b, model.frontType, model.backType);\n";
    } else {
        text += "    vec2 q = vec2(max(s, 0.0), p.z);\n"
                "    float W = max(f, b);\n"
                "    float body = layerBody(q, W, D, f, b, model.frontType, model.backType);\n"
                "    float h = pow(max(hm.y, 0.0), model.faceGamma) * model.faceHeight;\n"
                "    float result = min(body, max(opExtrusion(p, s, h), -p.z));\n";
    }
    if (withDecay) {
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
        body = decayStatement("sdBox(p, model.modelSize - dr) - dr", "sdBox(p, model.modelSize - r) - r");
        break;
    case kCappedCylinder:
        body = "    vec2 v = vec2(model.modelRadius, model.modelSize.y);\n"
            + decayStatement("sdCappedCylinder(p, v - dr) - dr", "sdCappedCylinder(p, v - r) - r");
        break;
    case kPyramid:
        body = decayStatement("sdPyramid(p, model.modelSize.y, model.modelSize.x, 0.0)",
            "max(R, sdPyramid(p, model.modelSize.y, model.modelSize.x, r))");
        break;
    case kTriangularPrism:
        body = decayStatement("sdTriPrism(p, model.modelSize.xy, dr)", "sdTriPrism(p, model.modelSize.xy, r)");
        break;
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
