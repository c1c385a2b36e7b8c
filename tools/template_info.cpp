// template_info <folder>: opens a template folder and prints its summary as JSON on standard output.
// Exit status 0 for a valid template, 1 for an invalid one, 2 for wrong arguments. Engine messages go to
// standard error.

#include "template/Config.h"
#include "template/ConfigUtils.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

using namespace NQVideoEngine::Core;

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeString(Writer& w, const char* key, const std::string& value)
{
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeNumber(Writer& w, const char* key, double value)
{
    w.Key(key);
    if (std::isfinite(value)) {
        w.Double(value);
    } else {
        w.Null();
    }
}

const char* formatName(ConfigType format)
{
    switch (format) {
    case ConfigTypeJX1:
        return "jx1";
    case ConfigTypeJX2:
        return "jx2";
    case ConfigTypeBodymovin:
        return "bodymovin";
    default:
        return "none";
    }
}

void writeAsset(Writer& w, const TemplateAssetTimeRange& entry)
{
    const TemplateAsset& asset = entry.asset;
    w.StartObject();
    writeString(w, "key", asset.key);
    writeString(w, "uiKey", asset.uiKey);
    writeString(w, "name", asset.name);
    w.Key("type");
    w.Int(asset.type);
    w.Key("uiType");
    w.Int(asset.uiType);
    w.Key("width");
    w.Int(asset.width);
    w.Key("height");
    w.Int(asset.height);
    w.Key("audio");
    w.Bool(asset.audio);
    w.Key("ranges");
    w.StartArray();
    for (const auto& range : entry.ranges) {
        w.StartObject();
        writeNumber(w, "start", range.start);
        writeNumber(w, "end", range.end);
        writeString(w, "layer", range.layerId);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

std::string summary(Config& config)
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    writeString(w, "folder", config.folder());
    w.Key("valid");
    w.Bool(config.isValid());
    w.Key("format");
    w.Int(config.configType());
    writeString(w, "formatName", formatName(config.configType()));
    w.Key("type");
    w.Int(config.templateType());
    w.Key("moduleType");
    w.Int(config.moduleType());
    w.Key("width");
    w.Int(config.mainCompWidth());
    w.Key("height");
    w.Int(config.mainCompHeight());
    writeNumber(w, "fps", config.frameRate());
    w.Key("duration");
    w.Uint64(config.duration());
    writeNumber(w, "durationSeconds", config.durationInSeconds());
    writeString(w, "mainComp", config.mainCompName());
    writeString(w, "uuid", config.uuid());
    writeString(w, "version", config.version());
    writeString(w, "musicFile", config.musicFile());
    w.Key("replaceableAssets");
    w.StartArray();
    for (const TemplateAssetTimeRange& entry : config.configUtils()->getReplaceableAssetTimeRange()) {
        writeAsset(w, entry);
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s <template folder>\n", argc > 0 ? argv[0] : "template_info");
        return 2;
    }
    // The engine logs to standard output: send that to standard error while the template loads.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::unique_ptr<Config> config(new Config(std::string(argv[1]), false));
    std::string text = summary(*config);
    std::fflush(stdout);
    if (savedOut >= 0) {
        dup2(savedOut, STDOUT_FILENO);
        close(savedOut);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return config->isValid() ? 0 : 1;
}
