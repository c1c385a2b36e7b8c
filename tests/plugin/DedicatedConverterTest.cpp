// The dedicated effect converters over the in-memory host: the "data" each writes for given host parameters,
// and the whole converter registry.
#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/BlurEffects.h"
#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/Effects/GeneralEffect.h"
#include "Model/LayerModel.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/dedicated_converters.json";

// JSON text of a value, compact with at most three decimals (as the document writer writes).
std::string Text(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.SetMaxDecimalPlaces(3);
    value.Accept(writer);
    return buffer.GetString();
}

class DedicatedConverterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
        bin.clear();
        bin.setHost(host.pica(), 1);
        dom.setDataFileWriter([this](const QString& text, const QString& name, bool) {
            files[name.toStdString()] = text.toStdString();
            return true;
        });
        AEGP_CompH comp = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &comp, 1));
        main.reset(new CompModel(&bin, &dom, host.pica(), 1, comp));
        dom.setMainComp(main.get());
        main->loadLayers(host.pica(), 1, nullptr);
    }
    void TearDown() override
    {
        dom.clear();
        main.reset();
        bin.clear();
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0);
    }
    LayerModel* layer(int id)
    {
        for (BaseLayerModel* candidate : main->layers()) {
            if (candidate->aeID() == id) {
                return dynamic_cast<LayerModel*>(candidate);
            }
        }
        ADD_FAILURE() << "no layer " << id;
        return nullptr;
    }
    // The effect objects of a layer as exportEffects writes them.
    rapidjson::Document exported(int id)
    {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.SetMaxDecimalPlaces(3);
        layer(id)->effects()->exportEffects(writer, false);
        rapidjson::Document document;
        document.Parse(buffer.GetString());
        EXPECT_TRUE(document.IsArray()) << buffer.GetString();
        return document;
    }

    FakeHost host;
    AssetsBin bin;
    DOM dom{kDOMTypeJX1};
    std::unique_ptr<CompModel> main;
    std::map<std::string, std::string> files;
};

using PluginDedicatedConverter = DedicatedConverterFixture;

// Host parameters of each fixture effect -> the exact "data" it writes, and the text of its data file.
// Layers are exported in ascending order, so data files are numbered in table order.
TEST_F(PluginDedicatedConverter, HostParametersGiveTheExactData)
{
    const struct {
        int layer;
        const char* what;
        const char* data;
        const char* file; // the text of the data file that data names, or null
    } cases[] = {
        {1, "tint amount 100", "[0.0,0.0,0.0,1.0,1.0,1.0,1.0,1.0,1.0]", nullptr},
        {1, "tint amount 0", "[0.25,0.5,0.75,1.0,1.0,0.5,0.0,0.5,0.0]", nullptr},
        {1, "tritone: shadows first, blend 33", "[0.0,0.25,0.0,1.0,0.5,0.5,0.5,1.0,1.0,0.75,0.5,1.0,0.33]", nullptr},
        {1, "gamma as a bare number", "1.5", nullptr},
        {1, "contrast", "[20.0,-10.0]", nullptr},
        {1, "hue and saturation", "[45.0,0.5]", nullptr},
        {1, "remove colour matting: the background colour only", "[0.25,0.5,0.75,1.0]", nullptr},
        {2, "fast blur 25", "12", nullptr},
        {2, "gaussian 2 at 10", "3", nullptr},
        {2, "gaussian 2 at 100", "33", nullptr},
        {2, "gaussian 2 at 3", "0", nullptr},
        {2, "box blur 7.9", "7", nullptr},
        {2, "own gaussian 7.9", "7", nullptr},
        {2, "bilateral 4.99", "4", nullptr},
        {2, "old gaussian 10", "3", nullptr},
        {3, "directional blur, only the direction keyed", "\"data0.json\"",
            "[[0.0,10.0],[2.0,10.0],[4.0,10.0],[6.0,10.0],[8.0,10.0],[10.0,10.0]]"},
        {3, "look-up with keyed intensity", "{\"layer\":\"2\",\"type\":1,\"intensity\":\"data1.json\"}",
            "[0.0,0.2,0.4,0.6,0.8,1.0]"},
        {3, "keyed gamma", "\"data2.json\"", "[0.0,0.4,0.8,1.2,1.6,2.0]"},
        {4, "look-up type 2.9, layer present but not exported", "{\"layer\":\"\",\"type\":2,\"intensity\":0.5}",
            nullptr},
        {4, "look-up of an exported layer", "{\"layer\":\"2\",\"type\":1,\"intensity\":0.75}", nullptr},
        {4, "look-up without a layer", "{\"layer\":\"\",\"type\":1,\"intensity\":0.75}", nullptr},
        {4, "look-up of a layer not in the composition", "{\"layer\":\"\",\"type\":1,\"intensity\":0.75}", nullptr},
        {5, "vignette centred on 1920x1080", "[960.0,540.0,0.0,0.0,0.0,1.0,0.25,0.75,0.5,0.5]", nullptr},
        {6, "vignette on a layer without a source", "[960.0,540.0,0.0,0.0,0.0,1.0,0.25,0.75,0.0,0.0]", nullptr},
        {7, "static reflection: 16 values, tint as red, green, blue, alpha",
            "[960.0,800.0,0.0,100.0,0.5,0.0,1.0,0.0,0.0,0.5,80.0,2,5.0,0.0,0.5,3]", nullptr},
        {7, "static venetian blinds", "[50.0,0.0,30.0,0.0]", nullptr},
        {7, "venetian blinds with one keyframe", "[50.0,0.0,30.0,0.0]", nullptr},
        {7, "mosaic without streams", "[1,10,1.0,0.0,1,0,0.0,0,1,0.0,0,0.0,1]", nullptr},
        {7, "glitch without streams", "[1,1.0]", nullptr},
        {7, "glitch keys rounding to one frame: one pair, the later value", "[4,2.0]", nullptr},
        {8, "reflection floor keyed from frame 10", "\"data3.json\"",
            "{\"floor_pos\":{\"index\":9,\"value\":[[100.0,200.0],[100.0,200.0],[110.0,200.0],[110.0,200.0]]},"
            "\"angle\":{\"index\":0,\"value\":[0.0]},\"distance\":{\"index\":0,\"value\":[100.0]},"
            "\"falloff\":{\"index\":0,\"value\":[0.5]},\"skew\":{\"index\":0,\"value\":[0.0]},"
            "\"color\":{\"index\":0,\"value\":[[1.0,1.0,1.0,1.0]]},\"alpha\":{\"index\":0,\"value\":[100.0]},"
            "\"blur_type\":{\"index\":0,\"value\":[1]},\"blur_amount\":{\"index\":0,\"value\":[0.0]},"
            "\"blur_offset\":{\"index\":0,\"value\":[0.0]},\"blur_falloff\":{\"index\":0,\"value\":[0.5]},"
            "\"blend_style\":{\"index\":0,\"value\":[1]}}"},
        {8, "venetian completion keyed at frames 0 and 2", "\"data4.json\"",
            "{\"completion\":{\"index\":0,\"value\":[0.0,50.0,100.0,100.0]},\"direction\":{\"index\":0,\"value\":[0.0]}"
            ","
            "\"width\":{\"index\":0,\"value\":[30.0]},\"feather\":{\"index\":0,\"value\":[0.0]}}"},
        {8, "mosaic shape keyed at frames 0 and 12", "\"data5.json\"",
            "{\"shape_type\":{\"index\":0,\"value\":[{\"index\":0,\"value\":2},{\"index\":12,\"value\":3}]},"
            "\"size\":{\"index\":0,\"value\":[10]},\"ratio\":{\"index\":0,\"value\":[1.0]},"
            "\"size_random\":{\"index\":0,\"value\":[0.0]},\"size_level\":{\"index\":0,\"value\":[1]},"
            "\"size_random_seed\":{\"index\":0,\"value\":[0]},\"dissolve\":{\"index\":0,\"value\":[0.0]},"
            "\"dissolve_random_seed\":{\"index\":0,\"value\":[0]},"
            "\"transition_type\":{\"index\":0,\"value\":[{\"index\":0,\"value\":1}]},"
            "\"transition_progress\":{\"index\":0,\"value\":[0.0]},\"feather\":{\"index\":0,\"value\":[0]},"
            "\"direction\":{\"index\":0,\"value\":[0.0]},\"use_alpha\":{\"index\":0,\"value\":[{\"index\":0,\"value\":"
            "1}]}}"},
        {8, "glitch type keyed at frames 0 and 12", "\"data6.json\"",
            "{\"type\":{\"index\":0,\"value\":[{\"index\":0,\"value\":2},{\"index\":12,\"value\":5}]},"
            "\"speed\":{\"index\":0,\"value\":[1.5]}}"},
    };
    std::map<int, rapidjson::Document> layers;
    std::map<int, rapidjson::SizeType> next;
    for (const auto& c : cases) {
        if (!layers.count(c.layer)) {
            layers[c.layer] = exported(c.layer);
        }
        const rapidjson::Document& effects = layers[c.layer];
        const rapidjson::SizeType position = next[c.layer]++;
        ASSERT_LT(position, effects.Size()) << c.what;
        const rapidjson::Value& data = effects[position]["data"];
        EXPECT_EQ(Text(data), c.data) << c.what;
        if (!c.file) {
            continue;
        }
        const rapidjson::Value& name = data.IsObject() ? data["intensity"] : data;
        ASSERT_TRUE(name.IsString()) << c.what;
        EXPECT_EQ(files[name.GetString()], c.file) << c.what;
    }
    for (const auto& entry : layers) {
        EXPECT_EQ(entry.second.Size(), next[entry.first]) << "effects of layer " << entry.first;
    }
    EXPECT_EQ(files.size(), 7u);
}

} // namespace
