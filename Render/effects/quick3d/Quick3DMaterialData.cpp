/*
 * Reads one material's streams, uploads them as uniforms and assembles the GLSL text that shades
 * with them. A base model gives the first colour; the depth gradient and then the Fresnel rim,
 * each with its own switch, change it. read has to run first, because submit and the text builders
 * pick their blocks from the same kind and switches, so a program and its uniforms must come from
 * matching state. read only ever raises mChanged; it stays up until clearChanged.
 */
#include "effects/quick3d/Quick3DMaterialData.h"

#include <algorithm>
#include <cmath>

#include "core/EulerT.h"
#include "core/Mat4T.h"
#include "core/QuaternionT.h"
#include "effects/quick3d/Quick3DShadingModels.h"
#include "effects/quick3d/Quick3DStreams.h"
#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Degrees to radians: 90 becomes about 1.5708.
constexpr float kRadian = static_cast<float>(M_PI / 180.0);

// Material 1's stream numbers.
enum : int {
    // These numbers end at 203 and the stride of 55 puts material 2's first at 207, so the two
    // ranges do not overlap. Base colour, for example, is 156 for material 1 and 211 for material
    // 2.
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
    kCoordsType = 172,
    kCenter = 173,
    kDirectionX = 174,
    kDirectionY = 175,
    kDirectionZ = 176,
    kStartDistance = 177,
    kEndDistance = 178,
    kColorCount = 179,
    // Colours and stops alternate from here: 180 and 181 for the first pair, 194 and 195 for the
    // eighth. The next number, 196, is already the intensity.
    kFirstColor = 180,
    kDepthIntensity = 196,
    kFresnelEnable = 199,
    kFresnelColor = 200,
    kFresnelScale = 201,
    kFresnelFactor = 202,
    kFresnelIntensity = 203,
};

// False for kOtherKind even though that material is enabled. Once this is true the kind is one of
// two, so callers can take anything but kPBR as Blinn-Phong.
bool hasBaseModel(const Quick3DMaterialData& m)
{
    return m.enabled() && (m.kind() == Quick3DMaterialData::kPBR || m.kind() == Quick3DMaterialData::kBlinnPhong);
}

// One text function of each shading model: PBR, Blinn-Phong, depth gradient, Fresnel.
using Piece = std::string (*)();
// The callers fill this with a braced list in member order. All members have the same type, so the
// compiler would accept two swapped entries.
struct Pieces {
    Piece pbr;
    Piece phong;
    Piece depth;
    Piece fresnel;
};

// The pieces the materials need, each model's once, in the order the materials first need them.
std::string once(const Quick3DMaterialData* materials, int count, const Pieces& pieces)
{
    // The flags last for one call, so each pass over the materials adds a model's text once. Two
    // PBR materials would otherwise define the same GLSL functions twice, which does not compile.
    bool pbr = false;
    bool phong = false;
    bool depth = false;
    bool fresnel = false;
    std::string text;
    for (int i = 0; i < count; ++i) {
        const Quick3DMaterialData& m = materials[i];
        if (hasBaseModel(m) && m.kind() == Quick3DMaterialData::kPBR && !pbr) {
            pbr = true;
            text += pieces.pbr();
        }
        if (hasBaseModel(m) && m.kind() == Quick3DMaterialData::kBlinnPhong && !phong) {
            phong = true;
            text += pieces.phong();
        }
        // Depth and Fresnel do not depend on the base model: a material of type 0 can still need
        // their text.
        if (m.depth().on && !depth) {
            depth = true;
            text += pieces.depth();
        }
        if (m.fresnel() && !fresnel) {
            fresnel = true;
            text += pieces.fresnel();
        }
    }
    return text;
}

} // namespace

void Quick3DMaterialData::read(const std::shared_ptr<NamedGroupStream>& streams, long long timeMs, int materialIndex)
{
    // Any index but 0 reads material 2.
    const Quick3DStreams::Reader in(streams, timeMs, kMaterialStride * (materialIndex == 0 ? 0 : 1));
    bool changed = false;
    int entry = 0;
    in.menu(kMaterialType, &entry);
    mEnabled = entry > 0;
    // Entries past the listed models are enabled without a base model (and never overflow a shift).
    const int kind = entry <= 0 ? kNoKind : entry == 1 ? kBlinnPhong : entry == 2 ? kPBR : kOtherKind;
    // The kind decides which text the program contains, so a new kind counts as a change.
    changed |= kind != mKind;
    mKind = kind;
    // Settings of a block that is off are not read and keep their last values. That does no harm
    // to the output, because submit tests the same conditions before it writes a block.
    if (mEnabled) {
        changed |= in.menu(kUVMapping, &mUVMapping);
        changed |= in.menu(kBaseColorType, &mBaseColorSource);
        // The results of the colour and number reads are not added to changed: these values reach
        // the shader as uniforms in submit, so a new value needs no new program text.
        in.color(kBaseColor, &mBaseColor);
        if (mKind == kPBR) {
            changed |= in.menu(kMetallicType, &mMetallicSource);
            in.number(kMetallic, &mMetallic, true);
            changed |= in.menu(kRoughnessType, &mRoughnessSource);
            in.number(kRoughness, &mRoughness, true);
            in.number(kAmbient, &mAO, true);
        } else if (mKind == kBlinnPhong) {
            in.number(kShininess, &mShininess);
        }
    }
    changed |= in.flag(kFresnelEnable, &mFresnel);
    if (mFresnel) {
        in.color(kFresnelColor, &mFresnelColor);
        in.number(kFresnelScale, &mFresnelScale, true);
        in.number(kFresnelFactor, &mFresnelFactor, true);
        in.number(kFresnelIntensity, &mFresnelIntensity, true);
    }
    changed |= in.flag(kDepthEnable, &mDepth.on);
    if (mDepth.on) {
        int colors = 0;
        in.integer(kColorCount, &colors);
        // Only eight colour and stop streams exist.
        colors = std::max(0, std::min(colors, kMaxColors));
        // The gradient is rebuilt on each read; without clearing, stops of an earlier frame would
        // stay in it.
        mDepth.stopIndex.clear();
        mDepth.colors.clear();
        mDepth.stops.clear();
        for (int k = 0; k < colors; ++k) {
            ColorT<float> color;
            float stop = 0.0f;
            // For k = 2 the colour is stream 184 and its stop 185, before the material offset.
            in.color(kFirstColor + 2 * k, &color);
            in.number(kFirstColor + 2 * k + 1, &stop, true);
            insertColorRecord(stop, color, &mDepth);
        }
        // Both this menu and the depth type go to the shader as integer uniforms, so neither marks
        // a change.
        in.menu(kCoordsType, &mDepth.coordType);
        in.point(kCenter, &mDepth.origin);
        Vec3T<float> angles;
        in.number(kDirectionX, &angles.x);
        in.number(kDirectionY, &angles.y);
        in.number(kDirectionZ, &angles.z);
        QuaternionT<float> q;
        q.setWithEuler(EulerT<float>(angles.x * kRadian, angles.y * kRadian, angles.z * kRadian, 1));
        Mat4T<float> rotation;
        rotation.setWithQuaternion(q);
        // The direction is the x axis turned by the three angles; with all angles 0 it stays (1,
        // 0, 0).
        Vec3T<float> d = rotation.transformPoint(Vec3T<float>(1.0f, 0.0f, 0.0f));
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Scaled to unit length; a zero vector is kept as it is to avoid dividing by zero.
        mDepth.direction = length > 0.0f ? Vec3T<float>(d.x / length, d.y / length, d.z / length) : d;
        in.number(kStartDistance, &mDepth.nearDistance);
        in.number(kEndDistance, &mDepth.farDistance);
        in.menu(kDepthType, &mDepth.type);
        in.number(kDepthIntensity, &mDepth.intensity, true);
    }
    // Only ever set here, so a change found by one read is not lost if another read follows before
    // clearChanged.
    if (changed) {
        mChanged = true;
    }
}

void Quick3DMaterialData::insertColorRecord(float stop, const ColorT<float>& color, DepthMaterial* depth)
{
    const auto found = depth->stopIndex.find(stop);
    if (found != depth->stopIndex.end()) {
        depth->colors[static_cast<size_t>(found->second)] = color;
        return;
    }
    // The size before push_back is the index the new colour will get, so this line has to come
    // first.
    depth->stopIndex[stop] = static_cast<int>(depth->colors.size());
    depth->colors.push_back(color);
    depth->stops.push_back(stop);
}

// Struct names carry the material index, as in "pbrMaterial1.", and have to match the names in the
// program text. A null shader is ignored.
void Quick3DMaterialData::submit(const std::shared_ptr<GLShader>& shader, int materialIndex) const
{
    if (!shader) {
        return;
    }
    const std::string i = std::to_string(materialIndex);
    if (mEnabled && mKind == kPBR) {
        const std::string at = "pbrMaterial" + i + ".";
        shader->setUniform1i(at + "baseColorType", mBaseColorSource);
        shader->setUniform4f(at + "baseColor", mBaseColor);
        shader->setUniform1i(at + "metallicType", mMetallicSource);
        // Narrower than 0 to 1: a metallic of 1 is sent as 0.95, and below a roughness of 0 as
        // 0.05.
        shader->setUniform1f(at + "metallic", std::max(0.0f, std::min(mMetallic, 0.95f)));
        shader->setUniform1i(at + "roughnessType", mRoughnessSource);
        shader->setUniform1f(at + "roughness", std::max(0.05f, std::min(mRoughness, 1.0f)));
        shader->setUniform1i(at + "aoType", mAOSource);
        shader->setUniform1f(at + "ao", mAO);
    } else if (mEnabled && mKind == kBlinnPhong) {
        const std::string at = "phongMaterial" + i + ".";
        shader->setUniform1i(at + "baseColorType", mBaseColorSource);
        shader->setUniform4f(at + "baseColor", mBaseColor);
        shader->setUniform1f(at + "shininess", mShininess);
    }
    if (mFresnel) {
        const std::string at = "fresnelMaterial" + i + ".";
        shader->setUniform4f(at + "color", mFresnelColor);
        shader->setUniform1f(at + "scale", mFresnelScale);
        shader->setUniform1f(at + "factor", mFresnelFactor);
        shader->setUniform1f(at + "intensity", mFresnelIntensity);
    }
    if (mDepth.on) {
        const std::string at = "depthMaterial" + i + ".";
        std::vector<float> colors;
        std::vector<float> stops;
        // Walking the map gives ascending stops with their colours, whatever order the streams
        // had. mDepth.stops is in insertion order and would not match. Green at 0.8 and blue at
        // 0.2 go out as blue, then green.
        for (const auto& entry : mDepth.stopIndex) {
            const ColorT<float>& c = mDepth.colors[static_cast<size_t>(entry.second)];
            colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
            stops.push_back(entry.first);
        }
        const int n = static_cast<int>(stops.size());
        // With no colours the arrays are skipped, but numColors is still written as 0 so that the
        // shader does not keep an earlier count.
        if (n > 0) {
            shader->setUniform4fv(at + "colors", colors.data(), n);
            shader->setUniform1fv(at + "colorStops", stops.data(), n);
        }
        shader->setUniform1i(at + "numColors", n);
        shader->setUniform1i(at + "coordType", mDepth.coordType);
        shader->setUniform3f(at + "origin", mDepth.origin);
        shader->setUniform3f(at + "direction", mDepth.direction);
        shader->setUniform1f(at + "near", mDepth.nearDistance);
        shader->setUniform1f(at + "far", mDepth.farDistance);
        shader->setUniform1f(at + "intensity", mDepth.intensity);
        shader->setUniform1i(at + "type", mDepth.type);
    }
}

std::string Quick3DMaterialData::GetDefineStr(const Quick3DMaterialData* materials, int count)
{
    return once(materials, count,
        {&Quick3DPBRShader::GetDefineStr, &Quick3DBlinnPhongShader::GetDefineStr, &Quick3DDepthShader::GetDefineStr,
            &Quick3DFresnelShader::GetDefineStr});
}

std::string Quick3DMaterialData::GetFuncDeclareStr(const Quick3DMaterialData* materials, int count)
{
    return once(materials, count,
        {&Quick3DPBRShader::GetFuncDeclareStr, &Quick3DBlinnPhongShader::GetFuncDeclareStr,
            &Quick3DDepthShader::GetFuncDeclareStr, &Quick3DFresnelShader::GetFuncDeclareStr});
}

std::string Quick3DMaterialData::GetFuncStr(const Quick3DMaterialData* materials, int count)
{
    return once(materials, count,
        {&Quick3DPBRShader::GetFuncStr, &Quick3DBlinnPhongShader::GetFuncStr, &Quick3DDepthShader::GetFuncStr,
            &Quick3DFresnelShader::GetFuncStr});
}

// Unlike the shared sections this does not go through once(): each material has its own uniforms,
// told apart by index, even when both use the same model.
std::string Quick3DMaterialData::GetUniformStr(const Quick3DMaterialData* materials, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const Quick3DMaterialData& m = materials[i];
        if (hasBaseModel(m)) {
            text += m.kind() == kPBR ? Quick3DPBRShader::GetUniformStr(i) : Quick3DBlinnPhongShader::GetUniformStr(i);
        }
        if (m.depth().on) {
            text += Quick3DDepthShader::GetUniformStr(i);
        }
        if (m.fresnel()) {
            text += Quick3DFresnelShader::GetUniformStr(i);
        }
    }
    return text;
}

std::string Quick3DMaterialData::GetMainFunc(const Quick3DMaterialData* materials, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const Quick3DMaterialData& m = materials[i];
        if (hasBaseModel(m)) {
            text += m.kind() == kPBR ? Quick3DPBRShader::GetMainFunc(m, i) : Quick3DBlinnPhongShader::GetMainFunc(m, i);
        }
        if (m.depth().on) {
            text += Quick3DDepthShader::GetMainFunc(m, i);
        }
        if (m.fresnel()) {
            text += Quick3DFresnelShader::GetMainFunc(m, i);
        }
    }
    // Both functions are written whatever count is, so code that calls either one compiles. One
    // without a material returns opaque black. They follow the shading functions because GLSL
    // needs a function declared before its call.
    for (int j = 0; j < 2; ++j) {
        const std::string n = std::to_string(j);
        text += "vec4 materialRender" + n + "(vec3 p, vec3 normal, int modelIndex)\n{\n"
            + "    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);\n";
        if (j < count) {
            const Quick3DMaterialData& m = materials[j];
            // Without a base model the colour stays black, and depth and Fresnel work on that.
            if (hasBaseModel(m)) {
                text += std::string("    colour = ") + (m.kind() == kPBR ? "pbrRender" : "blinnPhongRender") + n
                    + "(p, normal);\n";
            }
            // Depth comes before Fresnel, so the rim lies over the gradient. Both replace only rgb
            // and leave the alpha of the base model.
            if (m.depth().on) {
                text += "    colour.rgb = depthRender" + n + "(colour.rgb, p, modelIndex);\n";
            }
            if (m.fresnel()) {
                text += "    colour.rgb = fresnelRender" + n + "(colour.rgb, normalize(p - camera.eyePos), normal);\n";
            }
        }
        text += "    return colour;\n}\n";
    }
    return text;
}

// The parameter is unsigned, so a menu value of -1 turns into a huge number and takes the default.
std::string Quick3DMaterialData::IndexToUVMappingName(unsigned mapping)
{
    switch (mapping) {
    case 1:
        return "boxMapping";
    case 2:
        return "sphereMapping";
    case 3:
        return "frontMapping";
    default:
        return "biplanar";
    }
}

} // namespace Core
} // namespace NQVideoEngine
