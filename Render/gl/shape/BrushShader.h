#pragma once

#include <string>

#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

class Brush;

// The program of one combination of brush features, generated in the GLSL ES 1.00 style. Attributes: "avertex"
// (x, y, z) at location 0 and "atcoord" (u, v, w) at location 1. Built lazily on first use.
class BrushShader : public GLShader {
public:
    enum Feature {
        FeatureAntiAlias = 0x1,
        FeatureLinear = 0x2,
        FeatureRadial = 0x4,
        FeatureSweep = 0x8,
        FeatureStencil = 0x10,
        FeatureComplexLinear = 0x20,
        FeatureComplexRadial = 0x40,
        FeatureComplexSweep = 0x80,
        FeatureSolid = 0x100,
        FeatureColorArray = 0x200,
        FeatureGradient = 0x400,
        FeatureComplexGradient = 0x800,
        FeatureImagePattern = 0x1000,
    };

    static BrushShader* create(int features);
    static int getBrushShaderFeatures(Brush* brush, bool antiAlias);

    ~BrushShader() override;

    int features() const { return mFeatures; }
    void formVertexString();
    void formFragmentString();
    std::string vertexString() const { return mVertexString; }
    std::string fragmentString() const { return mFragmentString; }

private:
    explicit BrushShader(int features);

    int mFeatures;
    std::string mVertexString;
    std::string mFragmentString;
};

} // namespace Core
} // namespace NQVideoEngine
