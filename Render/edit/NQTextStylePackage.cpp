/*
 * Reads a text look out of a package's JSON configuration and later copies its layer-styler values
 * onto an effect. The constructor parses the configuration once through NQParsePackageConfig and
 * passes the object to loadFromJson, which settles the style type first and then fills in colours,
 * stroke, styler streams, map image and font size. readStyler builds the styler streams through a
 * temporary effect, and applyStylerData matches them by name with the leaf streams of the effect
 * it is given. A package whose configuration fails to parse keeps its default values and reports
 * itself invalid.
 */
#include "edit/NQTextStylePackage.h"

#include <rapidjson/pointer.h>

#include <climits>
#include <cmath>

#include "core/JsonParse.h"
#include "core/corelog.h"
#include "effects/blur/StyleEffect.h"
#include "media/FolderResource.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "template/Config.h"
#include "template/jx2/JX2_StreamConstructor.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

bool NQParsePackageConfig(Config* config, rapidjson::Document& document, const char* what)
{
    const std::string folder = config != nullptr ? config->folder() : std::string();
    std::string text = config != nullptr ? config->configContent() : std::string();
    // The bytes are compared as unsigned because a plain char may be signed; 0xEF would then read
    // as -17 and never match.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB
        && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
    // A null config and a file holding nothing but the byte-order mark both arrive here as empty
    // text.
    if (text.empty()) {
        JXLogError("%s package has no configuration: %s", what, folder.c_str());
        return false;
    }
    if (!JsonParse::parse(document, text, what) || !document.IsObject()) {
        JXLogError("%s package configuration is not a JSON object: %s", what, folder.c_str());
        return false;
    }
    return true;
}

namespace {

const rapidjson::Value* at(const rapidjson::Value& value, const char* pointer)
{
    // Null when a step of the path is absent, so callers test the pointer before the type.
    return rapidjson::Pointer(pointer).Get(value);
}

bool hasMember(const rapidjson::Value& value, const char* name)
{
    return value.FindMember(name) != value.MemberEnd();
}

// A number as an int, truncated and clamped to the int range.
int toInt(const rapidjson::Value& value)
{
    const double number = value.GetDouble();
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (number <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

} // namespace

NQTextStylePackage::NQTextStylePackage(FolderResource* resource, const NQJXResourceUserData& userData)
    : NQConfigBasedPackage(resource, userData, false)
{
    if (mResource == nullptr || !mResource->isValid() || mConfig == nullptr) {
        return;
    }
    rapidjson::Document document;
    if (!NQParsePackageConfig(mConfig, document, "Text style")) {
        return;
    }
    // Set before the values are read, so validity rests on the parse alone: an empty object gives
    // a valid package with default values.
    mConfigRead = true;
    loadFromJson(document);
}

bool NQTextStylePackage::isValid() const
{
    return NQConfigBasedPackage::isValid() && mConfigRead;
}

void NQTextStylePackage::loadFromJson(const rapidjson::Value& value)
{
    if (!value.IsObject()) {
        return;
    }
    const rapidjson::Value* styleType = at(value, "/style_t");
    if (styleType != nullptr && styleType->IsInt()) {
        mStyleType = styleType->GetInt();
        // The unsigned cast folds two tests into one: -1 becomes 4294967295, so negative types
        // leave here just like 2 and above, and the fill and stroke values are not read.
        if (static_cast<unsigned>(mStyleType) > 1) {
            return;
        }
    } else if (hasMember(value, "style_s")) {
        mStyleType = 2;
        return;
    } else if (hasMember(value, "style")) {
        mStyleType = 0;
    } else if (static_cast<unsigned>(mStyleType) > 1) {
        // With none of the three keys usable, the type already held decides; it starts as 0, so a
        // fresh package goes on reading.
        return;
    }

    const rapidjson::Value* fill = at(value, "/style/fill");
    if (fill != nullptr && fill->IsString()) {
        mFillColor = Color(std::string(fill->GetString(), fill->GetStringLength()));
    }
    const rapidjson::Value* stroke = at(value, "/style/stroke");
    if (stroke != nullptr && stroke->IsString()) {
        mStrokeColor = Color(std::string(stroke->GetString(), stroke->GetStringLength()));
    }
    const rapidjson::Value* width = at(value, "/style/width");
    if (width != nullptr && width->IsNumber()) {
        mStrokeWidth = static_cast<float>(width->GetDouble());
    }
    const rapidjson::Value* all = at(value, "/style/strokeStyleAll");
    // Only a literal false turns this off; a missing or non-boolean value counts as true.
    const bool strokeAll = !(all != nullptr && all->IsFalse());
    const rapidjson::Value* overFill = at(value, "/style/strokeOverFill");
    if (overFill != nullptr && overFill->IsBool()) {
        // Packs two choices into 0 to 3: over fill with all gives 2, under fill with all gives 3,
        // and without all they give 0 and 1. When strokeOverFill is missing, strokeStyleAll has no
        // effect and the held style stays.
        mStrokeStyle = (strokeAll ? 2 : 0) + (overFill->GetBool() ? 0 : 1);
    }

    const rapidjson::Value* styler = at(value, "/styler_e");
    // An empty styler object is passed over, so it does not make hasStyler() true.
    if (styler != nullptr && styler->IsObject() && styler->MemberCount() > 0 && mConfig != nullptr
        && mConfig->configType() == ConfigTypeJX2) {
        readStyler(*styler);
    }
    const rapidjson::Value* map = at(value, "/styler_e_c");
    if (map != nullptr && map->IsString() && mConfig != nullptr) {
        // Empty when the name would lead outside the package's assets folder.
        mMapImage = mConfig->assetFile(std::string(map->GetString(), map->GetStringLength()));
    }
    const rapidjson::Value* fontSize = at(value, "/f_size");
    if (fontSize != nullptr && fontSize->IsNumber()) {
        mOriginFontSize = static_cast<float>(fontSize->GetDouble());
    }
}

void NQTextStylePackage::readStyler(const rapidjson::Value& styler)
{
    // Only the effect's streams are kept. It gets no render root as host: it needs none to make its streams, and
    // destroying a render root clears the process-wide table of adapted compositions.
    StyleEffect effect(nullptr);
    // The shared pointer keeps the root stream alive after the local effect is destroyed at the
    // end of this method.
    mStylerStreams = effect.rootStream();
    JX2_StreamConstructor::ConstructNamedStream(nullptr, mStylerStreams, styler, nullptr);
    const auto size = styler.FindMember("s");
    if (size != styler.MemberEnd() && size->value.IsArray()) {
        // Only a pair of numbers sets the ratio; anything else keeps it.
        const auto& s = size->value;
        if (s.Size() >= 2 && s[0].IsNumber() && s[1].IsNumber()) {
            // Fractions are cut and huge values clamped: [1.9, 1e12] becomes (1, 2147483647).
            mDataRatio = Vec2i(toInt(s[0]), toInt(s[1]));
        }
    }
}

void NQTextStylePackage::applyStylerData(StyleEffect* effect) const
{
    if (!mStylerStreams || effect == nullptr) {
        return;
    }
    for (const std::shared_ptr<BaseStream>& stream : effect->rootStream()->streams()) {
        if (!stream || stream->groupingType() != BaseStream::kGroupingLeaf) {
            continue;
        }
        auto leaf = std::dynamic_pointer_cast<KeyframeStream>(stream);
        if (!leaf) {
            continue;
        }
        // Cleared before the lookup, so a leaf the package has no stream for ends up without
        // keyframes instead of keeping those of an earlier style.
        leaf->clearKeyframes();
        std::shared_ptr<KeyframeStream> source = mStylerStreams->getKeyframeStreamByMatchName(leaf->matchName());
        if (source) {
            *leaf = *source;
        }
    }
    effect->setMapImage(mMapImage, mConfig ? mConfig->folder() : std::string());
    effect->setOriginalDataRatio(mDataRatio);
    effect->setOriginFontSize(mOriginFontSize > 0 ? mOriginFontSize : -1.0f);
}

} // namespace NQEdit
