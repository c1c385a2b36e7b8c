/*
 * Captures one host composition as plain values plus a list of layer models, and writes it as
 * JSON. A constructor fills identity, size and duration; loadLayers then builds the models from
 * the host and links them to their parents and to the compositions they show. mLayers lists the
 * models top first without owning them; those made by loadLayers belong to mLayerModels1 or
 * mLayerModels2. The searches and both writers walk mLayers, so they find no layers until it is
 * filled.
 */
#include "Model/CompModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Helper/SuiteScoper.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/Jx2LayerModel.h"
#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

// Background and frame rate are read before the item lookup, so a composition without an item
// keeps those two, with id 0, an empty name and zero frames.
CompModel::CompModel(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, AEGP_CompH comp)
    : BaseModel(bin, dom)
    , mComp(comp)
{
    SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
    SuiteScoper<AEGP_CompSuite21> comps(suite, kAEGPCompSuite, 21);
    AEGP_ColorVal color = {1, 0, 0, 0};
    comps->AEGP_GetCompBGColor(comp, &color);
    mBackgroundColor = QColor::fromRgbF(std::min(1.0, std::max(0.0, color.redF)),
        std::min(1.0, std::max(0.0, color.greenF)), std::min(1.0, std::max(0.0, color.blueF)), 1.0);
    comps->AEGP_GetCompFramerate(comp, &mFrameRate);
    AEGP_ItemH item = nullptr;
    comps->AEGP_GetItemFromComp(comp, &item);
    if (!item) {
        return;
    }
    A_long id = 0;
    items->AEGP_GetItemID(item, &id);
    mAEID = static_cast<int>(id);
    mUniqueName = DOM::ItemNameFromID(mAEID);
    AEGP_MemHandle name = nullptr;
    items->AEGP_GetItemName(pluginId, item, &name);
    if (name) {
        SuiteScoper<AEGP_MemorySuite1> memory(suite, kAEGPMemorySuite, 1);
        void* data = nullptr;
        memory->AEGP_LockMemHandle(name, &data);
        // The text is copied before the handle is unlocked and freed, since the pointer is valid
        // only while the lock is held.
        mDisplayName = data ? QString::fromUtf16(static_cast<const char16_t*>(data)) : QString();
        memory->AEGP_UnlockMemHandle(name);
        memory->AEGP_FreeMemHandle(name);
    }
    A_long width = 0, height = 0;
    items->AEGP_GetItemDimensions(item, &width, &height);
    mWidth = static_cast<int>(width);
    mHeight = static_cast<int>(height);
    A_Time duration = {0, 1};
    items->AEGP_GetItemDuration(item, &duration);
    setDuration(duration);
}

CompModel::CompModel(AssetsBin* bin, DOM* dom, const Values& values)
    : BaseModel(bin, dom)
    , mAEID(values.id)
    , mUniqueName(DOM::ItemNameFromID(values.id))
    , mWidth(values.width)
    , mHeight(values.height)
    , mComp(nullptr)
    , mDisplayName(values.displayName)
    , mBackgroundColor(values.background)
    , mFrameRate(values.frameRate)
{
    setDuration(values.duration);
}

void CompModel::setDuration(A_Time duration)
{
    mHostDuration = duration;
    const double seconds = duration.scale ? static_cast<double>(duration.value) / duration.scale : 0.0;
    // A partial frame is rounded up, but a thousandth is taken off first so that floating-point
    // noise adds no frame: 10 s at 29.97 gives 299.7 and so 300, while 50.0000001 gives 50, not
    // 51. mFrameRate must be set before this.
    const double frames = std::ceil(seconds * mFrameRate - 0.001);
    // Casting a double that an int cannot hold is undefined, so NaN, infinity and magnitudes of
    // INT_MAX or more become INT_MAX.
    mDurationInFrames = std::isfinite(frames) && std::fabs(frames) < std::numeric_limits<int>::max()
        ? static_cast<int>(frames)
        : std::numeric_limits<int>::max();
}

// Defined here because the header only forward-declares the two layer model classes, and the
// unique_ptr members need complete types to delete them.
CompModel::~CompModel() = default;

void CompModel::loadLayers(SPBasicSuite* suite, int pluginId, const std::function<void(float)>& progress)
{
    // A composition that contains itself, nests too deep or is longer than the engine opens is captured no
    // deeper: the document refuses it.
    if (mDOM && !mDOM->beginCompCapture(*this)) {
        return;
    }
    // Ends the capture on every later way out, including an exception. It is created after
    // beginCompCapture has accepted, so a refused composition gets no matching end call.
    struct EndCapture {
        DOM* dom;
        ~EndCapture()
        {
            if (dom) {
                dom->endCompCapture();
            }
        }
    } endCapture{mDOM};
    A_long count = 0;
    {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        layers->AEGP_GetCompNumLayers(mComp, &count);
    }
    const bool newer = !mDOM || mDOM->type() == kDOMTypeJX2;
    for (A_long i = 0; i < count; ++i) {
        AEGP_LayerH layer = nullptr;
        {
            SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
            layers->AEGP_GetCompLayerByIndex(mComp, i, &layer);
        }
        if (layer && newer) {
            int type = AEGP_ObjectType_NONE, flags = 0;
            LayerModel2::GetLayerTypeAndFlags(suite, layer, &type, &flags);
            mLayerModels2.emplace_back(new LayerModel2(mAssetsBin, mDOM, suite, pluginId, this, layer, type, flags));
            mLayers.push_back(mLayerModels2.back().get());
        } else if (layer) {
            AEGP_FootageInterp interp = {0, 0};
            const int t = LayerModel::GetLayerType(suite, layer, nullptr, &interp);
            // The order of the tests matters, and bit 0x100 overrides the first two: 0x2 records
            // code 2, while 0x102 fails both, shares no bit with 0xD6CC and reaches the last
            // branch. 0x104 shares 0x4 with the mask and is built by the third. A type matching no
            // test leaves neither a model nor a code.
            if ((t & 0x102) == 0x2) {
                mNonsupportLayers.push_back(2);
            } else if ((t & 0x110) == 0x10) {
                mNonsupportLayers.push_back(16);
            } else if (t & 0xD6CC) {
                mLayerModels1.emplace_back(new LayerModel(mAssetsBin, mDOM, suite, pluginId, this, layer, &interp, t));
                mLayers.push_back(mLayerModels1.back().get());
            } else if (t & 0x100) {
                mLayerModels1.emplace_back(
                    new LayerModel(mAssetsBin, mDOM, suite, pluginId, this, layer, ((t >> 16) & 1) != 0));
                mLayers.push_back(mLayerModels1.back().get());
            }
        }
        if (progress) {
            progress(static_cast<float>(i + 1) / static_cast<float>(count));
        }
    }
    // Runs after the loop because a parent can stand below its child in the list, and its model
    // must exist to be found.
    updateLayerRelationships(suite);
}

void CompModel::updateLayerRelationships(SPBasicSuite* suite)
{
    for (BaseLayerModel* layer : mLayers) {
        AEGP_LayerH host = nullptr;
        if (DOM::GetHostLayer(suite, layer, &host)) {
            SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
            AEGP_LayerH parent = nullptr;
            layers->AEGP_GetLayerParent(host, &parent);
            if (parent) {
                A_long id = 0;
                layers->AEGP_GetLayerID(parent, &id);
                // The parent id is stored only when the parent has a model here; a parent left
                // out, such as a light in the older format, leaves the child's value untouched.
                for (BaseLayerModel* candidate : mLayers) {
                    if (candidate->aeID() == static_cast<int>(id)) {
                        layer->setParentAEID(static_cast<int>(id));
                        break;
                    }
                }
            }
        }
        AssetModel* asset = mAssetsBin ? mAssetsBin->getAsset(layer->asset()) : nullptr;
        if (asset && asset->getType() == AssetModel::kTypeComposition && mDOM) {
            if (CompModel* source = mDOM->comp(asset->getName())) {
                source->addParentComp(this);
            }
        }
    }
}

namespace {

// "source" followed by a decimal integer.
bool IsSourceName(const QString& name)
{
    if (!name.startsWith(QLatin1String("source"))) {
        return false;
    }
    bool ok = false;
    // The whole rest must parse: "source12" passes, while "source", "source1a" and a number too
    // large for int do not. A sign is accepted, as in "source-3".
    name.mid(6).toInt(&ok, 10);
    return ok;
}

} // namespace

bool CompModel::haveSource(bool recursive) const
{
    for (BaseLayerModel* layer : mLayers) {
        AssetModel* asset = mAssetsBin ? mAssetsBin->getAsset(layer->asset()) : nullptr;
        // A layer whose asset is not in the bin is passed over before its own name is tested, so
        // that name alone does not count.
        if (!asset) {
            continue;
        }
        if (IsSourceName(asset->getDisplayName())) {
            return true;
        }
        if (recursive && asset->getType() == AssetModel::kTypeComposition && mDOM) {
            CompModel* source = mDOM->comp(asset->getName());
            if (source && source != this && source->haveSource(true)) {
                return true;
            }
        }
        if (IsSourceName(layer->displayName())) {
            return true;
        }
    }
    return false;
}

void CompModel::animationToJson(JsonWriter& writer)
{
    for (BaseLayerModel* layer : mLayers) {
        if (layer->domType() == kDOMTypeJX2) {
            if (auto* model = dynamic_cast<LayerModel2*>(layer)) {
                model->animtionToJson(writer);
            }
        }
    }
}

void CompModel::addParentComp(CompModel* comp)
{
    if (!usedInComp(comp)) {
        mParentComps.push_back(comp);
    }
}

bool CompModel::usedInComp(CompModel* comp) const
{
    return std::find(mParentComps.begin(), mParentComps.end(), comp) != mParentComps.end();
}

BaseLayerModel* CompModel::layerWithUIKey(const QString& key) const
{
    if (key.isEmpty()) {
        return nullptr;
    }
    for (BaseLayerModel* layer : mLayers) {
        if (layer->getUIKey() == key) {
            return layer;
        }
    }
    return nullptr;
}

void CompModel::toJson(JsonWriter& writer, bool flag, int durationFrames)
{
    const QByteArray name = mUniqueName.toUtf8();
    writer.StartObject();
    writer.Key("name");
    writer.String(name.constData(), static_cast<rapidjson::SizeType>(name.size()));
    writer.Key("id");
    writer.Int(mAEID);
    writer.Key("duration");
    // Zero is a valid override and is written as 0; only a negative value selects the
    // composition's own length.
    writer.Int(durationFrames >= 0 ? durationFrames : mDurationInFrames);
    writer.Key("fps");
    const double nearest = std::round(mFrameRate);
    if (std::fabs(mFrameRate - nearest) < 1e-6) {
        writer.Int(static_cast<int>(nearest));
    } else {
        // With the three decimal places restored below, 23.976023976 would be cut to 23.976. The
        // limit belongs to the shared writer, so it has to be put back for the values that follow.
        writer.SetMaxDecimalPlaces(rapidjson::Writer<rapidjson::StringBuffer>::kDefaultMaxDecimalPlaces);
        writer.Double(mFrameRate);
        writer.SetMaxDecimalPlaces(3);
    }
    writer.Key("size");
    writer.StartArray();
    writer.Int(mWidth);
    writer.Int(mHeight);
    writer.EndArray();
    writer.Key("bg");
    const QByteArray bg = mBackgroundColor.name(QColor::HexArgb).toLower().toUtf8();
    writer.String(bg.constData(), static_cast<rapidjson::SizeType>(bg.size()));
    writer.Key("layers");
    writer.StartArray();
    // The position counts in the written order, bottom first, and a later match replaces an
    // earlier one. With layers A (camera), B, C (camera) from the top, C is 0 and A is 2, so
    // "camera" is 2; at -1 the key is left out.
    int camera = -1;
    int position = 0;
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it, ++position) {
        (*it)->toJson(writer, flag);
        if ((*it)->isCameraLayer() && (*it)->isEnabled()) {
            camera = position;
        }
    }
    writer.EndArray();
    if (camera >= 0) {
        writer.Key("camera");
        writer.Int(camera);
    }
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
