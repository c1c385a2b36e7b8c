// The capture and the layer object of a layer of the older document format.
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include <QCoreApplication>
#include <QRect>
#include <QVector2D>

#include "Helper/SuiteScoper.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/LayerModel.h"
#include "Model/LayerStyles/LayerStyleManager.h"
#include "Model/MaskPathModel.h"
#include "View/StyleSheet.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Bits of the layer type. The AV, camera and text bits equal 1 << AEGP_ObjectType, so camera (2)
// is 0x4 and text (3) is 0x8; GetLayerType adds the others from the layer's flags and its source.
const int kTypeAV = 0x1;
const int kTypeCamera = 0x4;
const int kTypeText = 0x8;
const int kTypeSolid = 0x40;
const int kTypeStill = 0x80;
const int kTypeAdjustment = 0x200;
const int kTypeNull = 0x400;
const int kTypeComp = 0x1000;
const int kTypeSequence = 0x4000;
const int kTypeVideo = 0x8000;
const int kType3D = 0x10000;
// Bits of DOM::exportOptions, not of the layer type.
const int kOptionAdvancedText = 2;
const int kOptionOldMasks = 4;
// The default decimal limit of the rapidjson writer, at which a double is written in its shortest
// exact form.
const int kFullPrecision = 324;

// A time of 50 at scale 25 is 2 seconds; a zero scale gives 0 instead of a division by zero.
double Seconds(const A_Time& time)
{
    return time.scale ? static_cast<double>(time.value) / time.scale : 0.0;
}

// The length is passed along, so a null character inside the text does not end it.
void WriteString(JsonWriter& writer, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// Needed where three decimals are too few: rapidjson cuts rather than rounds, so 1.0 / 3 would be
// written 0.333. The writer is left at three decimals whatever limit it had before.
void WriteFullPrecision(JsonWriter& writer, double value)
{
    writer.SetMaxDecimalPlaces(kFullPrecision);
    writer.Double(value);
    writer.SetMaxDecimalPlaces(3);
}

// Writes the value into a data file (new name from the DOM) and the file's name as the key's value.
template <typename Write> void WriteDataFile(JsonWriter& writer, DOM* dom, bool toCache, int decimals, Write&& write)
{
    // The value is built in a buffer and a writer of its own, so the decimal limit here does not
    // touch the caller's writer. The caller must have written the key already, as the file name
    // becomes its value.
    rapidjson::StringBuffer buffer;
    JsonWriter data(buffer);
    data.SetMaxDecimalPlaces(decimals);
    write(data);
    // Taken after write has run, so a data file that write itself creates gets its name first.
    const QString name = dom->getUniqueDataName();
    dom->writeDataFile(QString::fromUtf8(buffer.GetString()), name, toCache);
    WriteString(writer, name);
}

} // namespace

// Builds the type from the object type, then the layer flags, then the source item: a 3D video
// layer is 0x1 | 0x8000 | 0x10000 = 0x18001. itemOut is written only when the source is looked up,
// and interp only for moving footage with a picture, so the caller has to initialise both.
int LayerModel::GetLayerType(SPBasicSuite* suite, AEGP_LayerH layer, AEGP_ItemH* itemOut, AEGP_FootageInterp* interp)
{
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    AEGP_LayerFlags flags = 0;
    AEGP_ObjectType object = AEGP_ObjectType_NONE;
    layers->AEGP_GetLayerFlags(layer, &flags);
    layers->AEGP_GetLayerObjectType(layer, &object);
    const bool is3D = (flags & AEGP_LayerFlag_LAYER_IS_3D) != 0;
    // Shifting by a negative count is undefined, so AEGP_ObjectType_NONE gets the top bit instead.
    int t = object < 0 ? static_cast<int>(0x80000000u) : (1 << object);
    // Text becomes 0x9 and so takes part in the source lookup below.
    if (object == AEGP_ObjectType_TEXT) {
        t |= kTypeAV;
    }
    // Guide and null layers return here without a source lookup: a flat guide layer over a solid
    // is 0x101, with no bit that tells of the solid. A layer that is both counts as a guide.
    if (flags & AEGP_LayerFlag_GUIDE_LAYER) {
        return t | 0x100 | (is3D ? kType3D : 0);
    }
    if (flags & AEGP_LayerFlag_NULL_LAYER) {
        return t | kTypeNull | (is3D ? kType3D : 0);
    }
    // Does not return, so an adjustment layer over a solid carries both bits, 0x241.
    if (flags & AEGP_LayerFlag_ADJUSTMENT_LAYER) {
        t |= kTypeAdjustment | (is3D ? kType3D : 0);
    }
    // Lights and cameras count as 3D whatever their flag says.
    if (object == AEGP_ObjectType_LIGHT || object == AEGP_ObjectType_CAMERA) {
        t |= kType3D;
    }
    if (t & kTypeAV) {
        AEGP_ItemH item = nullptr;
        layers->AEGP_GetLayerSourceItem(layer, &item);
        if (itemOut) {
            *itemOut = item;
        }
        if (item) {
            SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
            AEGP_ItemType type = AEGP_ItemType_NONE;
            AEGP_ItemFlags itemFlags = 0;
            items->AEGP_GetItemType(item, &type);
            items->AEGP_GetItemFlags(item, &itemFlags);
            if (type == AEGP_ItemType_FOOTAGE) {
                // True only for sound without a picture; footage with both goes on to the tests
                // below.
                if ((itemFlags & (AEGP_ItemFlag_HAS_VIDEO | AEGP_ItemFlag_HAS_AUDIO)) == AEGP_ItemFlag_HAS_AUDIO) {
                    t |= 0x800;
                } else {
                    SuiteScoper<AEGP_FootageSuite11> footage(suite, kAEGPFootageSuite, 11);
                    AEGP_FootageH main = nullptr;
                    footage->AEGP_GetMainFootageFromItem(item, &main);
                    AEGP_FootageSignature signature = AEGP_FootageSignature_NONE;
                    // Without main footage the signature stays NONE, which the tests below handle
                    // as a case of its own.
                    if (main) {
                        footage->AEGP_GetFootageSignature(main, &signature);
                    }
                    if (signature == AEGP_FootageSignature_SOLID) {
                        t |= kTypeSolid;
                    } else if (itemFlags & AEGP_ItemFlag_STILL) {
                        // A still with no signature gets 0x20 and a movie 0x2000, further down;
                        // the constructor makes no footage asset for either bit.
                        t |= signature == AEGP_FootageSignature_NONE ? 0x20 : kTypeStill;
                    } else {
                        A_long files = 0, perFrame = 0;
                        if (main) {
                            footage->AEGP_GetFootageNumFiles(main, &files, &perFrame);
                        }
                        // Read before the file count decides between sequence and video, because
                        // the constructor takes a frame rate from it for both.
                        if (interp) {
                            footage->AEGP_GetFootageInterpretation(item, false, interp);
                        }
                        // Two files or more make a sequence even when the signature is NONE.
                        // Without main footage the count stays 0 and the signature decides.
                        if (files >= 2) {
                            t |= kTypeSequence;
                        } else {
                            t |= signature == AEGP_FootageSignature_NONE ? 0x2000 : kTypeVideo;
                        }
                    }
                }
            } else if (type == AEGP_ItemType_COMP) {
                t |= kTypeComp;
            }
        }
    }
    if (is3D) {
        t |= kType3D;
    }
    if (flags & AEGP_LayerFlag_COLLAPSE) {
        t |= 0x20000;
    }
    return t;
}

// Gives the host's own mode number; the constructor converts it with ConvertAEBlendToJX for the
// document.
int LayerModel::GetLayerBlendMode(SPBasicSuite* suite, AEGP_LayerH layer)
{
    SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
    AEGP_LayerTransferMode mode = {0, 0, 0};
    layers->AEGP_GetLayerTransferMode(layer, &mode);
    return static_cast<int>(mode.mode);
}

QString LayerModel::setNonsupportBlendModel(SPBasicSuite* suite, AEGP_LayerH layer)
{
    static const std::map<int, const char*> kNames = {{3, "Dissolve"}, {15, "Color"}, {16, "Luminosity"},
        {17, "Stencil Alpha"}, {18, "Stencil Luma"}, {19, "Silhouette alpha"}, {20, "Silhouette luma"},
        {21, "Luminescent premul"}, {22, "Alpha add"}, {26, "Difference"}, {27, "Color dodge"}, {32, "Vivid light"},
        {33, "Pin light"}, {34, "Hard mix"}, {35, "Lighter Color"}, {36, "Darker Color"}, {37, "Subtract"},
        {38, "Divide"}};
    // Translated at each call, so the name follows the current language: mode 26 gives
    // "Difference" in it. A mode outside the table gives a null string.
    const auto found = kNames.find(GetLayerBlendMode(suite, layer));
    return found == kNames.end() ? QString() : QCoreApplication::translate("Language", found->second);
}

// Captures the layer in one pass: names, type, blend and matte, asset, mask, time range, then the
// sampled animations. A type of 0 means that the host is asked, and interp is then ignored; with
// any other type the caller's interp is used and may be null, which gives a rate of 0.
LayerModel::LayerModel(AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, CompModel* comp, AEGP_LayerH layer,
    AEGP_FootageInterp* interp, int type)
    : BaseLayerModel(bin, dom)
    , mComp(comp)
    , mLayer(layer)
    , mFinalInPoint(std::numeric_limits<double>::max())
    , mLabelColor(StyleSheet::nextLabelColor())
    , mEffects(new EffectModelManager(this, suite, pluginId, layer))
    , mStyles(new LayerStyleManager(this, suite, pluginId, layer))
{
    try {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        // Comes first because it sets mAEID and mLayerIndex, which the matte test and the text
        // asset below use.
        loadNames(suite, pluginId, layers.get());
        AEGP_FootageInterp local = {0, 0};
        AEGP_FootageInterp* interpretation = interp;
        int t = type;
        if (t == 0) {
            t = GetLayerType(suite, layer, nullptr, &local);
            interpretation = &local;
        }
        // A sequence takes its native rate and a video its conformed one; other types have no
        // rate.
        const float rate = !interpretation ? 0.0f
            : (t & kTypeSequence)          ? static_cast<float>(interpretation->native_fpsF)
            : (t & kTypeVideo)             ? static_cast<float>(interpretation->conform_fpsF)
                                           : 0.0f;
        AEGP_LayerFlags flags = 0;
        layers->AEGP_GetLayerFlags(layer, &flags);
        mEnabled = (flags & AEGP_LayerFlag_VIDEO_ACTIVE) != 0;
        mBlendMode = static_cast<int>(ConvertAEBlendToJX(GetLayerBlendMode(suite, layer), nullptr));
        mCamera = (t & kTypeCamera) != 0;
        A_Boolean matte = false;
        layers->AEGP_IsLayerUsedAsTrackMatte(layer, true, &matte);
        mUsedAsMatte = matte != 0;
        // The top layer has index 0; its matte mode is not read.
        if (mLayerIndex != 0) {
            AEGP_LayerTransferMode mode = {0, 0, 0};
            layers->AEGP_GetLayerTransferMode(layer, &mode);
            // Modes from 5 up are ignored, and mTrackMatte keeps its initial value.
            if (mode.track_matte < 5) {
                mTrackMatte = static_cast<int>(mode.track_matte);
            }
        }
        AEGP_ItemH item = nullptr;
        layers->AEGP_GetLayerSourceItem(layer, &item);
        A_long itemId = 0, width = 0, height = 0;
        if (item) {
            SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
            items->AEGP_GetItemID(item, &itemId);
            // The size is needed only for the admission test of a composition.
            if (t & kTypeComp) {
                items->AEGP_GetItemDimensions(item, &width, &height);
            }
        }
        const int id = static_cast<int>(itemId);
        AssetModel* asset = nullptr;
        // A refused composition leaves asset null, so nothing inside it is captured and the layer
        // gets no asset key, mask or time remap. The rest of the layer is still read.
        if ((t & kTypeComp) && !mDOM->admitsComp(id, width, height, displayName())) {
            // Refused: the document is not exported.
        } else if (t & kTypeComp) {
            asset = mAssetsBin->addPreCompAsset(mDOM, item, id, this);
            AEGP_CompH source = nullptr;
            // A composition is captured once; every layer that shows it shares that capture.
            if (!mDOM->capturedComp(id) && DOM::GetCompFromID(suite, &source, id)) {
                auto* model = new CompModel(mAssetsBin, mDOM, suite, pluginId, source);
                try {
                    model->loadLayers(suite, pluginId, nullptr);
                } catch (...) {
                    // Its layer models may already be users of assets: the document keeps them.
                    mDOM->addComp(model);
                    // Passed on to the outer handler, which releases what this layer owns.
                    throw;
                }
                mDOM->addComp(model);
            }
        } else if (t & kTypeSequence) {
            asset = mAssetsBin->addImageSequenceAsset(mDOM, item, id, this, rate);
        } else if (t & kTypeText) {
            // Identified by the layer and its id, where the footage branches pass the source item
            // and the item's id.
            asset = mAssetsBin->addTextAsset(mDOM, layer, mAEID, this, displayName());
        } else if (t & (kTypeStill | kTypeVideo)) {
            asset = mAssetsBin->addAVFileAsset(mDOM, item, id, this, rate);
        } else if (t & kTypeSolid) {
            asset = mAssetsBin->addSolidColorAsset(mDOM, item, id, this);
        }
        if (asset) {
            mAssetKey = asset->getKey();
        }
        // Text captured as an image: an image layer, the text asset kept.
        if ((t & kTypeText) && !(mDOM->exportOptions() & kOptionAdvancedText)) {
            // Changed only after the text asset was made, since that branch needs the text bit:
            // 0x9 becomes 0x81, and bits such as 3D are kept.
            t = (t & ~(kTypeAV | kTypeText | kTypeStill)) | kTypeStill | kTypeAV;
        }
        mLayerType = t;
        if (asset && (t & (kTypeAV | kTypeAdjustment))) {
            // QRect built from two points includes both corners, hence the minus one: an asset of
            // 100 by 50 ends at (99, 49).
            const QRect rect(QPoint(0, 0), QPoint(asset->width() - 1, asset->height() - 1));
            mMask = new MaskModel(suite, pluginId, layer, rect, (mDOM->exportOptions() & kOptionOldMasks) != 0);
        }
        loadTimeRange(layers.get());
        // An asset without animation has no source time to offset, so its start follows its in
        // point. Must come after loadTimeRange, which sets both frames.
        if (asset && !asset->isAnimAsset()) {
            mStartFrame = mInFrame;
        }
        // Bit 16 is kType3D; GetLayerType sets it for cameras and lights as well.
        const bool is3D = ((t >> 16) & 1) != 0;
        const bool animated = HasNormalAnimation(suite, pluginId, layer, is3D);
        // The records are raw pointers that this layer owns from here on and release deletes.
        ReadNormalAnimation(suite, pluginId, layer, !animated, &mRecords, is3D, mCamera);
        if (mCamera) {
            ReadFocalAnimation(suite, pluginId, layer, !HasFocalAnimation(suite, pluginId, layer), &mZoom);
        }
        // Sets both halves of the remap: the start index is returned and the source times go into
        // mTimeRemap.
        if (asset && (t & kTypeAV) && IsTimeRemapped(suite, pluginId, layer)) {
            mTimeRemapStart = ReadTimeRemapAnimation(suite, pluginId, layer, &mTimeRemap);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the clean-up is
        // done here. The asset named by mAssetKey must also forget this layer, or it would keep a
        // pointer to a dead object.
        if (AssetModel* asset = mAssetsBin ? mAssetsBin->getAsset(mAssetKey) : nullptr) {
            asset->removeRelatedLayer(this);
        }
        release();
        throw;
    }
}

// Captures a layer as a null: names, times, transform and time remap, but no asset, mask, blend
// mode or matte. Whether it is 3D comes from the caller, and the host is not asked for the type.
LayerModel::LayerModel(
    AssetsBin* bin, DOM* dom, SPBasicSuite* suite, int pluginId, CompModel* comp, AEGP_LayerH layer, bool is3D)
    : BaseLayerModel(bin, dom)
    , mComp(comp)
    , mLayer(layer)
    , mLayerType(kTypeNull | (is3D ? kType3D : 0))
    , mFinalInPoint(std::numeric_limits<double>::max())
    , mLabelColor(StyleSheet::nextLabelColor())
    , mEffects(new EffectModelManager(this, suite, pluginId, layer))
    , mStyles(new LayerStyleManager(this, suite, pluginId, layer))
{
    try {
        SuiteScoper<AEGP_LayerSuite13> layers(suite, kAEGPLayerSuite, 13);
        loadNames(suite, pluginId, layers.get());
        loadTimeRange(layers.get());
        const bool animated = HasNormalAnimation(suite, pluginId, layer, is3D);
        ReadNormalAnimation(suite, pluginId, layer, !animated, &mRecords, is3D, false);
        if (IsTimeRemapped(suite, pluginId, layer)) {
            mTimeRemapStart = ReadTimeRemapAnimation(suite, pluginId, layer, &mTimeRemap);
        }
    } catch (...) {
        release();
        throw;
    }
}

LayerModel::~LayerModel()
{
    release();
}

// Shared by the destructor and the handlers of both constructors. The pointers are nulled and the
// list emptied, so another call finds nothing to delete twice.
void LayerModel::release()
{
    delete mEffects;
    delete mStyles;
    delete mMask;
    mEffects = nullptr;
    mStyles = nullptr;
    mMask = nullptr;
    for (NormalAnimationData* record : mRecords) {
        delete record;
    }
    mRecords.clear();
}

void LayerModel::loadNames(SPBasicSuite* suite, int pluginId, const AEGP_LayerSuite13* layers)
{
    A_long id = 0, index = 0;
    layers->AEGP_GetLayerID(mLayer, &id);
    layers->AEGP_GetLayerIndex(mLayer, &index);
    mAEID = static_cast<int>(id);
    mLayerIndex = static_cast<int>(index);
    GetLayerNames(suite, pluginId, mLayer, &mLayerName, &mSourceName);
}

// Turns host times into whole frames of the composition, rounding up; the 0.001 keeps a product
// such as 50.0000001 at 50 instead of 51. At 25 fps an in point of 0.5 s is 12.5 and gives frame
// 13. Without a composition the rate is 0 and all three frame numbers are 0.
void LayerModel::loadTimeRange(const AEGP_LayerSuite13* layers)
{
    A_Time offset = {0, 1}, in = {0, 1}, length = {0, 1};
    layers->AEGP_GetLayerOffset(mLayer, &offset);
    layers->AEGP_GetLayerInPoint(mLayer, AEGP_LTimeMode_CompTime, &in);
    layers->AEGP_GetLayerDuration(mLayer, AEGP_LTimeMode_CompTime, &length);
    A_Ratio stretch = {1, 1};
    layers->AEGP_GetLayerStretch(mLayer, &stretch);
    const double rate = fps();
    mStartFrame = static_cast<int>(std::ceil(rate * Seconds(offset) - 0.001));
    mInFrame = static_cast<int>(std::ceil(rate * Seconds(in) - 0.001));
    // The end is rounded and the in frame subtracted, so in plus duration meets the rounded end.
    // With 0.5 s in and 1.02 s long at 25 fps the end is 38 and the duration 25; rounding the
    // length alone would give 26 and end one frame late.
    mDurationFrames = static_cast<int>(std::ceil(rate * (Seconds(in) + Seconds(length)) - 0.001)) - mInFrame;
    // A layer stretched to twice its length gives 2.0; a zero denominator counts as unstretched.
    mStretch = stretch.den ? static_cast<double>(stretch.num) / static_cast<double>(stretch.den) : 1.0;
}

// 0 means that there is no composition; the time getters below test for it before they divide.
double LayerModel::fps() const
{
    return mComp ? mComp->frameRate() : 0.0;
}

// Chains the path of the composition with this layer's id and index: id 12 at index 3 under "0"
// gives "0:12-3".
std::string LayerModel::modelPath()
{
    return (mComp ? mComp->modelPath() : std::string("0")) + ":" + std::to_string(mAEID) + "-"
        + std::to_string(mLayerIndex);
}

// Derived from the whole frame, not the host's time: an in point of 0.5 s at 25 fps became frame
// 13, so inPoint gives 0.52.
double LayerModel::startTime() const
{
    return fps() > 0 ? mStartFrame / fps() : 0.0;
}

double LayerModel::inPoint() const
{
    return fps() > 0 ? mInFrame / fps() : 0.0;
}

// The end is exclusive, the time of the first frame after the layer: (13 + 25) / 25 = 1.52.
double LayerModel::outPoint() const
{
    return fps() > 0 ? (mInFrame + mDurationFrames) / fps() : 0.0;
}

double LayerModel::duration() const
{
    return fps() > 0 ? mDurationFrames / fps() : 0.0;
}

// Answers for the transform group alone; any other name, or null, gives false. One record is a
// static transform, so two are needed.
bool LayerModel::hasAnimation(char const* matchName) const
{
    return matchName && std::string(matchName) == "ADBE Transform Group" && mRecords.size() >= 2;
}

bool LayerModel::hasEffect(char const* matchName) const
{
    return mEffects && mEffects->hasEffect(QString::fromUtf8(matchName));
}

int LayerModel::numEffects() const
{
    return mEffects ? mEffects->numEffects() : 0;
}

void LayerModel::effectToJson(JsonWriter& writer, const char* matchName)
{
    if (mEffects) {
        mEffects->exportEffect(writer, matchName);
    }
}

void LayerModel::animationDataToJson(JsonWriter& writer, bool compact) const
{
    AnimationDataToJson(writer, mRecords, compact);
}

// Writes one object in which a static value stands in place and a sampled one goes to a data file
// named there. A key such as focal or remap thus holds a number or a string, and a reader has to
// accept both. Optional parts are left out when empty.
void LayerModel::toJson(JsonWriter& writer, bool toCache)
{
    writer.StartObject();
    writer.Key("uuid");
    WriteString(writer, QString::number(mAEID));
    writer.Key("ui_key");
    WriteString(writer, getUIKey());
    writer.Key("ui_extra");
    WriteString(writer, getExtraData());
    writer.Key("source");
    WriteString(writer, mAssetKey);
    writer.Key("type");
    writer.Int(mLayerType);
    writer.Key("blend");
    writer.Int(mBlendMode);
    writer.Key("matte");
    writer.Int(mTrackMatte);
    writer.Key("resample");
    writer.Int(mResampleMode);
    writer.Key("enabled");
    writer.Bool(mEnabled);
    writer.Key("stretch");
    WriteFullPrecision(writer, mStretch);
    writer.Key("range");
    writer.StartArray();
    writer.Int(mStartFrame);
    writer.Int(mInFrame);
    writer.Int(mDurationFrames);
    const double rate = fps();
    // A whole rate is written as an integer, 25; a fractional one keeps all its digits, because
    // three decimals would turn 24000/1001 into 23.976.
    if (std::fabs(rate - std::round(rate)) < 1e-6) {
        writer.Int(static_cast<int>(std::round(rate)));
    } else {
        WriteFullPrecision(writer, rate);
    }
    writer.EndArray();
    if (mAnchorOffset[0] != 0 || mAnchorOffset[1] != 0) {
        writer.Key("anchor_offset");
        writer.StartArray();
        writer.Double(mAnchorOffset[0]);
        writer.Double(mAnchorOffset[1]);
        writer.EndArray();
    }
    // A negative id means no parent.
    if (mParentAEID >= 0) {
        writer.Key("parent");
        WriteString(writer, QString::number(mParentAEID));
    }
    if (mMask && !mMask->empty()) {
        QVector2D offset(mAnchorOffset[0], mAnchorOffset[1]);
        writer.Key("mask");
        // The same option was given to MaskModel when the mask was captured; old masks are written
        // in place, others into a data file.
        if (mDOM->exportOptions() & kOptionOldMasks) {
            mMask->toJson(writer, &offset, toCache);
        } else {
            WriteDataFile(writer, mDOM, toCache, 3, [&](JsonWriter& data) { mMask->toJson(data, &offset, toCache); });
        }
    }
    if (mCamera && !mZoom.empty()) {
        writer.Key("focal");
        if (mZoom.size() == 1) {
            writer.Double(mZoom[0]);
        } else {
            // A bare array without a start index, unlike the time remap below.
            WriteDataFile(writer, mDOM, toCache, 3, [&](JsonWriter& data) {
                data.StartArray();
                for (double zoom : mZoom) {
                    data.Double(zoom);
                }
                data.EndArray();
            });
        }
    }
    if (!mTimeRemap.empty()) {
        writer.Key("remap");
        if (mTimeRemap.size() == 1) {
            WriteFullPrecision(writer, mTimeRemap[0]);
        } else {
            // Source times in the shortest form that reads back: cut to six decimals, 1.28 would read 1.279999
            // and show the frame before.
            WriteDataFile(writer, mDOM, toCache, kFullPrecision, [&](JsonWriter& data) {
                // The index tells where the values begin, as mTimeRemapStart need not be 0.
                data.StartObject();
                data.Key("index");
                data.Int(mTimeRemapStart);
                data.Key("value");
                data.StartArray();
                for (double value : mTimeRemap) {
                    data.Double(value);
                }
                data.EndArray();
                data.EndObject();
            });
        }
    }
    writer.Key("effects");
    mEffects->exportEffects(writer, toCache);
    writer.Key("layerStyles");
    mStyles->exportLayerStyles(writer, toCache);
    if (!mRecords.empty()) {
        writer.Key("transform");
        // A single record is written in place; two or more go to a data file.
        if (mRecords.size() == 1) {
            mRecords[0]->toJson(writer);
        } else {
            WriteDataFile(
                writer, mDOM, toCache, 3, [&](JsonWriter& data) { AnimationDataToJson(data, mRecords, false); });
        }
    }
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
