/*
 * Adapts the MultipleColorKeyEffect engine effect to the generic effect interface. The key colours
 * arrive as one text that keyColours splits into a list, and the other attributes are numbers,
 * some of which are scaled for the engine. Values of the wrong kind leave the engine as it was and
 * still return true.
 */
#include "edit/NQGenericMultipleColorKey.h"

#include <vector>

#include "edit/NQVisualTrack.h"
#include "effects/color/MultipleColorKeyEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQMultipleColorKeyEffect> registrar(NQJXGenericEffectMultipleColorKey);

// Every piece between ";" counts, the empty ones and the one after the last ";" too.
std::vector<ColorT<float>> keyColours(const std::string& text)
{
    std::vector<ColorT<float>> colours;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(';', start);
        // For "#00FF00;" the first pass takes characters 0 to 6 and sets start to 8, the text's
        // length; the second finds no ";" and substr(8) is valid and empty, so two colours result.
        // An empty text gives one.
        colours.emplace_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return colours;
        }
        start = end + 1;
    }
}

} // namespace

NQMultipleColorKeyEffect::NQMultipleColorKeyEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectMultipleColorKey)
{
    initNew();
}

NQMultipleColorKeyEffect::NQMultipleColorKeyEffect(NQRenderTrackImpl* track, NQMultipleColorKeyEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQMultipleColorKeyEffect::NQMultipleColorKeyEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectMultipleColorKey)
{
    initFromJson(json);
}

RenderEffect* NQMultipleColorKeyEffect::createEffect(NQRenderTrackImpl* track)
{
    return new MultipleColorKeyEffect(track);
}

void NQMultipleColorKeyEffect::initAttributeData()
{
    // This effect has no attribute that names a file.
    mFileAttributes.clear();
    mAttributes = {
        {"colors_str", NQJXVariant("#00FF00")},
        {"similarity", NQJXVariant(0.01f)},
        {"smoothness", NQJXVariant(0.0f)},
        {"spill_reduce", NQJXVariant(0.0f)},
        {"edge_thin", NQJXVariant(0)},
        {"edge_feather", NQJXVariant(0)},
    };
}

bool NQMultipleColorKeyEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = dynamic_cast<MultipleColorKeyEffect*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "colors_str") {
        if (value.isString()) {
            engine->setKeyColor(keyColours(value.getString()));
        }
        return true;
    }
    // Checked once here for all the numeric attributes below, after the text attribute has
    // returned.
    if (!(value.isNumber() || value.isBool())) {
        return true;
    }
    if (name == "similarity") {
        // The default similarity of 0.01 reaches the engine as 10; smoothness and spill_reduce use
        // the same factor.
        engine->setSimilarity(value.getFloat() * 1000.0f);
    } else if (name == "smoothness") {
        engine->setSmoothness(value.getFloat() * 1000.0f);
    } else if (name == "spill_reduce") {
        engine->setSpillReduce(value.getFloat() * 1000.0f);
    } else if (name == "edge_thin") {
        // The edge values are read as whole numbers and not scaled, so 2 stays 2.
        engine->setEdgeThin(static_cast<float>(value.getInt()));
    } else if (name == "edge_feather") {
        engine->setEdgeFeather(value.getInt());
    }
    return true;
}

} // namespace NQEdit
