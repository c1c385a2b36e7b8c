#pragma once

#include <memory>

#include "core/RectT.h"
#include "properties/NamedStreamCollector.h"
#include "text/TextAnimator.h"
#include "text/TextBuilder.h"

namespace NQVideoEngine {
namespace Core {

class IndexedGroupStream;
class KeyframeStream;
class RenderLayer;
class TextDocument;

// The source of a text layer: its text streams ("ADBE Text Properties" with the document stream and the
// animator group). Laying out and rendering glyphs belong to the text engine, which is not part of this build:
// the provider reports no renderer and an empty text rectangle, so a text layer draws nothing.
class TextSourceProvider : public NamedStreamCollector {
public:
    static const char* const kMatchName;
    static const char* const kDocumentMatchName;
    static const char* const kAnimatorsMatchName;

    TextSourceProvider(RenderLayer* layer, double frameRate);
    // Deep copies of the streams.
    TextSourceProvider(const TextSourceProvider& other);
    TextSourceProvider& operator=(const TextSourceProvider&) = delete;
    ~TextSourceProvider() override;

    void setParent(RenderLayer* layer) { mLayer = layer; }
    RenderLayer* parent() const { return mLayer; }
    double frameRate() const { return mFrameRate; }

    // The keyframe stream of the layer's text documents (value type 12).
    const std::shared_ptr<KeyframeStream>& documentStream() const { return mDocument; }
    const std::shared_ptr<IndexedGroupStream>& animatorGroup() const { return mAnimators->rootStream(); }
    // The animators of the layer, whose stream group is "ADBE Text Animators".
    const std::shared_ptr<TextAnimatorGroup>& textAnimatorGroup() const { return mAnimators; }
    TextBuilder& getTextBuilder() { return mBuilder; }
    const TextBuilder& getTextBuilder() const { return mBuilder; }
    // The rectangle of the laid-out characters without animators (empty: nothing is laid out here).
    RectT<float> getPureTextRectWithoutAnim() const { return RectT<float>(); }
    // The GL name of the text renderer's depth texture; 0 while there is no renderer.
    unsigned depthTexture() const { return 0; }

private:
    RenderLayer* mLayer;
    double mFrameRate;
    std::shared_ptr<KeyframeStream> mDocument;
    std::shared_ptr<TextAnimatorGroup> mAnimators;
    TextBuilder mBuilder;
};

} // namespace Core
} // namespace NQVideoEngine
