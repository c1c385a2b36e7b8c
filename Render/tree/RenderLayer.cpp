#include "tree/RenderLayer.h"

#include <cmath>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTextureManager.h"
#include "runtime/RenderSettings.h"

namespace NQVideoEngine {
namespace Core {

RenderLayer::RenderLayer(const std::string& matchName, int width, int height, int kind)
    : RenderPass(nullptr, matchName, width, height)
    , mKind(kind)
{
}

RenderLayer::~RenderLayer() = default;

std::shared_ptr<GLGlobalSettings> RenderLayer::glGlobalSettings() const
{
    return mGLGlobalSettings;
}

void RenderLayer::setGLGlobalSettings(const std::shared_ptr<GLGlobalSettings>& settings)
{
    mGLGlobalSettings = settings;
}

std::shared_ptr<GLFrameBufferManager> RenderLayer::frameBufferManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->frameBufferManager() : std::shared_ptr<GLFrameBufferManager>();
}

std::shared_ptr<GLTextureManager> RenderLayer::textureManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->textureManager() : std::shared_ptr<GLTextureManager>();
}

std::shared_ptr<GLShaderManager> RenderLayer::shaderManager() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->shaderManager() : std::shared_ptr<GLShaderManager>();
}

std::shared_ptr<RenderSettings> RenderLayer::renderSettings() const
{
    std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
    return settings ? settings->renderSettings() : std::shared_ptr<RenderSettings>();
}

std::shared_ptr<GLTexture> RenderLayer::generateTexture(int width, int height)
{
    std::shared_ptr<GLTextureManager> manager = textureManager();
    return manager ? manager->generateTexture(width, height, ColorFormatRGBA) : std::shared_ptr<GLTexture>();
}

int RenderLayer::width(bool scaled) const
{
    return scaled ? convertByResolutionRatio(mWidth) : mWidth;
}

int RenderLayer::height(bool scaled) const
{
    return scaled ? convertByResolutionRatio(mHeight) : mHeight;
}

float RenderLayer::resolutionRatio(bool scaled) const
{
    if (!scaled) {
        return 1.0f;
    }
    std::shared_ptr<RenderSettings> settings = renderSettings();
    return settings ? settings->resolutionRatio() : 1.0f;
}

int RenderLayer::convertByResolutionRatio(int value) const
{
    const float ratio = resolutionRatio(true);
    if (ratio == 1.0f) {
        return value;
    }
    const double product = static_cast<double>(ratio) * value;
    const double nearest = std::round(product);
    if (std::fabs(product - nearest) <= 0.001) {
        return static_cast<int>(nearest);
    }
    return static_cast<int>(std::floor(product));
}

} // namespace Core
} // namespace NQVideoEngine
