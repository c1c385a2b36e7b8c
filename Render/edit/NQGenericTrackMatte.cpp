/*
 * Adapts the TrackMatteEffect engine effect to the generic effect interface. "path" names the
 * matte file, which sessionFile resolves to a path and its folders, and "type" is a number passed
 * to the engine. Values of the wrong kind are skipped, and applyAttribute returns true in every
 * case.
 */
#include "edit/NQGenericTrackMatte.h"

#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXResource.h"
#include "effects/color/TrackMatteEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQTrackMatteEffect> registrar(NQJXGenericEffectTrackMatte);

} // namespace

NQTrackMatteEffect::NQTrackMatteEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectTrackMatte)
{
    initNew();
}

NQTrackMatteEffect::NQTrackMatteEffect(NQRenderTrackImpl* track, NQTrackMatteEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQTrackMatteEffect::NQTrackMatteEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectTrackMatte)
{
    initFromJson(json);
}

RenderEffect* NQTrackMatteEffect::createEffect(NQRenderTrackImpl* track)
{
    return new TrackMatteEffect(track);
}

void NQTrackMatteEffect::initAttributeData()
{
    mAttributes = {
        {"path", NQJXVariant("")},
        {"type", NQJXVariant(0)},
    };
    // The key must equal the one in mAttributes, as it marks that attribute as a file.
    mFileAttributes = {{"path", NQJXResourceTypeFile17}};
}

bool NQTrackMatteEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    auto* engine = dynamic_cast<TrackMatteEffect*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "path") {
        if (value.isString()) {
            std::vector<std::string> folders;
            // The path and the folders belong together: both go to the engine from this one call.
            const std::string path = sessionFile(value.getString(), folders);
            engine->setMatteFile(path, folders);
        }
    } else if (name == "type" && (value.isNumber() || value.isBool())) {
        // The number goes through unchanged; the default is 0.
        engine->setMatteType(value.getInt());
    }
    return true;
}

} // namespace NQEdit
