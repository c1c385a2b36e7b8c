/*
 * Exports a host effect as its definition file describes it. The constructor parses the file into
 * definitions, of which only the first is used. readEffectData checks that definition against the
 * host's streams, samples its parameters if the check holds, and then resolves layers. toJson
 * writes the stored samples, so it has to run after readEffectData. The definition's valid flag
 * links the steps: once a check clears it, the output is an empty array.
 */
#include "Model/Effects/GeneralEffect.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "CommonUtils.h"
#include "Helper/SuiteScoper.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/LayerModel.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Disposes of an effect parameter's stream at the end of the scope.
struct StreamGuard {
    // Borrowed from a SuiteScoper that must outlive the guard. The guard must not be copied, or
    // both copies would dispose of the same stream.
    const AEGP_StreamSuite9* suite;
    AEGP_StreamRefH stream;
    ~StreamGuard()
    {
        if (stream) {
            suite->AEGP_DisposeStream(stream);
        }
    }
};

QString ArrayString(const QJsonObject& object, const char* key, int index)
{
    // Qt gives an undefined value for a missing key or an index past the end, so a short or absent
    // range ends as an empty string, as does an entry that is not a string.
    const QJsonValue value = object.value(key).toArray().at(index);
    return value.isString() ? value.toString() : QString();
}

} // namespace

GeneralEffectDefineVer1::GeneralEffectDefineVer1(const QJsonObject& object)
    : hostVersionMin(ArrayString(object, "host_version", 0))
    , hostVersionMax(ArrayString(object, "host_version", 1))
    , pluginVersionMin(ArrayString(object, "plugin_version", 0))
    , pluginVersionMax(ArrayString(object, "plugin_version", 1))
{
    if (object.contains("define_version")) {
        defineVersion = static_cast<float>(object.value("define_version").toDouble());
    }
    // Without "params" the definition stays invalid, while an empty array makes it valid with
    // nothing to export.
    if (object.contains("params")) {
        valid = true;
        for (const QJsonValue& param : object.value("params").toArray()) {
            params.emplace_back(new GeneralEffectParam1(param.toObject()));
            // One parameter without a name invalidates the whole definition, though the remaining
            // ones are still parsed.
            valid = valid && params.back()->hasName;
        }
    }
}

bool GeneralEffectDefineVer1::validate(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect)
{
    // A failure is final for this object: after one mismatch, later calls return here without
    // asking the host again.
    if (!valid) {
        return false;
    }
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    for (const auto& param : params) {
        AEGP_StreamRefH stream = nullptr;
        streams->AEGP_GetNewEffectStreamByIndex(pluginId, effect, param->paramIndex, &stream);
        if (!stream) {
            JXLogWarn("effect parameter %d (%s) is not on the host effect; skipped", param->paramIndex,
                param->name.toUtf8().constData());
            continue;
        }
        // Covers both ways out of this iteration, including the early return on a mismatch.
        StreamGuard guard{streams.get(), stream};
        // Stored in the member rather than a local, because toJson later relies on it to hold back
        // the parameters.
        valid = param->validate(basic, pluginId, layer, stream);
        if (!valid) {
            return false;
        }
    }
    return valid;
}

void GeneralEffectDefineVer1::readEffectData(
    SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, AEGP_EffectRefH effect)
{
    SuiteScoper<AEGP_DynamicStreamSuite5> dynamic(basic, kAEGPDynamicStreamSuite, 5);
    SuiteScoper<AEGP_StreamSuite9> streams(basic, kAEGPStreamSuite, 9);
    SuiteScoper<AEGP_KeyframeSuite3> keys(basic, kAEGPKeyframeSuite, 3);
    A_Time inPoint, duration, compDuration;
    double start = 0, length = 0, compSeconds = 0, frameSeconds = 0;
    // Computed once before the loop, so that all parameters are sampled over the same window.
    CommonUtils::GenerationLayerTime(
        basic, pluginId, layer, inPoint, duration, compDuration, start, length, compSeconds, frameSeconds);
    for (const auto& param : params) {
        AEGP_StreamRefH stream = nullptr;
        streams->AEGP_GetNewEffectStreamByIndex(pluginId, effect, param->paramIndex, &stream);
        if (!stream) {
            // Leaves the samples of this parameter as they were, normally empty, which is how
            // toJson recognises that it has to be left out.
            continue;
        }
        StreamGuard guard{streams.get(), stream};
        param->readData(basic, pluginId, stream, compDuration, start, length, compSeconds, frameSeconds);
    }
}

bool GeneralEffectDefineVer1::hasAnimation() const
{
    for (const auto& param : params) {
        // One parameter with two or more samples is enough to move the whole array, constant
        // parameters included, into the data file.
        if (param->samples.size() > 1) {
            return true;
        }
    }
    return false;
}

void GeneralEffectDefineVer1::toJson(
    DOM* dom, SPBasicSuite* basic, AEGP_LayerH layer, JsonWriter& writer, bool dataToCache) const
{
    if (!valid) {
        writer.StartArray();
        writer.EndArray();
        return;
    }
    // Takes the target writer as an argument so that the inline and data file forms have the same
    // content.
    const auto writeParams = [&](JsonWriter& out) {
        out.StartArray();
        for (const auto& param : params) {
            // A parameter the host effect lacks was not sampled and is left out.
            if (!param->samples.empty()) {
                param->toJson(dom, basic, layer, out, dataToCache);
            }
        }
        out.EndArray();
    };
    if (!hasAnimation()) {
        writeParams(writer);
    } else {
        rapidjson::StringBuffer buffer;
        JsonWriter data(buffer);
        // The limit of three decimals applies to the data file only; inline output follows the
        // settings of the caller's writer.
        data.SetMaxDecimalPlaces(3);
        writeParams(data);
        const QString name = dom ? dom->getUniqueDataName() : QString();
        if (dom) {
            dom->writeDataFile(QString::fromUtf8(buffer.GetString()), name, dataToCache);
        }
        const QByteArray utf8 = name.toUtf8();
        writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
    }
    // A key follows the value just written, so the caller must have opened an object and written
    // the key for that value before calling. The empty array returned above comes without this
    // second entry.
    writer.Key("define_version");
    writer.Double(defineVersion);
}

GeneralEffect::GeneralEffect(LayerModel* owner, AEGP_EffectRefH effect, const QString& definitionPath)
    : EffectModel(owner, effect)
    , mDefinitionPath(definitionPath)
{
    QFile file(definitionPath);
    // An unreadable file leaves no definitions and an empty match name; toJson then writes an
    // empty array.
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    QByteArray text = file.readAll();
    // Qt's parser reports an error for bytes after the end of the document, so the text is cut at
    // the first NUL: "{}" followed by two NULs is parsed as "{}".
    const int nul = text.indexOf('\0');
    if (nul >= 0) {
        text.truncate(nul);
    }
    if (!text.isEmpty()) {
        loadConfig(text);
    }
}

GeneralEffect::~GeneralEffect() = default;

std::string GeneralEffect::coreVersion() const
{
    return EffectVersions::Of(mMatchName, mCoreVersion);
}

void GeneralEffect::loadConfig(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A valid JSON text whose root is an array is turned away too, before any member has changed.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return;
    }
    const QJsonObject root = document.object();
    if (root.contains("match_name")) {
        mMatchName = root.value("match_name").toString().toLocal8Bit().toStdString();
    }
    if (root.contains("core_version")) {
        mCoreVersion = root.value("core_version").toString().toStdString();
    }
    // Definitions are appended, so a second load replaces the match name when it gives one, but
    // validDefine still returns the earliest definition.
    for (const QJsonValue& define : root.value("defines").toArray()) {
        mDefines.emplace_back(new GeneralEffectDefineVer1(define.toObject()));
    }
}

void GeneralEffect::readEffectData(SPBasicSuite* suite, int pluginId, AEGP_LayerH layer)
{
    GeneralEffectDefineVer1* define = validDefine();
    if (define && define->validate(suite, pluginId, layer, mEffectRef)) {
        define->readEffectData(suite, pluginId, layer, mEffectRef);
        DOM* dom = mLayerModel ? mLayerModel->dom() : nullptr;
        // A separate pass that starts only after all parameters have been sampled; without a layer
        // model it runs with a null document.
        for (const auto& param : define->params) {
            param->resolveLayers(dom, suite, layer);
        }
    }
}

void GeneralEffect::toJson(JsonWriter& writer, bool dataToCache)
{
    const GeneralEffectDefineVer1* define = validDefine();
    // Only a file without definitions ends here; one that failed its check gets its empty array
    // from the definition's own toJson.
    if (!define) {
        writer.StartArray();
        writer.EndArray();
        return;
    }
    DOM* dom = mLayerModel ? mLayerModel->dom() : nullptr;
    define->toJson(dom, mBasicSuite, mLayerHandle, writer, dataToCache);
}

} // namespace Fennick
} // namespace NQVideoEngine
