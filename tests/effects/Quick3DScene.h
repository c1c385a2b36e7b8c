/*
 * Gives tests short ways to set the 3-D effect's streams by number and to build common scenes from
 * them. The setters all go through stream(), which finds a stream by its match name and reports a
 * missing one. sphere() and whiteMaterial() add a stride to the numbers of the first model or
 * material to reach the second.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/ColorT.h"
#include "core/Vec3T.h"
#include "effects/quick3d/Quick3DEffect.h"
#include "effects/quick3d/Quick3DStreams.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"

// Stream values of the 3-D effect by number, for tests.
namespace quick3dtest {

using NQVideoEngine::Core::ColorT;
using NQVideoEngine::Core::KeyframeStream;
using NQVideoEngine::Core::PropertyValue;
using NQVideoEngine::Core::Quick3DEffect;
using NQVideoEngine::Core::Vec3T;

// A missing stream is a test failure that does not stop the test; the caller gets null and the
// setters then skip the write.
inline std::shared_ptr<KeyframeStream> stream(Quick3DEffect& effect, int number)
{
    auto found = effect.rootStream()->getKeyframeStreamByMatchName(NQVideoEngine::Core::Quick3DStreams::id(number));
    EXPECT_TRUE(found) << number;
    return found;
}

// Writes the stream's default value and adds no keyframe. Percentages are given as 0 to 100.
inline void set(Quick3DEffect& effect, int number, double value)
{
    if (auto s = stream(effect, number)) {
        s->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
    }
}

inline void setColor(Quick3DEffect& effect, int number, float r, float g, float b, float a)
{
    if (auto s = stream(effect, number)) {
        s->setDefaultValue(PropertyValue(ColorT<float>(r, g, b, a)));
    }
}

inline void setText(Quick3DEffect& effect, int number, const std::string& text)
{
    if (auto s = stream(effect, number)) {
        s->setDefaultValue(PropertyValue(text));
    }
}

// Material 1's numbers (material 2 adds 55) and model 1's (model 2 adds 63), one-based menus as templates give.
enum : int {
    // For model 2 the radius is 12 + 63 = 75.
    kModelMaterial = 4,
    kModelType = 5,
    kHole = 9,
    kRadius = 12,
    kBend = 26,
    kTranslateX = 55,
    kTranslateY = 56,
    kTranslateZ = 57,
    kScaleX = 61,
    kScaleY = 62,
    kScaleZ = 63,
    kUVMapping = 152,
    kMaterialType = 154,
    kBaseColorType = 155,
    kBaseColor = 156,
    kMetallicType = 157,
    kMetallic = 158,
    kRoughnessType = 159,
    kRoughness = 160,
    kAmbient = 161,
    kShininess = 162,
    kDepthEnable = 170,
    kDepthType = 171,
    kColorCount = 179,
    // Colours and stops alternate: pair k, from 0 to 7, is at 180 + 2k and 181 + 2k, so the last
    // is 194 and 195.
    kColor1 = 180,
    kStop1 = 181,
    kFresnelEnable = 199,
    kFresnelScale = 201,
    kAntiAlias = 297,
    // One setting for the whole effect: sphere() writes it without a stride.
    kRenderPrecision = 298,
    kModelBlend = 129,
    kModelBlendFactor = 130,
};
constexpr int kModelStride = 63;
constexpr int kMaterialStride = 55;
constexpr double kSphereEntry = 4;
// Menu entries count from one and are doubles because set() takes a double.
constexpr double kBlinnPhongEntry = 2;
constexpr double kPBREntry = 3;

// Model model (0 or 1): a sphere of radius at (x, y, z), full scale, with material entry `material`; the march
// at 100 % precision.
inline void sphere(Quick3DEffect& effect, int model, double radius, double x, double y, double z, double material = 1)
{
    const int shift = kModelStride * model;
    set(effect, kModelType + shift, kSphereEntry);
    set(effect, kModelMaterial + shift, material);
    set(effect, kRadius + shift, radius);
    set(effect, kTranslateX + shift, x);
    set(effect, kTranslateY + shift, y);
    set(effect, kTranslateZ + shift, z);
    for (int n : {kScaleX, kScaleY, kScaleZ}) {
        set(effect, n + shift, 100);
    }
    set(effect, kRenderPrecision, 100);
}

// Material material (0 or 1): the menu entry with an opaque white base colour.
inline void whiteMaterial(Quick3DEffect& effect, int material, double entry)
{
    const int shift = kMaterialStride * material;
    set(effect, kMaterialType + shift, entry);
    setColor(effect, kBaseColor + shift, 1, 1, 1, 1);
    set(effect, kAmbient + shift, 100);
    set(effect, kShininess + shift, 2);
}

} // namespace quick3dtest
