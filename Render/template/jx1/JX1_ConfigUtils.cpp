#include "template/jx1/JX1_ConfigUtils.h"

#include "core/JxSeconds.h"
#include "core/Unique.h"
#include "core/corelog.h"
#include "properties/PropertyJson.h"
#include "template/CompositionGraph.h"
#include "template/TemplateJson.h"
#include "template/TemplateType.h"

#include <rapidjson/pointer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace NQVideoEngine {
namespace Core {

namespace {

using PropertyJson::member;

// The number rounded to the nearest integer, halves away from zero, saturated to int.
int roundToInt(double value)
{
    const double r = std::round(value);
    if (!(r > std::numeric_limits<int>::min())) {
        return std::isnan(r) ? 0 : std::numeric_limits<int>::min();
    }
    return r < std::numeric_limits<int>::max() ? static_cast<int>(r) : std::numeric_limits<int>::max();
}

// "size" as an array of two elements; an element that is not an integer leaves its dimension.
void readSize(const rapidjson::Value& value, int& width, int& height)
{
    if (!value.IsArray() || value.Size() != 2) {
        return;
    }
    TemplateJson::readInt(value[0], width);
    TemplateJson::readInt(value[1], height);
}

void readColor(const rapidjson::Value& value, ColorT<float>& color)
{
    if (value.IsString()) {
        color = ColorT<float>(std::string(value.GetString(), value.GetStringLength()));
    }
}

float toSingle(double value)
{
    return static_cast<float>(value);
}

} // namespace

JX1_ConfigUtils::JX1_ConfigUtils(
    int width, int height, double fps, unsigned long frames, const std::string& name, TemplateType type)
    : mValid(frames > 0 && width > 0 && height > 0 && fps > 0 && !name.empty())
    , mFps(fps)
    , mFrames(frames)
    , mWidth(width)
    , mHeight(height)
    , mType(type)
    , mVersion("1.0")
    , mUiVersion("2.0")
    , mUuid(Unique::GenerateID())
    , mMainCompName(name)
{
}

JX1_ConfigUtils::JX1_ConfigUtils(bool summaryOnly, const std::string& text, bool resolveConflicts)
{
    setJsonDefaults();
    load(text, summaryOnly, resolveConflicts);
}

JX1_ConfigUtils::JX1_ConfigUtils(const std::string& text, unsigned long slots, bool resolveConflicts)
{
    setJsonDefaults();
    if (load(text, false, resolveConflicts)) {
        setReplaceFile(
            std::vector<JxReplaceableAssetInfo>(slots < kMaxReplaceFiles ? slots : kMaxReplaceFiles), false);
    }
}

JX1_ConfigUtils::JX1_ConfigUtils(
    const std::string& text, const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo, bool resolveConflicts)
{
    setJsonDefaults();
    if (load(text, false, resolveConflicts)) {
        setReplaceFile(files, adaptVideo);
    }
}

JX1_ConfigUtils::JX1_ConfigUtils(
    const std::string& text, const std::string& replaceJson, bool adaptVideo, bool resolveConflicts)
{
    setJsonDefaults();
    mAdaptVideo = adaptVideo;
    if (!load(text, false, resolveConflicts)) {
        return;
    }
    std::vector<JxReplaceableAssetInfo> files;
    mValid = ParseReplaceJson(mType, replaceJson, files);
    if (mValid) {
        setReplaceFile(files, adaptVideo);
    }
}

JX1_ConfigUtils::JX1_ConfigUtils(JX1_ConfigUtils& other)
    : ConfigUtils(other)
    , mValid(other.mValid)
    , mSummaryOnly(other.mSummaryOnly)
    , mAdaptVideo(other.mAdaptVideo)
    , mAssignments(other.mAssignments)
    , mFps(other.mFps)
    , mFrames(other.mFrames)
    , mWidth(other.mWidth)
    , mHeight(other.mHeight)
    , mType(other.mType)
    , mVersion(other.mVersion)
    , mUiVersion(other.mUiVersion)
    , mMainCompName(other.mMainCompName)
{
    if (!other.mContent.empty()) {
        mValid = load(other.mContent, mSummaryOnly, false);
        if (!mValid) {
            mAssignments.clear();
        } else {
            setReplaceFile(other.mAssignments, other.mAdaptVideo);
        }
    }
}

JX1_ConfigUtils::~JX1_ConfigUtils() = default;

void JX1_ConfigUtils::setJsonDefaults()
{
    mVersion = "1.0.0";
    mMinCoreVersion = "1.0";
    mUiVersion = "1.0";
    mType = TemplateTypeNormal;
}

double JX1_ConfigUtils::getDuration()
{
    return mFps > 0 ? static_cast<double>(mFrames) / mFps : 0;
}

bool JX1_ConfigUtils::load(const std::string& text, bool summaryOnly, bool resolveConflicts)
{
    mSummaryOnly = summaryOnly;
    mContent = resolveConflicts ? resolveConflict(text) : text;
    rapidjson::Document document;
    if (!TemplateJson::parse(document, mContent, false) || !document.IsObject()) {
        mValid = false;
        return false;
    }
    loadSimple(document);
    // Without a frame rate the template has no frames to show: every time would be infinite.
    if (!std::isfinite(mFps) || !(mFps > 0)) {
        JXLogError("Template invalid: frame rate %g", mFps);
        mValid = false;
        return false;
    }
    mValid = durationAllowed(mFrames, mFps, "duration");
    if (!mValid || summaryOnly) {
        return mValid;
    }
    const bool dynamic = (mType & TemplateTypeDynamic) != 0;
    if (!dynamic) {
        if (const rapidjson::Value* comps = member(document, "comps"); comps != nullptr && comps->IsArray()) {
            for (const rapidjson::Value& object : comps->GetArray()) {
                if (!object.IsObject()) {
                    continue;
                }
                CompData* comp = buildComp(object);
                mComps.emplace(comp->name, comp);
                const rapidjson::Value* name = member(object, "name");
                if (name != nullptr && name->IsString() && comp->name == mMainCompName) {
                    mMainComp = comp;
                }
            }
        }
        if (const rapidjson::Value* assets = member(document, "assets"); assets != nullptr && assets->IsArray()) {
            for (const rapidjson::Value& object : assets->GetArray()) {
                buildAsset(object, false);
            }
        }
        mValid = compositionsAllowed();
        return mValid;
    }
    std::map<std::string, int> offsets;
    for (const auto& m : document.GetObject()) {
        const char* name = m.name.GetString();
        const rapidjson::Value& value = m.value;
        const auto each = [&](const auto& take) {
            for (const rapidjson::Value& object : value.GetArray()) {
                if (object.IsObject()) {
                    take(buildComp(object));
                }
            }
        };
        if (std::strcmp(name, "entrance") == 0 && value.IsObject()) {
            mEntrance = buildComp(value);
        } else if (std::strcmp(name, "exit") == 0 && value.IsObject()) {
            mExit = buildComp(value);
        } else if (std::strcmp(name, "foreground") == 0 && value.IsObject()) {
            mForeground = buildComp(value);
        } else if (std::strcmp(name, "background") == 0 && value.IsObject()) {
            mBackgroundPart = buildComp(value);
        } else if (std::strcmp(name, "sources") == 0 && value.IsArray()) {
            each([this](CompData* comp) { mSourceComps.emplace(comp->name, comp); });
        } else if (std::strcmp(name, "others") == 0 && value.IsArray()) {
            each([this](CompData* comp) { mComps.emplace(comp->name, comp); });
        } else if (std::strcmp(name, "segments") == 0 && value.IsArray()) {
            each([this](CompData* comp) { mSegments.push_back(comp); });
        } else if (std::strcmp(name, "assets") == 0 && value.IsArray()) {
            for (const rapidjson::Value& object : value.GetArray()) {
                buildAsset(object, true);
            }
        } else if (std::strcmp(name, "offsets") == 0 && value.IsObject()) {
            // A part that starts late lengthens the template by as many frames.
            for (const auto& offset : value.GetObject()) {
                const std::string part(offset.name.GetString(), offset.name.GetStringLength());
                const rapidjson::Value* time = offset.value.IsObject() ? member(offset.value, "time") : &offset.value;
                if (time == nullptr || !time->IsInt() || time->GetInt() <= 0) {
                    continue;
                }
                offsets.emplace(part, time->GetInt());
                mValid = mValid
                    && durationAllowed(static_cast<unsigned long long>(time->GetInt()), mFps, "offset of " + part);
            }
        }
    }
    for (CompData* part : {mEntrance, mExit, mForeground, mBackgroundPart}) {
        if (part != nullptr && offsets.count(part->name) != 0) {
            part->offset = offsets[part->name];
        }
    }
    for (CompData* segment : mSegments) {
        if (offsets.count(segment->name) != 0) {
            segment->offset = offsets[segment->name];
        }
    }
    mValid = mValid && compositionsAllowed();
    if (!mValid) {
        return false;
    }
    processDynamicPart(mEntrance);
    processDynamicPart(mExit);
    for (CompData* segment : mSegments) {
        processDynamicPart(segment);
    }
    return true;
}

bool JX1_ConfigUtils::compositionsAllowed() const
{
    CompositionGraph graph;
    for (const auto& comp : mOwnedComps) {
        if (!durationAllowed(comp->duration, comp->fps > 0 ? comp->fps : mFps, "duration of composition " + comp->name)) {
            return false;
        }
        graph.addNode(comp->name);
    }
    for (size_t i = 0; i < mOwnedComps.size(); ++i) {
        for (const auto& layer : mOwnedComps[i]->layers) {
            const auto asset = mCompAssets.find(layer->source);
            if (asset != mCompAssets.end()) {
                graph.addEdge(i, asset->second.name);
            }
        }
    }
    return CompositionGraph::allowed(graph.walk(), "jx1");
}

void JX1_ConfigUtils::loadSimple(const rapidjson::Value& root)
{
    int type = 0;
    if (const rapidjson::Value* v = member(root, "type"); v != nullptr && TemplateJson::readInt(*v, type)) {
        mType = static_cast<TemplateType>(type & ~TemplateTypeTextAnimation);
    }
    if (const rapidjson::Value* v = member(root, "uuid")) {
        TemplateJson::readString(*v, mUuid);
    }
    if (const rapidjson::Value* v = member(root, "mod_type")) {
        TemplateJson::readInt(*v, mModuleType);
    }
    const auto readAttr = [this](const rapidjson::Value& settings) {
        if (const rapidjson::Value* attr = member(settings, "attr")) {
            TemplateJson::readInt(*attr, mAttrSettings);
        }
    };
    if ((mType & TemplateTypeDynamic) != 0) {
        for (const auto& m : root.GetObject()) {
            const char* name = m.name.GetString();
            const rapidjson::Value& value = m.value;
            if (std::strcmp(name, "size") == 0) {
                readSize(value, mWidth, mHeight);
            } else if (std::strcmp(name, "description") == 0) {
                TemplateJson::readString(value, mDescription);
            } else if (std::strcmp(name, "fps") == 0 && value.IsNumber()) {
                mFps = value.IsInt64() ? static_cast<double>(value.GetInt64()) : toSingle(value.GetDouble());
            } else if (std::strcmp(name, "version") == 0) {
                TemplateJson::readString(value, mVersion);
            } else if (std::strcmp(name, "minimal_core_version") == 0) {
                TemplateJson::readString(value, mMinCoreVersion);
            } else if (std::strcmp(name, "ui_version") == 0) {
                TemplateJson::readString(value, mUiVersion);
            } else if (std::strcmp(name, "bg") == 0) {
                readColor(value, mBackground);
            } else if (std::strcmp(name, "expand") == 0) {
                TemplateJson::readInt(value, mFillType);
            } else if (std::strcmp(name, "settings") == 0 && value.IsObject()) {
                readAttr(value);
            }
        }
        return;
    }
    if (const rapidjson::Value* v = member(root, "main")) {
        TemplateJson::readString(*v, mMainCompName);
    }
    if (const rapidjson::Value* v = member(root, "size")) {
        readSize(*v, mWidth, mHeight);
    }
    if (const rapidjson::Value* v = member(root, "description")) {
        TemplateJson::readString(*v, mDescription);
    }
    if (const rapidjson::Value* v = member(root, "fps"); v != nullptr && v->IsNumber()) {
        mFps = toSingle(v->GetDouble());
    }
    if (const rapidjson::Value* v = member(root, "duration"); v != nullptr && v->IsUint64()) {
        mFrames = static_cast<unsigned long>(v->GetUint64());
    }
    if (const rapidjson::Value* v = member(root, "version")) {
        TemplateJson::readString(*v, mVersion);
    }
    if (const rapidjson::Value* v = member(root, "minimal_core_version")) {
        TemplateJson::readString(*v, mMinCoreVersion);
    }
    if (const rapidjson::Value* v = member(root, "ui_version")) {
        TemplateJson::readString(*v, mUiVersion);
    }
    if (const rapidjson::Value* v = member(root, "settings"); v != nullptr && v->IsObject()) {
        readAttr(*v);
    }
    const rapidjson::Value* comps = member(root, "comps");
    if (comps == nullptr || !comps->IsArray()) {
        return;
    }
    for (const rapidjson::Value& comp : comps->GetArray()) {
        const rapidjson::Value* name = member(comp, "name");
        if (name == nullptr || !name->IsString()
            || std::string(name->GetString(), name->GetStringLength()) != mMainCompName) {
            continue;
        }
        if (const rapidjson::Value* v = member(comp, "size")) {
            readSize(*v, mWidth, mHeight);
        }
        if (const rapidjson::Value* v = member(comp, "duration"); v != nullptr && v->IsUint64()) {
            mFrames = static_cast<unsigned long>(v->GetUint64());
        }
        if (const rapidjson::Value* v = member(comp, "bg")) {
            readColor(*v, mBackground);
        }
        break;
    }
}

JX1_ConfigUtils::CompData* JX1_ConfigUtils::buildComp(const rapidjson::Value& object)
{
    mOwnedComps.push_back(std::make_unique<CompData>());
    CompData* comp = mOwnedComps.back().get();
    if (const rapidjson::Value* v = member(object, "name")) {
        TemplateJson::readString(*v, comp->name);
    }
    const rapidjson::Value* fps = member(object, "fps");
    comp->fps = fps != nullptr && fps->IsNumber() ? std::round(fps->GetDouble()) : mFps;
    if (const rapidjson::Value* v = member(object, "duration"); v != nullptr && v->IsUint64()) {
        comp->duration = v->GetUint64();
    }
    const rapidjson::Value* layers = member(object, "layers");
    if (layers == nullptr || !layers->IsArray()) {
        return comp;
    }
    for (const rapidjson::Value& record : layers->GetArray()) {
        if (!record.IsObject()) {
            continue;
        }
        auto layer = std::make_unique<LayerData>();
        layer->comp = comp;
        if (const rapidjson::Value* v = member(record, "type")) {
            TemplateJson::readInt(*v, layer->type);
        }
        if (const rapidjson::Value* v = member(record, "uuid")) {
            TemplateJson::readString(*v, layer->uuid);
        }
        if (const rapidjson::Value* v = member(record, "ui_key")) {
            TemplateJson::readString(*v, layer->uiKey);
        }
        if (const rapidjson::Value* v = member(record, "source")) {
            TemplateJson::readString(*v, layer->source);
        }
        if (const rapidjson::Value* v = member(record, "stretch"); v != nullptr && v->IsNumber()) {
            layer->stretch = toSingle(v->GetDouble());
        }
        if (const rapidjson::Value* v = member(record, "range"); v != nullptr && v->IsArray() && v->Size() > 2) {
            for (rapidjson::SizeType i = 0; i < 3; ++i) {
                if ((*v)[i].IsNumber()) {
                    layer->range[i] = roundToInt((*v)[i].GetDouble());
                }
            }
        }
        mLayersBySource[layer->source].push_back(layer.get());
        comp->layers.push_back(std::move(layer));
    }
    return comp;
}

void JX1_ConfigUtils::buildAsset(const rapidjson::Value& object, bool dynamic)
{
    if (!object.IsObject()) {
        return;
    }
    TemplateAsset asset;
    asset.loadFromValue(object);
    // The JX1 format has no audio switch: an asset with UI data always keeps its sound.
    asset.audio = asset.hasUi;
    if (!dynamic) {
        asset.preset.clear();
        asset.fps = toSingle(asset.fps);
    }
    if (const rapidjson::Value* v = member(object, "text_anim")) {
        TemplateJson::readString(*v, asset.extra);
    }
    asset.assetJson = TemplateJson::write(object);
    if (asset.hasUi) {
        mReplaceable.push_back(asset);
    }
    if (asset.type == TemplateAsset::kComposition) {
        mCompAssets.emplace(asset.key, asset);
    }
    mAssets.emplace(asset.key, asset);
}

bool JX1_ConfigUtils::addAsset(const TemplateAsset& asset)
{
    return mAssets.emplace(asset.key, asset).second;
}

JX1_ConfigUtils::CompData* JX1_ConfigUtils::findComp(
    const std::map<std::string, CompData*>& table, const std::string& name) const
{
    const auto it = table.find(name);
    return it != table.end() ? it->second : nullptr;
}

void JX1_ConfigUtils::processDynamicPart(CompData* part)
{
    if (part == nullptr) {
        return;
    }
    std::set<const CompData*> visited;
    computeReplaceNum(part, part->slotKeys, visited);
    processSegmentSourceRelatedAsset(part);
}

void JX1_ConfigUtils::computeReplaceNum(
    CompData* comp, std::vector<std::string>& keys, std::set<const CompData*>& visited)
{
    // Each composition is walked once: again it would add no key, and a composition that shows itself ends.
    if (!visited.insert(comp).second) {
        return;
    }
    for (const auto& layer : comp->layers) {
        if ((layer->type & 0x1) == 0) {
            continue;
        }
        const auto asset = mCompAssets.find(layer->source);
        if (asset == mCompAssets.end()) {
            continue;
        }
        const std::string& name = asset->second.name;
        if (mSourceComps.count(name) != 0) {
            if (std::find(keys.begin(), keys.end(), layer->source) == keys.end()) {
                keys.push_back(layer->source);
            }
        } else if (CompData* nested = findComp(mComps, name)) {
            computeReplaceNum(nested, keys, visited);
        }
    }
}

void JX1_ConfigUtils::collectUIKeyLayer(
    CompData* comp, std::vector<LayerData*>& out, std::set<const CompData*>& visited)
{
    // Layers of a composition gathered twice would change nothing: the first layer of a number is used.
    if (!visited.insert(comp).second) {
        return;
    }
    for (const auto& layer : comp->layers) {
        if (!layer->uiKey.empty()) {
            out.push_back(layer.get());
        }
        if ((layer->type & 0x1000) == 0) {
            continue;
        }
        const auto asset = mCompAssets.find(layer->source);
        if (asset == mCompAssets.end()) {
            continue;
        }
        if (CompData* nested = findComp(mComps, asset->second.name)) {
            collectUIKeyLayer(nested, out, visited);
        }
    }
}

namespace {

// The number of a UI key of the form "name.digits" fitting an int; false otherwise.
bool splitNumberedKey(const std::string& key, std::string& head, int& number)
{
    const size_t dot = key.find('.');
    if (dot == std::string::npos || key.find('.', dot + 1) != std::string::npos || dot + 1 == key.size()) {
        return false;
    }
    long long value = 0;
    for (size_t i = dot + 1; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') {
            return false;
        }
        value = value * 10 + (key[i] - '0');
        if (value > std::numeric_limits<int>::max()) {
            return false;
        }
    }
    head = key.substr(0, dot);
    number = static_cast<int>(value);
    return true;
}

} // namespace

void JX1_ConfigUtils::processSegmentSourceRelatedAsset(CompData* comp)
{
    std::vector<std::string> slotUiKeys;
    bool any = false;
    for (const std::string& key : comp->slotKeys) {
        std::string uiKey;
        const auto layers = mLayersBySource.find(key);
        if (layers != mLayersBySource.end()) {
            for (const LayerData* layer : layers->second) {
                if (!layer->uiKey.empty()) {
                    uiKey = layer->uiKey;
                    break;
                }
            }
        }
        any = any || !uiKey.empty();
        slotUiKeys.push_back(uiKey);
    }
    if (!any) {
        return;
    }
    comp->relatedAssets.resize(comp->slotKeys.size());
    std::vector<LayerData*> layers;
    std::set<const CompData*> visited;
    collectUIKeyLayer(comp, layers, visited);
    std::vector<std::map<int, LayerData*>> pairs(slotUiKeys.size());
    for (LayerData* layer : layers) {
        std::string head;
        int number = 0;
        if (!splitNumberedKey(layer->uiKey, head, number)) {
            continue;
        }
        for (size_t j = 0; j < slotUiKeys.size(); ++j) {
            if (!slotUiKeys[j].empty() && slotUiKeys[j] == head) {
                pairs[j].emplace(number, layer);
                break;
            }
        }
    }
    for (size_t j = 0; j < pairs.size(); ++j) {
        int next = 1;
        for (const auto& pair : pairs[j]) {
            if (pair.first != next) {
                continue;
            }
            const auto asset = mAssets.find(pair.second->source);
            if (asset == mAssets.end()) {
                continue;
            }
            comp->relatedAssets[j].push_back(asset->second);
            ++next;
        }
    }
}

TemplateAsset JX1_ConfigUtils::getAssetByUIKey(const std::string& uiKey)
{
    if ((mType & TemplateTypeDynamic) == 0) {
        for (const auto& entry : mAssets) {
            if (entry.second.uiKey == uiKey) {
                return entry.second;
            }
        }
        return TemplateAsset();
    }
    std::vector<const CompData*> order;
    for (const auto& entry : mComps) {
        order.push_back(entry.second);
    }
    order.insert(order.end(), mSegments.begin(), mSegments.end());
    for (const CompData* part : {mEntrance, mExit, mForeground, mBackgroundPart}) {
        if (part != nullptr) {
            order.push_back(part);
        }
    }
    for (const auto& entry : mSourceComps) {
        order.push_back(entry.second);
    }
    for (const CompData* comp : order) {
        for (const auto& layer : comp->layers) {
            if (layer->uiKey == uiKey) {
                const auto asset = mAssets.find(layer->source);
                return asset != mAssets.end() ? asset->second : TemplateAsset();
            }
        }
    }
    return TemplateAsset();
}

std::string JX1_ConfigUtils::getAssetJsonForUIKey(const std::string& uiKey) const
{
    for (const auto& entry : mAssets) {
        if (entry.second.uiKey == uiKey) {
            return entry.second.assetJson;
        }
    }
    return "";
}

double JX1_ConfigUtils::getTextLayerFps(const std::string& key) const
{
    const auto layers = mLayersBySource.find(key);
    if (layers == mLayersBySource.end() || layers->second.empty() || layers->second.front()->comp == nullptr) {
        return mFps;
    }
    return layers->second.front()->comp->fps;
}

bool JX1_ConfigUtils::ParseReplaceJson(
    TemplateType type, const std::string& json, std::vector<JxReplaceableAssetInfo>& files)
{
    if (json.empty()) {
        return false;
    }
    rapidjson::Document document;
    if (!TemplateJson::parse(document, json, true) || !document.IsArray()) {
        JXLogError("ReplaceJson parse error!");
        return false;
    }
    const bool dynamic = (type & TemplateTypeDynamic) != 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        JxReplaceableAssetInfo info;
        if (const rapidjson::Value* v = rapidjson::Pointer("/volume").Get(element); v != nullptr && v->IsNumber()) {
            info.volume = static_cast<float>(v->GetDouble());
        }
        if (const rapidjson::Value* v = rapidjson::Pointer("/loop").Get(element); v != nullptr && v->IsInt()) {
            info.loop = v->GetInt();
        }
        const rapidjson::Value* attr = rapidjson::Pointer("/attr").Get(element);
        if (attr != nullptr && attr->IsObject()) {
            for (const auto& m : attr->GetObject()) {
                const char* key = m.name.GetString();
                const rapidjson::Value& v = m.value;
                if (std::strcmp(key, "volume") == 0 && v.IsNumber()) {
                    info.volume = static_cast<float>(v.GetDouble());
                } else if (std::strcmp(key, "loop") == 0 && v.IsInt()) {
                    info.loop = v.GetInt();
                } else if (std::strcmp(key, "clip_start") == 0 && v.IsNumber()) {
                    info.clipStart = toSingle(v.GetDouble());
                } else if (std::strcmp(key, "clip_end") == 0 && v.IsNumber()) {
                    info.clipEnd = toSingle(v.GetDouble());
                }
            }
        }
        const rapidjson::Value* mainFile = rapidjson::Pointer("/main_file").Get(element);
        const bool hasFile = mainFile != nullptr && mainFile->IsString();
        if (hasFile) {
            info.path.assign(mainFile->GetString(), mainFile->GetStringLength());
        }
        if (!dynamic || !info.path.empty()) {
            files.push_back(info);
        }
    }
    return true;
}

// ---- dynamic file assignment ----

namespace {

bool isVideoPath(const std::string& path)
{
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "mp4" || extension == "mov" || extension == "m4a" || extension == "avi";
}

long long slotCount(const JX1_ConfigUtils::CompData* part)
{
    return part != nullptr ? static_cast<long long>(part->slotKeys.size()) : 0;
}

} // namespace

bool JX1_ConfigUtils::videoSegment(const CompData* segment) const
{
    if (segment == nullptr || segment->slotKeys.size() != 1) {
        return false;
    }
    const auto asset = mCompAssets.find(segment->slotKeys.front());
    if (asset == mCompAssets.end()) {
        return false;
    }
    const auto source = mSourceComps.find(asset->second.name);
    if (source == mSourceComps.end() || source->second == nullptr || source->second->layers.empty()) {
        return false;
    }
    const LayerData* placeholder = source->second->layers.front().get();
    for (const auto& layer : source->second->layers) {
        if (layer->uiKey == "_source_img_" || layer->uiKey == "_dynamic_img_") {
            placeholder = layer.get();
            break;
        }
    }
    return (placeholder->type & 0x1) != 0;
}

void JX1_ConfigUtils::setReplaceFile(const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo)
{
    const std::vector<JxReplaceableAssetInfo> given = files;
    mAssignments = given;
    mAdaptVideo = adaptVideo;
    mFileSlots.clear();
    mSections.clear();
    if ((mType & TemplateTypeDynamic) == 0 || !mValid) {
        return;
    }
    const long long n = static_cast<long long>(given.size());
    const long long budget = n - slotCount(mExit);
    unsigned long long cursor = 0;
    const auto place = [this, &cursor](const CompData* part, int video) {
        // The entrance opens the timeline; every later part starts after its offset.
        const unsigned long long start = cursor + (part != mEntrance ? static_cast<unsigned long long>(part->offset) : 0);
        const double fps = part->fps > 0 ? part->fps : mFps;
        const long long length = JxSeconds2Frames(static_cast<double>(part->duration) / fps, mFps, false);
        mSections.push_back(Section{part, start, video});
        cursor = start + static_cast<unsigned long long>(std::max(length, 0ll));
    };
    const auto assign = [this, &place](const CompData* part, long long slots) {
        place(part, -1);
        for (long long i = 0; i < slots; ++i) {
            mFileSlots.emplace_back(part, static_cast<int>(i));
        }
    };
    long long used = 0;
    if (mEntrance != nullptr) {
        assign(mEntrance, slotCount(mEntrance));
        used = slotCount(mEntrance);
    }
    long long allSlots = 0;
    for (const CompData* segment : mSegments) {
        allSlots += slotCount(segment);
    }
    // Runs of consecutive video files, by first index.
    std::map<long long, long long> runs;
    if (adaptVideo) {
        for (long long i = 0; i < n; ++i) {
            if (!isVideoPath(given[static_cast<size_t>(i)].path)) {
                continue;
            }
            long long last = i;
            while (last + 1 < n && isVideoPath(given[static_cast<size_t>(last + 1)].path)) {
                ++last;
            }
            runs[i] = last;
            i = last;
        }
    }
    const bool anySingle
        = std::any_of(mSegments.begin(), mSegments.end(), [](const CompData* s) { return slotCount(s) == 1; });
    const size_t count = mSegments.size();
    for (size_t k = 0; count > 0 && allSlots > 0 && used < budget;) {
        const CompData* segment = mSegments[k % count];
        const long long slots = slotCount(segment);
        if (adaptVideo && anySingle && !runs.empty()) {
            auto run = runs.upper_bound(used);
            const bool inRun = run != runs.begin() && (--run)->second >= used && run->second >= used + slots - 1;
            const CompData* suitable = nullptr;
            for (size_t j = 0; inRun && j < count && suitable == nullptr; ++j) {
                if (videoSegment(mSegments[(k + j) % count])) {
                    suitable = mSegments[(k + j) % count];
                }
            }
            if (suitable != nullptr) {
                // One entry per file: the video shows in slot 0 of the first suitable segment.
                place(suitable, static_cast<int>(used));
                mFileSlots.emplace_back(suitable, 0);
                used += 1;
                ++k;
                continue;
            }
        }
        const long long rest = budget - used;
        if (slots <= rest) {
            assign(segment, slots);
            used += slots;
            ++k;
            continue;
        }
        const auto exact = std::find_if(
            mSegments.begin(), mSegments.end(), [rest](const CompData* s) { return slotCount(s) == rest; });
        if (exact != mSegments.end()) {
            assign(*exact, rest);
        } else if (anySingle) {
            for (size_t j = 0, taken = 0; taken < static_cast<size_t>(rest); j = (j + 1) % count) {
                if (slotCount(mSegments[j]) == 1) {
                    assign(mSegments[j], 1);
                    ++taken;
                }
            }
        }
        used = budget;
        break;
    }
    if (mExit != nullptr) {
        long long slots = slotCount(mExit);
        if (n - used >= 0) {
            slots = std::min(slots, n - used);
        }
        assign(mExit, slots);
    }
    // The document names no length of its own: the template lasts as long as its placed parts, as the newer
    // format's reader has it.
    mFrames = static_cast<unsigned long>(cursor);
}

std::vector<TemplateAsset> JX1_ConfigUtils::getRelatedAssetForFile(int fileIndex)
{
    if ((mType & TemplateTypeDynamic) == 0 || fileIndex < 0 || static_cast<size_t>(fileIndex) >= mFileSlots.size()) {
        return {};
    }
    const auto& entry = mFileSlots[static_cast<size_t>(fileIndex)];
    if (entry.first == nullptr || static_cast<size_t>(entry.second) >= entry.first->relatedAssets.size()) {
        return {};
    }
    return entry.first->relatedAssets[static_cast<size_t>(entry.second)];
}

// ---- asset time ranges ----

void JX1_ConfigUtils::sourceTimeRange(const CompData* comp, std::map<std::string, std::vector<RangeData>>& out,
    const RangeData& parent, std::set<const CompData*>& path, size_t& budget) const
{
    if (comp == nullptr || !path.insert(comp).second) {
        return;
    }
    for (const auto& layer : comp->layers) {
        if ((layer->type & 0x1) == 0 || !(comp->fps > 0)) {
            continue;
        }
        const double f = comp->fps;
        const double s = layer->stretch;
        const double lo = parent.start + parent.scale * layer->range[1] / f;
        const double hi = parent.start + parent.scale * (layer->range[1] + layer->range[2]) / f;
        RangeData record;
        if (parent.scale > 0) {
            record.in = s > 0 ? std::max(lo, parent.in) : std::min(lo, parent.out);
            record.out = s > 0 ? std::min(hi, parent.out) : std::max(hi, parent.in);
        } else {
            record.in = s > 0 ? std::min(lo, parent.in) : std::max(lo, parent.out);
            record.out = s > 0 ? std::max(hi, parent.out) : std::min(hi, parent.in);
        }
        record.start = parent.start + parent.scale * layer->range[0] / f;
        record.scale = s * parent.scale;
        record.uuid = layer->uuid;
        const bool counted = (record.scale > 0 && record.out - record.in > 0.01)
            || (record.scale < 0 && record.in - record.out > 0.01);
        if (!counted) {
            continue;
        }
        // Compositions shown many times over each other multiply the windows.
        if (budget == 0) {
            JXLogWarn("Too many time ranges in composition %s", comp->name.c_str());
            break;
        }
        --budget;
        out[layer->source].push_back(record);
        if ((layer->type & 0x1000) == 0) {
            continue;
        }
        const auto asset = mCompAssets.find(layer->source);
        if (asset == mCompAssets.end()) {
            continue;
        }
        const auto nested = mComps.find(asset->second.name);
        if (nested != mComps.end()) {
            sourceTimeRange(nested->second, out, record, path, budget);
        }
    }
    path.erase(comp);
}

std::vector<TemplateAssetTimeRange> JX1_ConfigUtils::getReplaceableAssetTimeRange()
{
    std::vector<TemplateAssetTimeRange> answer;
    // A refused document is not walked: its compositions may nest without end.
    if ((mType & TemplateTypeNormal) == 0 || !mValid) {
        return answer;
    }
    std::map<std::string, std::vector<RangeData>> ranges;
    if (mMainComp != nullptr) {
        RangeData root;
        root.out = getDuration();
        std::set<const CompData*> path;
        size_t budget = kMaxRanges;
        sourceTimeRange(mMainComp, ranges, root, path, budget);
    }
    for (const TemplateAsset& asset : mReplaceable) {
        TemplateAssetTimeRange element;
        const auto found = ranges.find(asset.key);
        if (found != ranges.end()) {
            element.asset = asset;
            for (const RangeData& record : found->second) {
                TemplateAssetTimeRange::TimeRange range;
                range.start = std::min(record.in, record.out);
                range.end = std::max(record.in, record.out);
                range.layerId = record.uuid;
                const bool known = std::any_of(element.ranges.begin(), element.ranges.end(), [&](const auto& r) {
                    return JxSecondsEqual(r.start, range.start, true) && JxSecondsEqual(r.end, range.end, true);
                });
                if (!known) {
                    element.ranges.push_back(range);
                }
            }
        }
        answer.push_back(element);
    }
    return answer;
}

// ---- name-conflict resolution ----

namespace {

class Prefixer {
public:
    Prefixer(rapidjson::Document& document, const std::string& prefix)
        : mDocument(document)
        , mPrefix(prefix)
    {
    }

    // A string member becomes the prefix followed by its text; with nonEmpty an empty string stays.
    void prefix(rapidjson::Value& object, const char* key, bool nonEmpty = false)
    {
        const auto it = object.FindMember(key);
        if (it == object.MemberEnd() || !it->value.IsString() || (nonEmpty && it->value.GetStringLength() == 0)) {
            return;
        }
        const std::string text = mPrefix + std::string(it->value.GetString(), it->value.GetStringLength());
        it->value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), mDocument.GetAllocator());
    }

    void comp(rapidjson::Value& object)
    {
        if (!object.IsObject()) {
            return;
        }
        prefix(object, "name");
        const auto layers = object.FindMember("layers");
        if (layers == object.MemberEnd() || !layers->value.IsArray()) {
            return;
        }
        auto& allocator = mDocument.GetAllocator();
        bool integerParents = false;
        for (rapidjson::Value& layer : layers->value.GetArray()) {
            if (!layer.IsObject()) {
                continue;
            }
            prefix(layer, "source", true);
            const auto uuid = layer.FindMember("uuid");
            if (uuid == layer.MemberEnd() || !uuid->value.IsString()) {
                const std::string id = "layer_" + Unique::getUniqueCounter();
                rapidjson::Value text(id.c_str(), static_cast<rapidjson::SizeType>(id.size()), allocator);
                if (uuid != layer.MemberEnd()) {
                    uuid->value = text;
                } else {
                    layer.AddMember("uuid", text, allocator);
                }
            }
            const auto parent = layer.FindMember("parent");
            integerParents = integerParents || (parent != layer.MemberEnd() && parent->value.IsInt64());
        }
        if (!integerParents) {
            return;
        }
        auto array = layers->value.GetArray();
        for (rapidjson::Value& layer : array) {
            if (!layer.IsObject()) {
                continue;
            }
            const auto parent = layer.FindMember("parent");
            if (parent == layer.MemberEnd() || !parent->value.IsInt64()) {
                continue;
            }
            const int64_t index = parent->value.GetInt64();
            parent->value.SetString("", 0, allocator);
            if (index < 0 || index >= static_cast<int64_t>(array.Size())) {
                continue;
            }
            const rapidjson::Value& target = array[static_cast<rapidjson::SizeType>(index)];
            const rapidjson::Value* uuid = member(target, "uuid");
            if (uuid != nullptr && uuid->IsString()) {
                parent->value.SetString(uuid->GetString(), uuid->GetStringLength(), allocator);
            }
        }
    }

    void comps(rapidjson::Value& root, const char* key)
    {
        const auto it = root.FindMember(key);
        if (it == root.MemberEnd()) {
            return;
        }
        if (it->value.IsArray()) {
            for (rapidjson::Value& object : it->value.GetArray()) {
                comp(object);
            }
        } else {
            comp(it->value);
        }
    }

    void renameMembers(rapidjson::Value& object)
    {
        for (auto& m : object.GetObject()) {
            const std::string text = mPrefix + std::string(m.name.GetString(), m.name.GetStringLength());
            m.name.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), mDocument.GetAllocator());
        }
    }

private:
    rapidjson::Document& mDocument;
    const std::string& mPrefix;
};

} // namespace

std::string JX1_ConfigUtils::resolveConflict(const std::string& text) const
{
    rapidjson::Document document;
    if (!TemplateJson::parse(document, text, false) || !document.IsObject()) {
        return text;
    }
    Prefixer prefixer(document, prefix());
    const rapidjson::Value* type = member(document, "type");
    const bool dynamic = type != nullptr && type->IsInt() && (type->GetInt() & TemplateTypeDynamic) != 0;
    prefixer.prefix(document, "main");
    if (!dynamic) {
        const auto comps = document.FindMember("comps");
        if (comps != document.MemberEnd() && comps->value.IsArray()) {
            prefixer.comps(document, "comps");
        }
    } else {
        for (const char* key : {"sources", "others", "segments"}) {
            const auto it = document.FindMember(key);
            if (it != document.MemberEnd() && it->value.IsArray()) {
                prefixer.comps(document, key);
            }
        }
        for (const char* key : {"entrance", "exit", "foreground", "background"}) {
            const auto it = document.FindMember(key);
            if (it != document.MemberEnd() && it->value.IsObject()) {
                prefixer.comps(document, key);
            }
        }
        const auto offsets = document.FindMember("offsets");
        if (offsets != document.MemberEnd() && offsets->value.IsObject()) {
            prefixer.renameMembers(offsets->value);
        }
    }
    const auto assets = document.FindMember("assets");
    if (assets != document.MemberEnd() && assets->value.IsArray()) {
        for (rapidjson::Value& asset : assets->value.GetArray()) {
            if (!asset.IsObject()) {
                continue;
            }
            prefixer.prefix(asset, "key");
            const rapidjson::Value* assetType = member(asset, "type");
            if (assetType != nullptr && assetType->IsInt() && assetType->GetInt() == TemplateAsset::kComposition) {
                prefixer.prefix(asset, "name");
            }
        }
    }
    return TemplateJson::write(document);
}

} // namespace Core
} // namespace NQVideoEngine
