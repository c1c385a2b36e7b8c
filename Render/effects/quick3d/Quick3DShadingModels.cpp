/*
 * Produces the GLSL text that shades a hit point of the ray-marched scene. Each class emits its
 * text in stages that must be joined in order: structures, the uniform of one material,
 * prototypes, shared functions, then a function generated for that material. Map sources and the
 * UV mapping are written into the generated text, while colours and numbers stay in uniforms, so a
 * change of source changes the program but a change of value does not. The text also uses names it
 * does not define, such as camera, ambient, localPosition, lightDirection and lightShadow, which
 * the surrounding program has to supply. The methods are static and keep no state between calls.
 */
#include "effects/quick3d/Quick3DShadingModels.h"

#include "effects/quick3d/Quick3DMapLayerData.h"
#include "effects/quick3d/Quick3DMaterialData.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The value of a material input: the block's field for source 0, else the material's mapping of map layer
// source (1 to 4) at the hit point in model space.
std::string mapped(const Quick3DMaterialData& material, int source, const std::string& field, bool luma)
{
    // Any source outside 1 to 4, zero and negatives included, falls back to the uniform field, so
    // the emitted expression is complete for every int. Source 0 with field
    // "pbrMaterial1.metallic" returns just that string.
    if (source < 1 || source > 4) {
        return field;
    }
    // The mapping function is chosen here by name, not by a branch in the shader. The call reads
    // the shader's localPosition and localNormal, so both must be set for the current hit before
    // the material function runs.
    const std::string sample = Quick3DMaterialData::IndexToUVMappingName(static_cast<unsigned>(material.uvMapping()))
        + "(" + Quick3DMapLayerData::IndexToMapLayerName(source) + ", localPosition, localNormal, 8.0).rgb";
    // The sample is a vec3. Inputs assigned to a float, such as roughness, need the luma wrapper
    // or the generated GLSL would not compile.
    return luma ? "RGB2Luma(" + sample + ")" : sample;
}

// Lo += render(data) times the light's shadow, over the parallel, point and spot lights in use.
std::string lightLoops(const std::string& render, const std::string& data)
{
    // The emitted loops use p, Lo and the data structure by name, so the enclosing function must
    // declare all three and fill every field except lightData beforehand.
    std::string text;
    // Each kind is a prefix for two shader names: "pointLight" gives pointLightCount and
    // pointLights[i]. Renaming either one in the scene text means changing it here too.
    for (const char* kind : {"parallelLight", "pointLight", "spotLight"}) {
        const std::string k(kind);
        // The bound of 4 is fixed and the count only ends the loop early. With a count of 2,
        // passes 0 and 1 add light and pass 2 breaks; a count above 4 still stops after four
        // lights.
        text += "    for (int i = 0; i < 4; ++i) {\n"
                "        if (i >= "
            + k + "Count) {\n            break;\n        }\n        " + data + ".lightData = " + k
            + "s[i];\n        Lo += " + render + "(" + data + ") * lightShadow(" + k + "s[i], p);\n    }\n";
    }
    return text;
}

// indexed("pbrRender", 2) gives "pbrRender2". The uniform and the function of a material are both
// named this way, which lets several materials share one program without clashing.
std::string indexed(const char* name, int index)
{
    return name + std::to_string(index);
}

} // namespace

// LightData has to be defined earlier in the program, because GLSL needs a member's type to be
// complete. The field names are repeated as plain strings in GetMainFunc, so a rename has to be
// made in both places.
std::string Quick3DPBRShader::GetDefineStr()
{
    return "struct PBRLightRenderData {\n"
           "    LightData lightData;\n"
           "    vec3 albedo;\n"
           "    float metallic;\n"
           "    float roughness;\n"
           "    float ao;\n"
           "    vec3 worldPos;\n"
           "    vec3 V;\n"
           "    vec3 N;\n"
           "    vec3 F0;\n"
           "};\n"
           "struct PBRMaterialData {\n"
           "    int baseColorType;\n"
           "    vec4 baseColor;\n"
           "    int metallicType;\n"
           "    float metallic;\n"
           "    int roughnessType;\n"
           "    float roughness;\n"
           "    int aoType;\n"
           "    float ao;\n"
           "};\n";
}

// The index must be the one later passed to GetMainFunc, which reads its values from the block of
// that name.
std::string Quick3DPBRShader::GetUniformStr(int index)
{
    return "uniform PBRMaterialData " + indexed("pbrMaterial", index) + ";\n";
}

std::string Quick3DPBRShader::GetFuncDeclareStr()
{
    return "vec3 getNormalFromMap();\n"
           "float DistributionGGX(vec3 N, vec3 H, float roughness);\n"
           "float GeometrySchlickGGX(float NdotV, float roughness);\n"
           "float GeometrySmith(vec3 N, vec3 V, vec3 L, float roughness);\n"
           "vec3 fresnelSchlick(float cosTheta, vec3 F0);\n"
           "vec3 pbrLightRender(PBRLightRenderData data);\n"
           "vec4 pbrRender(vec3 p, vec3 normal);\n";
}

// Sums a diffuse and a GGX specular term for one light. Fresnel rises from F0 when H faces the
// viewer to 1 at grazing angles, and kD hands the remainder to diffuse, scaled down to nothing at
// metallic 1. The geometry factor remaps roughness, so roughness 1 gives r = 2 and k = 0.5. The
// 0.0001 in the divisor keeps it above zero when the view or the light lies in or behind the
// surface plane. Light type 0 is scaled by 15 and the other types by 150.
std::string Quick3DPBRShader::GetFuncStr()
{
    return R"(vec3 getNormalFromMap()
{
    return vec3(0.0);
}
float DistributionGGX(vec3 N, vec3 H, float roughness)
{
    float a = roughness * roughness;
    float a2 = a * a;
    float c = max(dot(N, H), 0.0);
    float d = c * c * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}
float GeometrySchlickGGX(float NdotV, float roughness)
{
    float r = roughness + 1.0;
    float k = r * r / 8.0;
    return NdotV / (NdotV * (1.0 - k) + k);
}
float GeometrySmith(vec3 N, vec3 V, vec3 L, float roughness)
{
    return GeometrySchlickGGX(max(dot(N, V), 0.0), roughness) * GeometrySchlickGGX(max(dot(N, L), 0.0), roughness);
}
vec3 fresnelSchlick(float cosTheta, vec3 F0)
{
    return F0 + (1.0 - F0) * pow(clamp(1.0 - cosTheta, 0.0, 1.0), 5.0);
}
vec3 pbrLightRender(PBRLightRenderData data)
{
    LightData light = data.lightData;
    vec3 lightColor = light.lightType == 0 ? light.color * 15.0 : light.color * 150.0;
    vec3 L = lightDirection(light, data.worldPos);
    vec3 radiance = lightColor * lightAttenuation(light, data.worldPos, true);
    vec3 H = normalize(data.V + L);
    vec3 F = fresnelSchlick(max(dot(H, data.V), 0.0), data.F0);
    float NdotL = max(dot(data.N, L), 0.0);
    vec3 specular = DistributionGGX(data.N, H, data.roughness) * GeometrySmith(data.N, data.V, L, data.roughness) * F
        / (4.0 * max(dot(data.N, data.V), 0.0) * NdotL + 0.0001);
    vec3 kD = (vec3(1.0) - F) * (1.0 - data.metallic);
    return (kD * data.albedo / PI + specular) * radiance * NdotL;
}
)";
}

// Albedo is raised to 2.2 so that lights add up in linear space, and the sum is encoded again with
// 1/2.2 at the end; an input of 0.5 is lit as about 0.218. The decoding must come before F0 is
// mixed, since a full metal takes its reflectance from the linear albedo while a non-metal uses
// 0.04. This decoding applies to mapped and uniform colours alike.
std::string Quick3DPBRShader::GetMainFunc(const Quick3DMaterialData& material, int index)
{
    const std::string block = indexed("pbrMaterial", index);
    return "vec4 " + indexed("pbrRender", index) + "(vec3 p, vec3 normal)\n{\n"
        + "    vec3 albedo = " + mapped(material, material.baseColorSource(), block + ".baseColor.rgb", false) + ";\n"
        + "    float metallic = " + mapped(material, material.metallicSource(), block + ".metallic", true) + ";\n"
        + "    float roughness = " + mapped(material, material.roughnessSource(), block + ".roughness", true) + ";\n"
        + "    float ao = " + mapped(material, material.aoSource(), block + ".ao", true) + ";\n"
        + "    albedo = pow(albedo, vec3(2.2));\n"
          "    PBRLightRenderData data;\n"
          "    data.albedo = albedo;\n"
          "    data.metallic = metallic;\n"
          "    data.roughness = roughness;\n"
          "    data.ao = ao;\n"
          "    data.worldPos = p;\n"
          "    data.N = normal;\n"
          "    data.V = normalize(camera.eyePos - p);\n"
          "    data.F0 = mix(vec3(0.04), albedo, metallic);\n"
          "    vec3 Lo = vec3(0.0);\n"
        + lightLoops("pbrLightRender", "data")
        + "    vec3 ambientTerm = ambient * albedo * ao;\n"
          "    return vec4(pow(ambientTerm + Lo, vec3(1.0 / 2.2)), 1.0);\n}\n";
}

std::string Quick3DBlinnPhongShader::GetDefineStr()
{
    return "struct PhongLightRenderData {\n"
           "    LightData lightData;\n"
           "    vec3 albedo;\n"
           "    float shininess;\n"
           "    vec3 worldPos;\n"
           "    vec3 V;\n"
           "    vec3 N;\n"
           "};\n"
           "struct PhongMaterialData {\n"
           "    int baseColorType;\n"
           "    vec4 baseColor;\n"
           "    float shininess;\n"
           "};\n";
}

std::string Quick3DBlinnPhongShader::GetUniformStr(int index)
{
    return "uniform PhongMaterialData " + indexed("phongMaterial", index) + ";\n";
}

std::string Quick3DBlinnPhongShader::GetFuncDeclareStr()
{
    return "vec3 phongLightRender(PhongLightRenderData data);\n";
}

// The factor (shininess + 2) / 2π brightens the highlight as it narrows, so its total energy stays
// roughly level: shininess 30 gives 32 / 6.283, about 5.1. Surfaces turned away from the light get
// no diffuse because the dot product is clamped at zero.
std::string Quick3DBlinnPhongShader::GetFuncStr()
{
    return R"(vec3 phongLightRender(PhongLightRenderData data)
{
    LightData light = data.lightData;
    vec3 L = lightDirection(light, data.worldPos);
    float radiance = lightAttenuation(light, data.worldPos, false);
    vec3 H = normalize(data.V + L);
    vec3 diffuse = max(dot(L, data.N), 0.0) * data.albedo;
    vec3 specular = light.color * ((data.shininess + 2.0) / (2.0 * PI)) * pow(max(dot(data.N, H), 0.0), data.shininess);
    return (diffuse + specular) * radiance;
}
)";
}

// The uniform is called phongMaterial but the function blinnPhongRender, so callers must use the
// second prefix. Shininess has no map source and is read from the uniform in every case. Unlike
// the PBR function, this one applies no gamma in or out, so colours are lit in the space they
// arrive in.
std::string Quick3DBlinnPhongShader::GetMainFunc(const Quick3DMaterialData& material, int index)
{
    const std::string block = indexed("phongMaterial", index);
    return "vec4 " + indexed("blinnPhongRender", index) + "(vec3 p, vec3 normal)\n{\n"
        + "    PhongLightRenderData data;\n"
        + "    data.albedo = " + mapped(material, material.baseColorSource(), block + ".baseColor.rgb", false) + ";\n"
        + "    data.shininess = " + block + ".shininess;\n"
        + "    data.worldPos = p;\n"
          "    data.N = normal;\n"
          "    data.V = normalize(camera.eyePos - p);\n"
          "    vec3 Lo = vec3(0.0);\n"
        + lightLoops("phongLightRender", "data") + "    return vec4(ambient * data.albedo + Lo, 1.0);\n}\n";
}

// The array size of 8 must agree with the loop limit in GetMainFunc and with the number of colour
// stops declared as streams.
std::string Quick3DDepthShader::GetDefineStr()
{
    return "struct DepthMaterial {\n"
           "    vec4 colors[8];\n"
           "    float colorStops[8];\n"
           "    int numColors;\n"
           "    int coordType;\n"
           "    vec3 origin;\n"
           "    vec3 direction;\n"
           "    float near;\n"
           "    float far;\n"
           "    float intensity;\n"
           "    int type;\n"
           "};\n";
}

std::string Quick3DDepthShader::GetUniformStr(int index)
{
    return "uniform DepthMaterial " + indexed("depthMaterial", index) + ";\n";
}

std::string Quick3DDepthShader::GetFuncDeclareStr()
{
    return "float vectorLinearDepth(vec3 x, vec3 o, vec3 n, float near, float far);\n"
           "float vectorSphericalDepth(vec3 x, vec3 o, float near, float far);\n";
}

// Both functions map near to 0 and far to 1 without clamping, which is left to the caller. With
// near 100 and far 300, a distance of 150 gives 0.25. Near and far must differ, and the linear
// form scales with the length of n, as it does not normalise it.
std::string Quick3DDepthShader::GetFuncStr()
{
    return R"(float vectorLinearDepth(vec3 x, vec3 o, vec3 n, float near, float far)
{
    return (dot(n, x - o) - near) / (far - near);
}
float vectorSphericalDepth(vec3 x, vec3 o, float near, float far)
{
    return (length(x - o) - near) / (far - near);
}
)";
}

// The material argument is not needed, because the depth type and coordinate space are tested in
// the shader from uniforms. Type 2 measures from the camera and therefore takes worldPos even when
// coordType is 1, as eyePos is a world position.
std::string Quick3DDepthShader::GetMainFunc(const Quick3DMaterialData&, int index)
{
    // The gradient is folded stop by stop: each smoothstep is 0 below its interval, keeping the
    // colour so far, and 1 above it, replacing that colour. Stops must therefore ascend. With
    // stops 0, 0.5 and 1 and s = 0.75, the first pass yields colors[1] and the second blends
    // halfway to colors[2]. With one colour or none, colors[0] is used alone.
    const std::string m = indexed("depthMaterial", index);
    // Depth types other than 1 and 2 take the linear depth.
    return "vec3 " + indexed("depthRender", index) + "(vec3 c, vec3 worldPos, int modelIndex)\n{\n"
        + "    vec3 x = " + m + ".coordType == 1 ? localPosition : worldPos;\n"
        + "    float depth;\n"
          "    if ("
        + m + ".type == 1) {\n        depth = vectorSphericalDepth(x, " + m + ".origin, " + m + ".near, " + m
        + ".far);\n    } else if (" + m + ".type == 2) {\n        depth = vectorSphericalDepth(worldPos, camera.eyePos, "
        + m + ".near, " + m + ".far);\n    } else {\n        depth = vectorLinearDepth(x, " + m + ".origin, " + m
        + ".direction, " + m + ".near, " + m + ".far);\n    }\n"
        + "    vec4 g = " + m + ".colors[0];\n"
        + "    float s = clamp(depth, 0.0, 1.0);\n"
          "    for (int i = 1; i < 8; ++i) {\n"
          "        if (i >= "
        + m + ".numColors) {\n            break;\n        }\n        g = mix(g, " + m
        + ".colors[i], smoothstep(" + m + ".colorStops[i - 1], " + m + ".colorStops[i], s));\n    }\n"
        + "    return mix(c, g.rgb, " + m + ".intensity);\n}\n";
}

std::string Quick3DFresnelShader::GetDefineStr()
{
    return "struct FresnelMaterial {\n"
           "    vec4 color;\n"
           "    float scale;\n"
           "    float factor;\n"
           "    float intensity;\n"
           "};\n";
}

std::string Quick3DFresnelShader::GetUniformStr(int index)
{
    return "uniform FresnelMaterial " + indexed("fresnelMaterial", index) + ";\n";
}

// The rim function calls GLSL built-ins only, so there is no helper to declare or define.
std::string Quick3DFresnelShader::GetFuncDeclareStr()
{
    return std::string();
}

std::string Quick3DFresnelShader::GetFuncStr()
{
    return std::string();
}

// The rim weight is 0.1 plus a scaled power of the shifted facing term, clamped to 0 to 1. Scale
// 1, factor 1, intensity 2 and a dot product of -0.5 give 0.1 + 0.25 = 0.35. The abs is required
// because pow is undefined for a negative base. Here intensity is the exponent, not a blend
// strength, and scale 0 still leaves a tenth of the rim colour.
std::string Quick3DFresnelShader::GetMainFunc(const Quick3DMaterialData&, int index)
{
    const std::string m = indexed("fresnelMaterial", index);
    return "vec3 " + indexed("fresnelRender", index) + "(vec3 c, vec3 view, vec3 normal)\n{\n"
        + "    float f = clamp(0.1 + " + m + ".scale * pow(abs(" + m + ".factor + dot(view, normal)), " + m
        + ".intensity), 0.0, 1.0);\n"
        + "    return c * (1.0 - f) + " + m + ".color.rgb * f;\n}\n";
}

std::string Quick3DReflectShader::GetDefineStr()
{
    return "struct ReflectMaterial {\n"
           "    float intensity;\n"
           "};\n";
}

std::string Quick3DReflectShader::GetUniformStr(int index)
{
    return "uniform ReflectMaterial " + indexed("reflectMaterial", index) + ";\n";
}

std::string Quick3DReflectShader::GetFuncDeclareStr()
{
    return std::string();
}

std::string Quick3DReflectShader::GetFuncStr()
{
    return std::string();
}

std::string Quick3DReflectShader::GetMainFunc(const Quick3DMaterialData&, int)
{
    return std::string();
}

} // namespace Core
} // namespace NQVideoEngine
