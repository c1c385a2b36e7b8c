#include "Model/Effects/EffectModelManager.h"

#include <cstring>

#include "Helper/SuiteScoper.h"

namespace NQVideoEngine {
namespace Fennick {

int EffectModelManager::numEffects() const
{
    SuiteScoper<AEGP_EffectSuite4> effects(mSuite, kAEGPEffectSuite, 4);
    A_long count = 0;
    effects->AEGP_GetLayerNumEffects(mLayer, &count);
    return static_cast<int>(count);
}

bool EffectModelManager::hasEffect(const QString& matchName) const
{
    const QByteArray wanted = matchName.toUtf8();
    SuiteScoper<AEGP_EffectSuite4> effects(mSuite, kAEGPEffectSuite, 4);
    A_long count = 0;
    effects->AEGP_GetLayerNumEffects(mLayer, &count);
    bool found = false;
    for (A_long i = 0; i < count && !found; ++i) {
        AEGP_EffectRefH effect = nullptr;
        effects->AEGP_GetLayerEffectByIndex(mPluginId, mLayer, i, &effect);
        if (!effect) {
            continue;
        }
        AEGP_InstalledEffectKey key = 0;
        effects->AEGP_GetInstalledKeyFromLayerEffect(effect, &key);
        A_char name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE] = {0};
        effects->AEGP_GetEffectMatchName(key, name);
        name[AEGP_MAX_EFFECT_MATCH_NAME_SIZE - 1] = 0;
        found = std::strcmp(name, wanted.constData()) == 0;
        effects->AEGP_DisposeEffect(effect);
    }
    return found;
}

void EffectModelManager::exportEffect(JsonWriter& writer, const char*) const
{
    writer.StartObject();
    writer.EndObject();
}

void EffectModelManager::exportEffects(JsonWriter& writer, bool) const
{
    writer.StartArray();
    writer.EndArray();
}

} // namespace Fennick
} // namespace NQVideoEngine
