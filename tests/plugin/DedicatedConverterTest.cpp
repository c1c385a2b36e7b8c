// The dedicated effect converters over the in-memory host: the "data" each writes for given host parameters,
// and the whole converter registry.
#include <cxxabi.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "FakeHost.h"
#include "LoadedCompositionTest.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/BlurEffects.h"
#include "Model/Effects/EffectModel.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/Effects/GeneralEffect.h"
#include "Model/LayerModel.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "template/Config.h"
#include "template/jx1/JX1_EffectConstructor.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

// Every test here loads this one project, so changing an effect in it can move the expected values
// of several tests at once.
const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/dedicated_converters.json";

// JSON text of a value, compact with at most three decimals (as the document writer writes).
std::string Text(const rapidjson::Value& value)
{
    // The writer keeps the difference between whole and decimal numbers: an int prints as 12, a
    // double as 12.0. Comparing texts therefore also checks the kind of number a converter wrote,
    // which comparing values would miss.
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.SetMaxDecimalPlaces(3);
    value.Accept(writer);
    return buffer.GetString();
}

// Loads the composition afresh before each test. The suites below are aliases of this class, so
// they differ in name only and share its helpers; host, dom, main, files and layer() come from the
// base class.
class DedicatedConverterFixture : public PluginTest::LoadedCompositionTest {
protected:
    void SetUp() override { loadComposition(kFixture); }
    // The effect objects of a layer as exportEffects writes them.
    rapidjson::Document exported(int id)
    {
        // The effects are written to text and parsed back, so the test sees what a reader of the
        // document would see, with decimals already cut to three places.
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.SetMaxDecimalPlaces(3);
        layer(id)->effects()->exportEffects(writer, false);
        rapidjson::Document document;
        document.Parse(buffer.GetString());
        // A non-fatal check, because gtest's ASSERT macros need a function that returns void. On
        // failure the caller still gets the document, and the message shows the text that was
        // written.
        EXPECT_TRUE(document.IsArray()) << buffer.GetString();
        return document;
    }
};

using PluginDedicatedConverter = DedicatedConverterFixture;

// Host parameters of each fixture effect -> the exact "data" it writes, and the text of its data file.
// Layers are exported in ascending order, so data files are numbered in table order.
TEST_F(PluginDedicatedConverter, HostParametersGiveTheExactData)
{
    // The order of the rows is part of the test: the rows of one layer stand in the order of its
    // effects. The blur rows scale the host's amount by a factor and drop the fraction: fast blur
    // 25 * 0.5 = 12.5 gives 12, gaussian 2 at 3 * 0.33 = 0.99 gives 0. In the reflection row the
    // keyed stream starts at index 9, one frame before the key at frame 10, while the streams
    // without keys hold a single value at index 0.
    const struct {
        int layer;
        const char* what;
        // Compared as text, character for character, so key order and the form of the numbers
        // count: "[4,2.0]" is a whole number followed by a decimal one.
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
        {3, "look-up with keyed type and layer: read once at layer time 0",
            "{\"layer\":\"2\",\"type\":1,\"intensity\":0.5}", nullptr},
        {3, "tritone with only the midtones keyed: every parameter per frame", "\"data3.json\"",
            "[[0.0,0.0,0.0,1.0,0.0,0.0,0.0,1.0,1.0,1.0,1.0,1.0,0.5],[0.0,0.0,0.0,1.0,0.2,0.2,0.2,1.0,1.0,1.0,1.0,1.0,0."
            "5],[0.0,0.0,0.0,1.0,0.4,0.4,0.4,1.0,1.0,1.0,1.0,1.0,0.5],[0.0,0.0,0.0,1.0,0.6,0.6,0.6,1.0,1.0,1.0,1.0,1.0,"
            "0.5],[0.0,0.0,0.0,1.0,0.8,0.8,0.8,1.0,1.0,1.0,1.0,1.0,0.5],[0.0,0.0,0.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1."
            "0,0.5]]"},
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
        {8, "reflection floor keyed from frame 10", "\"data4.json\"",
            "{\"floor_pos\":{\"index\":9,\"value\":[[100.0,200.0],[100.0,200.0],[110.0,200.0],[110.0,200.0]]},"
            "\"angle\":{\"index\":0,\"value\":[0.0]},\"distance\":{\"index\":0,\"value\":[100.0]},"
            "\"falloff\":{\"index\":0,\"value\":[0.5]},\"skew\":{\"index\":0,\"value\":[0.0]},"
            "\"color\":{\"index\":0,\"value\":[[1.0,1.0,1.0,1.0]]},\"alpha\":{\"index\":0,\"value\":[100.0]},"
            "\"blur_type\":{\"index\":0,\"value\":[1]},\"blur_amount\":{\"index\":0,\"value\":[0.0]},"
            "\"blur_offset\":{\"index\":0,\"value\":[0.0]},\"blur_falloff\":{\"index\":0,\"value\":[0.5]},"
            "\"blend_style\":{\"index\":0,\"value\":[1]}}"},
        {8, "venetian completion keyed at frames 0 and 2", "\"data5.json\"",
            "{\"completion\":{\"index\":0,\"value\":[0.0,50.0,100.0,100.0]},\"direction\":{\"index\":0,\"value\":[0.0]}"
            ","
            "\"width\":{\"index\":0,\"value\":[30.0]},\"feather\":{\"index\":0,\"value\":[0.0]}}"},
        {8, "mosaic shape keyed at frames 0 and 12", "\"data6.json\"",
            "{\"shape_type\":{\"index\":0,\"value\":[{\"index\":0,\"value\":2},{\"index\":12,\"value\":3}]},"
            "\"size\":{\"index\":0,\"value\":[10]},\"ratio\":{\"index\":0,\"value\":[1.0]},"
            "\"size_random\":{\"index\":0,\"value\":[0.0]},\"size_level\":{\"index\":0,\"value\":[1]},"
            "\"size_random_seed\":{\"index\":0,\"value\":[0]},\"dissolve\":{\"index\":0,\"value\":[0.0]},"
            "\"dissolve_random_seed\":{\"index\":0,\"value\":[0]},"
            "\"transition_type\":{\"index\":0,\"value\":[{\"index\":0,\"value\":1}]},"
            "\"transition_progress\":{\"index\":0,\"value\":[0.0]},\"feather\":{\"index\":0,\"value\":[0]},"
            "\"direction\":{\"index\":0,\"value\":[0.0]},\"use_alpha\":{\"index\":0,\"value\":[{\"index\":0,\"value\":"
            "1}]}}"},
        {8, "glitch type keyed at frames 0 and 12", "\"data7.json\"",
            "{\"type\":{\"index\":0,\"value\":[{\"index\":0,\"value\":2},{\"index\":12,\"value\":5}]},"
            "\"speed\":{\"index\":0,\"value\":[1.5]}}"},
    };
    // Holds the exported effects of a layer, while next holds the position its following row will
    // check. Both are filled by the same loop, so they have the same layers as keys.
    std::map<int, rapidjson::Document> layers;
    std::map<int, rapidjson::SizeType> next;
    for (const auto& c : cases) {
        // A layer is exported at its first row and then reused. The numbering of the data files
        // relies on this: layer 3 takes data0 to data3 and layer 8 takes data4 to data7, so an
        // earlier or repeated export would shift the names expected by later rows.
        if (!layers.count(c.layer)) {
            layers[c.layer] = exported(c.layer);
        }
        const rapidjson::Document& effects = layers[c.layer];
        // Starts at 0 for a new layer and moves on with each row: the fourth row of layer 2,
        // "gaussian 2 at 3", checks effects[3]. A row inserted in the middle shifts all later rows
        // of its layer.
        const rapidjson::SizeType position = next[c.layer]++;
        // Stops the test before the index below could run past the end of the array, which
        // rapidjson treats as a programming error.
        ASSERT_LT(position, effects.Size()) << c.what;
        const rapidjson::Value& data = effects[position]["data"];
        EXPECT_EQ(Text(data), c.data) << c.what;
        if (!c.file) {
            continue;
        }
        // The look-up effect writes an object in which only the intensity goes to a data file, so
        // the file name sits under that key. In the other rows with a file, data is itself the
        // name.
        const rapidjson::Value& name = data.IsObject() ? data["intensity"] : data;
        ASSERT_TRUE(name.IsString()) << c.what;
        EXPECT_EQ(files[name.GetString()], c.file) << c.what;
    }
    // Finds effects that no row describes: the rows counted for a layer must use up the whole
    // exported array, not just its beginning.
    for (const auto& entry : layers) {
        EXPECT_EQ(entry.second.Size(), next[entry.first]) << "effects of layer " << entry.first;
    }
    // Four files from layer 3 and four from layer 8. A static effect that wrote a data file
    // without need would raise the count, even though its own row might not show where the file
    // came from.
    EXPECT_EQ(files.size(), 8u);
}

// A suite the host refuses, up front or part of the way through, ends the capture with the host's error; every
// stream, value and suite the converters took is given back (checked after each test).
TEST_F(PluginDedicatedConverter, ARefusedSuiteThrowsAndGivesEverythingBack)
{
    const char* const suites[]
        = {kAEGPStreamSuite, kAEGPKeyframeSuite, kAEGPDynamicStreamSuite, kAEGPLayerSuite, kAEGPItemSuite};
    // Eight layers, five suites and two moments of refusal make 80 captures. The same loaded
    // composition serves them all, so a capture that failed must leave its layer fit to be
    // captured again.
    for (int id = 1; id <= 8; ++id) {
        for (const char* suite : suites) {
            for (bool midway : {false, true}) {
                // Lifts the refusal of the previous round, so that a failure can be traced to the
                // one suite named in the message.
                host.clearFailures();
                if (midway) {
                    // The suite is still granted at first and is refused once an effect stream has
                    // been handed out. The error then strikes while the converter already holds
                    // streams, which tests the clean-up on the way out rather than an early exit.
                    host.refuseSuiteAfterCall(suite, "AEGP_GetNewEffectStreamByIndex");
                } else {
                    host.refuseSuite(suite);
                }
                // Stays 0 when the capture ends normally, so the comparison below tells a finished
                // capture from a refused one.
                int error = 0;
                try {
                    // The converters report a host error by throwing it as a plain int. An
                    // exception of another type would pass the catch below and fail the test.
                    layer(id)->effects()->capture();
                } catch (int err) {
                    error = err;
                }
                // Only the per-parameter track converters (layers 7 and 8) hold the Dynamic Stream suite.
                const bool used = std::string(suite) != kAEGPDynamicStreamSuite || id >= 7;
                // The fake host answers a refused suite with 13, and the capture must pass that
                // number on unchanged. For layers 1 to 6 a refused Dynamic Stream suite must go
                // unnoticed, so 0 is expected there.
                EXPECT_EQ(error, used ? 13 : 0) << id << " " << suite << " " << midway;
                // The four counts are checked after each capture, not once at the end, so a
                // reference that was not given back is reported with the layer, the suite and the
                // moment that caused it.
                EXPECT_EQ(host.liveStreamRefs(), 0) << id << " " << suite << " " << midway;
                EXPECT_EQ(host.liveStreamValues(), 0) << id << " " << suite << " " << midway;
                EXPECT_EQ(host.liveEffectRefs(), 0) << id << " " << suite << " " << midway;
                EXPECT_EQ(host.acquiredSuites(), 0) << id << " " << suite << " " << midway;
            }
        }
    }
    // The refusal of the last round would otherwise still stand when the fixture is torn down.
    host.clearFailures();
}

using PluginConvertedEffectLoad = DedicatedConverterFixture;

// The components of a value: a number, a point's x and y, or a colour's red, green, blue and alpha.
std::vector<double> Components(const NQVideoEngine::Core::PropertyValue& value)
{
    using NQVideoEngine::Core::PropertyValue;
    // The length of the result tells the kind of value: four for a colour, two for a point, one
    // for a number. The caller compares lengths before values, so a stream of the wrong kind fails
    // instead of being compared in part. For vector types just x and y are kept.
    if (value.type() == PropertyValue::kColor) {
        const auto c = value.color();
        return {c.r, c.g, c.b, c.a};
    }
    if (PropertyValue::isVectorType(value.type())) {
        const auto v = value.vec2();
        return {v.x, v.y};
    }
    return {value.number()};
}

// The fixture's composition exported as a template (main file and data files), opened by the engine: each
// converted effect of a layer is built by the engine's loader and its streams hold the exported values.
TEST_F(PluginConvertedEffectLoad, ExportedEffectsLoadWithTheirValues)
{
    using namespace NQVideoEngine::Core;
    // Declared first and so destroyed last: the folder and its files outlive the config and the
    // effects built from them, and are removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // QFile does not create folders, so without this the data file writer below could not open its
    // files.
    ASSERT_TRUE(QDir(folder.path()).mkpath("datas"));
    // Must be set before main->toJson runs, because that export hands its data files to this
    // function. It holds the folder by reference, so it may not be called once the test body has
    // returned. A write gives the number of bytes or -1, hence >= 0 also accepts an empty text.
    dom.setDataFileWriter([&](const QString& text, const QString& name, bool) {
        QFile file(folder.filePath("datas/" + name));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    });
    rapidjson::StringBuffer buffer;
    ::JsonWriter writer(buffer);
    writer.SetMaxDecimalPlaces(3);
    // The test writes the frame of the document by hand around the exported composition. Size,
    // duration and frame rate are repeated for the RenderComp below and must be changed together
    // with it.
    writer.StartObject();
    writer.Key("config_v");
    writer.Int(2);
    writer.Key("type");
    writer.Int(1);
    writer.Key("fps");
    writer.Int(25);
    writer.Key("size");
    writer.StartArray();
    writer.Int(1920);
    writer.Int(1080);
    writer.EndArray();
    writer.Key("main");
    writer.String(main->getUniqueName().toUtf8().constData());
    writer.Key("duration");
    writer.Int(50);
    writer.Key("comps");
    writer.StartArray();
    main->toJson(writer, false);
    writer.EndArray();
    writer.Key("assets");
    writer.StartArray();
    writer.EndArray();
    writer.EndObject();
    {
        // The inner scope closes the file at its end. Until then the text may still sit in QFile's
        // buffer, and the Config below could read an incomplete document.
        QFile file(folder.filePath("config.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(buffer.GetString());
    }

    // absolutePath gives no slash at the end, so one is added to make the path a prefix for the
    // names of the files in the folder.
    Config config(QDir(folder.path()).absolutePath().toStdString() + "/", false);
    ASSERT_TRUE(config.isValid());
    rapidjson::Document document;
    document.Parse(config.configContent().c_str());
    ASSERT_TRUE(document.IsObject());
    const rapidjson::Value& layers = document["comps"][0]["layers"];
    // Stands in for the composition a full load would build, with the same 1920x1080, 50 frames
    // and 25 frames per second as the document.
    RenderComp comp(nullptr, 1920, 1080, 50, "main");
    comp.setFrameRate(25);
    // The engine effects of each exported layer, by the layer's host id (its "uuid"), in the layer's order.
    std::map<int, std::vector<std::shared_ptr<RenderEffect>>> effects;
    // The effects are given a plain pointer to their layer, so something else has to keep the
    // layers alive while the streams are read. Holding them by unique_ptr also keeps their
    // addresses fixed when the vector grows.
    std::vector<std::unique_ptr<RenderAVLayer>> owners;
    for (const rapidjson::Value& layerJson : layers.GetArray()) {
        // Layers without effects are passed over. If a layer named in the table were missing, its
        // list would be empty and the bounds check below would report it.
        if (!layerJson.HasMember("effects") || !layerJson.HasMember("uuid")) {
            continue;
        }
        owners.emplace_back(new RenderAVLayer(&comp));
        auto& list = effects[std::stoi(layerJson["uuid"].GetString())];
        for (const rapidjson::Value& effect : layerJson["effects"].GetArray()) {
            // The result is stored even if it is null, so that a position in the list stays the
            // position in the document; the null is reported when a row asks for it.
            list.emplace_back(JX1_EffectConstructor::ConstructEffect(owners.back().get(), &config, effect));
        }
    }

    // Reads the values of the first test back from the engine's side. Keyed rows follow from the
    // data files: the fourth pair of data0.json is [6.0,10.0], so frame 3 gives 6, and the
    // reflection values start at index 9, so frame 11 takes the third, [110,200]. The tritone
    // lists shadows first, so its first colour lands in stream 0003 and its last in 0001.
    const struct {
        int layer;
        size_t position;
        const char* stream;
        int frame;
        // One number, a point's two or a colour's four, matching what Components returns for the
        // stream.
        std::vector<double> expected;
    } cases[] = {
        {1, 0, "ADBE Tint-0001", 0, {0, 0, 0, 1}},
        {1, 0, "ADBE Tint-0003", 0, {100}}, // the fraction back in percent
        {1, 1, "ADBE Tint-0002", 0, {1, 0.5, 0, 0.5}},
        {1, 1, "ADBE Tint-0003", 0, {0}},
        {1, 2, "ADBE Tritone-0003", 0, {0, 0.25, 0, 1}},
        {1, 2, "ADBE Tritone-0001", 0, {1, 0.75, 0.5, 1}},
        {1, 2, "ADBE Tritone-0004", 0, {33}},
        {1, 3, "JX_Gamma-0001", 0, {1.5}},
        {1, 4, "JX_Contrast-0001", 0, {20}},
        {1, 4, "JX_Contrast-0002", 0, {-10}},
        {1, 5, "JX_Hue_And_Saturation-0001", 0, {45}},
        {1, 5, "JX_Hue_And_Saturation-0002", 0, {0.5}},
        {1, 6, "ADBE Remove Color Matting-0001", 0, {0.25, 0.5, 0.75, 1}},
        {2, 0, "JX_Gaussian_Blur-0001", 0, {12}},
        {2, 2, "JX_Gaussian_Blur-0001", 0, {33}},
        {2, 6, "JX_Bilateral_Blur-0001", 0, {4}},
        {3, 0, "ADBE Motion Blur-0001", 3, {6}},
        {3, 0, "ADBE Motion Blur-0001", 5, {10}},
        {3, 0, "ADBE Motion Blur-0002", 2, {10}},
        {3, 1, "JX_Look_Up_Image-0001", 0, {1}},
        {3, 1, "JX_Look_Up_Image-0003", 2, {0.4}},
        {3, 2, "JX_Gamma-0001", 4, {1.6}},
        {3, 4, "ADBE Tritone-0002", 3, {0.6, 0.6, 0.6, 1}},
        {3, 4, "ADBE Tritone-0004", 3, {50}},
        {4, 0, "JX_Look_Up_Image-0001", 0, {2}},
        {4, 0, "JX_Look_Up_Image-0003", 0, {0.5}},
        {5, 0, "JX_Vignette-0001", 0, {960, 540}},
        {5, 0, "JX_Vignette-0002", 0, {0, 0, 0, 1}},
        {5, 0, "JX_Vignette-0003", 0, {0.25}},
        {5, 0, "JX_Vignette-0004", 0, {0.75}},
        {5, 0, "JX_Vignette-0050", 0, {0.5, 0.5}},
        {6, 0, "JX_Vignette-0050", 0, {0, 0}},
        {7, 0, "VIDEOCOPILOT VCReflect-0001", 0, {960, 800}},
        {7, 0, "VIDEOCOPILOT VCReflect-0006", 0, {1, 0, 0, 0.5}},
        {7, 0, "VIDEOCOPILOT VCReflect-0007", 0, {80}},
        {7, 0, "VIDEOCOPILOT VCReflect-0008", 0, {2}},
        {7, 0, "VIDEOCOPILOT VCReflect-0012", 0, {3}},
        {7, 1, "ADBE Venetian Blinds-0001", 0, {50}},
        {7, 1, "ADBE Venetian Blinds-0003", 0, {30}},
        {7, 3, "JX_Super_Mosaic-0002", 0, {10}},
        {7, 5, "JX_Super_Glitch-0001", 0, {4}},
        {7, 5, "JX_Super_Glitch-0002", 0, {2}},
        {8, 0, "VIDEOCOPILOT VCReflect-0001", 9, {100, 200}},
        {8, 0, "VIDEOCOPILOT VCReflect-0001", 11, {110, 200}},
        {8, 0, "VIDEOCOPILOT VCReflect-0003", 5, {100}},
        {8, 1, "ADBE Venetian Blinds-0001", 1, {50}},
        {8, 1, "ADBE Venetian Blinds-0003", 1, {30}},
        {8, 2, "JX_Super_Mosaic-0001", 0, {2}},
        {8, 2, "JX_Super_Mosaic-0001", 12, {3}},
        {8, 3, "JX_Super_Glitch-0001", 12, {5}},
        {8, 3, "JX_Super_Glitch-0002", 6, {1.5}},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.layer) + "/" + std::to_string(c.position) + " " + c.stream + " @"
            + std::to_string(c.frame);
        ASSERT_LT(c.position, effects[c.layer].size()) << what;
        const auto& effect = effects[c.layer][c.position];
        ASSERT_NE(effect, nullptr) << what;
        const auto stream = effect->rootStream()->getKeyframeStreamByMatchName(c.stream);
        ASSERT_NE(stream, nullptr) << what;
        // Handed to valueAt by reference and declared outside the call, so a value placed in it
        // lives on while Components reads the result.
        std::shared_ptr<PropertyValue> made;
        // At 25 frames per second a frame lasts 1000 / 25 = 40 milliseconds, so frame 11 is read
        // at 440.
        const std::vector<double> actual = Components(stream->valueAt(c.frame * 40LL, made));
        ASSERT_EQ(actual.size(), c.expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i) {
            // The document keeps three decimals and the engine may hold floats, so the values
            // agree to a thousandth and not exactly.
            EXPECT_NEAR(actual[i], c.expected[i], 1e-3) << what << " [" << i << "]";
        }
    }
    // The look-up layer reference is text: the exported layer's id, or empty.
    const struct {
        // Kept apart from the table above because its values are read with text(), which
        // Components does not do. The empty text belongs to the look-up whose layer is in the
        // composition but was not exported.
        int layer;
        size_t position;
        const char* text;
    } references[] = {{3, 1, "2"}, {4, 0, ""}, {4, 1, "2"}};
    for (const auto& r : references) {
        const auto stream
            = effects[r.layer][r.position]->rootStream()->getKeyframeStreamByMatchName("JX_Look_Up_Image-0002");
        ASSERT_NE(stream, nullptr) << r.layer << "/" << r.position;
        std::shared_ptr<PropertyValue> made;
        EXPECT_EQ(stream->valueAt(0, made).text(), r.text) << r.layer << "/" << r.position;
    }
}

using PluginConverterRegistry = DedicatedConverterFixture;

// The class name of an object, demangled, without the namespaces.
std::string ClassName(const EffectModel& converter)
{
    // typeid on a reference to a polymorphic object gives the class it was created as, not
    // EffectModel, which is what the registry test needs to compare.
    int status = 0;
    // The demangled name is allocated with malloc and belongs to the caller, hence the std::free
    // below. On failure the result is null: the mangled name is then used instead, and freeing
    // null does nothing.
    char* name = abi::__cxa_demangle(typeid(converter).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(converter).name();
    std::free(name);
    // Cuts after the last pair of colons: "a::b::TintEffect" becomes "TintEffect". A name without
    // a namespace is returned whole.
    const size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Every registration: a dedicated converter's match name creates its class, every definition file of the bundle's
// creates a definition-driven converter of that file, and the registry holds nothing else. Every converter has the
// version kept for its match name in one place, written into its effect object: a definition's "core_version", else
// the table's entry, which every dedicated converter has.
TEST_F(PluginConverterRegistry, EveryRowCreatesItsConverterWithItsVersion)
{
    // Several match names may share a class: five of them create GaussianBlurEffect, which tells
    // them apart by a factor. A newly registered dedicated converter needs a row here, or the size
    // check at the end fails.
    const struct {
        const char* matchName;
        const char* converter;
    } dedicated[] = {
        {"ADBE Corner Pin", "NormalCornerPinEffect"},
        {"CC Power Pin", "PowerPinEffect"},
        {"JX_Corner_Pin", "ExtendCornerPin"},
        {"JX_Gaussian_Blur", "GaussianBlurEffect"},
        {"JX_Bilateral_Blur", "BilateralBlurEffect"},
        {"ADBE Fast Blur", "GaussianBlurEffect"},
        {"ADBE Box Blur2", "GaussianBlurEffect"},
        {"ADBE Gaussian Blur 2", "GaussianBlurEffect"},
        {"ADBE Gaussian Blur", "GaussianBlurEffect"},
        {"JX_Bezier_Warp", "BezierWarp"},
        {"ADBE BEZMESH", "NormalBezierWarp"},
        {"JX_Contrast", "ContrastEffect"},
        {"JX_Gamma", "GammaEffect"},
        {"JX_Hue_And_Saturation", "HueAndSaturationEffect"},
        {"JX_Look_Up_Image", "LookUpImageEffect"},
        {"ADBE Remove Color Matting", "RemoveColorMatteEffect"},
        {"JX_Vignette", "VignetteEffect"},
        {"ADBE Tint", "TintEffect"},
        {"ADBE Tritone", "TritoneEffect"},
        {"ADBE Tile", "MotionTileEffect"},
        {"JX_Channel_Shift", "ChannelShift"},
        {"JX_Super_Frame", "SuperFrame"},
        {"VIDEOCOPILOT VCReflect", "Reflect"},
        {"ADBE Motion Blur", "DirectionalBlurEffect"},
        {"JX_Super_Mosaic", "SuperMosaic"},
        {"JX_Super_Glitch", "SuperGlitch"},
        {"ADBE Venetian Blinds", "VenetianBlinds"},
    };
    // Gathers the match names of both kinds, dedicated and definition-driven, to be compared with
    // the registry at the end.
    std::set<std::string> rows;
    for (const auto& r : dedicated) {
        SCOPED_TRACE(r.matchName);
        rows.insert(r.matchName);
        // Created without a layer or an applied effect: a converter must allow this, and its class
        // and version must be known without asking the host.
        std::unique_ptr<EffectModel> converter(EffectModelManager::createEffect(nullptr, r.matchName, nullptr));
        ASSERT_NE(converter, nullptr);
        EXPECT_EQ(ClassName(*converter), r.converter);
        // A dedicated match name must not have a definition file as well, or two converters would
        // claim the same effect.
        EXPECT_EQ(EffectDefinitions::Path(r.matchName), QString());
        EXPECT_FALSE(EffectVersions::Listed(r.matchName).empty()) << "no version in the table";
        EXPECT_EQ(converter->coreVersion(), EffectVersions::Listed(r.matchName));
    }
    const QString bundle = QStringLiteral(":/effectDefines/effects/");
    const QStringList files = QDir(bundle).entryList(QDir::Files, QDir::Name);
    // Without this an empty resource folder would let the loop below pass without checking a
    // single definition.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile definition(bundle + file);
        ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(definition.readAll()).object();
        const std::string matchName = root.value("match_name").toString().toStdString();
        rows.insert(matchName);
        std::unique_ptr<EffectModel> converter(EffectModelManager::createEffect(nullptr, matchName, nullptr));
        // A dynamic_cast of a null pointer is null again, so the one check below covers both a
        // converter that was not created and one of another class.
        const auto* general = dynamic_cast<const GeneralEffect*>(converter.get());
        ASSERT_NE(general, nullptr);
        // Also catches two definition files with the same match name: the converter can belong to
        // one of them, and the other file fails here.
        EXPECT_EQ(general->definitionPath(), bundle + file);
        EXPECT_EQ(general->effectMatchName(), matchName);
        // In one place: the definition's own, or the table's.
        const std::string listed = EffectVersions::Listed(matchName);
        // Two booleans that must differ: the version is in the definition or in the table. Both
        // true means it is kept twice, both false that the effect has none.
        EXPECT_NE(root.contains("core_version"), !listed.empty()) << "kept in both places, or in neither";
        EXPECT_EQ(general->coreVersion(),
            root.contains("core_version") ? root.value("core_version").toString().toStdString() : listed);
    }
    // Equal sizes, together with the loop below that finds each registered name among the rows,
    // prove that the two sets are the same.
    EXPECT_EQ(EffectModelManager::constructors().size(), rows.size());
    for (const auto& row : EffectModelManager::constructors()) {
        EXPECT_EQ(rows.count(row.first), 1u) << row.first << " is registered";
    }
}

// The Gaussian converter reads the applied effect's match name when it is made and takes that name's factor;
// a refused Effect suite makes the creation throw the host's error.
TEST_F(PluginConverterRegistry, GaussianConverterTakesTheFactorOfTheAppliedEffect)
{
    // The index is the effect's position on layer 2, the same order as the rows of that layer in
    // the first test. The gaps are repeated match names (2 and 3) and the bilateral blur (6).
    const struct {
        A_long index; // on layer 2
        const char* matchName;
        // The multiplier behind the blur values of the first test: a host amount of 10 with 0.33
        // gives 3.3, exported as 3.
        float factor;
    } cases[] = {
        {0, "ADBE Fast Blur", 0.5f},
        {1, "ADBE Gaussian Blur 2", 0.33f},
        {4, "ADBE Box Blur2", 1.0f},
        {5, "JX_Gaussian_Blur", 1.0f},
        {7, "ADBE Gaussian Blur", 0.33f},
    };
    const void* suite = nullptr;
    // The test takes the Effect suite for itself before any refusal. The version 4 has to agree
    // with the AEGP_EffectSuite4 cast and with the release at the end.
    ASSERT_EQ(host.pica()->AcquireSuite(kAEGPEffectSuite, 4, &suite), 0);
    const auto* effects = static_cast<const AEGP_EffectSuite4*>(suite);
    for (const auto& c : cases) {
        AEGP_EffectRefH effect = nullptr;
        // Hands out a reference that this test has to give back. It serves both creations below
        // and is disposed of after the second.
        effects->AEGP_GetLayerEffectByIndex(1, layer(2)->layerHandle(), c.index, &effect);
        ASSERT_NE(effect, nullptr) << c.matchName;
        std::unique_ptr<EffectModel> converter(EffectModelManager::createEffect(layer(2), c.matchName, effect));
        const auto* blur = dynamic_cast<const GaussianBlurEffect*>(converter.get());
        ASSERT_NE(blur, nullptr) << c.matchName;
        EXPECT_EQ(blur->factor(), c.factor) << c.matchName;
        // Whichever of the five host effects was applied, the converter answers to the one name,
        // so the difference between them survives in the factor alone.
        EXPECT_EQ(blur->effectMatchName(), "JX_Gaussian_Blur") << c.matchName;
        // Refuses the suite after the first converter was made, so the same call with the same
        // arguments now fails, and the suite is the sole cause.
        host.refuseSuite(kAEGPEffectSuite);
        int error = 0;
        try {
            std::unique_ptr<EffectModel> refused(EffectModelManager::createEffect(layer(2), c.matchName, effect));
        } catch (int err) {
            error = err;
        }
        EXPECT_EQ(error, 13) << c.matchName;
        // Comes before the next round, whose first creation needs the suite again.
        host.clearFailures();
        effects->AEGP_DisposeEffect(effect);
    }
    host.pica()->ReleaseSuite(kAEGPEffectSuite, 4);
}

} // namespace
