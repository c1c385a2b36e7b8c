// The converter of a host effect described by a definition file: the parameters to export, each with its host
// index and stream type, sampled per composition frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "Model/Effects/EffectModel.h"
#include "Model/Effects/GeneralEffectParam.h"

namespace NQVideoEngine {
namespace Fennick {

class DOM;

// One definition of a file: version ranges (kept, not compared) and the parameters in export order.
class GeneralEffectDefineVer1 {
public:
    explicit GeneralEffectDefineVer1(const QJsonObject& object);
    virtual ~GeneralEffectDefineVer1() = default;

    // Every parameter the host has matches its type; a parameter the host lacks is skipped with a log line.
    bool validate(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect);
    void readEffectData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect);
    // A parameter holds more than one sample.
    bool hasAnimation() const;
    // The array of parameter objects, inline or (when animated) in a data file, then "define_version"; an empty
    // array alone when the definition is not valid.
    void toJson(DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer, JsonWriter& writer, bool dataToCache) const;

    bool valid = false;
    float defineVersion = 1.0f;
    QString hostVersionMin, hostVersionMax, pluginVersionMin, pluginVersionMax;
    std::vector<std::unique_ptr<GeneralEffectParam1>> params;
};

class GeneralEffect : public EffectModel {
public:
    GeneralEffect(LayerModel* owner, AEGP_EffectRefH effect, const QString& definitionPath);
    ~GeneralEffect() override;

    std::string effectMatchName() const override { return mMatchName; }
    // The definition's "core_version", else the version the table keeps for the match name.
    std::string coreVersion() const override;
    void readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer) override;
    void toJson(JsonWriter& writer, bool dataToCache) override;

    // Parses a definition text; does nothing when it is not JSON.
    void loadConfig(const QByteArray& json);
    // The first definition, the only one used; null without any.
    GeneralEffectDefineVer1* validDefine() const { return mDefines.empty() ? nullptr : mDefines.front().get(); }
    const QString& definitionPath() const { return mDefinitionPath; }

private:
    QString mDefinitionPath;
    std::string mMatchName;
    std::string mCoreVersion;
    std::vector<std::unique_ptr<GeneralEffectDefineVer1>> mDefines;
};

} // namespace Fennick
} // namespace NQVideoEngine
