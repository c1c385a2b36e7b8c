// The dedicated converters' output, exported into a template of the older format, loads in the engine and
// draws as the engine effect whose streams are set by hand.
#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectModelManager.h"
#include "Model/LayerModel.h"
#include "PluginTestSupport.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "runtime/RenderContext.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayer.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using NQVideoEngine::Core::Config;
using NQVideoEngine::Core::LayerGroupContent;
using NQVideoEngine::Core::PropertyValue;
using NQVideoEngine::Core::RenderContext;
using NQVideoEngine::Core::RenderEffect;
using NQVideoEngine::Core::TimeUnit;
using NQVideoEngine::Core::Vec2T;

namespace {

// The cases share this one host project and pick their effect out of it by layer id.
const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/geometry_converters.json";
// The template, the picture and the assets are declared with this one size, and several hand-set
// points below are written for 320 by 180, such as {160, 90} for the middle. Changing a dimension
// means working those points out again.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The layers' effects as the plug-in exports them, with their data files.
struct Exported {
    // JSON array text that WriteTemplate splices into config.json as it stands. It stays empty
    // when no layer had the id asked for.
    std::string effects;
    // Text of each data file, keyed by the name handed to the writer; WriteTemplate stores it
    // under datas/ with that name.
    std::map<std::string, std::string> files;
};

// Loads the host project, builds the main composition's model, captures the effects, then exports
// those of the layer whose host id is layerId. Failed checks here are EXPECTs because the function
// returns a value; the caller notices a missing layer by the empty effects text.
Exported ExportEffects(int layerId)
{
    Exported out;
    FakeHost host;
    QString error;
    EXPECT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
    AssetsBin bin;
    bin.setHost(host.pica(), 1);
    DOM dom(kDOMTypeJX1);
    // Data files are caught in memory instead of going to disk. The writer is installed before the
    // layers are loaded and captured, so it is in place for the whole run.
    dom.setDataFileWriter([&](const QString& text, const QString& name, bool) {
        out.files[name.toStdString()] = text.toStdString();
        return true;
    });
    AEGP_CompH comp = nullptr;
    EXPECT_TRUE(DOM::GetCompFromID(host.pica(), &comp, 1));
    CompModel main(&bin, &dom, host.pica(), 1, comp);
    dom.setMainComp(&main);
    main.loadLayers(host.pica(), 1, nullptr);
    dom.captureEffectsAndStyles();
    for (BaseLayerModel* candidate : main.layers()) {
        // The cast gives null for layer models of another kind, and those are passed over.
        auto* model = dynamic_cast<LayerModel*>(candidate);
        if (model && model->aeID() == layerId) {
            rapidjson::StringBuffer buffer;
            JsonWriter writer(buffer);
            model->effects()->exportEffects(writer, false);
            // The text is copied out here because the buffer ends with this block.
            out.effects = buffer.GetString();
        }
    }
    // The DOM was given the address of main, a local, so it is cleared while main still exists.
    dom.clear();
    return out;
}

// The effect objects without their "data": the engine effects keep their defaults.
std::string WithoutData(const std::string& effects)
{
    rapidjson::Document document;
    document.Parse(effects.c_str());
    // The text must hold a JSON array, since GetArray has no other root to work on. An effect
    // without a "data" member passes through unchanged, and the remaining members still tell the
    // engine which effect to build.
    for (auto& effect : document.GetArray()) {
        effect.RemoveMember("data");
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// Four coloured quadrants crossed by a dark grid, so that moved pixels show.
void WritePicture(const std::string& path)
{
    // A new QImage holds undefined pixels. The four quadrants cover it completely because both
    // dimensions are even: 160 + 160 and 90 + 90. An odd size would leave an unpainted strip.
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    QPainter painter(&image);
    painter.fillRect(0, 0, kWidth / 2, kHeight / 2, QColor(230, 40, 40));
    painter.fillRect(kWidth / 2, 0, kWidth / 2, kHeight / 2, QColor(40, 200, 60));
    painter.fillRect(0, kHeight / 2, kWidth / 2, kHeight / 2, QColor(50, 60, 220));
    painter.fillRect(kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2, QColor(240, 240, 200));
    // Lines three pixels wide stand at x = 0, 20, ... 300, which is 16 columns; the next loop adds
    // 9 rows the same way. Without them a shift inside a flat quadrant would leave most pixels
    // equal.
    for (int x = 0; x < kWidth; x += 20) {
        painter.fillRect(x, 0, 3, kHeight, QColor(20, 20, 20));
    }
    for (int y = 0; y < kHeight; y += 20) {
        painter.fillRect(0, y, kWidth, 3, QColor(20, 20, 20));
    }
    // Painting is ended before the image is read for saving.
    painter.end();
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
}

// A template folder: the layers below, then the picture layer with the effects on top, and the data files.
std::string WriteTemplate(const std::string& folder, const std::string& effects,
    const std::map<std::string, std::string>& files, const std::string& below = "")
{
    // A rerun starts from an empty folder, so no data file of an earlier template can be picked
    // up. The folder name must end with a slash, because the names below are appended to it
    // directly.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "datas");
    std::filesystem::create_directories(folder + "assets");
    const std::string size = "[" + std::to_string(kWidth) + ", " + std::to_string(kHeight) + "]";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine reads it. Text in below must end with a comma when it is not empty, as the
    // picture layer's object follows at once. The "frame" asset is declared in every template,
    // though just the frame case has a layer that uses it.
    std::ofstream(folder + "config.json")
        << "{\"config_v\": 2, \"type\": 1, \"fps\": 25, \"size\": " << size
        << ", \"duration\": 50, \"main\": \"main\", \"version\": \"1.4.0\", \"comps\": [{\"name\": \"main\", "
           "\"fps\": 25, \"duration\": 50, \"size\": "
        << size << ", \"layers\": [" << below
        << "{\"type\": 1, \"source\": \"picture\", \"range\": [0, 0, 50], \"effects\": " << effects
        << "}]}], \"assets\": [{\"key\": \"picture\", \"type\": 1, \"name\": \"picture.png\", \"size\": " << size
        << "}, {\"key\": \"frame\", \"type\": 4, \"name\": \"#FFFF00FF\", \"size\": " << size << "}]}";
    for (const auto& file : files) {
        std::ofstream(folder + "datas/" + file.first) << file.second;
    }
    WritePicture(folder + "assets/picture.png");
    // Handing the folder back lets a call sit directly inside Render.
    return folder;
}

// Frame 2 of the template, after adjust has seen the first effect of its top layer (when it has one).
std::vector<unsigned char> Render(const std::string& folder, const std::function<void(RenderEffect&)>& adjust)
{
    std::vector<unsigned char> out;
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;
    // Both objects are declared outside the lambda so that they outlive it. The context keeps
    // working from the raw config pointer, and the reverse order of destruction ends the context
    // first. The captured log is kept to explain the failures below.
    const std::string log = nqtest::captureLog([&] {
        config = std::make_unique<Config>(folder, false);
        context = std::make_unique<RenderContext>(config.get(), false, 0, -1);
    });
    EXPECT_TRUE(context->isValid()) << log;
    // An empty result stands for failure throughout this function. The test then stops at its size
    // check instead of comparing nothing.
    if (!context->isValid()) {
        return out;
    }
    const std::vector<int> range = context->groupRange(LayerGroupContent);
    const auto layers = context->layers();
    EXPECT_GE(range[1] - range[0], 1) << log;
    if (range[1] - range[0] < 1) {
        return out;
    }
    // The end of the range is exclusive, so the top layer is one before it: a range of 0 to 3
    // gives layer 2. WriteTemplate lists the picture layer last to match this.
    const auto& effects = layers[range[1] - 1]->effects();
    // A null adjust leaves the effects as loaded, which also allows a layer that has none. With an
    // adjust there must be exactly one effect, or the values would land on the wrong one.
    if (adjust) {
        EXPECT_EQ(effects.size(), 1u) << log;
        if (effects.size() != 1) {
            return out;
        }
        adjust(*effects.front());
    }
    // Streams are adjusted before the time is set and the frame drawn. Frame 2 at 25 frames a
    // second is 0.08 seconds, inside the layers' range of 0 to 50.
    context->setCurrentCompTime(TimeUnit(2ll, 25.0));
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    nqtest::captureLog([&] { pixels = context->drawToMemory(width, height, true); });
    EXPECT_NE(pixels, nullptr);
    if (pixels) {
        // Four bytes a pixel, so 320 by 180 gives 230,400 bytes. The cast on width makes the whole
        // product size_t. The pixels are copied first, as the buffer belongs to this function and
        // is released with free.
        out.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
        free(pixels);
    }
    return out;
}

void Set(RenderEffect& effect, const std::string& id, const PropertyValue& value)
{
    auto stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    // This ASSERT leaves Set but not its caller: the test is marked as failed, while the remaining
    // streams are still set.
    ASSERT_TRUE(stream) << id;
    stream->setDefaultValue(value);
}

void SetPoints(RenderEffect& effect, const std::string& prefix, const std::vector<std::vector<float>>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        char id[64];
        // Stream ids count from 1 with four digits, so points[0] of "ADBE Corner Pin" goes to
        // "ADBE Corner Pin-0001". Each point needs two numbers, x then y.
        std::snprintf(id, sizeof(id), "%s-%04d", prefix.c_str(), static_cast<int>(i + 1));
        Set(effect, id, PropertyValue(Vec2T<float>(points[i][0], points[i][1]), true));
    }
}

// The largest difference of a single channel. Bytes beyond the shorter buffer are ignored and two
// empty buffers give 0, so sizes have to be compared before the result means anything.
int Worst(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return worst;
}

// Counts pixels, not channels: the break stops at the first channel that differs by more than 16,
// so a difference of 16 is still taken as equal.
size_t Changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t changed = 0;
    // The sum i + 3 is compared instead of size() - 3, which would wrap round to a huge number for
    // an empty buffer.
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 16) {
                ++changed;
                break;
            }
        }
    }
    return changed;
}

} // namespace

// Each case: the host layer whose effect is exported, and the same effect's streams set by hand to the host's
// values. The exported form draws like the hand-made one, and differs from the picture without the effect.
TEST(PluginConverterRender, ExportedEffectsDrawAsTheEngineEffectsSetByHand)
{
    PluginTest::RunInChild([](const QString& temp) {
        std::string reason;
        ASSERT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
        ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
        // The order is top left, top right, bottom left, bottom right, not a walk round the edge.
        // Layers 43 to 46 hold the same pin in four forms, so one set of points serves them all.
        const std::vector<std::vector<float>> pin = {{20, 10}, {300, 30}, {0, 170}, {280, 150}};
        const auto setPin = [&](RenderEffect& e) { SetPoints(e, "ADBE Corner Pin", pin); };
        // Floats keep the thirds below exact: w / 3 is 106.67, where integers would give 106.
        const float w = kWidth, h = kHeight;
        const auto setMesh = [&](RenderEffect& e) {
            // Twelve points run clockwise from the top left. Entries 0, 3, 6 and 9 are the corners
            // and the pairs between them shape the edges. The top pair is pulled down by 40 and
            // the bottom right corner is moved in to (300, 160), so the result cannot match the
            // flat picture.
            SetPoints(e, "ADBE BEZMESH",
                {{0, 0}, {w / 3, 40}, {2 * w / 3, 40}, {w, 0}, {w, h / 3}, {w, 2 * h / 3}, {300, 160}, {2 * w / 3, h},
                    {w / 3, h}, {0, h}, {0, 2 * h / 3}, {0, h / 3}});
        };
        const auto setShift = [&](RenderEffect& e) {
            // Numbers 0004, 0008 and 0009 are not set and keep the engine's defaults. The keyed
            // data file of layer 48 has to reach these same values at the frame drawn.
            const std::pair<const char*, double> values[]
                = {{"JX_Channel_Shift-0001", 1}, {"JX_Channel_Shift-0002", 30}, {"JX_Channel_Shift-0003", 12},
                    {"JX_Channel_Shift-0005", 100}, {"JX_Channel_Shift-0006", 100}, {"JX_Channel_Shift-0007", 100},
                    {"JX_Channel_Shift-0010", 0}, {"JX_Channel_Shift-0011", 0}, {"JX_Channel_Shift-0012", 0}};
            for (const auto& v : values) {
                Set(e, v.first, PropertyValue(v.second));
            }
        };
        // The frame effect's frame and content layers, with the host ids the converter names.
        const std::string frameLayers = "{\"type\": 1, \"uuid\": \"52\", \"source\": \"picture\", \"range\": [0, 0, "
                                        "50]}, {\"type\": 1, \"uuid\": \"51\", \"source\": \"frame\", \"range\": "
                                        "[0, 0, 50]}, ";
        // The layer is the host id given to ExportEffects and also names the case's folders. Cases
        // that leave out below get an empty string, so their template holds just the picture
        // layer.
        const struct {
            int layer;
            const char* what;
            std::function<void(RenderEffect&)> byHand;
            std::string below;
        } cases[] = {
            {43, "corner pin", setPin},
            {44, "corner pin from a data file", setPin},
            {45, "power pin", setPin},
            {46, "extended pin", setPin},
            {40, "Bezier warp", setMesh},
            {47, "system Bezier warp", setMesh},
            {41, "motion tile",
                [&](RenderEffect& e) {
                    SetPoints(e, "ADBE Tile", {{160, 90}});
                    const std::pair<const char*, double> values[] = {{"ADBE Tile-0002", 50}, {"ADBE Tile-0003", 50},
                        {"ADBE Tile-0004", 100}, {"ADBE Tile-0005", 100}, {"ADBE Tile-0007", 30}};
                    for (const auto& v : values) {
                        Set(e, v.first, PropertyValue(v.second));
                    }
                    // These two streams take a bool, so they stay out of the table of doubles
                    // above.
                    Set(e, "ADBE Tile-0006", PropertyValue(true));
                    Set(e, "ADBE Tile-0008", PropertyValue(true));
                }},
            {42, "channel shift", setShift},
            {48, "channel shift from a keyed data file", setShift},
            {50, "frame",
                [&](RenderEffect& e) {
                    // The two strings must equal the "uuid" values in frameLayers: "51" is the
                    // layer showing the "frame" asset and "52" the one showing the picture.
                    Set(e, "JX_Super_Frame-0002", PropertyValue(std::string("51")));
                    Set(e, "JX_Super_Frame-0003", PropertyValue(std::string("52")));
                    const std::pair<const char*, double> values[]
                        = {{"JX_Super_Frame-0001", 1}, {"JX_Super_Frame-0005", 10}, {"JX_Super_Frame-0006", 10},
                            {"JX_Super_Frame-0007", 10}, {"JX_Super_Frame-0008", 10}, {"JX_Super_Frame-0010", 2},
                            {"JX_Super_Frame-0012", 4}, {"JX_Super_Frame-0013", 4}, {"JX_Super_Frame-0014", 4},
                            {"JX_Super_Frame-0015", 4}, {"JX_Super_Frame-0017", 1}};
                    for (const auto& v : values) {
                        Set(e, v.first, PropertyValue(v.second));
                    }
                },
                frameLayers},
        };
        const std::string root = temp.toStdString() + "/render/";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string name = std::to_string(c.layer);
            // Each case draws three templates in folders of their own, for example 43_plain, 43
            // and 43_hand. This first one has no effect and is the baseline for the last check.
            const std::vector<unsigned char> plain
                = Render(WriteTemplate(root + name + "_plain/", "[]", {}, c.below), nullptr);
            ASSERT_EQ(plain.size(), static_cast<size_t>(kWidth) * kHeight * 4);
            const Exported exported = ExportEffects(c.layer);
            // Empty text means the fixture has no matching layer, and it would also break the JSON
            // of the next template.
            ASSERT_FALSE(exported.effects.empty());
            // With no adjust, the values can come from nowhere but the exported text and its data
            // files.
            const std::vector<unsigned char> converted
                = Render(WriteTemplate(root + name + "/", exported.effects, exported.files, c.below), nullptr);
            // Here the data is stripped and no data files are written, so the values come from
            // byHand alone.
            const std::vector<unsigned char> byHand
                = Render(WriteTemplate(root + name + "_hand/", WithoutData(exported.effects), {}, c.below), c.byHand);
            // Worst and Changed stop at the shorter buffer, so an empty render would otherwise
            // compare as equal.
            ASSERT_EQ(converted.size(), plain.size());
            ASSERT_EQ(byHand.size(), plain.size());
            EXPECT_LE(Worst(converted, byHand), 2) << exported.effects;
            // 230,400 bytes are 57,600 pixels, and a fiftieth of them is 1,152. More than that
            // must change, because two effects that both draw nothing would agree perfectly in the
            // check above.
            EXPECT_GT(Changed(converted, plain), plain.size() / 4 / 50) << "the effect draws";
        }
    });
}
