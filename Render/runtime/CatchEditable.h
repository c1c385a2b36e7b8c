#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "runtime/CatchLayerMatrix.h"
#include "runtime/CatchLayerProperty.h"
#include "runtime/CatchTextBox.h"

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class RenderAVLayer;
class RenderComp;
class RenderLayer;
class RenderManager;
class TemplateStreamPathData;
class TextSourceProvider;

// The layer key of a layer: its composition id (the composition name without the instance prefix), ":" and
// its layer id.
std::string CatchLayerGenerateLayerKey(RenderAVLayer* layer);
// Maps a point through a column-major matrix into pixels of an output of that size (no axis flipped).
void ConvertLocalToParent(Vec2T<float>& point, Mat4T<float>& matrix, Vec2T<float>& size);

// Questions of an application about the layers of a loaded template while it plays: layers under a point,
// their on-screen corners and chains, editable streams, matrices and text boxes, source-time ranges. Reads the
// render tree afresh at the main composition's current time; the render thread or a holder of the draw lock
// calls it. Unresolved keys and paths give false, null or nothing, without logging.
class CatchEditable {
public:
    explicit CatchEditable(RenderManager* manager);
    ~CatchEditable() = default;

    // Always empty.
    std::vector<CatchLayerProperty> hitPointReplaceableLayer(float x, float y);
    // Every layer hit at the point, bottom to top, each precomposition layer before its contents.
    void hitPointAVLayer(float x, float y, std::vector<CatchLayerProperty>& out);
    void getCurrentAVLayerProperty(std::vector<CatchLayerProperty>& out);
    void getCurrentAVLayerProperty(RenderComp* comp, std::vector<CatchLayerProperty>& out);
    // For the layers under the point, the paths of the template's editable properties that address them.
    std::map<std::string, std::vector<std::string>> searchStreamPathForHitPoint(float x, float y);

    // The layer named by a layer key (or a stream path, its steps ignored).
    RenderAVLayer* getLayerWithKey(const std::string& key);
    RenderAVLayer* getLayerWithKey(const std::string& compPrefix, const std::string& key);
    bool getLayerProperty(const std::string& key, CatchLayerProperty& out);
    bool getLayerProperty(RenderAVLayer* layer, CatchLayerProperty& out);
    bool setLayerEnabled(const std::string& key, bool enabled);
    bool setLayerEnabled(RenderAVLayer* layer, bool enabled);

    std::shared_ptr<KeyframeStream> searchKeyframeStreamForPath(const std::string& path);
    // The keyframe stream the path's steps name inside the layer's stream tree; null when a step finds nothing.
    static std::shared_ptr<KeyframeStream> keyframeStreamOfLayer(
        RenderLayer* layer, const TemplateStreamPathData& path);
    std::string getStreamPath(RenderLayer* layer, const std::list<std::string>& matchNames);
    // The paths of the layer's directly editable streams (its opacity).
    bool getLayerEditableStream(const std::string& key, std::vector<std::string>& out);
    bool getLayerEditableStream(RenderAVLayer* layer, std::vector<std::string>& out);

    // parentPath: layer keys joined by "||", outermost first; keys that do not resolve are left out.
    bool getLayerMatrices(
        const std::string& key, const std::string& parentPath, std::vector<CatchLayerMatrix>& out, RectT<float>& rect);
    // One record for the layer, then one per chain entry, innermost first.
    bool getLayerMatrices(RenderAVLayer* layer, const std::vector<RenderAVLayer*>& chain,
        std::vector<CatchLayerMatrix>& out, RectT<float>& rect);
    // Appends every chain of precomposition layers (outermost first) through which the layer is reached from
    // the main composition; with visibleOnly only through layers visible at their composition's time.
    void findLayerTree(RenderLayer* layer, std::vector<std::vector<RenderAVLayer*>>& out, bool visibleOnly);

    bool getTextLayerFinalBox(std::shared_ptr<TextSourceProvider> provider, const std::vector<RenderAVLayer*>& chain,
        std::vector<CatchTextBox>& out, bool& isHorizontal, bool& trimEnd, float& fontSize);
    // The source-time range over which the source is shown; false when no source has the key or no layer
    // reaches it from the main composition.
    bool getSourceTime(const std::string& sourceKey, double& start, double& duration);

private:
    std::string compPrefix() const;
    RenderComp* compWithId(const std::string& compPrefix, const std::string& compId) const;
    void findLayerTree(RenderLayer* layer, std::vector<RenderAVLayer*>& chain,
        std::vector<std::vector<RenderAVLayer*>>& out, bool visibleOnly);

    RenderManager* mManager;
};

} // namespace Core
} // namespace NQVideoEngine
