/*
 * Adapts the LutEffect engine effect to the generic effect interface. The "lut" attribute is a
 * file and is resolved through sessionFile before the engine gets it, while "opacity" is a plain
 * number. Values of the wrong kind are skipped without an error.
 */
#include "edit/NQGenericLut.h"

#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXResource.h"
#include "effects/color/LutEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

const NQGenericEffectRegistrar<NQLutEffect> registrar(NQJXGenericEffectLut);

} // namespace

NQLutEffect::NQLutEffect(NQRenderTrackImpl* track)
    : NQGenericEffectImpl(track, NQJXGenericEffectLut)
{
    initNew();
}

NQLutEffect::NQLutEffect(NQRenderTrackImpl* track, NQLutEffect* other)
    : NQGenericEffectImpl(track, other)
{
    initCopy(other);
}

NQLutEffect::NQLutEffect(NQRenderTrackImpl* track, const rapidjson::Value& json)
    : NQGenericEffectImpl(track, NQJXGenericEffectLut)
{
    initFromJson(json);
}

RenderEffect* NQLutEffect::createEffect(NQRenderTrackImpl* track)
{
    return new LutEffect(track);
}

void NQLutEffect::initAttributeData()
{
    mAttributes = {
        {"opacity", NQJXVariant(100)},
        {"lut", NQJXVariant("")},
    };
    // Marks "lut" as a file attribute; the key must be the same as in mAttributes.
    mFileAttributes = {{"lut", NQJXResourceTypeFile16}};
}

bool NQLutEffect::applyAttribute(const std::string& name, NQJXVariant value)
{
    // Null both when there is no engine object and when it is of another type.
    auto* engine = dynamic_cast<LutEffect*>(internalEffect());
    if (engine == nullptr) {
        return true;
    }
    if (name == "lut") {
        if (!value.isString()) {
            return true;
        }
        std::vector<std::string> folders;
        const std::string path = sessionFile(value.getString(), folders);
        // The one path that can return false: the engine's own result for the file is passed to
        // the caller. The path and folders must come from the same sessionFile call.
        return engine->setLutFile(path, folders);
    }
    if (name == "opacity" && (value.isNumber() || value.isBool())) {
        engine->setOpacity(value.getFloat());
    }
    return true;
}

} // namespace NQEdit
