/*
 * Multiplies a layer by a factor read from a second media file. The setters just record the path
 * and mode; prepareForFrame() then opens or replaces the source, picks the program for the mode
 * and moves the source to the frame's time. drawSelf() binds the input and the matte together. The
 * source lives in the comp's table and is held here by a bare pointer, so removeSource() has to
 * run before the effect goes away.
 */
#include "effects/color/TrackMatteEffect.h"

#include "core/Unique.h"
#include "effects/EffectFileAccess.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "media/AVSource.h"
#include "media/AVSourceTable.h"
#include "media/FileResourceManager.h"
#include "media/Resource.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

const char* const TrackMatteEffect::kMatchName = "JX_TrackMatte";

namespace {

// Modes outside 0..3 share the bare name: 2 gives JX_TrackMatte_2, while -1 and 7 both give
// JX_TrackMatte.
std::string shaderName(int mode)
{
    return mode >= 0 && mode <= 3 ? std::string(TrackMatteEffect::kMatchName) + "_" + std::to_string(mode)
                                  : std::string(TrackMatteEffect::kMatchName);
}

AVSourceTable* tableOf(const RenderLayer* layer)
{
    RenderComp* comp = layer ? layer->parentComp() : nullptr;
    return comp ? comp->sourceTable() : nullptr;
}

} // namespace

std::string TrackMatteEffect::getFragmentFunction(int mode)
{
    std::string factor;
    switch (mode) {
    case 0:
        factor = "dot(m.rgb, vec3(0.299, 0.587, 0.114))";
        break;
    case 1:
        factor = "1.0 - dot(m.rgb, vec3(0.299, 0.587, 0.114))";
        break;
    case 2:
        factor = "m.a";
        break;
    case 3:
        factor = "1.0 - m.a";
        break;
    default:
        factor = "1.0";
        break;
    }
    // A flip of 1 leaves y as it is, and -1 gives 1 - y: 0.25 becomes -0.25 + 1 = 0.75. k scales
    // all four channels, so premultiplied colour stays premultiplied.
    return "varying vec2 textureCoords;\n"
           "uniform sampler2D texture_j1x;\n"
           "uniform sampler2D matteTexture;\n"
           "uniform float flip_t;\n"
           "uniform float flip_m;\n"
           "void main()\n"
           "{\n"
           "    vec2 uv = textureCoords;\n"
           "    vec4 m = texture2D(matteTexture, vec2(uv.x, uv.y * sign(flip_m) + step(flip_m, 0.0)));\n"
           "    float k = "
        + factor
        + ";\n"
          "    vec4 c = texture2D(texture_j1x, vec2(uv.x, uv.y * sign(flip_t) + step(flip_t, 0.0)));\n"
          "    gl_FragColor = c * k;\n"
          "}\n";
}

TrackMatteEffect::TrackMatteEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    // Mode 4 stands for the modes outside 0..3 and registers the no-matte program under the bare
    // name; without it, shaderName() could return a name this loop had not registered.
    for (int mode = 0; mode <= 4; ++mode) {
        addShaderToManager(mode);
    }
}

// mSource, mShader and mRunner are not copied: the copy opens its own source at its first prepare,
// so destroying one effect does not remove the source of the other.
TrackMatteEffect::TrackMatteEffect(const TrackMatteEffect& other)
    : RenderEffect(other)
    , mPath(other.mPath)
    , mFolders(other.mFolders)
    , mMode(other.mMode)
{
}

TrackMatteEffect::~TrackMatteEffect()
{
    removeSource();
}

void TrackMatteEffect::addShaderToManager(int mode)
{
    GLPassRunner::RegisterProgram(mParent, shaderName(mode), getFragmentFunction(mode));
}

RenderAVLayer* TrackMatteEffect::parentAVLayer() const
{
    return dynamic_cast<RenderAVLayer*>(mParent);
}

void TrackMatteEffect::setMatteFile(const std::string& path, const std::vector<std::string>& folders)
{
    if (mSource != nullptr && (mSource->mainFile() == path || (path == mPath && !mRebuildSource))) {
        return;
    }
    mPath = path;
    mFolders = folders;
    mRebuildSource = true;
    // With no source open, setting a path again, even the same one, clears the refusal and lets
    // createSource() try once more.
    mRefused = false;
}

void TrackMatteEffect::setMatteType(int mode)
{
    if (mode != mMode) {
        mMode = mode;
        mReselectShader = true;
    }
}

void TrackMatteEffect::removeSource()
{
    if (mSource == nullptr) {
        return;
    }
    // The key is copied and mSource cleared before the table removes the source, so nothing here
    // refers to it afterwards.
    const std::string key = mSource->key();
    mSource = nullptr;
    if (AVSourceTable* table = tableOf(mParent)) {
        table->removeSource(key, true);
    }
}

void TrackMatteEffect::createSource()
{
    RenderAVLayer* avLayer = parentAVLayer();
    AVSourceTable* table = tableOf(mParent);
    if (avLayer == nullptr || table == nullptr || mPath.empty() || mRefused) {
        return;
    }
    const std::string checked = EffectFileAccess::checkedFile(mParent, mPath, kMaxFileBytes, nullptr, mFolders);
    if (checked.empty()) {
        // Without this mark, prepareForFrame() would check the file again at each frame, because
        // mSource stays null.
        mRefused = true;
        return;
    }
    Resource* resource = FileResourceManager::shared()->createMediaResource(checked);
    const std::string key = table->createSourceWithResource(resource, Unique::GenerateID());
    Resource::ReleaseResource(resource);
    mSource = table->source(key);
    if (mSource != nullptr) {
        mSource->setFrameRate(0.0);
        mSource->setConfigJson("");
        mSource->useThisSource(avLayer);
    }
}

void TrackMatteEffect::prepareForFrame(const TimeUnit& time)
{
    // A missing source is tried again at each frame unless the path was refused, which covers a
    // layer whose comp or table is not there yet.
    if (mSource == nullptr || mRebuildSource) {
        removeSource();
        createSource();
        mRebuildSource = false;
    }
    if (mShader == nullptr || mReselectShader) {
        // A changed mode takes effect here, so a draw before the next prepare still uses the
        // program already chosen.
        mShader = mRunner.program(PassDrawing::glSettings(mParent).get(), shaderName(mMode));
        mReselectShader = false;
    }
    if (RenderAVLayer* avLayer = parentAVLayer()) {
        if (mSource != nullptr) {
            mSource->update(avLayer, time, true);
        }
    }
    RenderEffect::prepareForFrame(time);
}

void TrackMatteEffect::generateSourceTime(
    const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>&)
{
    RenderAVLayer* avLayer = parentAVLayer();
    if (mSource != nullptr && avLayer != nullptr && mSource->isValid()) {
        mSource->generateSourceTime(avLayer, time, sourceTimes);
    }
}

void TrackMatteEffect::unprepare()
{
    // Cleared before release(), because the runner keeps the program. mSource is unloaded but not
    // removed, so the next prepare can use it without creating a new one.
    mShader = nullptr;
    mRunner.release();
    RenderAVLayer* avLayer = parentAVLayer();
    if (mSource != nullptr && avLayer != nullptr) {
        mSource->unload(avLayer);
    }
    RenderEffect::unprepare();
}

bool TrackMatteEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    if (!input || !settings) {
        return false;
    }
    if (mShader == nullptr) {
        mShader = mRunner.program(settings.get(), shaderName(mMode));
    }
    if (mShader == nullptr) {
        return false;
    }
    std::shared_ptr<GLTexture> matte = mSource != nullptr && mSource->isValid() ? mSource->glTexture() : nullptr;
    // matte holds the texture for the length of the draw. An id of 0 counts as no matte; the
    // settings' empty texture is bound in its place and read unflipped.
    const GLTexture& matteTexture = matte && matte->id != 0 ? *matte : settings->emptyTexture();
    GLPass pass;
    pass.shader = mShader;
    // The quad's coordinates reach the fragment unflipped; each texture is read with its own flip.
    pass.flipFromInput = false;
    pass.inputs = {GLPassInput("texture_j1x", *input, 0), GLPassInput("matteTexture", matteTexture, 1)};
    pass.values = {GLPassValue::Float("flip_t", PassDrawing::flipValue(*input)),
        GLPassValue::Float("flip_m", matte && matte->id != 0 && matte->flipped ? -1.0f : 1.0f)};
    return mRunner.draw(settings.get(), pass);
}

} // namespace Core
} // namespace NQVideoEngine
