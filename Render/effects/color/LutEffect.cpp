/*
 * Grades a layer by looking its colours up in a table parsed from a LUT file. setLutFile only
 * checks and stores the table and marks it for upload; prepareForFrame turns it into a texture,
 * and drawSelf runs the program that matches the table's dimension. mUploadPending links these
 * stages, so prepareForFrame has to run between a change of file and the next draw. The parsed
 * table outlives the texture, which lets unprepare drop the GL objects without reading the file
 * again.
 */
#include "effects/color/LutEffect.h"

#include <algorithm>
#include <cmath>

#include "core/FileManager.h"
#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "effects/EffectFileAccess.h"
#include "effects/color/SinglePassDrawing.h"
#include "gl/GLFloatTable.h"
#include "gl/GLLimits.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LutParser.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const LutEffect::kMatchName = "JX_LUT";

namespace {

// kMatchName is initialised from a literal at compile time, so it already holds its text when this
// object is built during static initialisation.
const EffectRegistrar<LutEffect> registrar{LutEffect::kMatchName};

// The straight colour held to 0..1.
const char* const kClampedStraight = "JX_DivideAlpha_4(texel).rgb";

// Scale and offset map 0..1 onto the centres of the first and last texels, so the ends of the
// range hit table entries exactly. With lutSize 2 the scale is 0.5 and the offset 0.25: 0 reads at
// 0.25 and 1 at 0.75. The lookup runs on straight colour, so the result is multiplied by the
// texel's alpha again at the end.
const std::string& fragment3D()
{
    static const std::string source = SinglePassDrawing::straightColorFragment("uniform highp sampler3D lutTexture;\n"
                                                                               "uniform float lutSize;\n"
                                                                               "uniform float alpha;\n",
        "    float scale = (lutSize - 1.0) / lutSize;\n"
        "    float offset = 1.0 / (2.0 * lutSize);\n"
        "    vec3 g = texture(lutTexture, c * scale + offset).rgb;\n"
        "    g = c * (1.0 - alpha) + g * alpha;\n"
        "    gl_FragColor = vec4(g * texel.a, texel.a);\n",
        kClampedStraight);
    return source;
}

// Each channel is looked up on its own: red picks the red curve at position c.r, and likewise for
// green and blue, so channels never influence each other as they can in the 3-D table.
const std::string& fragment1D()
{
    static const std::string source = SinglePassDrawing::straightColorFragment("uniform sampler2D lutTexture;\n"
                                                                               "uniform float alpha;\n",
        "    vec3 g = vec3(texture2D(lutTexture, vec2(c.r, 0.0)).r,\n"
        "                  texture2D(lutTexture, vec2(c.g, 0.0)).g,\n"
        "                  texture2D(lutTexture, vec2(c.b, 0.0)).b);\n"
        "    g = c * (1.0 - alpha) + g * alpha;\n"
        "    gl_FragColor = vec4(g * texel.a, texel.a);\n",
        kClampedStraight);
    return source;
}

// A missing layer, missing settings and a null flag all count as unsupported.
bool modernGL(const RenderLayer* layer)
{
    std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
    const bool* supported = settings ? settings->vertexArraySupported() : nullptr;
    return supported != nullptr && *supported;
}

} // namespace

const char* LutEffect::fragmentSource3D()
{
    // The pointer stays valid for the life of the program because the string behind it is a
    // function-local static.
    return fragment3D().c_str();
}

const char* LutEffect::fragmentSource1D()
{
    return fragment1D().c_str();
}

const StreamTable<LutEffect>& LutEffect::streamTable()
{
    using Row = StreamTable<LutEffect>::Row;
    static const StreamTable<LutEffect> table(&LutEffect::mStreams,
        {
            Row("JX_LUT-0001", "Opacity", PropertyValue::kOneD, 100)
                .in(&LutEffect::mOpacityStream)
                .loads(&LutEffect::mOpacity, true),
        });
    return table;
}

LutEffect::LutEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    // The 3-D lookup needs GLSL 3; the ES2 stages are adapted to it.
    GLShaderProperty program3D = GLPassRunner::QuadProgram(fragment3D());
    program3D.type = GLShaderTypeES2AsGLSL3;
    // The suffixes must stay equal to the names drawSelf composes from the dimension, "JX_LUT_3D"
    // and "JX_LUT_1D".
    GLPassRunner::RegisterProgram(host, std::string(kMatchName) + "_3D", program3D);
    GLPassRunner::RegisterProgram(host, std::string(kMatchName) + "_1D", fragment1D());
}

// The copy shares the immutable table but not the texture: mLutTexture stays null and
// mUploadPending starts true, so the copy uploads a texture of its own. Sharing it would let one
// effect delete the texture the other still draws with.
LutEffect::LutEffect(const LutEffect& other)
    : RenderEffect(other)
    , mOpacity(other.mOpacity)
    , mSize(other.mSize)
    , mDimension(other.mDimension)
    , mTable(other.mTable)
    , mDomainMin(other.mDomainMin)
    , mDomainMax(other.mDomainMax)
{
    streamTable().copy(*this, other);
}

LutEffect::~LutEffect()
{
    dropTexture();
}

void LutEffect::dropTexture()
{
    if (mLutTexture) {
        DeleteTexture(*mLutTexture);
        mLutTexture.reset();
    }
}

// Leaves the texture alone; dimension 0 already stops drawSelf, and prepareForFrame releases the
// old texture when an upload is pending.
void LutEffect::clearTable()
{
    mSize = 0;
    mDimension = 0;
    mTable.reset();
    mDomainMin = Vec3T<float>(0, 0, 0);
    mDomainMax = Vec3T<float>(1, 1, 1);
}

bool LutEffect::setLutFile(const std::string& path, const std::vector<std::string>& folders)
{
    if (path.empty()) {
        clearTable();
        mUploadPending = true;
        return true;
    }
    // Tells a file that does not exist apart from one refused for another reason; the latter
    // yields an empty path and falls through to the format error.
    bool missing = false;
    const std::string checked = EffectFileAccess::checkedFile(mParent, path, kMaxFileBytes, &missing, folders);
    if (missing) {
        JXLogError("文件不存在：%s", path.c_str());
        return false;
    }
    std::shared_ptr<const LutData> lut = checked.empty() ? nullptr : LutParser::SharedLutFile(checked);
    // Widening before multiplying keeps the cube out of int arithmetic, since the side has not
    // been checked yet at this point. A side of 33 gives 35937 entries and must come with 107811
    // floats.
    const size_t entries = !lut ? 0
        : lut->dimension == 3   ? static_cast<size_t>(lut->size) * lut->size * lut->size
                                : static_cast<size_t>(lut->size);
    const bool sizeOk = lut && (lut->dimension == 1 ? lut->size >= 2 : (lut->size >= 2 && lut->size <= kMaxSize3D));
    if (!lut || lut->dimension == 0 || !sizeOk || lut->data.size() != 3 * entries) {
        JXLogError("不支持的文件格式：%s", path.c_str());
        return false;
    }
    if (lut->dimension == 1 && lut->size > maxSize1D()) {
        JXLogError("1-D LUT of %d entries exceeds the texture limit %d: %s", lut->size, maxSize1D(), path.c_str());
        JXLogError("不支持的文件格式：%s", path.c_str());
        return false;
    }
    // Nothing is assigned before all checks have passed, which is what keeps the current table on
    // failure. Size and dimension are read before the move empties lut.
    mSize = lut->size;
    mDimension = lut->dimension;
    mTable = std::move(lut);
    mDomainMin = Vec3T<float>(mTable->domainMin[0], mTable->domainMin[1], mTable->domainMin[2]);
    mDomainMax = Vec3T<float>(mTable->domainMax[0], mTable->domainMax[1], mTable->domainMax[2]);
    mUploadPending = true;
    return true;
}

int LutEffect::maxSize1D()
{
    // Without a context to ask, the width every GL 3 and GL ES 3 device holds.
    const int limit = GLMaxTextureSide();
    return limit > 0 ? limit : kFallbackMaxSize1D;
}

const std::vector<float>& LutEffect::lutValues() const
{
    static const std::vector<float> none;
    return mTable ? mTable->data : none;
}

void LutEffect::setOpacity(float opacity)
{
    if (!mOpacityStream) {
        return;
    }
    mOpacityStream->clearKeyframes();
    // NaN fails the comparison and becomes 0; 150 becomes 100.
    const float clamped = opacity >= 0.0f ? std::min(opacity, 100.0f) : 0.0f;
    mOpacityStream->setDefaultValue(PropertyValue(static_cast<double>(clamped), PropertyValue::kOneD));
}

void LutEffect::prepareForFrame(const TimeUnit& time)
{
    RenderEffect::prepareForFrame(time);
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    // Without the needed GL support the flag stays set, so a later frame tries again.
    if (!mUploadPending || !modernGL(mParent)) {
        return;
    }
    dropTexture();
    if (mDimension != 0) {
        int maxSize = 0;
        const unsigned int id = GLUploadRGBTable(mDimension, mSize, lutValues().data(), &maxSize);
        if (id == 0) {
            JXLogError("LUT of size %d exceeds the GL limit %d", mSize, maxSize);
            // The refused table is discarded and the flag cleared below, so the error is logged
            // once and not on each frame.
            clearTable();
        } else {
            mLutTexture = std::make_shared<GLTexture>(id, mSize, mSize, false, static_cast<ColorFormat>(1));
        }
    }
    mUploadPending = false;
}

bool LutEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void LutEffect::unprepare()
{
    RenderEffect::unprepare();
    mRunner.release();
    // The table itself is kept, so the next prepareForFrame can upload it again.
    mUploadPending = true;
    dropTexture();
}

bool LutEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !modernGL(mParent) || mDimension == 0 || !mLutTexture) {
        return false;
    }
    GLPass pass;
    // Dimension 3 gives "JX_LUT_3D" and 1 gives "JX_LUT_1D".
    pass.program = std::string(kMatchName) + "_" + std::to_string(mDimension) + "D";
    pass.flipFromInput = false;
    pass.flip = PassDrawing::flipValue(*input);
    pass.values = {GLPassValue::Float("alpha", mOpacity)};
    if (mDimension == 3) {
        pass.values.push_back(GLPassValue::Float("lutSize", static_cast<float>(mSize)));
    }
    // The table (a volume for 3-D) on unit 1, then the input on unit 0, which stays the active unit.
    pass.uniforms = [this, &input](GLShader& shader) {
        const int target = mDimension == 3 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
        shader.setUniformTexture("lutTexture", target, static_cast<int>(mLutTexture->id), 1);
        shader.setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    };
    return mRunner.draw(mParent, pass);
}

} // namespace Core
} // namespace NQVideoEngine
