/*
 * Turns the text of a JX2 main file into a reader and holds the reading steps the kinds of reader
 * share. A factory parses the text once, picks the kind by a bit of the type and hands the parsed
 * document to that kind's constructor. loadCommon may first prefix the identifiers inside this
 * document; the summary, compositions, layers and assets are read afterwards, so their records
 * carry the prefixed names. Compositions gather in mParsedComps and assets in maps by key, and
 * checkValid finally joins the two into a graph to judge nesting.
 */
#include "template/jx2/JX2_ConfigUtils.h"

#include "core/corelog.h"
#include "template/CompositionGraph.h"
#include "template/TemplateJson.h"
#include "template/jx2/JX2_ConfigUtils_Dynamic.h"
#include "template/jx2/JX2_ConfigUtils_Normal.h"
#include "template/jx2/JX2_EditablePropsConstructor.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace NQVideoEngine {
namespace Core {

namespace {
// Gives out the one shared record by reference, so an assignment through it changes what later
// factory calls use.
JX2_ConfigUtils::DynamicKind& dynamicKind()
{
    // Initialised here, so that the dynamic kind is part of every program that uses the factories.
    static JX2_ConfigUtils::DynamicKind kind = JX2_ConfigUtils_Dynamic::kind();
    return kind;
}

std::string stringOf(const rapidjson::Value& value)
{
    // The stored length is used instead of a terminator, so text with an embedded null character
    // is kept whole. The value must be a string.
    return std::string(value.GetString(), value.GetStringLength());
}
} // namespace

JX2_ConfigUtils::DynamicKind JX2_ConfigUtils::setDynamicKind(const DynamicKind& kind)
{
    // Copied before the assignment, because dynamicKind() refers to the very record that is
    // overwritten. Passing the returned kind back to this function restores the earlier state.
    const DynamicKind previous = dynamicKind();
    dynamicKind() = kind;
    return previous;
}

JX2_ConfigUtils* JX2_ConfigUtils::CreateConfigUtils(const std::string& text, bool summaryOnly, bool resolveConflicts)
{
    // The document lives only for this call, so a reader must copy out whatever it keeps from it.
    rapidjson::Document document;
    std::string error;
    if (!TemplateJson::parse(document, text, false, &error) || !document.IsObject()) {
        if (error.empty()) {
            error = rapidjson::GetParseError_En(rapidjson::kParseErrorNone);
        }
        JXLogError("CreateConfigUtils json parse failed: %s", error.c_str());
        return nullptr;
    }
    const auto type = document.FindMember("type");
    // A missing or non-integer type gives a normal reader. Only the one bit is tested, so other
    // type flags may be set beside it.
    if (type != document.MemberEnd() && type->value.IsInt() && (type->value.GetInt() & TemplateTypeDynamic)) {
        if (dynamicKind().create == nullptr) {
            JXLogError("CreateConfigUtils: dynamic templates are not supported");
            return nullptr;
        }
        return dynamicKind().create(text, document, summaryOnly, resolveConflicts);
    }
    return new JX2_ConfigUtils_Normal(text, document, summaryOnly, resolveConflicts);
}

JX2_ConfigUtils* JX2_ConfigUtils::CreateConfigUtils(
    const std::string& text, const std::vector<JxReplaceableAssetInfo>& files, bool adaptVideo, bool resolveConflicts)
{
    // Placing files needs the sections, so the document is read in full. A normal reader leaves
    // files and adaptVideo unused.
    JX2_ConfigUtils* reader = CreateConfigUtils(text, false, resolveConflicts);
    if (reader != nullptr && !reader->isNormal() && dynamicKind().setReplaceFile != nullptr) {
        dynamicKind().setReplaceFile(*reader, files, adaptVideo);
    }
    return reader;
}

JX2_ConfigUtils* JX2_ConfigUtils::CreateConfigUtils(JX2_ConfigUtils* other)
{
    if (other == nullptr) {
        return nullptr;
    }
    // isNormal() alone decides the cast, so a class that returns true from it must be a
    // JX2_ConfigUtils_Normal.
    if (other->isNormal()) {
        return new JX2_ConfigUtils_Normal(static_cast<const JX2_ConfigUtils_Normal&>(*other));
    }
    return dynamicKind().copy != nullptr ? dynamicKind().copy(*other) : nullptr;
}

double JX2_ConfigUtils::getDuration()
{
    // 75 frames at 25 frames per second give 3 seconds. The guard keeps a missing rate from
    // dividing by zero.
    return mFps > 0 ? static_cast<double>(mFrameCount) / mFps : 0;
}

std::vector<TemplateAsset> JX2_ConfigUtils::getReplaceableAsset()
{
    std::vector<TemplateAsset> out;
    out.reserve(mReplaceableAssets.size());
    for (const auto& asset : mReplaceableAssets) {
        // The records are copied by value, so changes a caller makes to the result do not reach
        // the reader's own assets.
        out.push_back(*asset);
    }
    return out;
}

std::string JX2_ConfigUtils::getAssetJsonForUIKey(const std::string& uiKey) const
{
    for (const auto& [key, asset] : mAssets) {
        if (asset->uiKey == uiKey) {
            return asset->assetJson;
        }
    }
    return "";
}

// The rewrite must come before any reading: resolveConflict changes the document in place, and the
// kinds go on parsing that same document after this returns. Reading the summary here also sets
// mFps, which parseComp uses as the default rate of a composition.
bool JX2_ConfigUtils::loadCommon(const std::string& text, rapidjson::Document& document, bool summaryOnly,
    bool resolveConflicts, const Walker& walker)
{
    // A root of another type is an empty template (the factories never pass one).
    if (summaryOnly || !document.IsObject()) {
        // A summary keeps the text as given, even with resolveConflicts set, and sourceText() then
        // stays empty.
        mContent = text;
        loadSimple(document);
        return false;
    }
    if (resolveConflicts) {
        // mContent is about to take the rewritten text, so the given text is kept apart; the
        // shared pointer lets copies of the reader use one string.
        mSourceText = std::make_shared<const std::string>(text);
        mContent = resolveConflict(document, walker);
    } else {
        mContent = text;
    }
    loadSimple(document);
    return true;
}

const std::string& JX2_ConfigUtils::sourceText() const
{
    // Static, so that the returned reference stays valid after the call.
    static const std::string kNone;
    return mSourceText ? *mSourceText : kNone;
}

// Goes from the summary values to the template's length, then the length of each composition, and
// last the nesting. The first failure leaves mValid false and ends the check, so the graph is
// walked only when all the lengths have passed.
void JX2_ConfigUtils::checkValid()
{
    mValid = std::isfinite(mFps) && mFps > 0 && mWidth > 0 && mWidth <= kMaxSide && mHeight > 0 && mHeight <= kMaxSide;
    if (!mValid) {
        JXLogError("Template invalid: frame rate %g, size %d x %d", mFps, mWidth, mHeight);
    } else if (mNegativeDuration < 0) {
        mValid = false;
        JXLogError("Template invalid: duration %lld", static_cast<long long>(mNegativeDuration));
    }
    if (!mValid || !durationAllowed(mFrameCount, mFps, "duration")) {
        mValid = false;
        return;
    }
    CompositionGraph graph;
    for (const auto& comp : mParsedComps) {
        // A section's length and the frames by which it starts late both lengthen the template.
        const unsigned long long frames = static_cast<unsigned long long>(std::max<int64_t>(comp->duration, 0))
            + static_cast<unsigned long long>(std::max<int32_t>(comp->time, 0));
        // Both parts of the sum were raised to at least 0, so it cannot wrap. A composition of 50
        // frames that starts 10 late counts as 60, which is 2.4 seconds at 25 frames per second. A
        // composition whose own rate is not above 0 is measured at the template's rate.
        if (!durationAllowed(frames, comp->fps > 0 ? comp->fps : mFps, "length of composition " + comp->name)) {
            mValid = false;
            return;
        }
        graph.addNode(comp->name);
    }
    // Nodes were added in the order of mParsedComps, so the index i names the composition an edge
    // starts from. A record skipped in the first loop would shift the edges of those after it.
    for (size_t i = 0; i < mParsedComps.size(); ++i) {
        for (const auto& layer : mParsedComps[i]->layers) {
            // A layer names an asset by key, and the asset in turn names the composition. Sources
            // that are not composition assets add no edge.
            const auto asset = mCompAssets.find(layer->source);
            if (asset != mCompAssets.end() && asset->second) {
                graph.addEdge(i, asset->second->name);
            }
        }
    }
    mValid = CompositionGraph::allowed(graph.walk(), "jx2");
}

void JX2_ConfigUtils::loadSimple(const rapidjson::Value& root)
{
    if (!root.IsObject()) {
        return;
    }
    // Text members and the fields they fill; a further plain text member needs only a row here.
    static const std::pair<const char*, std::string JX2_ConfigUtils::*> kTexts[] = {
        {"uuid", &JX2_ConfigUtils::mUuid},
        {"description", &JX2_ConfigUtils::mDescription},
        {"version", &JX2_ConfigUtils::mVersion},
        {"minimal_core_version", &JX2_ConfigUtils::mMinCoreVersion},
        {"ui_version", &JX2_ConfigUtils::mUiVersion},
    };
    // Members are taken in document order, so a repeated "fps" or "size" of the right type
    // overwrites the earlier one.
    for (const auto& member : root.GetObject()) {
        const char* key = member.name.GetString();
        const rapidjson::Value& value = member.value;
        const auto text = std::find_if(std::begin(kTexts), std::end(kTexts),
            [key](const auto& entry) { return std::strcmp(key, entry.first) == 0; });
        if (text != std::end(kTexts)) {
            TemplateJson::readString(value, this->*(text->second));
        } else if (std::strcmp(key, "type") == 0) {
            if (value.IsInt()) {
                // The text animation flag is cleared here, so getTemplateType() does not report
                // it.
                mTemplateType = static_cast<TemplateType>(value.GetInt() & ~TemplateTypeTextAnimation);
            }
        } else if (std::strcmp(key, "mod_type") == 0) {
            TemplateJson::readInt(value, mModuleType);
        } else if (std::strcmp(key, "duration") == 0) {
            // Frame counts are unsigned: a negative count is of the wrong type.
            if (value.IsUint64()) {
                mFrameCount = static_cast<unsigned long>(value.GetUint64());
            } else if (value.IsInt64()) {
                // Kept apart from mFrameCount, which cannot hold a sign, so that checkValid can
                // refuse the template.
                mNegativeDuration = value.GetInt64();
            }
        } else if (std::strcmp(key, "size") == 0) {
            // Width and height are taken together or not at all. Elements after the second are
            // ignored.
            if (value.IsArray() && value.Size() >= 2 && value[0].IsInt() && value[1].IsInt()) {
                mWidth = value[0].GetInt();
                mHeight = value[1].GetInt();
            }
        } else if (std::strcmp(key, "fps") == 0) {
            if (value.IsNumber()) {
                // Narrowed to float first, so 29.97 is stored as about 29.9699993. The rate is not
                // rounded here, unlike that of a composition.
                mFps = static_cast<float>(value.GetDouble());
            }
        } else if (std::strcmp(key, "bg") == 0) {
            if (value.IsString()) {
                mBackground = ColorT<float>(stringOf(value));
            }
        } else if (std::strcmp(key, "settings") == 0) {
            if (value.IsObject()) {
                const auto attr = value.FindMember("attr");
                if (attr != value.MemberEnd()) {
                    TemplateJson::readInt(attr->value, mAttrSettings);
                }
            }
        } else if (std::strcmp(key, "interpolate_key") == 0) {
            if (value.IsBool()) {
                mInterpolateKey = value.GetBool();
            }
        } else if (std::strcmp(key, "editable_props") == 0) {
            if (value.IsArray()) {
                JX2_EditablePropsConstructor::ParseEditableProps(value, mEditableProps);
            }
        }
    }
}

// Reads one composition and registers it in mParsedComps. A record that is no object still gives
// an empty composition and never null, so callers can use the result unchecked.
std::shared_ptr<JX2_ConfigUtils::CompData> JX2_ConfigUtils::parseComp(const rapidjson::Value& record)
{
    auto comp = std::make_shared<CompData>();
    comp->fps = mFps;
    mParsedComps.push_back(comp);
    if (!record.IsObject()) {
        return comp;
    }
    for (const auto& member : record.GetObject()) {
        const char* key = member.name.GetString();
        const rapidjson::Value& value = member.value;
        if (std::strcmp(key, "name") == 0) {
            TemplateJson::readString(value, comp->name);
        } else if (std::strcmp(key, "duration") == 0 && value.IsInt64()) {
            // A negative length is stored as it is; code that adds up lengths has to take it as 0.
            comp->duration = value.GetInt64();
        } else if (std::strcmp(key, "fps") == 0 && value.IsNumber()) {
            // Rounded to a whole rate: 29.97 becomes 30, while 0.4 becomes 0, for which checkValid
            // falls back to the template's rate.
            comp->fps = std::round(value.GetDouble());
        } else if (std::strcmp(key, "layers") == 0 && value.IsArray()) {
            parseLayers(comp, value);
        }
    }
    return comp;
}

void JX2_ConfigUtils::parseLayers(const std::shared_ptr<CompData>& comp, const rapidjson::Value& layers)
{
    for (const rapidjson::Value& record : layers.GetArray()) {
        if (record.IsObject()) {
            parseLayer(record, comp);
        }
    }
}

void JX2_ConfigUtils::parseLayer(const rapidjson::Value& record, const std::shared_ptr<CompData>& comp)
{
    auto layer = std::make_shared<LayerData>();
    // The composition owns its layers, so the link back is weak; a strong one would form a cycle
    // that is never freed.
    layer->comp = comp;
    for (const auto& member : record.GetObject()) {
        const char* key = member.name.GetString();
        const rapidjson::Value& value = member.value;
        if (std::strcmp(key, "ui_key") == 0) {
            TemplateJson::readString(value, layer->uiKey);
        } else if (std::strcmp(key, "a") == 0 && value.IsInt64()) {
            layer->layerId = std::to_string(value.GetInt64());
        } else if (std::strcmp(key, "s") == 0) {
            TemplateJson::readString(value, layer->source);
        } else if (std::strcmp(key, "e") == 0 && value.IsNumber()) {
            layer->stretch = static_cast<float>(value.GetDouble());
        } else if (std::strcmp(key, "r") == 0 && value.IsArray() && value.Size() > 2 && value[0].IsNumber()
            && value[1].IsNumber() && value[2].IsNumber()) {
            layer->startTime = value[0].GetDouble();
            layer->inPoint = value[1].GetDouble();
            layer->duration = value[2].GetDouble();
        }
    }
    // Filed only after the loop, because "s" may come anywhere in the record and is the key of
    // mLayersBySource. A layer without a source is filed under the empty string.
    comp->layers.push_back(layer);
    mLayersBySource[layer->source].push_back(layer);
}

void JX2_ConfigUtils::parseAssets(const rapidjson::Value& document)
{
    const rapidjson::Value* assets = nullptr;
    if (document.IsObject()) {
        const auto member = document.FindMember("assets");
        if (member != document.MemberEnd() && member->value.IsArray()) {
            assets = &member->value;
        }
    }
    if (assets == nullptr) {
        return;
    }
    for (const rapidjson::Value& record : assets->GetArray()) {
        if (!record.IsObject()) {
            continue;
        }
        std::shared_ptr<TemplateAsset> asset = parseAsset(record);
        // The replaceable list takes every asset with a UI, also one whose key is repeated, while
        // the maps below keep the first asset of a key.
        if (asset->hasUi) {
            mReplaceableAssets.push_back(asset);
        }
        mAssets.emplace(asset->key, asset);
        if (asset->type == TemplateAsset::kComposition) {
            mCompAssets.emplace(asset->key, asset);
        }
    }
}

std::shared_ptr<TemplateAsset> JX2_ConfigUtils::parseAsset(const rapidjson::Value& record)
{
    auto asset = std::make_shared<TemplateAsset>();
    asset->loadFromValue(record);
    // Written from the record as it now stands, so the text holds the prefixed key when
    // identifiers were rewritten.
    asset->assetJson = TemplateJson::write(record);
    return asset;
}

// The walker rewrites the compositions and their layers, and the loop below rewrites the assets.
// Both sides must get the same prefix: with the prefix "p_", a layer source "7" and the asset key
// "7" both become "p_7" and still match.
std::string JX2_ConfigUtils::resolveConflict(rapidjson::Document& document, const Walker& walker)
{
    ConflictResolver resolver(document, prefix());
    if (walker) {
        walker(resolver);
    }
    const auto assets = document.FindMember("assets");
    if (assets != document.MemberEnd() && assets->value.IsArray()) {
        for (rapidjson::Value& record : assets->value.GetArray()) {
            if (!record.IsObject()) {
                continue;
            }
            const auto key = record.FindMember("key");
            if (key != record.MemberEnd()) {
                resolver.rewriteValue(key->value);
            }
            const auto type = record.FindMember("type");
            const auto name = record.FindMember("name");
            // The name of a composition asset refers to a composition's "name" and must change
            // with it. Names of other assets are left alone.
            if (type != record.MemberEnd() && type->value.IsInt() && type->value.GetInt() == TemplateAsset::kComposition
                && name != record.MemberEnd()) {
                resolver.rewriteValue(name->value);
            }
        }
    }
    return TemplateJson::write(document);
}

void JX2_ConfigUtils::ConflictResolver::rewriteValue(rapidjson::Value& value)
{
    // Built in a local string first, since the old content of value is read while the new one is
    // put together. An integer 7 and a string "7" give the same result; empty strings and values
    // of other types stay unchanged.
    std::string text;
    if (value.IsString() && value.GetStringLength() > 0) {
        text = mPrefix + stringOf(value);
    } else if (value.IsInt()) {
        text = mPrefix + std::to_string(value.GetInt());
    } else {
        return;
    }
    // Passing the allocator makes RapidJSON copy the characters, which must outlive the local
    // string.
    value.SetString(text.data(), static_cast<rapidjson::SizeType>(text.size()), mDocument.GetAllocator());
}

void JX2_ConfigUtils::ConflictResolver::rewriteMember(const char* name)
{
    // FindMember needs an object as root; loadCommon checks this before it starts the rewrite.
    const auto member = mDocument.FindMember(name);
    if (member == mDocument.MemberEnd()) {
        return;
    }
    if (member->value.IsObject()) {
        rewriteComp(member->value);
    } else if (member->value.IsArray()) {
        for (rapidjson::Value& comp : member->value.GetArray()) {
            if (comp.IsObject()) {
                rewriteComp(comp);
            }
        }
    }
}

void JX2_ConfigUtils::ConflictResolver::rewriteComp(rapidjson::Value& comp)
{
    const auto name = comp.FindMember("name");
    // A composition without a name still has its layers rewritten, because their sources refer to
    // assets.
    if (name != comp.MemberEnd()) {
        rewriteValue(name->value);
    }
    const auto layers = comp.FindMember("layers");
    if (layers == comp.MemberEnd() || !layers->value.IsArray()) {
        return;
    }
    for (rapidjson::Value& layer : layers->value.GetArray()) {
        if (!layer.IsObject()) {
            continue;
        }
        const auto source = layer.FindMember("s");
        if (source != layer.MemberEnd()) {
            rewriteValue(source->value);
        }
    }
}

} // namespace Core
} // namespace NQVideoEngine
