// The runtime side of text-to-image rendering, installed into the text engine when the library loads: the font
// registry as the text engine's font source, and the one-layer template that draws a text document on the GPU.
#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "core/Vec3T.h"
#include "core/corelog.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLPixelReader.h"
#include "gl/GLRenderDestination.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/FontRegistry.h"
#include "runtime/RenderManager.h"
#include "template/Config.h"
#include "template/TemplateType.h"
#include "text/TextAnimation.h"
#include "text/TextFontSource.h"
#include "text/TextImage.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderTextLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The registry installs itself as the shared font source when it is first used.
TextFontSource* registryFonts()
{
    // Called for its side effect: the registry must exist before Shared() is asked for the source
    // it installs.
    FontRegistry::instance();
    return TextFontSource::Shared();
}

constexpr double kFrameRate = 30.0;

// Builds a throwaway manager holding a single text layer, draws it once and reads the result into
// pixels, which must have room for width * height * 4 bytes. False means that there was nothing to
// read from or that the final error drain did not succeed.
bool renderDocument(const TextDocument& document, TextFontSource* fonts, const Vec2T<float>& origin, int width,
    int height, uint8_t* pixels)
{
    Config config(width, height, kFrameRate, 1, "DrawTextImage", static_cast<TemplateType>(8));
    std::unique_ptr<RenderManager> manager(new RenderManager(&config, true, 0, -1));
    manager->setBackgroundColor(ColorT<float>(0, 0, 0, 0));
    auto* layer = new RenderTextLayer(manager.get());
    layer->setLayerInPoint(TimeUnit(0LL, kFrameRate));
    layer->setLayerDuration(TimeUnit(30LL, kFrameRate));
    layer->setTransform(
        Vec3T<float>(origin.x, origin.y, 0), Vec3T<float>(0, 0, 0), Vec3T<float>(0, 0, 0), Vec3T<float>(1, 1, 1));
    layer->provider()->setFontSource(fonts);
    if (layer->provider()->documentAnimator()) {
        layer->provider()->documentAnimator()->setContent(document);
    }
    manager->addLayer(layer, false, LayerGroupContent);
    manager->draw();
    // Waits until the GPU has finished drawing before the pixels are read.
    GLFinish();

    bool read = false;
    std::shared_ptr<GLRenderDestination> destination = manager->getDestination();
    std::shared_ptr<GLFrameBufferManager> buffers = layer->frameBufferManager();
    if (destination && buffers) {
        // Clears errors left by earlier GL work, so that the drain after the read reports on the
        // read alone.
        GLDrainErrors();
        buffers->pushDestination(destination);
        buffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
        GLReadPixels(width, height, true, pixels);
        buffers->popDestination();
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < count; ++i) {
            // Swaps the first and third byte of each pixel and leaves the other two: 10, 20, 30,
            // 255 becomes 30, 20, 10, 255.
            std::swap(pixels[i * 4], pixels[i * 4 + 2]);
        }
        read = GLDrainErrors();
    } else {
        JXLogError("text image: the text template has no render destination");
    }
    // The layer was built with a pointer to the manager, so it is detached and deleted while the
    // manager still exists. The manager in turn goes before config, whose address it was given.
    manager->clearLayer();
    delete layer;
    manager.reset();
    GLFinish();
    return read;
}

// Initialising this constant is what runs the installation. Only function pointers are handed
// over, so the font registry is not created until registryFonts is called.
const bool installed = [] {
    TextImageHooks hooks;
    hooks.fonts = &registryFonts;
    hooks.renderDocument = &renderDocument;
    installTextImageHooks(hooks);
    return true;
}();

} // namespace

} // namespace Core
} // namespace NQVideoEngine
