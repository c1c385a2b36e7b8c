#include "Model/DOM.h"

#include "Model/AssetsBin.h"
#include "Model/BaseModel.h"
#include "Model/CompModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// The precomposition a layer shows, through its composition asset.
AssetModel* CompositionAsset(const BaseLayerModel* layer, const AssetsBin* bin)
{
    if (!bin) {
        return nullptr;
    }
    AssetModel* asset = bin->getAsset(layer->asset());
    return asset && asset->getType() == AssetModel::kTypeComposition ? asset : nullptr;
}

} // namespace

DOM::DOM(DOMType type)
    : mType(type)
{
}

DOM::~DOM()
{
    clear();
}

void DOM::clear()
{
    mMainComp = nullptr;
    for (CompModel* comp : mPrecomps) {
        delete comp;
    }
    for (CompModel* comp : mReplacedComps) {
        delete comp;
    }
    mPrecomps.clear();
    mReplacedComps.clear();
    mDataCounter = 0;
    mGradColorStreams.clear();
}

void DOM::addComp(CompModel* comp)
{
    if (!comp) {
        return;
    }
    CompModel* previous = mPrecomps.value(comp->getUniqueName(), nullptr);
    if (previous && previous != comp) {
        mReplacedComps.push_back(previous);
    }
    mPrecomps.insert(comp->getUniqueName(), comp);
}

std::vector<CompModel*> DOM::comps() const
{
    std::vector<CompModel*> list;
    if (!mMainComp) {
        return list;
    }
    list.push_back(mMainComp);
    for (CompModel* comp : mPrecomps) {
        list.push_back(comp);
    }
    return list;
}

void DOM::getCompAllLayers(CompModel* comp, std::map<int, BaseLayerModel*>& out) const
{
    if (!comp) {
        return;
    }
    for (BaseLayerModel* layer : comp->layers()) {
        out.emplace(layer->aeID(), layer);
        if (AssetModel* asset = CompositionAsset(layer, layer->assetsBin())) {
            getCompAllLayers(this->comp(asset->getName()), out);
        }
    }
}

void DOM::initAllLayerInPoint(CompModel* comp, AssetsBin* bin, BaseLayerModel* parent)
{
    if (!comp) {
        return;
    }
    const std::vector<BaseLayerModel*> layers = comp->layers();
    for (BaseLayerModel* layer : layers) {
        const double in = layer->inPoint();
        double finalIn = in;
        double visible = layer->duration();
        if (parent) {
            const double s = parent->streatchRatio();
            const double pin = parent->inPoint();
            const double pstart = parent->startTime();
            const double pfinal = parent->finalInPoint();
            const double a = in * s;
            const double c = pin - pstart;
            const double b = layer->outPoint() * s;
            visible = c < b && a < parent->outPoint() ? layer->duration() * s : 0.0;
            if (pin > pstart) {
                finalIn = c > a ? pfinal : pfinal + a - pin + pstart;
            } else {
                finalIn = pfinal + a;
            }
        }
        if (visible > 0.001) {
            layer->setFinalInPoint(finalIn);
            if (AssetModel* asset = CompositionAsset(layer, bin)) {
                initAllLayerInPoint(this->comp(asset->getName()), bin, layer);
            }
        }
    }
}

QString DOM::getUniqueDataName()
{
    return QString("data%1.json").arg(mDataCounter.fetch_add(1));
}

bool DOM::MatchesDynamicRole(const QString& displayName, const QString& role)
{
    if (!displayName.startsWith(role)) {
        return false;
    }
    if (role == "source" || role == "segment") {
        bool ok = false;
        displayName.mid(role.size()).toInt(&ok);
        return ok;
    }
    return displayName == role;
}

QString DOM::compUsedAsDynamicSupportLayer(CompModel* comp, const QString& role) const
{
    if (!comp || !mMainComp) {
        return QString();
    }
    std::map<int, BaseLayerModel*> layers;
    getCompAllLayers(mMainComp, layers);
    for (const auto& entry : layers) {
        BaseLayerModel* layer = entry.second;
        AssetModel* asset = CompositionAsset(layer, layer->assetsBin());
        if (asset && MatchesDynamicRole(layer->displayName(), role) && asset->getAEID() == comp->aeID()) {
            return layer->displayName();
        }
    }
    return QString();
}

std::string& DOM::ReplaceAllDistinct(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) {
        return text;
    }
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace Fennick
} // namespace NQVideoEngine
