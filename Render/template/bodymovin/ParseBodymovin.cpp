/*
 * Builds the engine's layer tree from a Bodymovin animation that the config's reader has already
 * split into layers, assets and fonts. The constructor does the whole load: it checks the input
 * and the texture budget, then walks the layers, and a precomposition layer leads back into the
 * same walk for its asset's layers. Each layer first gets its clock, transform and effects, then
 * its source, shapes or text, and last its matte, blend mode, masks and styles. Transform, shape,
 * text and similar parts arrive as JSON strings and are parsed on the spot into the layer's
 * streams. Sources are remembered on the asset, so several layers can share one. A loader
 * registered during static initialisation runs this for Bodymovin configs and reports the validity
 * flag.
 */
#include "template/bodymovin/ParseBodymovin.h"

#include "core/Base64.h"
#include "core/ColorT.h"
#include "core/JxSeconds.h"
#include "core/StringUtil.h"
#include "core/TimeUnit.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "gl/GLTextureManager.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
// Kept: the loader builds into the render manager and context that own the template, as the JX2 loader does.
#include "runtime/RenderContext.h"
#include "runtime/RenderManager.h"
#include "shapes/PLGroup.h"
#include "template/Config.h"
#include "template/ConfigType.h"
#include "template/TemplateJson.h"
#include "template/TemplatePath.h"
#include "template/bodymovin/BMKinds.h"
#include "template/bodymovin/BM_ConfigUtils.h"
#include "template/bodymovin/ParseBMUtils.h"
#include "text/TextSourceProvider.h"
#include "tree/ColorOverlayLayerStyle.h"
#include "tree/DropShadowLayerStyle.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"
#include "tree/RenderLayerStyleManager.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderShapeLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/StrokeLayerStyle.h"
#include "tree/WorldTransformFrame.h"
#include "tree/TransformManager.h"

#include <rapidjson/document.h>

#include <cmath>
#include <memory>

namespace NQVideoEngine {
namespace Core {

namespace {

// Checks the root type as well as the syntax, because the callers go straight on to iterate
// members or elements, which rapidjson allows only on a value of that type.
bool parseJsonText(rapidjson::Document& document, const std::string& text, bool array)
{
    if (!TemplateJson::parseExact(document, text, true)) {
        return false;
    }
    return array ? document.IsArray() : document.IsObject();
}

// Frames over the rate give seconds: 45 frames at 30 fps are 1.5 s. The rate must not be 0.
TimeUnit frames(double value, double fps)
{
    return TimeUnit(value / fps, fps);
}

} // namespace

// All the work happens here, and the outcome is read through valid() afterwards. The early returns
// leave before the flag is raised and before any layer is made.
ParseBodymovin::ParseBodymovin(RenderManager* manager, Config* config)
    : mManager(manager)
    , mConfig(config)
{
    // The cast gives null for a config that holds another kind of reader, so a wrong format ends
    // in the same error as a null manager or an invalid reader.
    auto* reader = config != nullptr ? dynamic_cast<BM_ConfigUtils*>(config->configUtils()) : nullptr;
    if (manager == nullptr || reader == nullptr || !reader->isValid()) {
        JXLogError("BMParse: error config type");
        return;
    }
    mTextureBudget = config->textureBudget();
    // The main composition is measured before anything is built; solids and precompositions are
    // measured one by one as the walk reaches them.
    if (!GLTextureManager::fitsBudget(
            config->mainCompWidth(), config->mainCompHeight(), mTextureBudget, "composition", "main")) {
        JXLogError("BMParse: animation refused: above its texture budget");
        return;
    }
    // Raised before the walk, since createLayer and createComp lower it again when a solid or a
    // precomposition exceeds the budget. Setting it after buildLayers would hide that refusal.
    mValid = true;
    mFps = reader->getFps();
    mAssets = reader->assets();
    mLayers = reader->layers();
    mFonts = reader->fonts();
    buildLayers(manager, mLayers);
    // A refusal does not stop the walk: the layer concerned is left out, its siblings are still
    // built, and the failure is reported once at the end.
    if (!mValid) {
        JXLogError("BMParse: animation refused: above its texture budget");
    }
}

ParseBodymovin::~ParseBodymovin() = default;

void ParseBodymovin::buildLayers(RenderComp* comp, const std::vector<BMLayer*>& layers)
{
    // The first layer of the array ends on top.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        RenderLayer* layer = createLayer(comp, *it);
        // Null stands for a layer that is left out, such as an unsupported kind, an unknown asset
        // or a refused precomposition. The rest of the list goes on.
        if (layer != nullptr) {
            comp->addLayer(layer, false, LayerGroupContent);
        }
    }
}

// Returns a new layer that the caller must add to comp, or null. Null layers and cameras return
// from inside the switch; the kinds that break out of it are RenderAVLayers and share the matte,
// blend mode, mask and style steps at the end.
RenderLayer* ParseBodymovin::createLayer(RenderComp* comp, BMLayer* bm)
{
    if (!BMBuildsLayerKind(bm->type)) {
        return nullptr;
    }
    RenderLayer* layer = nullptr;
    RenderAVLayer* av = nullptr;
    switch (bm->type) {
    case 0: {
        // The count comes first because operator[] on the map would insert an empty entry for an
        // unknown id.
        BMAsset* asset = mAssets.count(bm->refId) != 0 ? mAssets[bm->refId] : nullptr;
        if (asset == nullptr) {
            return nullptr;
        }
        // The first layer that refers to the asset builds the composition, and later ones reuse
        // its key. The size of that first layer is therefore the size of the shared composition.
        if (asset->sourceKey.empty()) {
            RenderComp* nested = createComp(bm, asset);
            if (nested == nullptr) {
                return nullptr;
            }
            asset->sourceKey = mManager->createCompSource(nested, asset->id, "");
        }
        // Created only once the source exists, so the returns above have no half-made layer to
        // delete.
        av = new RenderAVLayer(comp);
        updateRenderLayer(av, bm);
        av->setSourceID(asset->sourceKey, true);
        break;
    }
    case 1: {
        if (!GLTextureManager::fitsBudget(std::min(bm->solidWidth, BM_ConfigUtils::kMaxSide),
                std::min(bm->solidHeight, BM_ConfigUtils::kMaxSide), mTextureBudget, "solid",
                "layer " + std::to_string(bm->index))) {
            // An oversized solid fails the whole load, unlike a missing asset, which costs only
            // its own layer.
            mValid = false;
            return nullptr;
        }
        av = new RenderAVLayer(comp);
        updateRenderLayer(av, bm);
        ColorT<float> colour;
        if (!BMSolidColour(bm->solidColor, colour)) {
            JXLogWarn("BMParse: the colour \"%s\" of solid layer %d is no colour; it is drawn black",
                bm->solidColor.c_str(), bm->index);
        }
        // Each solid layer gets a source under its own generated key, even when colour and size
        // match another's; only assets share sources.
        const std::string key = mManager->createSolidSource(
            colour, bm->solidWidth, bm->solidHeight, "color_" + Unique::GenerateID(), "");
        av->setSourceID(key, true);
        break;
    }
    case 2:
    case 9: {
        BMAsset* asset = mAssets.count(bm->refId) != 0 ? mAssets[bm->refId] : nullptr;
        if (asset == nullptr) {
            return nullptr;
        }
        // An image used by several layers is opened once. A failed attempt leaves the key empty,
        // so the next layer that uses the asset tries again.
        if (asset->sourceKey.empty()) {
            asset->sourceKey = imageSource(asset);
        }
        av = new RenderAVLayer(comp);
        updateRenderLayer(av, bm);
        // Without a picture the layer is still returned, with its id, timing and transform, and
        // simply has no source set.
        if (!asset->sourceKey.empty()) {
            av->setSourceID(asset->sourceKey, true);
        }
        break;
    }
    case 4: {
        auto* shape = new RenderShapeLayer(comp);
        av = shape;
        updateRenderLayer(av, bm);
        // The document owns the parsed values, so it has to outlive the call that reads the shapes
        // from it.
        rapidjson::Document document;
        if (!bm->shapes.empty() && parseJsonText(document, bm->shapes, true)) {
            BMParseShapeGroup(shape->rootGroup(), document, shape);
        }
        break;
    }
    case 5: {
        auto* text = new RenderTextLayer(comp);
        av = text;
        updateRenderLayer(av, bm);
        if (!bm->text.empty()) {
            // Fills the layer's own provider, the same one the text source below is made from.
            // Empty text data still gives a layer with a source.
            parseText(text, text->provider(), bm->text);
        }
        const std::string key = mManager->createTextSource(text->provider(), "text_" + Unique::GenerateID(), "");
        av->setSourceID(key, true);
        break;
    }
    case 3:
        // A null layer carries a transform for its children and draws nothing.
        layer = new RenderNullLayer(comp);
        updateRenderLayer(layer, bm);
        return layer;
    case 13: {
        // A camera has no matte, blend mode, masks or styles to read, so it returns here after its
        // zoom.
        auto* camera = new RenderCameraLayer(comp);
        updateRenderLayer(camera, bm);
        if (!bm->cameraZoom.empty()) {
            parseCameraZoom(camera, bm->cameraZoom);
        }
        return camera;
    }
    default:
        return nullptr;
    }
    av->setMatteType(bm->matteType);
    av->setBlendMode(BMConvertToJXBlendMode(bm->blendMode));
    if (!bm->masks.empty()) {
        parseMaskData(av, bm->masks);
    }
    if (!bm->styles.empty()) {
        parseLayerStyles(av, bm->styles);
    }
    return av;
}

// The part common to every layer kind. Stretch and start time are set before any stream is filled,
// because keyframe frames are converted to the layer's local milliseconds with them; moving the
// transform or effects up would place their keyframes wrongly.
void ParseBodymovin::updateRenderLayer(RenderLayer* layer, BMLayer* bm)
{
    if (layer == nullptr) {
        return;
    }
    layer->setLayerId(std::to_string(bm->index));
    // As the web player takes it: a negative stretch runs the layer's clock backwards from its start (a
    // precomposition then shows its content at negative times), and 0 is taken as 1.
    layer->setStretch(bm->stretch != 0 ? bm->stretch : 1.0);
    // The link is made by id and not by pointer, as the list is built from its end and the parent
    // may not exist yet. The text must match what setLayerId gets from the parent's index. -1
    // means no parent.
    if (bm->parent != -1) {
        layer->setLinkedLayerID(std::to_string(bm->parent), false);
    }
    if (bm->threeD == 1) {
        layer->addLayerFlags(RenderLayer::kFlag3D);
    }
    layer->setLayerStartTime(frames(bm->startTime, mFps));
    layer->setLayerInPoint(frames(bm->inPoint, mFps));
    // In at 10 and out at 40 with 30 fps lasts 30 frames, 1 s. With out before in, the difference
    // would be negative, so 0 is used.
    layer->setLayerDuration(frames(bm->outPoint > bm->inPoint ? bm->outPoint - bm->inPoint : 0.0, mFps));
    // Out at or before in: the layer never shows, whatever its source lasts.
    auto* av = dynamic_cast<RenderAVLayer*>(layer);
    if (av != nullptr && layer->layerDuration().isZero()) {
        av->keepZeroDuration();
    }
    if (!bm->transform.empty()) {
        parseTransformData(layer, bm->transform);
    }
    if (!bm->effects.empty()) {
        parseEffects(layer, bm->effects);
    }
    if (!bm->timeRemap.empty()) {
        parseTimeRemap(layer, bm->timeRemap);
        layer->addLayerFlags(RenderLayer::kFlagTimeRemap);
    }
    // Either condition is enough. The layer is still built and added to its composition; only its
    // visible flag goes.
    if (bm->matteSource == 1 || bm->hidden) {
        layer->removeLayerFlags(RenderLayer::kFlagVisible);
    }
}

// Takes the transform object member by member and sends each known key to the stream of its match
// name. Unknown keys are passed over, and streams without a member keep what the layer gave them.
void ParseBodymovin::parseTransformData(RenderLayer* layer, const std::string& ks)
{
    rapidjson::Document document;
    const std::shared_ptr<TransformManager>& transform = layer->transformManager();
    if (!transform || !parseJsonText(document, ks, false)) {
        return;
    }
    // "r" and "rz" both lead to the Z rotation, so a flat and a 3D layer end in the same stream.
    static const std::map<std::string, std::string> streams = {{"o", "ADBE Opacity"}, {"r", "ADBE Rotate Z"},
        {"p", "ADBE Position"}, {"a", "ADBE Anchor Point"}, {"s", "ADBE Scale"}, {"or", "ADBE Orientation"},
        {"rx", "ADBE Rotate X"}, {"ry", "ADBE Rotate Y"}, {"rz", "ADBE Rotate Z"}};
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        if (!member->value.IsObject()) {
            continue;
        }
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        const rapidjson::Value& value = member->value;
        if (key == "p") {
            // Inside a position, "s" is a flag and has nothing to do with the scale key of the
            // outer object. Only a true value selects separate dimensions; otherwise the position
            // falls through to the table as one stream.
            const auto separated = value.FindMember("s");
            if (separated != value.MemberEnd() && separated->value.IsBool() && separated->value.GetBool()) {
                transform->setSeparateDimensions(true);
                const auto x = value.FindMember("x");
                if (x != value.MemberEnd() && x->value.IsObject()) {
                    BMSetStreamValue(x->value, transform->stream("ADBE Position_0"), layer);
                }
                const auto y = value.FindMember("y");
                if (y != value.MemberEnd() && y->value.IsObject()) {
                    BMSetStreamValue(y->value, transform->stream("ADBE Position_1"), layer);
                }
                // Keeps a split position from also being read as a whole into "ADBE Position".
                continue;
            }
        }
        const auto found = streams.find(key);
        if (found != streams.end()) {
            BMSetStreamValue(value, transform->stream(found->second), layer);
        }
    }
}

void ParseBodymovin::parseTimeRemap(RenderLayer* layer, const std::string& tm)
{
    rapidjson::Document document;
    if (parseJsonText(document, tm, false)) {
        BMSetStreamValue(document, layer->timeRemapStream(), layer);
    }
}

namespace {

// A precomposition of the file: no clock of its own bounds it before 0, so that a layer whose negative stretch runs
// its clock backwards shows the precomposition's layers at negative times by their own in and out points, as the
// web player shows them.
class BMPrecomp : public RenderComp {
public:
    using RenderComp::RenderComp;
    // Only finite negative times take the special path. The negated comparison is also true for
    // NaN, so NaN, infinities and times from 0 up go to the base class. A time of -0.5 s is set as
    // it is, on this composition's frame rate.
    bool setCurrentCompTime(const TimeUnit& t) override
    {
        if (!(t.seconds() < 0) || !std::isfinite(t.seconds())) {
            return RenderComp::setCurrentCompTime(t);
        }
        WorldTransformFrame::touch();
        setCurrentTimeUnclamped(TimeUnit(t.seconds(), frameRate()));
        return true;
    }
};

} // namespace

// Builds the asset's layers into a new composition and returns it, or null when the asset has no
// id, contains itself, is nested too deep, is over budget or has an id already in the tree. Every
// check comes before the recursion, so a refusal leaves mBuilding and mDepth untouched.
RenderComp* ParseBodymovin::createComp(BMLayer* layer, BMAsset* asset)
{
    if (asset->id.empty()) {
        return nullptr;
    }
    // mBuilding holds the ids now being built, from the outermost inwards, not all that were ever
    // built. A inside B inside A is refused, while A used twice side by side is fine.
    if (mBuilding.count(asset->id) != 0) {
        JXLogError("BMParse: precomposition '%s' contains itself: the layer is skipped", asset->id.c_str());
        return nullptr;
    }
    // Bounds the recursion through buildLayers and createLayer for files whose precompositions are
    // all different but deeply nested.
    if (mDepth >= kMaxNesting) {
        JXLogError("BMParse: precompositions nested deeper than %d: '%s' is skipped", kMaxNesting, asset->id.c_str());
        return nullptr;
    }
    // A missing or negative size falls back to the main composition's, and a large one is cut to
    // kMaxSide before the budget is checked.
    const int width = layer->width > 0 ? std::min(layer->width, BM_ConfigUtils::kMaxSide) : mConfig->mainCompWidth();
    const int height
        = layer->height > 0 ? std::min(layer->height, BM_ConfigUtils::kMaxSide) : mConfig->mainCompHeight();
    if (!GLTextureManager::fitsBudget(width, height, mTextureBudget, "precomposition", asset->id)) {
        mValid = false;
        return nullptr;
    }
    auto* comp = new BMPrecomp(mManager, asset->id);
    // When the manager refuses the composition it has not taken it over, so it is deleted here.
    // After success it must not be.
    if (!mManager->addComp(comp)) {
        JXLogError("BMParse: composition '%s' is already in the tree", asset->id.c_str());
        delete comp;
        return nullptr;
    }
    // Rate and size are set before the layers are built, because converting the layers' keyframes
    // uses the rate of their composition.
    comp->setFrameRate(mFps);
    comp->setCompDuration(2147483647ul, false);
    comp->setCompSize(width, height);
    // The id and the depth are entered just before the nested walk and taken back right after it.
    // An early return between the two would leave the id marked as being built.
    mBuilding.insert(asset->id);
    ++mDepth;
    buildLayers(comp, asset->layers);
    --mDepth;
    mBuilding.erase(asset->id);
    return comp;
}

// Returns the key of a source for the asset's picture, or an empty string after logging why there
// is none. The file name is either a data URI holding the bytes or a path inside the template
// folder.
std::string ParseBodymovin::imageSource(BMAsset* asset)
{
    static const std::string kData = "data:";
    if (asset->file.compare(0, kData.size(), kData) == 0) {
        // data:[type];base64,<bytes>
        const size_t comma = asset->file.find(',');
        // The search runs backwards from the comma, so the marker counts only in the header and
        // not in the payload. In "data:image/png;base64,QUJD" the comma is at 21 and the marker at
        // 14.
        if (comma == std::string::npos || asset->file.rfind(";base64", comma) == std::string::npos) {
            JXLogError("BMParse: embedded image of asset '%s' is not base64 data", asset->id.c_str());
            return "";
        }
        const size_t length = asset->file.size() - comma - 1;
        // Four characters hold at most three bytes, so the limit is checked from the text length
        // before memory is allocated. A length that is no multiple of 4 cannot be padded base64.
        if (length / 4 * 3 > kMaxEmbeddedBytes || length % 4 != 0) {
            JXLogError("BMParse: embedded image of asset '%s' is too large or malformed", asset->id.c_str());
            return "";
        }
        // Sized for the largest result plus one byte: 4 characters give a buffer of 4 for at most
        // 3 decoded bytes. Padding makes the result shorter, so the decoded count is passed on and
        // not the buffer's size.
        std::string bytes(length / 4 * 3 + 1, '\0');
        const int decoded = base64_decode(asset->file.c_str() + comma + 1, static_cast<int>(length), &bytes[0]);
        if (decoded <= 0) {
            JXLogError("BMParse: embedded image of asset '%s' is not base64 data", asset->id.c_str());
            return "";
        }
        return mManager->createImageSourceFromMemory(
            bytes.data(), static_cast<unsigned long>(decoded), "avfile_" + Unique::GenerateID(), "");
    }
    const std::string name = asset->folder + asset->file;
    std::string folder = mConfig->folder();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    // An empty result means the name was refused. The picture is then noted with the manager as
    // unmade, and the layer goes on without a source.
    const std::string path = TemplatePath::join(folder, name);
    if (path.empty()) {
        JXLogError("BMParse: image '%s' of asset '%s' is refused", name.c_str(), asset->id.c_str());
        mManager->noteUnmadePicture(name, "the file of asset " + asset->id + " is refused", true);
        return "";
    }
    return mManager->createAVFileSource(path, "avfile_" + Unique::GenerateID(), 0.0, "", true);
}

void ParseBodymovin::parseCameraZoom(RenderCameraLayer* camera, const std::string& pe)
{
    rapidjson::Document document;
    if (parseJsonText(document, pe, false)) {
        BMSetStreamValue(document, camera->zoomStream(), camera);
    }
}

// Adds one mask per element that has a path object; elements without one are skipped whole.
// Opacity, offset, inversion and mode are optional, and a missing one keeps the default of
// MaskPath.
void ParseBodymovin::parseMaskData(RenderAVLayer* layer, const std::string& masks)
{
    rapidjson::Document document;
    if (!parseJsonText(document, masks, true) || !layer->maskGroup()) {
        return;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        const auto pt = element.FindMember("pt");
        if (pt == element.MemberEnd() || !pt->value.IsObject()) {
            continue;
        }
        auto mask = std::make_shared<MaskPath>();
        BMParsePoint(mask, pt->value, layer);
        // The group and this loop share the mask through the pointer, so the settings made below
        // still reach it.
        layer->maskGroup()->addMask(mask);
        const auto o = element.FindMember("o");
        if (o != element.MemberEnd() && o->value.IsObject()) {
            BMSetStreamValue(o->value, mask->opacityStream(), layer);
        }
        const auto x = element.FindMember("x");
        if (x != element.MemberEnd() && x->value.IsObject()) {
            BMSetStreamValue(x->value, mask->offsetStream(), layer);
        }
        const auto inv = element.FindMember("inv");
        if (inv != element.MemberEnd() && inv->value.IsBool()) {
            mask->setInverse(inv->value.GetBool());
        }
        const auto mode = element.FindMember("mode");
        if (mode != element.MemberEnd() && mode->value.IsString() && mode->value.GetStringLength() == 1) {
            // The position of the letter is the mode number: "n" is 0, "a" is 1, "s" is 2 and "f"
            // is 6. Reordering the string changes the modes. An unknown letter leaves the mode
            // alone.
            static const std::string kModes = "nasildf";
            const size_t at = kModes.find(mode->value.GetString()[0]);
            if (at != std::string::npos) {
                mask->setMaskMode(static_cast<int>(at));
            }
        }
    }
}

// Effects are recognised by match name and added in array order. One that cannot be created is
// dropped without ending the loop.
void ParseBodymovin::parseEffects(RenderLayer* layer, const std::string& ef)
{
    rapidjson::Document document;
    if (!parseJsonText(document, ef, true)) {
        return;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        const auto mn = element.FindMember("mn");
        if (mn == element.MemberEnd() || !mn->value.IsString()) {
            continue;
        }
        const std::string name(mn->value.GetString(), mn->value.GetStringLength());
        // Handled ahead of the general path because this effect is replaced by one of the engine's
        // own, whose parameters are filled by BMCreateHostFill and not by match name.
        if (name == "ADBE Fill") {
            if (RenderEffect* fill = BMCreateHostFill(element, layer)) {
                layer->addEffect(fill);
            }
            continue;
        }
        RenderEffect* effect = RenderEffectManager::createEffect(name, layer);
        if (effect != nullptr) {
            BMParseEffectItem(effect, element, layer);
            layer->addEffect(effect);
        }
    }
}

// Creates the three style kinds the engine draws here and fills each from its element; other types
// are logged and skipped.
void ParseBodymovin::parseLayerStyles(RenderAVLayer* layer, const std::string& sy)
{
    rapidjson::Document document;
    if (!parseJsonText(document, sy, true)) {
        return;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        // The kind is the style's type: its name ("nm") is the host's, in the designer's language.
        int32_t type = -1;
        const auto ty = element.FindMember("ty");
        if (ty != element.MemberEnd()) {
            TemplateJson::readInt(ty->value, type);
        }
        RenderLayerStyle* style = nullptr;
        switch (type) {
        case 1:
            style = RenderLayerStyleManager::createLayerStyle("dropShadow/enabled", layer);
            // The cast is null both when no style was created and when it is of another class, so
            // the parameters are read only into a matching object.
            if (auto* shadow = dynamic_cast<DropShadowLayerStyle*>(style)) {
                BMPraseDropShadow(shadow, element, layer, AELayerStyleBlendModes, AELayerStyleBlendModesCount);
            }
            break;
        case 7:
            style = RenderLayerStyleManager::createLayerStyle("solidFill/enabled", layer);
            if (auto* overlay = dynamic_cast<ColorOverlayLayerStyle*>(style)) {
                BMPraseColorOverlay(overlay, element, layer, AELayerStyleBlendModes, AELayerStyleBlendModesCount);
            }
            break;
        case 0:
            style = RenderLayerStyleManager::createLayerStyle("frameFX/enabled", layer);
            if (auto* stroke = dynamic_cast<StrokeLayerStyle*>(style)) {
                BMPraseStrokeLayerStyle(stroke, element, layer);
            }
            break;
        default: {
            const BMLayerStyleKind* kind = BMFindLayerStyleKind(type);
            JXLogWarn("BMParse: layer %s: the %s layer style is not drawn", layer->layerID().c_str(),
                kind != nullptr ? kind->name : "unknown");
            break;
        }
        }
        if (style != nullptr) {
            // The shared pointer takes over the raw style made above; nothing else may delete it.
            layer->addLayerStyle(std::shared_ptr<RenderLayerStyle>(style));
        }
    }
}

namespace {

// Packs red, green, blue and alpha numbers from 0 to 1 as alpha, red, green, blue from the highest
// byte down. Missing or non-numeric components count as 1, so three numbers give an opaque colour.
// Fractions are cut: [1, 0.5, 0] becomes 0xFFFF7F00, as 127.5 turns into 127.
uint32_t packColour(const rapidjson::Value& array)
{
    double c[4] = {1, 1, 1, 1};
    for (rapidjson::SizeType i = 0; i < array.Size() && i < 4; ++i) {
        if (array[i].IsNumber()) {
            // Without the clamp a value above 1 would spill into the neighbouring byte, and
            // converting a negative one to unsigned would be undefined.
            c[i] = std::min(1.0, std::max(0.0, array[i].GetDouble()));
        }
    }
    const auto byte = [](double v) { return static_cast<uint32_t>(v * 255.0); };
    return (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

// Converting a double outside the range of int32_t is undefined, so it is limited first: 3e9 gives
// 2147483647. The fraction is dropped towards zero, 24.9 to 24.
int32_t clampedInt(double v)
{
    return static_cast<int32_t>(std::max(-2147483648.0, std::min(2147483647.0, v)));
}

// The source-text keyframes ("d") into the provider's document stream.
void parseTextDocuments(const std::shared_ptr<TextSourceProvider>& provider, const rapidjson::Value& d, double fps,
    const std::map<std::string, BMFont*>& fonts)
{
    const auto k = d.FindMember("k");
    if (k == d.MemberEnd() || !k->value.IsArray() || k->value.Empty()) {
        return;
    }
    const std::shared_ptr<KeyframeStream>& stream = provider->documentStream();
    if (!stream) {
        return;
    }
    // Counts every element, including those skipped below, and decides further down between a
    // fixed text and keyframes.
    const rapidjson::SizeType n = k->value.Size();
    for (const rapidjson::Value& element : k->value.GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        const auto time = element.FindMember("t");
        const auto s = element.FindMember("s");
        if (time == element.MemberEnd() || !time->value.IsNumber() || s == element.MemberEnd()
            || !s->value.IsObject()) {
            continue;
        }
        // Frame 45 at 30 fps lands at 1500 ms. The time must be a number even for a single
        // element, which does not use it.
        const long long ms = JxSeconds2Milli(time->value.GetDouble() / fps);
        stream->setEnable(true);
        // Every keyframe starts from a fresh document, so nothing carries over from the one
        // before. The presence flags record which style fields the file really gave.
        TextDocument doc;
        PerCharStyle& style = doc.styledText.defaultStyle;
        for (auto member = s->value.MemberBegin(); member != s->value.MemberEnd(); ++member) {
            const std::string key(member->name.GetString(), member->name.GetStringLength());
            const rapidjson::Value& v = member->value;
            if (key == "s" && v.IsNumber()) {
                style.fontSize = clampedInt(static_cast<float>(v.GetDouble()));
                style.presenceFlags |= PerCharStyle::kSize;
            } else if (key == "f" && v.IsString()) {
                style.fontName.assign(v.GetString(), v.GetStringLength());
                style.presenceFlags |= PerCharStyle::kFontName;
                // The font list supplies family and style for the name. An unlisted name is kept
                // on its own, without those two flags.
                const auto font = fonts.find(style.fontName);
                if (font != fonts.end() && font->second != nullptr) {
                    style.fontFamily = font->second->family;
                    style.fontStyle = font->second->style;
                    style.presenceFlags |= PerCharStyle::kFontFamily | PerCharStyle::kFontStyle;
                }
            } else if (key == "tr" && v.IsNumber()) {
                style.tracking = clampedInt(v.GetDouble());
                style.presenceFlags |= PerCharStyle::kTracking;
            } else if (key == "j" && v.IsInt()) {
                doc.alignment = v.GetInt();
            } else if (key == "lh" && v.IsNumber()) {
                // A size of 0 or below keeps the default spacing instead of an infinite one.
                if (style.fontSize > 0) {
                    // Line height is stored as a multiple of the font size: 36 with a size of 24
                    // gives 1.5.
                    doc.lineSpacing = static_cast<float>(v.GetDouble() / style.fontSize);
                }
            } else if (key == "fc" && v.IsArray()) {
                style.fillColor = packColour(v);
                style.presenceFlags |= PerCharStyle::kFillColor;
            } else if (key == "sc" && v.IsArray()) {
                style.strokeColor = packColour(v);
                style.presenceFlags |= PerCharStyle::kStrokeColor;
            } else if (key == "sw" && v.IsNumber()) {
                style.strokeWidth = v.GetFloat();
                style.presenceFlags |= PerCharStyle::kStrokeWidth;
            } else if (key == "of" && v.IsBool()) {
                style.strokeStyle = v.GetBool() ? PerCharStyle::kStrokeOverFill : PerCharStyle::kFillOverStroke;
                style.presenceFlags |= PerCharStyle::kStrokeStyle;
            } else if (key == "ps" && v.IsArray()) {
                // The box needs both position and size, so "sz" is looked up from here and may
                // stand anywhere in the object. Unless both hold two numbers, the document is not
                // turned into box text.
                const auto sz = s->value.FindMember("sz");
                if (sz != s->value.MemberEnd() && sz->value.IsArray() && v.Size() >= 2 && sz->value.Size() >= 2
                    && v[0].IsNumber() && v[1].IsNumber() && sz->value[0].IsNumber() && sz->value[1].IsNumber()) {
                    doc.boxType = TextDocument::kBoxText;
                    doc.box.x = clampedInt(v[0].GetDouble());
                    doc.box.y = clampedInt(v[1].GetDouble());
                    // Negative sizes become 0 before the unsigned conversion, which would turn -5
                    // into 4294967291.
                    doc.box.width = static_cast<uint32_t>(std::max(0, clampedInt(sz->value[0].GetDouble())));
                    doc.box.height = static_cast<uint32_t>(std::max(0, clampedInt(sz->value[1].GetDouble())));
                }
            } else if (key == "t" && v.IsString()) {
                doc.styledText.setPlainText(StringUtil::formatNewLine(std::string(v.GetString(), v.GetStringLength())));
            }
        }
        // A single element is a text that never changes, so it becomes the stream's default value.
        // With more, each becomes a keyframe at its time.
        if (n == 1) {
            stream->setDefaultValue(PropertyValue(doc));
        } else {
            stream->addKeyframe(ms, PropertyValue(doc), kInterpolatorLinear);
        }
    }
}

} // namespace

// Splits the text object between two readers: "d" holds the source-text documents and "a" the
// animators. Both write into the provider, so nothing is done without one.
void ParseBodymovin::parseText(
    RenderLayer* layer, const std::shared_ptr<TextSourceProvider>& provider, const std::string& t)
{
    rapidjson::Document document;
    if (!provider || !parseJsonText(document, t, false) || document.ObjectEmpty()) {
        return;
    }
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        if (key == "d" && member->value.IsObject()) {
            parseTextDocuments(provider, member->value, mFps, mFonts);
        } else if (key == "a") {
            BMParseTextAnimators(provider->textAnimatorGroup(), member->value, layer);
        }
    }
}

bool ParseBodymovin::RegisterLoader()
{
    RenderContext::registerTemplateLoader(ConfigTypeBodymovin, [](RenderContext& context, Config& config) {
        // The builder lives only for this call. What it builds belongs to the context, which
        // serves as its render manager, and only the validity is handed back.
        ParseBodymovin builder(&context, &config);
        return builder.valid();
    });
    return true;
}

namespace {

// The constant exists for its initialiser, which registers the loader during static
// initialisation, with no explicit call needed. RegisterLoader returns a value just so that it can
// be used this way.
const bool registered = ParseBodymovin::RegisterLoader();

} // namespace

} // namespace Core
} // namespace NQVideoEngine
