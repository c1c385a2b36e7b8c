/*
 * Lets a text layer wipe its rendered text with an AdobeLinearWipe that the adapter owns and
 * drives itself. At static initialisation the factory is handed to TextSourceProvider, which can
 * then create adapters through the TextWipe interface. For each draw the adapter passes the
 * layer's size, the text bounds, the transform and the emergence scale to the effect, redirects
 * the layer's current render destination to a new texture, runs the effect and restores the
 * destination.
 */
#include <memory>

#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "properties/NamedGroupStream.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr double kFallbackFrameRate = 30.0;

// Runs an AdobeLinearWipe of its own over a text layer's text; the wipe's parameter group is the switch.
class TextWipeAdapter : public TextWipe {
public:
    explicit TextWipeAdapter(RenderLayer* layer)
        : mEffect(new AdobeLinearWipe(layer))
    {
        mEffect->setStandalone(true);
        mEffect->setUseOwnSize(true);
    }
    // Builds a separate effect, so the copy and the original share no wipe object. The switch
    // lives on the effect's root stream and is set again here.
    TextWipeAdapter(const TextWipeAdapter& other)
        : mEffect(new AdobeLinearWipe(*other.mEffect))
    {
        setEnabled(other.enabled());
    }

    TextWipe* clone() const override { return new TextWipeAdapter(*this); }
    bool enabled() const override { return mEffect->rootStream()->enabled(); }
    void setEnabled(bool on) override { mEffect->rootStream()->setEnable(on); }
    void unprepare() override { mEffect->unprepare(); }
    void setParent(RenderLayer* layer) override { mEffect->setParent(layer); }
    AdobeLinearWipe& effect() { return *mEffect; }

    std::shared_ptr<GLTexture> draw(const std::shared_ptr<GLTexture>& texture, const RectT<float>& textBounds,
        float emergenceScale, double seconds) override
    {
        RenderLayer* layer = mEffect->parent();
        if (!texture || layer == nullptr) {
            JXLogError("Text wipe drawn without %s", texture ? "a layer" : "a text texture");
            return nullptr;
        }
        // The effect has to receive all four settings before its draw call below.
        mEffect->setSize(layer->width(false), layer->height(false));
        mEffect->setRect(textBounds);
        mEffect->setMat(layer->getCurrentWorldAETransformWithLocal());
        mEffect->setEmergenceScale(emergenceScale);

        std::shared_ptr<GLFrameBufferManager> frameBuffers = layer->frameBufferManager();
        std::shared_ptr<GLRenderDestination> destination = frameBuffers ? frameBuffers->currentDestination() : nullptr;
        std::shared_ptr<GLTexture> out = layer->generateTexture(layer->width(true), layer->height(true));
        if (!destination || !out) {
            JXLogError("Text wipe has no render destination or texture to draw into");
            return nullptr;
        }
        // Pairs with restore below, which runs whether or not the wipe drew, so the layer's
        // destination is left as it was found.
        destination->save();
        destination->setTexture(out);
        frameBuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
        // Falls back when there is no parent composition or its rate is not positive, so TimeUnit
        // gets a usable rate.
        const double rate = layer->parentComp() != nullptr && layer->parentComp()->frameRate() > 0
            ? layer->parentComp()->frameRate()
            : kFallbackFrameRate;
        const bool drew = mEffect->draw(texture, TimeUnit(seconds, rate));
        destination->restore();
        return drew ? out : nullptr;
    }

private:
    std::unique_ptr<AdobeLinearWipe> mEffect;
};

const bool kFactoryInstalled = [] {
    TextSourceProvider::SetLinearWipeFactory(&AdobeLinearWipe::makeTextWipe);
    return true;
}();

} // namespace

TextWipe* AdobeLinearWipe::makeTextWipe(RenderLayer* layer)
{
    return new TextWipeAdapter(layer);
}

// Gives null for a null wipe or another TextWipe type. The adapter keeps ownership, so the pointer
// lives no longer than the wipe.
AdobeLinearWipe* AdobeLinearWipe::effectOf(TextWipe* wipe)
{
    auto* adapter = dynamic_cast<TextWipeAdapter*>(wipe);
    return adapter != nullptr ? &adapter->effect() : nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
