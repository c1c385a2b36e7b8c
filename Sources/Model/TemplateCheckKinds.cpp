// The template-kind and editing-module checks, and showing a record's cause in the host.
#include <map>

#include "Fennick.h"
#include "Helper/IdleQueue.h"
#include "Helper/ScriptHelper.h"
#include "Helper/SuiteScoper.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/LayerModel.h"
#include "Model/TemplateCheckModels.h"
#include "Model/TemplateValidCheck.h"
#include "Model/TextDocument.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Template types are compared as whole values, not tested as bits, so a sum of two of them matches
// none.
constexpr int kTemplateNormal = 1;
constexpr int kTemplateDynamic = 2;
constexpr int kTemplateCamera = 256;
constexpr int kTemplateEditModule = 1024;

// Takes a record that the caller has just allocated; the pointer is passed on to the shared
// manager and is not deleted here.
void FileModule(TemplateCheckBaseModel* record)
{
    TemplateCheckManager::shared()->addCheck(kCheckGroupModule, record);
}

// Accepts a null document, since CheckTemplateKind asks for the path before it tests for one; the
// records then carry an empty path.
std::string MainPath(DOM* dom)
{
    return dom && dom->mainComp() ? dom->mainComp()->modelPath() : std::string();
}

bool AnyCompHasImage(DOM* dom, AssetsBin* bin, const QString& prefix)
{
    for (CompModel* comp : dom->comps()) {
        if (dom->AssetIsImage(comp, prefix, bin)) {
            return true;
        }
    }
    return false;
}

// A text layer's characters and whether it is box text, read from the host at layer time 0.
struct HostText {
    QString text;
    bool boxText = false;
};

// A missing host, a layer without a host handle or a thrown host error gives the default result:
// no characters and no box. The fields are copied only after loadValue returns, so a failed read
// leaves no partial text.
HostText ReadHostText(BaseLayerModel* layer)
{
    HostText out;
    SPBasicSuite* suite = Fennick::Pica();
    AEGP_LayerH host = nullptr;
    if (!suite || !DOM::GetHostLayer(suite, layer, &host) || !host) {
        return out;
    }
    try {
        TextDocument document;
        document.loadValue(suite, Fennick::PluginId(), host, 0.0);
        out.text = document.text;
        out.boxText = document.boxText;
    } catch (int) {
    }
    return out;
}

// Without an assets bin, or when the layer's asset is not found in it, the layer does not count as
// text.
bool IsTextLayer(BaseLayerModel* layer, AssetsBin* bin)
{
    const AssetModel* asset = bin ? bin->getAsset(layer->asset()) : nullptr;
    return asset && asset->getType() == AssetModel::kTypeText;
}

// The first layer of the first composition that shows a text asset with characters; null if none.
BaseLayerModel* FirstTextLayerWithContent(DOM* dom, AssetsBin* bin)
{
    for (CompModel* comp : dom->comps()) {
        BaseLayerModel* layer = nullptr;
        if (dom->AssetIsText(comp, layer, bin)) {
            return layer;
        }
    }
    return nullptr;
}

// A compId of 0 means that the path named no composition. hasEffect is set only together with
// hasLayer, so the script can rely on the layer index when it selects an effect.
struct RemindTarget {
    int compId = 0;
    bool hasLayer = false;
    long long scriptIndex = 0;
    bool hasEffect = false;
    std::string effectMatchName;
};

// Reads a composition id, a layer id and a zero-based layer index from the first element, with one
// character of any kind between them, and an effect from the last element. "12_34_0$$x:ADBE Tint"
// gives composition 12, script index 1 and effect "ADBE Tint". A path that breaks off early keeps
// what was read so far, so "12" still names the composition.
RemindTarget ParseCausePath(const std::string& causePath)
{
    RemindTarget target;
    const std::vector<std::string> elements = TemplateValidCheck::SplitStringBySingleSymbol(causePath, "$$");
    if (elements.empty()) {
        return target;
    }
    const std::string& first = elements.front();
    size_t at = 0;
    target.compId = TemplateValidCheck::ReadDecimal(first, at);
    if (target.compId == 0) {
        return target;
    }
    if (at < first.size()) {
        ++at;
        const int layerId = TemplateValidCheck::ReadDecimal(first, at);
        // The layer id is only checked to be nonzero and is not kept; the layer is addressed by
        // the index that follows it.
        if (layerId != 0 && at < first.size()) {
            ++at;
            const size_t start = at;
            const int index = TemplateValidCheck::ReadDecimal(first, at);
            // The position must have moved, which tells a real index 0 from an element with no
            // digits there.
            if (at > start && index >= 0) {
                target.hasLayer = true;
                // Layer indexes in the host's scripting start at 1, so a stored 0 becomes 1.
                target.scriptIndex = index + 1;
            }
        }
    }
    if (elements.size() > 1 && target.hasLayer) {
        // Only the last element counts, and in it only the part after the last colon; elements in
        // between are ignored.
        const std::vector<std::string> parts = TemplateValidCheck::SplitStringBySingleSymbol(elements.back(), ":");
        target.hasEffect = !parts.empty();
        target.effectMatchName = parts.empty() ? std::string() : parts.back();
    }
    return target;
}

} // namespace

// Runs in two parts. The music and camera checks need only the inputs, are made at stage 1 alone
// and work without a document. The module checks follow at any stage, but only for the
// editing-module type, and exactly one is chosen by module type; an unlisted module type files
// nothing.
void TemplateValidCheck::CheckTemplateKind(TemplateValidCheckType stage, DOM* dom, AssetsBin* assets)
{
    const TemplateCheckInputs& inputs = TemplateCheckInputs::current();
    const std::string mainPath = MainPath(dom);
    TemplateCheckManager* store = TemplateCheckManager::shared();
    if (stage == 1) {
        const int kind = inputs.templateType;
        if ((kind == kTemplateNormal || kind == kTemplateDynamic || kind == kTemplateCamera)
            && inputs.backgroundMusicPath.isEmpty()) {
            store->addCheck(kCheckGroupKind, new BackgroundMusicCheckModel(mainPath));
        }
        if (kind == kTemplateCamera && inputs.cameraKey.isEmpty()) {
            store->addCheck(kCheckGroupKind, new CameraReplaceSourceCheckModel(mainPath));
        }
    }
    // The module checks below use the document and its main composition without testing them, so
    // this guard must stay ahead of the switch.
    if (inputs.templateType != kTemplateEditModule || !dom || !dom->mainComp()) {
        return;
    }
    switch (inputs.moduleType) {
    case 1:
        store->addEditSDKVideoTransitionCheck(stage, dom, assets);
        break;
    case 2:
        store->addEditSDKFilterCheck(stage, dom, assets);
        break;
    case 3:
        store->addEditSDKVideoEffectCheck(stage, dom, assets);
        break;
    case 4:
        store->addEditSDKVideoAnimationCheck(stage, dom, assets);
        break;
    case 5:
        store->addEditSDKTrackAnimationCheck(stage, dom, assets);
        break;
    case 6:
        store->addEditSDKTextBubbleCheck(stage, dom, assets);
        break;
    case 7:
        store->addEditSDKTextStyleCheck(stage, dom, assets);
        break;
    case 8:
        store->addEditSDKTextAnimationCheck(stage, dom, assets);
        break;
    default:
        break;
    }
}

// The two images may sit in different compositions, so the flags add up over the loop, which ends
// once both are found. Each missing image files its own record.
void TemplateCheckManager::addEditSDKVideoTransitionCheck(TemplateValidCheckType, DOM* dom, AssetsBin* bin)
{
    bool first = false;
    bool second = false;
    for (CompModel* comp : dom->comps()) {
        first = first || dom->AssetIsImage(comp, "JX_video1_", bin);
        second = second || dom->AssetIsImage(comp, "JX_video2_", bin);
        if (first && second) {
            break;
        }
    }
    if (!first) {
        FileModule(new MontageJXVideoName1CheckModel(MainPath(dom)));
    }
    if (!second) {
        FileModule(new MontageJXVideoName2CheckModel(MainPath(dom)));
    }
}

// One layer with the effect anywhere in the main composition's layer tree is enough; layers
// reachable only from other compositions are not looked at.
void TemplateCheckManager::addEditSDKFilterCheck(TemplateValidCheckType, DOM* dom, AssetsBin*)
{
    std::map<DOM::LayerKey, BaseLayerModel*> layers;
    dom->getCompAllLayers(dom->mainComp(), layers);
    for (const auto& entry : layers) {
        if (entry.second->hasEffect("JX_Look_Up_Image")) {
            return;
        }
    }
    FileModule(new MontageMissJxLookUpCheckModel(MainPath(dom)));
}

void TemplateCheckManager::addEditSDKVideoEffectCheck(TemplateValidCheckType, DOM* dom, AssetsBin* bin)
{
    if (!AnyCompHasImage(dom, bin, "JX_video1_")) {
        FileModule(new MontageJXVideoName1CheckModel(MainPath(dom)));
    }
}

void TemplateCheckManager::addEditSDKVideoAnimationCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin)
{
    addEditSDKVideoEffectCheck(stage, dom, bin);
}

// Files at most one record, testing the number of compositions, then the number of layers, then
// the image. Two compositions therefore report only the composition count. A single composition
// with no layers fails the second test with a count of 0.
void TemplateCheckManager::addEditSDKTrackAnimationCheck(TemplateValidCheckType, DOM* dom, AssetsBin* bin)
{
    const std::vector<CompModel*> comps = dom->comps();
    if (comps.size() >= 2) {
        FileModule(new MontageOnlyOneCompCheckModel(static_cast<int>(comps.size()), MainPath(dom)));
        return;
    }
    if (!comps.empty()) {
        std::map<DOM::LayerKey, BaseLayerModel*> layers;
        dom->getCompAllLayers(comps.front(), layers);
        if (layers.size() != 1) {
            FileModule(new MontageOnlyOneLayerCheckModel(static_cast<int>(layers.size()), comps.front()->modelPath()));
            return;
        }
    }
    if (comps.empty() || !dom->AssetIsImage(comps.front(), "JX_video1_", bin)) {
        FileModule(new MontageJXVideoName1CheckModel(MainPath(dom)));
    }
}

// Requires exactly one text layer before reading any text: none or several files one record and
// returns. With a single layer, the content and box tests are independent, so an empty point text
// files both records, and so does a layer whose text cannot be read.
void TemplateCheckManager::addEditSDKTextBubbleCheck(TemplateValidCheckType, DOM* dom, AssetsBin* bin)
{
    const int count = dom->TextLayerNum(bin);
    if (count == 0) {
        FileModule(new MontageHaveTextCheckModel(MainPath(dom)));
        return;
    }
    if (count >= 2) {
        FileModule(new MontageManyTextErrorCheckModel(count, MainPath(dom)));
        return;
    }
    bool content = false;
    bool box = false;
    for (CompModel* comp : dom->comps()) {
        std::map<DOM::LayerKey, BaseLayerModel*> layers;
        dom->getCompAllLayers(comp, layers);
        for (const auto& entry : layers) {
            if (IsTextLayer(entry.second, bin)) {
                const HostText text = ReadHostText(entry.second);
                content = content || !text.text.isEmpty();
                box = box || text.boxText;
                // Leaves only the loop over this composition's layers; the next composition is
                // still examined, and its findings are merged into the same two flags.
                break;
            }
        }
    }
    if (!content) {
        FileModule(new MontageHaveTextCheckModel(MainPath(dom)));
    }
    if (!box) {
        FileModule(new MontageBubbleBoxTextCheckModel(MainPath(dom)));
    }
}

// Several text layers do not end this check, unlike the bubble and animation checks, so the count
// warning and the missing-text record can both be filed.
void TemplateCheckManager::addEditSDKTextStyleCheck(TemplateValidCheckType, DOM* dom, AssetsBin* bin)
{
    const int count = dom->TextLayerNum(bin);
    if (count >= 2) {
        FileModule(new MontageManyTextWarningCheckModel(count, MainPath(dom)));
    }
    if (!FirstTextLayerWithContent(dom, bin)) {
        FileModule(new MontageHaveTextCheckModel(MainPath(dom)));
    }
}

// Several text layers or no text with characters ends the check with one record. Otherwise,
// animation in the layer's transform group is reported at any stage, while the text's own
// animation, which is read through the host, is tested only at stage 1.
void TemplateCheckManager::addEditSDKTextAnimationCheck(TemplateValidCheckType stage, DOM* dom, AssetsBin* bin)
{
    const int count = dom->TextLayerNum(bin);
    if (count >= 2) {
        FileModule(new MontageManyTextErrorCheckModel(count, MainPath(dom)));
        return;
    }
    BaseLayerModel* layer = FirstTextLayerWithContent(dom, bin);
    if (!layer) {
        FileModule(new MontageHaveTextCheckModel(MainPath(dom)));
        return;
    }
    if (layer->hasAnimation("ADBE Transform Group")) {
        FileModule(new MontageManyTextTransformAnimationCheckModel(layer->displayName(), layer->modelPath()));
    }
    if (stage == 1) {
        bool animated = false;
        try {
            // If the host read throws, the flag stays false and the layer is reported as having no
            // text animation.
            animated = DOM::TextHaveAnimation(Fennick::Pica(), Fennick::PluginId(), layer, bin);
        } catch (int) {
        }
        if (!animated) {
            FileModule(new MontageManyTextAnimationCheckModel(layer->displayName(), layer->modelPath()));
        }
    }
}

// Builds the script in widening steps: the composition is opened, then the layer is opened and
// selected, then the effect is selected. "12_34_0" sets targetCompId to 12 and targetLayerIndex to
// 1 and has no effect part. A path without a composition id gives an empty script, which the
// caller takes as nothing to do.
std::string TemplateValidCheck::RemindScript(const std::string& causePath)
{
    const RemindTarget target = ParseCausePath(causePath);
    if (target.compId == 0) {
        return std::string();
    }
    std::string script = "var targetCompId = " + std::to_string(target.compId);
    if (target.hasLayer) {
        script += ";var targetLayerIndex = " + std::to_string(target.scriptIndex);
    }
    script += ";var targetComp;for (var i = 1; i <= app.project.numItems; i++) {if (app.project.item(i).id == "
              "targetCompId) {targetComp = app.project.item(i);break;}}targetComp.openInViewer();";
    if (target.hasLayer) {
        script += "targetComp.layer(targetLayerIndex).openInViewer();targetComp.layer(targetLayerIndex).selected=true;";
    }
    if (target.hasEffect) {
        // The effect name comes from the path, so it is turned into a quoted script literal
        // instead of being joined in as it is.
        script += "for(var j = 0; j < targetComp.selectedProperties.length; j++){targetComp.selectedProperties[j]."
                  "selected = false;}var targetProperty = targetComp.layer(targetLayerIndex).effect("
            + ScriptHelper::StringLiteral(target.effectMatchName) + ");targetProperty.selected = true;";
    }
    return script;
}

void TemplateValidCheck::RemindInAE(SPBasicSuite* suite, int, std::string causePath)
{
    IdleQueue* queue = Fennick::IdleQueue();
    if (!queue) {
        return;
    }
    // The path is captured by copy because the task may run after this call has returned. The
    // suite is captured as a bare pointer and must still be valid when the task runs.
    queue->async([suite, causePath]() {
        const std::string script = RemindScript(causePath);
        if (script.empty()) {
            return;
        }
        try {
            const RemindTarget target = ParseCausePath(causePath);
            AEGP_ItemH item = nullptr;
            // Selects the composition's item and deselects the others before the script opens it.
            // If no item has the id, this step is skipped and the script is still run.
            if (DOM::GetItemFromID(suite, &item, target.compId) && item) {
                SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 10);
                items->AEGP_SelectItem(item, true, true);
            }
            ScriptHelper::RunSriptAndGetStringResult(suite, script.c_str());
        } catch (int err) {
            // Host errors thrown as integers end here with a warning, so they do not reach the
            // queue that runs the task.
            qWarning("Showing a check's cause: host error %d", err);
        }
    });
    Fennick::ExecuteIdleQueue();
}

} // namespace Fennick
} // namespace NQVideoEngine
