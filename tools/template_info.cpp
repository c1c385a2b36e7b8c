// template_info <folder> [--adapt-video] [--file <path>]...: opens a template folder and prints its summary as
// JSON on standard output. A dynamic template (JX2 or JX1) first places the given files (none without --file),
// and the summary adds where its sections start and which section shows each file. A JX1 section gives no
// video times: a video spread over several segments is listed once. A template is valid when it reads and a
// player loads it (its texture budget, nesting and the other checks of the load; a dynamic template without
// files as if it had some) and the file of every picture asset it names lies inside its folder and is no pipe (each
// one refused is named). Exit status 0 for a valid template, 1 for an invalid one, 2 for wrong arguments.
// Engine messages go to standard error.

#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "template/ConfigUtils.h"
#include "template/jx1/JX1_ConfigUtils.h"
#include "template/jx2/JX2_ConfigUtils_Dynamic.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// A composition name as the template writes it, without the reader's prefix.
std::string compName(const Config& config, const std::string& name)
{
    const std::string prefix = config.prefix();
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

// The "placement" object: one entry per placed section (write fills in what follows its "comp"), then the
// section and slot of each file.
template <class Sections, class Slots, class Write>
void writePlacement(Writer& w, const Config& config, const Sections& sections, const Slots& slots, const Write& write)
{
    w.Key("placement");
    w.StartObject();
    w.Key("sections");
    w.StartArray();
    for (const auto& section : sections) {
        w.StartObject();
        writeString(w, "comp", compName(config, section.comp->name));
        write(section);
        w.EndObject();
    }
    w.EndArray();
    w.Key("fileSlots");
    w.StartArray();
    for (const auto& [comp, slot] : slots) {
        w.StartObject();
        writeString(w, "comp", compName(config, comp->name));
        w.Key("slot");
        w.Int(slot);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void writePlacement(Writer& w, const Config& config, const JX2_ConfigUtils_Dynamic& reader)
{
    writePlacement(w, config, reader.orderedComps(), reader.fileSlots(), [&w](const auto& ordered) {
        writeNumber(w, "start", ordered.start);
        w.Key("fileIndex");
        w.Int(ordered.fileIndex);
        writeNumber(w, "videoStart", ordered.videoStart);
        writeNumber(w, "videoLength", ordered.videoLength);
    });
}

void writePlacement(Writer& w, const Config& config, const JX1_ConfigUtils& reader)
{
    writePlacement(w, config, reader.sections(), reader.fileSlots(), [&w](const JX1_ConfigUtils::Section& section) {
        writeNumber(w, "start", static_cast<double>(section.start));
        w.Key("fileIndex");
        w.Int(section.video);
    });
}

std::string summary(Config& config, bool valid)
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    writeString(w, "folder", config.folder());
    w.Key("valid");
    w.Bool(valid);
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
    std::vector<TemplateAssetTimeRange> entries = config.configUtils()->getReplaceableAssetTimeRange();
    // Readers that keep no time spans (dynamic templates) still list their replaceable assets.
    if (entries.empty()) {
        for (TemplateAsset& asset : config.configUtils()->getReplaceableAsset()) {
            entries.push_back({std::move(asset), {}});
        }
    }
    for (const TemplateAssetTimeRange& entry : entries) {
        writeAsset(w, entry);
    }
    w.EndArray();
    if (const auto* dynamic = dynamic_cast<const JX2_ConfigUtils_Dynamic*>(config.configUtils())) {
        writePlacement(w, config, *dynamic);
    } else if (const auto* jx1 = dynamic_cast<const JX1_ConfigUtils*>(config.configUtils());
               jx1 != nullptr && (config.templateType() & TemplateTypeDynamic) != 0) {
        writePlacement(w, config, *jx1);
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

} // namespace

int main(int argc, char** argv)
{
    bool usage = argc < 2 || argv[1][0] == '\0';
    bool adaptVideo = false;
    std::vector<std::string> files;
    for (int i = 2; i < argc && !usage; ++i) {
        const std::string option = argv[i];
        if (option == "--adapt-video") {
            adaptVideo = true;
        } else if (option == "--file" && i + 1 < argc) {
            files.emplace_back(argv[++i]);
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: %s <template folder> [--adapt-video] [--file <path>]...\n",
            argc > 0 ? argv[0] : "template_info");
        return 2;
    }
    // The engine logs to standard output: send that to standard error while the template loads.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::unique_ptr<Config> config(new Config(std::string(argv[1]), false));
    if (auto* dynamic = dynamic_cast<JX2_ConfigUtils_Dynamic*>(config->configUtils())) {
        config->setReplaceableFilePaths(files, adaptVideo);
        dynamic->setReplaceFile(config->replaceableFiles(), config->adaptVideo());
    } else if (auto* jx1 = dynamic_cast<JX1_ConfigUtils*>(config->configUtils());
               jx1 != nullptr && (config->templateType() & TemplateTypeDynamic) != 0) {
        config->setReplaceableFilePaths(files, adaptVideo);
        jx1->setReplaceFile(config->replaceableFiles(), config->adaptVideo());
    }
    // A player loads the template and the resolver takes the file of every picture asset it names.
    std::vector<LostPictures::Entry> refused;
    const bool valid = config->isValid() && RenderContext::TemplateLoads(config.get(), refused) && refused.empty();
    for (const LostPictures::Entry& picture : refused) {
        std::fprintf(stderr, "template_info: a picture of %s cannot be shown: %s\n", picture.what.c_str(),
            picture.reason.c_str());
    }
    std::string text = summary(*config, valid);
    std::fflush(stdout);
    if (savedOut >= 0) {
        dup2(savedOut, STDOUT_FILENO);
        close(savedOut);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return valid ? 0 : 1;
}
