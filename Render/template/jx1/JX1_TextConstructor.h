#pragma once

#include <rapidjson/document.h>

#include <memory>

namespace NQVideoEngine {
namespace Core {

class BaseSelector;
class Config;
class KeyframeStream;
class RenderTextLayer;
class TextAnimator;

// The text data of a JX1 text asset ("text_anim") onto a text layer: text settings, source-text keyframes and
// per-character animators. Frames count at fps; with a layer they become its local time.
class JX1_TextConstructor {
public:
    static void ConstructText(RenderTextLayer* layer, Config* config, const rapidjson::Value& textData);
    // layer may be null: frame f is then at f / fps seconds.
    static void LoadTextAnimator(RenderTextLayer* layer, Config* config, TextAnimator* animator,
        const rapidjson::Value& animatorJson, float fps);
    // A range selector, or null for a "type" other than 1.
    static std::shared_ptr<BaseSelector> LoadTextSelector(
        RenderTextLayer* layer, Config* config, const rapidjson::Value& selectorJson, float fps);
    // {"index": first frame, "value" (or "value2"): per-frame values}.
    static void LoadTextAnimationData(RenderTextLayer* layer, Config* config,
        const std::shared_ptr<KeyframeStream>& stream, const rapidjson::Value& dataJson, float fps);
    // {"value": [{"index": frame, "value": ...}, ...]}; layer must be set.
    static void LoadTextAnimationIndexedData(RenderTextLayer* layer, Config* config,
        const std::shared_ptr<KeyframeStream>& stream, const rapidjson::Value& documentJson);
};

} // namespace Core
} // namespace NQVideoEngine
