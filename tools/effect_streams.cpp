// Prints the parameter streams of the engine's effects as JSON: for every match name given on the command line
// that the effect registry knows, the effect's leaf streams in match-name order, each with its match name,
// display name, value type and default value. Names the registry does not know are left out.
//
// Usage: effect_streams MATCH_NAME...
// tools/effect_definitions.py reads the output to give the plug-in's effect definitions their engine match names
// and defaults.
#include <cstdio>
#include <memory>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/corelog.h"
#include "properties/BaseStream.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: effect_streams MATCH_NAME...\n");
        return 2;
    }
    setLoggerLevel(0);
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQVideoEngine::Core::JsonTextWriter writer(buffer);
    writer.StartObject();
    for (int i = 1; i < argc; ++i) {
        const std::string matchName = argv[i];
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(matchName, nullptr));
        if (!effect) {
            continue;
        }
        writer.Key(matchName.c_str());
        writer.StartArray();
        for (const std::shared_ptr<BaseStream>& child : effect->rootStream()->streams()) {
            const auto stream = std::dynamic_pointer_cast<KeyframeStream>(child);
            if (!stream) {
                continue;
            }
            writer.StartObject();
            writer.Key("match_name");
            writer.String(stream->matchName().c_str());
            writer.Key("name");
            writer.String(stream->name().c_str());
            writer.Key("type");
            writer.Int(stream->valueType());
            writer.Key("default");
            if (stream->defaultValue()) {
                stream->defaultValue()->toJson(writer);
            } else {
                writer.Null();
            }
            writer.EndObject();
        }
        writer.EndArray();
    }
    writer.EndObject();
    std::printf("%s\n", buffer.GetString());
    return 0;
}
