/*
 * Captures one host layer into a model object and writes it out as JSON. The constructor reads
 * everything in four steps, each relying on results of the ones before: identity and names, time
 * range, source, then the property tree. Reading the source registers an asset and may capture a
 * whole nested composition first. After construction, queries answer from the stored fields and
 * the owned stream tree. Effect and animation lookups go through that tree and cope with a layer
 * that has none.
 */
#include "Model/Jx2LayerModel.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Helper/SuiteScoper.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/EditorDataLoader.h"
#include "Model/LayerModel.h"
#include "Model/Stream/GroupStreamPresets.h"
#include "View/StyleSheet.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// These are the keys for looking up children with getStream. They are the host's match names,
// which stay the same in every interface language, unlike display names.
const char* const kEffectParade = "ADBE Effect Parade";
const char* const kTimeRemap = "ADBE Time Remapping";

// The cast keeps the fraction, so 5 at scale 2 gives 2.5. A zero scale gives 0.0 instead of
// dividing by zero.
double Seconds(const A_Time& time)
{
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

void WriteString(JsonWriter& writer, const QString& text)
{
    // The byte array needs a name, because constData() points into it and it must live until the
    // writer has used it. The explicit length counts bytes, not characters.
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

} // namespace

void LayerModel2::GetLayerTypeAndFlags(SPBasicSuite* suite, AEGP_LayerH layer, int* type, int* flags)
{
    // Static, so a caller can learn the type and flags before constructing the model, which takes
    // both as arguments. Neither pointer may be null. If the host writes nothing, the results are
    // NONE and 0.
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    AEGP_ObjectType objectType = AEGP_ObjectType_NONE;
    AEGP_LayerFlags layerFlags = 0;
    layers->AEGP_GetLayerObjectType(layer, &objectType);
    layers->AEGP_GetLayerFlags(layer, &layerFlags);
    *type = static_cast<int>(objectType);
    *flags = static_cast<int>(layerFlags);
}

LayerModel2::LayerModel2(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, CompModel* comp,
    AEGP_LayerH layer, int layerType, int layerFlags)
    : BaseLayerModel(bin, dom)
    , mComp(comp)
    , mLayer(layer)
    , mLayerType(layerType)
    , mLayerFlags(layerFlags)
{
    // The order matters. loadSource needs the id and display name from loadBasicInfo, and
    // loadStreams needs the source name from there and the stretch from loadTimeRange. The try
    // block is here because a constructor that throws never gets its destructor run, so the
    // clean-up has to be done by hand.
    try {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        loadBasicInfo(suite, pluginId, layers.get());
        loadTimeRange(layers.get());
        loadSource(suite, pluginId, layers.get());
        loadStreams(suite, pluginId);
    } catch (...) {
        // The asset must not keep a user that is about to be released.
        if (AssetModel* asset = mAssetsBin ? mAssetsBin->getAsset(mAssetKey) : nullptr) {
            asset->removeRelatedLayer(this);
        }
        delete mLayerStream;
        throw;
    }
}

LayerModel2::~LayerModel2()
{
    // The layer owns its stream tree, so a pointer obtained from layerStream() must not be used
    // after this.
    delete mLayerStream;
}

void LayerModel2::loadBasicInfo(SPBasicSuite* suite, int pluginId, const AEGP_LayerSuite13* layers)
{
    A_long index = 0;
    layers->AEGP_GetLayerIndex(mLayer, &index);
    mLayerIndex = static_cast<int>(index);
    A_Boolean matte = false;
    // The true argument asks the host to count only matte use by a layer that is itself active.
    layers->AEGP_IsLayerUsedAsTrackMatte(mLayer, true, &matte);
    mUsedAsMatte = matte != 0;
    layers->AEGP_GetLayerTransferMode(mLayer, &mTransferMode);
    A_long id = 0;
    layers->AEGP_GetLayerID(mLayer, &id);
    mAEID = static_cast<int>(id);
    AEGP_LabelID label = 0;
    layers->AEGP_GetLayerLabel(mLayer, &label);
    mLabelColor = StyleSheet::labelColor(static_cast<int>(label));
    AEGP_LayerH parent = nullptr;
    layers->AEGP_GetLayerParent(mLayer, &parent);
    // Without a parent mParentAEID stays at -1.
    if (parent) {
        A_long parentId = 0;
        layers->AEGP_GetLayerID(parent, &parentId);
        mParentAEID = static_cast<int>(parentId);
    }
    if (mLayerType == AEGP_ObjectType_LIGHT) {
        SuiteScoper<AEGP_LightSuite2> lights(suite, kAEGPLightSuite, 2);
        AEGP_LightType type = 0;
        lights->AEGP_GetLightType(mLayer, &type);
        mLightType = static_cast<int>(type);
    }
    // The source name is filled only when the layer has no name of its own. displayName() and the
    // choice of stream class in loadStreams both build on this.
    LayerModel::GetLayerNames(suite, pluginId, mLayer, &mLayerName, &mSourceName);
}

void LayerModel2::loadTimeRange(const AEGP_LayerSuite13* layers)
{
    // Each time starts as 0/1, so a value the host does not write becomes 0 seconds. In point and
    // duration are requested in composition time, which already includes the stretch.
    A_Time in = {0, 1}, duration = {0, 1}, offset = {0, 1};
    layers->AEGP_GetLayerInPoint(mLayer, AEGP_LTimeMode_CompTime, &in);
    layers->AEGP_GetLayerDuration(mLayer, AEGP_LTimeMode_CompTime, &duration);
    layers->AEGP_GetLayerOffset(mLayer, &offset);
    A_Ratio stretch = {1, 1};
    layers->AEGP_GetLayerStretch(mLayer, &stretch);
    mInPoint = Seconds(in);
    mDuration = Seconds(duration);
    mStartTime = Seconds(offset);
    // The ratio is a factor, so 200/100 gives 2.0. A zero denominator counts as unstretched.
    mStretch = stretch.den ? static_cast<double>(stretch.num) / static_cast<double>(stretch.den) : 1.0;
}

void LayerModel2::loadSource(SPBasicSuite* suite, int pluginId, const AEGP_LayerSuite13* layers)
{
    // The asset stays null for cameras, lights, shapes, guide layers, layers without a source item
    // and compositions the DOM refuses. The key is then empty and the stored size 0, which the
    // rest of the class accepts.
    AssetModel* asset = nullptr;
    if (mLayerType == AEGP_ObjectType_TEXT) {
        // A text layer has no source item, so the layer's own id is passed where the other
        // branches pass an item id.
        asset = mAssetsBin->addTextAsset(mDOM, mLayer, mAEID, this, displayName());
    } else if (mLayerType == AEGP_ObjectType_AV) {
        AEGP_ItemH item = nullptr;
        layers->AEGP_GetLayerSourceItem(mLayer, &item);
        if (!item || (mLayerFlags & AEGP_LayerFlag_GUIDE_LAYER)) {
            return;
        }
        SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
        A_long itemId = 0;
        AEGP_ItemType itemType = AEGP_ItemType_NONE;
        AEGP_ItemFlags itemFlags = 0;
        items->AEGP_GetItemID(item, &itemId);
        items->AEGP_GetItemType(item, &itemType);
        items->AEGP_GetItemFlags(item, &itemFlags);
        if (itemType == AEGP_ItemType_FOOTAGE) {
            SuiteScoper<AEGP_FootageSuite11> footage(suite, kAEGPFootageSuite, 11);
            AEGP_FootageH main = nullptr;
            footage->AEGP_GetMainFootageFromItem(item, &main);
            if (!main) {
                return;
            }
            AEGP_FootageSignature signature = AEGP_FootageSignature_NONE;
            footage->AEGP_GetFootageSignature(main, &signature);
            AEGP_FootageInterp interp = {0, 0};
            footage->AEGP_GetFootageInterpretation(item, false, &interp);
            A_long files = 0, perFrame = 0;
            footage->AEGP_GetFootageNumFiles(main, &files, &perFrame);
            const int id = static_cast<int>(itemId);
            // The order of the tests decides the asset kind. A solid is recognised by its
            // signature before anything else, and a still is caught before the file count, so a
            // still with several files does not become a sequence. Sequences are given the native
            // frame rate, the other files the conformed one.
            if (signature == AEGP_FootageSignature_SOLID) {
                mSolid = true;
                asset = mAssetsBin->addSolidColorAsset(mDOM, item, id, this);
            } else if (itemFlags & AEGP_ItemFlag_STILL) {
                asset = mAssetsBin->addAVFileAsset(mDOM, item, id, this, static_cast<float>(interp.conform_fpsF));
            } else if (files >= 2) {
                asset = mAssetsBin->addImageSequenceAsset(mDOM, item, id, this, static_cast<float>(interp.native_fpsF));
            } else {
                asset = mAssetsBin->addAVFileAsset(mDOM, item, id, this, static_cast<float>(interp.conform_fpsF));
            }
        } else if (itemType == AEGP_ItemType_COMP) {
            A_long width = 0, height = 0;
            items->AEGP_GetItemDimensions(item, &width, &height);
            if (!mDOM->admitsComp(static_cast<int>(itemId), width, height, displayName())) {
                return;
            }
            asset = mAssetsBin->addPreCompAsset(mDOM, item, static_cast<int>(itemId), this);
            AEGP_CompH source = nullptr;
            // A composition is captured once; every layer that shows it shares that capture.
            if (!mDOM->capturedComp(static_cast<int>(itemId))
                && DOM::GetCompFromID(suite, &source, static_cast<int>(itemId))) {
                auto* model = new CompModel(mAssetsBin, mDOM, suite, pluginId, source);
                // The model is added before its layers load, so that a layer further down showing
                // the same composition finds it captured and does not start another capture.
                mDOM->addComp(model);
                model->loadLayers(suite, pluginId, nullptr);
            }
        }
    }
    if (asset) {
        mAssetKey = asset->getKey();
        mWidth = asset->width();
        mHeight = asset->height();
    }
}

void LayerModel2::loadStreams(SPBasicSuite* suite, int pluginId)
{
    AEGP_StreamRefH root = nullptr;
    {
        SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(suite, kAEGPDynamicStreamSuite, 5);
        dynamic->AEGP_GetNewStreamRefForLayer(pluginId, mLayer, &root);
    }
    if (!root) {
        return;
    }
    // Holds the tree until loading has finished. If loadStream throws, the tree is freed here,
    // while mLayerStream is still null for the constructor's handler.
    std::unique_ptr<BaseStream> node;
    if (mSourceName == EditorDataLoader::kEditorDataHolderLayerNameQStr) {
        node.reset(new SimpleAVLayerStream(suite, pluginId, nullptr, root, mLayerIndex, mLayer));
    } else {
        node.reset(BaseStream::CreateStream(suite, pluginId, nullptr, root, mLayerIndex, mLayer));
        // With no node to take the root reference over, it has to be disposed here.
        if (!node) {
            SuiteScoper<AEGP_StreamSuite9> streams(suite, kAEGPStreamSuite, 9);
            streams->AEGP_DisposeStream(root);
            return;
        }
    }
    // Only a group can hold the layer's properties. With any other kind of root the layer is left
    // without a stream tree.
    auto* group = dynamic_cast<GroupStream*>(node.get());
    if (!group) {
        return;
    }
    group->loadStream(suite, pluginId, mStretch);
    // The engine maps a layer's time through its remap only when the stream is switched on as well as the layer's
    // flag; a host's remap stream has no switch of its own, and is on while the layer's flag is.
    BaseStream* remap = group->getStream(kTimeRemap);
    if (remap && (mLayerFlags & AEGP_LayerFlag_TIME_REMAPPING)) {
        remap->switchOn();
    }
    // Ownership passes from the smart pointer to the member. Nothing between the two statements
    // can throw, so the tree has exactly one owner afterwards.
    mLayerStream = group;
    node.release();
}

std::string LayerModel2::modelPath()
{
    // Outside a composition the first part is "0", so layer id 7 at index 2 gives "0:7-2".
    return (mComp ? mComp->modelPath() : std::string("0")) + ":" + std::to_string(mAEID) + "-"
        + std::to_string(mLayerIndex);
}

int LayerModel2::frames(double seconds) const
{
    // Halves round away from zero: 0.5 s at 25 frames per second is 12.5 and gives 13. Without a
    // composition there is no frame rate and the result is 0.
    return static_cast<int>(std::round(seconds * (mComp ? mComp->frameRate() : 0.0)));
}

int LayerModel2::durationInFrames() const
{
    return frames(mDuration);
}

int LayerModel2::getInPointInFrames() const
{
    return frames(mInPoint);
}

int LayerModel2::getOutPointInFrames() const
{
    // The sum is rounded once. With an in point and a duration of 0.5 s at 25 frames per second
    // this gives 25, while adding the two rounded counts would give 26.
    return frames(mInPoint + mDuration);
}

int LayerModel2::getStartTimeInFrames() const
{
    return frames(mStartTime);
}

GroupStream* LayerModel2::effectParade() const
{
    // Null when there is no tree, no effect group in it, or a child of that name that is not a
    // group. Callers must test the result.
    return mLayerStream ? dynamic_cast<GroupStream*>(mLayerStream->getStream(kEffectParade)) : nullptr;
}

bool LayerModel2::hasAnimation(char const* matchName) const
{
    BaseStream* child = mLayerStream ? mLayerStream->getStream(matchName) : nullptr;
    return child && child->hasAnimation();
}

bool LayerModel2::hasEffect(char const* matchName) const
{
    GroupStream* effects = effectParade();
    return effects && effects->getStream(matchName);
}

int LayerModel2::numEffects() const
{
    GroupStream* effects = effectParade();
    return effects ? effects->numProperties() : 0;
}

void LayerModel2::effectToJson(JsonWriter& writer, const char* matchName)
{
    GroupStream* effects = effectParade();
    // Nothing is written here, so a caller that has just written a key must know beforehand that
    // the group exists.
    if (!effects) {
        return;
    }
    if (BaseStream* effect = effects->getStream(matchName)) {
        effect->toJson(writer, true);
    } else {
        writer.StartObject();
        writer.EndObject();
    }
}

int LayerModel2::width() const
{
    // Text layers count as composition-sized although their asset has a size too. Without a
    // composition the result is 0. height() repeats this test, and the two must stay alike.
    const bool compSized = mLayerType != AEGP_ObjectType_AV
        || (mLayerFlags & (AEGP_LayerFlag_ADJUSTMENT_LAYER | AEGP_LayerFlag_NULL_LAYER));
    return compSized ? (mComp ? mComp->width() : 0) : mWidth;
}

int LayerModel2::height() const
{
    const bool compSized = mLayerType != AEGP_ObjectType_AV
        || (mLayerFlags & (AEGP_LayerFlag_ADJUSTMENT_LAYER | AEGP_LayerFlag_NULL_LAYER));
    return compSized ? (mComp ? mComp->height() : 0) : mHeight;
}

void LayerModel2::animtionToJson(JsonWriter& writer)
{
    if (mLayerStream) {
        mLayerStream->animationToJson(writer);
    }
}

void LayerModel2::toJson(JsonWriter& writer, bool)
{
    writer.StartObject();
    writer.Key("a");
    writer.Int(mAEID);
    writer.Key("i");
    writer.Int(mLayerIndex);
    writer.Key("ui_key");
    WriteString(writer, getUIKey());
    writer.Key("ui_extra");
    WriteString(writer, getExtraData());
    writer.Key("s");
    WriteString(writer, mAssetKey);
    writer.Key("l");
    writer.Int(mLayerType);
    writer.Key("f");
    // Written as a signed number, so a set top bit comes out negative: 0x80000000 becomes
    // -2147483648.
    writer.Int64(static_cast<int32_t>(mLayerFlags));
    if (mLayerType == AEGP_ObjectType_LIGHT) {
        writer.Key("lt");
        writer.Int(mLightType);
    }
    writer.Key("p");
    writer.Int(mParentAEID);
    writer.Key("e");
    writer.Double(mStretch);
    writer.Key("t");
    writer.StartArray();
    writer.Int(mTransferMode.mode);
    writer.Int(mTransferMode.flags);
    writer.Int(mTransferMode.track_matte);
    writer.EndArray();
    writer.Key("r");
    writer.StartArray();
    const AssetModel* asset = mAssetsBin ? mAssetsBin->getAsset(mAssetKey) : nullptr;
    // Chooses the first of the three numbers in "r". With start 1, in point 3 and duration 2, a
    // layer with no asset, an animated asset or a text asset writes [1, 3, 2], and others write
    // [3, 3, 2].
    const bool fromStart = !asset || asset->isAnimAsset() || asset->getType() == AssetModel::kTypeText;
    writer.Double(fromStart ? mStartTime : mInPoint);
    writer.Double(mInPoint);
    writer.Double(mDuration);
    writer.EndArray();
    if (mLayerStream) {
        writer.Key("ss");
        // False here, whereas effectToJson passes true to get the keyframes inline. Animation is
        // written by a separate call, animtionToJson.
        mLayerStream->toJson(writer, false);
    }
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
