// Times as the host stand-in gives them (long compositions, frame rates, a layer's offset, stretch and
// reversal), eased keys, and what the exported templates make of stretched and eased layers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Helper/StreamHelper.h"
#include "PluginTestSupport.h"
#include "ProjectModel.h"
#include "RenderTestSupport.h"
#include "template/Config.h"

using HostStandIn::FakeHost;
using NQVideoEngine::Core::Vec2T;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// A project of one composition (id 1, 320 x 240) with the given settings and layers, and a 40 x 40 red solid (id 2).
QByteArray OneComposition(double rate, double duration, const QJsonArray& layers, const QJsonObject& extra = {})
{
    QJsonObject comp{{"frame_rate", rate}, {"duration", duration}, {"layers", layers}};
    for (auto entry = extra.begin(); entry != extra.end(); ++entry) {
        comp.insert(entry.key(), entry.value());
    }
    const QJsonArray items{QJsonObject{{"id", 1}, {"name", "Main"}, {"type", "comp"}, {"width", 320},
                               {"height", 240}, {"comp", comp}},
        QJsonObject{{"id", 2}, {"name", "Red"}, {"type", "solid"}, {"width", 40}, {"height", 40},
            {"color", QJsonArray{1, 0, 0}}}};
    return QJsonDocument(QJsonObject{{"path", "project.aep"}, {"active_item", 1}, {"items", items}}).toJson();
}

// A layer of id 11 showing the red solid, with a keyed one-dimensional "ADBE Opacity".
QJsonObject KeyedLayer(const QJsonObject& timing, const QJsonArray& keys)
{
    QJsonObject layer{{"id", 11}, {"name", "Red"}, {"source_item", 2}, {"flags", QJsonArray{"video"}},
        {"streams", QJsonArray{QJsonObject{{"match_name", "ADBE Transform Group"}, {"grouping", "named"},
                        {"children", QJsonArray{QJsonObject{{"match_name", "ADBE Opacity"}, {"type", 5},
                                         {"keys", keys}}}}}}}};
    for (auto entry = timing.begin(); entry != timing.end(); ++entry) {
        layer.insert(entry.key(), entry.value());
    }
    return layer;
}

class HostSuites {
public:
    explicit HostSuites(FakeHost& host)
        : mHost(host)
    {
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPStreamSuite, 9, &suite);
        streams = static_cast<const AEGP_StreamSuite9*>(suite);
        host.pica()->AcquireSuite(kAEGPKeyframeSuite, 3, &suite);
        keys = static_cast<const AEGP_KeyframeSuite3*>(suite);
        host.pica()->AcquireSuite(kAEGPLayerSuite, 13, &suite);
        layers = static_cast<const AEGP_LayerSuite13*>(suite);
        host.pica()->AcquireSuite(kAEGPItemSuite, 13, &suite);
        items = static_cast<const AEGP_ItemSuite13*>(suite);
        host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
        comps = static_cast<const AEGP_CompSuite18*>(suite);
    }
    ~HostSuites()
    {
        for (AEGP_StreamRefH stream : mOpened) {
            streams->AEGP_DisposeStream(stream);
        }
        mHost.pica()->ReleaseSuite(kAEGPStreamSuite, 9);
        mHost.pica()->ReleaseSuite(kAEGPKeyframeSuite, 3);
        mHost.pica()->ReleaseSuite(kAEGPLayerSuite, 13);
        mHost.pica()->ReleaseSuite(kAEGPItemSuite, 13);
        mHost.pica()->ReleaseSuite(kAEGPCompSuite, 18);
    }

    AEGP_StreamRefH stream(AEGP_LayerH layer, AEGP_LayerStream which)
    {
        AEGP_StreamRefH stream = nullptr;
        EXPECT_EQ(streams->AEGP_GetNewLayerStream(1, layer, which, &stream), A_Err_NONE);
        if (stream) {
            mOpened.push_back(stream);
        }
        return stream;
    }

    const AEGP_StreamSuite9* streams = nullptr;
    const AEGP_KeyframeSuite3* keys = nullptr;
    const AEGP_LayerSuite13* layers = nullptr;
    const AEGP_ItemSuite13* items = nullptr;
    const AEGP_CompSuite18* comps = nullptr;

private:
    FakeHost& mHost;
    std::vector<AEGP_StreamRefH> mOpened;
};

double Seconds(const A_Time& time)
{
    return FakeHost::Seconds(time);
}

// A one-dimensional stream's value after expressions at a composition time.
double ValueAt(SPBasicSuite* pica, AEGP_StreamRefH stream, double compSeconds)
{
    A_Time time = FakeHost::ToTime(compSeconds);
    float value = -1;
    StreamHelper::ReadStreamValue(pica, 1, stream, &time, AEGP_LTimeMode_CompTime, &value);
    return value;
}

} // namespace

TEST(PluginHostTime, LongCompositionsAndFractionalRatesAreGivenAsAHostGivesThem)
{
    struct Case {
        double rate;
        double duration;
        A_Time frame; // the frame duration
        A_u_long scale; // the scale of the composition's times
    };
    const Case cases[] = {
        {25, 4, {1, 25}, 1000000},
        {25, 2200, {1, 25}, 25},
        {23.976, 10, {1001, 24000}, 1000000},
        {29.97, 3000, {1001, 30000}, 30000},
        {59.94, 1, {1001, 60000}, 1000000},
        {90.3, 1, {1000, 90300}, 1000000},
        {0.5, 4, {1000, 500}, 1000000},
        {1e-9, 1, {1000000000, 1}, 1000000},
        {4294967295.0, 1, {1, 4294967295u}, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " fps, " + std::to_string(c.duration) + " s");
        FakeHost host;
        QString error;
        const QJsonArray layers{KeyedLayer(QJsonObject{{"duration", c.duration}},
            QJsonArray{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", c.duration}, {"value", 100}}})};
        ASSERT_TRUE(HostStandIn::ParseProjectFixture(OneComposition(c.rate, c.duration, layers), "/tmp",
            &host.project(), &error))
            << error.toStdString();
        HostSuites suites(host);
        A_Time duration = {0, 1};
        ASSERT_EQ(suites.items->AEGP_GetItemDuration(host.itemHandle(1), &duration), A_Err_NONE);
        EXPECT_EQ(duration.scale, c.scale);
        EXPECT_GT(duration.value, 0);
        EXPECT_NEAR(Seconds(duration), c.duration, 1.0 / c.scale);
        A_Time frame = {0, 1};
        AEGP_CompH comp = nullptr;
        suites.comps->AEGP_GetCompFromItem(host.itemHandle(1), &comp);
        ASSERT_EQ(suites.comps->AEGP_GetCompFrameDuration(comp, &frame), A_Err_NONE);
        EXPECT_EQ(frame.value, c.frame.value);
        EXPECT_EQ(frame.scale, c.frame.scale);
        // The last key's time and the layer's duration, in composition time, do not wrap either.
        AEGP_StreamRefH opacity = suites.stream(host.layerHandle(1, 11), AEGP_LayerStream_OPACITY);
        A_Time last = {0, 1};
        ASSERT_EQ(suites.keys->AEGP_GetKeyframeTime(opacity, 1, AEGP_LTimeMode_CompTime, &last), A_Err_NONE);
        EXPECT_NEAR(Seconds(last), c.duration, 1.0 / c.scale);
        A_Time length = {0, 1};
        suites.layers->AEGP_GetLayerDuration(host.layerHandle(1, 11), AEGP_LTimeMode_CompTime, &length);
        EXPECT_NEAR(Seconds(length), c.duration, 1.0 / c.scale);
    }
}

TEST(PluginHostTime, LayerTimeRunsFromTheOffsetAtTheStretchsRate)
{
    // Opacity keys at layer times 0 (0 %) and 2 s (100 %).
    const QJsonArray keys{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", 2}, {"value", 100}}};
    struct Case {
        const char* name;
        double offset;
        double stretch;
        double lastKeyCompTime; // the 2 s key in composition time
        double compTime; // a composition time ...
        double layerTime; // ... and its layer time
        double opacity; // the value there
        double compDuration; // the layer's duration in composition time
    };
    const Case cases[] = {
        {"plain", 1, 1, 3, 2, 1, 50, 2},
        {"stretched 2x", 1, 2, 5, 3, 1, 50, 4},
        {"stretched 0.5x", 0, 0.5, 1, 0.25, 0.5, 25, 1},
        {"reversed", 3, -1, 1, 2.5, 0.5, 25, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        QString error;
        const QJsonArray layers{
            KeyedLayer(QJsonObject{{"offset", c.offset}, {"stretch", c.stretch}, {"duration", 2}}, keys)};
        ASSERT_TRUE(
            HostStandIn::ParseProjectFixture(OneComposition(25, 10, layers), "/tmp", &host.project(), &error))
            << error.toStdString();
        HostSuites suites(host);
        AEGP_LayerH layer = host.layerHandle(1, 11);
        AEGP_StreamRefH opacity = suites.stream(layer, AEGP_LayerStream_OPACITY);
        A_Time keyTime = {0, 1};
        suites.keys->AEGP_GetKeyframeTime(opacity, 1, AEGP_LTimeMode_CompTime, &keyTime);
        EXPECT_NEAR(Seconds(keyTime), c.lastKeyCompTime, 1e-6);
        suites.keys->AEGP_GetKeyframeTime(opacity, 1, AEGP_LTimeMode_LayerTime, &keyTime);
        EXPECT_NEAR(Seconds(keyTime), 2, 1e-6);

        const A_Time compTime = FakeHost::ToTime(c.compTime);
        A_Time layerTime = {0, 1};
        suites.layers->AEGP_ConvertCompToLayerTime(layer, &compTime, &layerTime);
        EXPECT_NEAR(Seconds(layerTime), c.layerTime, 1e-6);
        A_Time back = {0, 1};
        suites.layers->AEGP_ConvertLayerToCompTime(layer, &layerTime, &back);
        EXPECT_NEAR(Seconds(back), c.compTime, 1e-6);
        EXPECT_NEAR(ValueAt(host.pica(), opacity, c.compTime), c.opacity, 1e-4);

        A_Time duration = {0, 1};
        suites.layers->AEGP_GetLayerDuration(layer, AEGP_LTimeMode_CompTime, &duration);
        EXPECT_NEAR(Seconds(duration), c.compDuration, 1e-6);
    }
}

TEST(PluginHostEases, KeysMoveAlongTheirTemporalEasesAndSpatialTangents)
{
    // One second from 0 to 100.
    const auto opacityAt = [](const QJsonObject& from, const QJsonObject& to, double seconds) {
        QJsonObject a = from, b = to;
        a["time"] = 0;
        a["value"] = 0;
        b["time"] = 1;
        b["value"] = 100;
        FakeHost host;
        QString error;
        EXPECT_TRUE(HostStandIn::ParseProjectFixture(OneComposition(25, 2, {KeyedLayer({{"duration", 2}}, {a, b})}),
            "/tmp", &host.project(), &error))
            << error.toStdString();
        HostSuites suites(host);
        return ValueAt(host.pica(), suites.stream(host.layerHandle(1, 11), AEGP_LayerStream_OPACITY), seconds);
    };
    const QJsonObject linear;
    const QJsonObject easeOut{{"interp", "bezier"}, {"out_ease", QJsonArray{QJsonArray{0, 50}}}};
    const QJsonObject easeIn{{"in_interp", "bezier"}, {"in_ease", QJsonArray{QJsonArray{0, 50}}}};
    // Mean speed (100 units a second) over a third of the segment on both sides is a straight line.
    const QJsonObject meanOut{{"interp", "bezier"}, {"out_ease", QJsonArray{QJsonArray{100, 33.333333}}}};
    const QJsonObject meanIn{{"in_interp", "bezier"}, {"in_ease", QJsonArray{QJsonArray{100, 33.333333}}}};
    const QJsonObject hold{{"interp", "hold"}};
    EXPECT_NEAR(opacityAt(linear, linear, 0.25), 25, 1e-3);
    EXPECT_NEAR(opacityAt(meanOut, meanIn, 0.25), 25, 1e-3);
    EXPECT_NEAR(opacityAt(meanOut, meanIn, 0.8), 80, 1e-3);
    EXPECT_NEAR(opacityAt(hold, linear, 0.9), 0, 1e-6);
    // Speed 0 at half influence on both sides: symmetric about the middle, slow at the ends.
    EXPECT_NEAR(opacityAt(easeOut, easeIn, 0.5), 50, 1e-3);
    EXPECT_LT(opacityAt(easeOut, easeIn, 0.1), 5);
    EXPECT_NEAR(opacityAt(easeOut, easeIn, 0.1) + opacityAt(easeOut, easeIn, 0.9), 100, 1e-3);
    // Eased out only: it leaves slowly and arrives at the mean speed (1 % in the last 1 % of the time).
    EXPECT_LT(opacityAt(easeOut, linear, 0.2), 10);
    EXPECT_NEAR(100 - opacityAt(easeOut, linear, 0.99), 1, 0.05);
    // Past the keys the end values hold.
    EXPECT_NEAR(opacityAt(easeOut, easeIn, 1.5), 100, 1e-6);

    // A position with spatial tangents moves along the arc they make: from (40, 120) to (280, 120), both
    // tangents 80 up; halfway in time (linear speed) it is at the arc's top, (160, 60).
    FakeHost host;
    QString error;
    const QJsonArray positionKeys{
        QJsonObject{{"time", 0}, {"value", QJsonArray{40, 120}}, {"out_tangent", QJsonArray{0, -80}}},
        QJsonObject{{"time", 1}, {"value", QJsonArray{280, 120}}, {"in_tangent", QJsonArray{0, -80}}}};
    const QJsonArray layers{QJsonObject{{"id", 11}, {"source_item", 2}, {"duration", 2},
        {"streams", QJsonArray{QJsonObject{{"match_name", "ADBE Transform Group"}, {"grouping", "named"},
                        {"children", QJsonArray{QJsonObject{{"match_name", "ADBE Position"}, {"type", 3},
                                         {"keys", positionKeys}}}}}}}}};
    ASSERT_TRUE(HostStandIn::ParseProjectFixture(OneComposition(25, 2, layers), "/tmp", &host.project(), &error))
        << error.toStdString();
    HostSuites suites(host);
    AEGP_StreamRefH position = suites.stream(host.layerHandle(1, 11), AEGP_LayerStream_POSITION);
    Vec2T<float> at;
    A_Time half = FakeHost::ToTime(0.5);
    StreamHelper::ReadStreamValue(host.pica(), 1, position, &half, AEGP_LTimeMode_CompTime, &at);
    EXPECT_NEAR(at.x, 160, 0.5);
    EXPECT_NEAR(at.y, 60, 0.5);
}

namespace {

// The mean column of the pixels of one colour (0 red, 1 green, 2 blue), -1 without any.
double CentreX(const PluginTest::Frame& frame, int channel)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.at(x, y, channel) > 200 && frame.at(x, y, (channel + 1) % 3) < 60
                && frame.at(x, y, (channel + 2) % 3) < 60) {
                sum += x + 0.5;
                ++count;
            }
        }
    }
    return count ? sum / count : -1;
}

// The headless export of a project into out: the tool's exit status, its output in output.
int ExportProject(const QString& temp, const QString& name, const QByteArray& project, std::string* output)
{
    const QString fixture = temp + "/" + name + ".json";
    PluginTest::WriteFile(fixture, project);
    return PluginTest::HeadlessExport(fixture.toStdString(), (temp + "/" + name).toStdString(), output);
}

// The project exported by the stand-alone host into temp/out, with a GL context made current, and its older
// document alone in temp/older: both folders.
std::vector<std::string> ExportBothFormats(const QString& temp, const QByteArray& project)
{
    const QString fixture = temp + "/project.json";
    PluginTest::WriteFile(fixture, project);
    const std::string out = temp.toStdString() + "/out";
    PluginTest::ExportAndPrepareGL(fixture.toStdString(), out);
    return {out, PluginTest::OlderFormatOnly(QString::fromStdString(out), temp + "/older").toStdString()};
}

} // namespace

TEST(PluginStretchedAndEasedExport, BothDocumentsMoveTheLayersWhenTheHostDoes)
{
    PluginTest::RunInChild([](const QString& temp) {
        const std::string fixture = kFixtures.toStdString() + "/stretch_eases.json";
        const std::string out = temp.toStdString() + "/out";
        PluginTest::ExportAndPrepareGL(fixture, out);
        const std::string older = PluginTest::OlderFormatOnly(QString::fromStdString(out), temp + "/older").toStdString();

        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(QString::fromStdString(fixture), &error)) << error.toStdString();
        HostSuites suites(host);
        // Layer 11 is stretched 2x: its keys at layer times 0 and 2 s fall on frames 0 and 100. Layer 12 is eased.
        // Layer 13 is both: it leaves its first key at twice its mean speed in its own time.
        const struct {
            const char* name;
            int layer;
            int channel;
        } layers[] = {{"stretched", 11, 0}, {"eased", 12, 1}, {"stretched and eased", 13, 2}};
        for (const std::string& folder : {out, older}) {
            SCOPED_TRACE(folder);
            for (long long frame : {0ll, 10ll, 25ll, 50ll, 75ll, 90ll, 99ll}) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                const PluginTest::Frame drawn = PluginTest::Draw(folder, frame);
                ASSERT_FALSE(drawn.pixels.empty());
                for (const auto& l : layers) {
                    SCOPED_TRACE(l.name);
                    AEGP_StreamRefH position = suites.stream(host.layerHandle(1, l.layer), AEGP_LayerStream_POSITION);
                    Vec2T<float> expected;
                    A_Time time = FakeHost::ToTime(frame / 25.0);
                    StreamHelper::ReadStreamValue(host.pica(), 1, position, &time, AEGP_LTimeMode_CompTime, &expected);
                    EXPECT_NEAR(CentreX(drawn, l.channel), expected.x, 1.5);
                }
            }
        }
    });
}

TEST(PluginReversedLayerExport, BothDocumentsShowTheLayerWhereAndAsTheHostDoes)
{
    // Offset 3 s, stretch -1, 2 s of layer time: the layer runs backwards from 3 s to 1 s. The host gives its in
    // point at 3 s, the composition time of its first layer time, and its duration as -2 s. Opacity goes from 0 at
    // layer time 0 to 100 at 2 s.
    const QJsonArray keys{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", 2}, {"value", 100}}};
    QJsonObject layer = KeyedLayer(QJsonObject{{"in_point", 3}, {"offset", 3}, {"stretch", -1}, {"duration", 2}}, keys);
    QJsonArray transform = layer["streams"].toArray();
    QJsonObject group = transform[0].toObject();
    QJsonArray children = group["children"].toArray();
    children.append(QJsonObject{{"match_name", "ADBE Position"}, {"type", 3}, {"value", QJsonArray{160, 120}}});
    group["children"] = children;
    transform[0] = group;
    layer["streams"] = transform;
    const QByteArray project = OneComposition(10, 4, {layer});

    FakeHost host;
    QString error;
    ASSERT_TRUE(HostStandIn::ParseProjectFixture(project, "/tmp", &host.project(), &error)) << error.toStdString();
    HostSuites suites(host);
    A_Time in = {0, 1}, duration = {0, 1};
    suites.layers->AEGP_GetLayerInPoint(host.layerHandle(1, 11), AEGP_LTimeMode_CompTime, &in);
    suites.layers->AEGP_GetLayerDuration(host.layerHandle(1, 11), AEGP_LTimeMode_CompTime, &duration);
    ASSERT_EQ(Seconds(in), 3);
    ASSERT_EQ(Seconds(duration), -2);
    AEGP_StreamRefH opacity = suites.stream(host.layerHandle(1, 11), AEGP_LayerStream_OPACITY);

    PluginTest::RunInChild([&](const QString& temp) {
        const std::vector<std::string> folders = ExportBothFormats(temp, project);
        // Shown from 1 s to 3 s (frames 10 to 29 at 10 fps), at the opacity the host gives there: hidden at 0.5 s,
        // 75, 50 and 25 % at 1.5, 2 and 2.5 s, hidden at 3.5 s.
        const struct {
            long long frame;
            double percent;
        } samples[] = {{5, 0}, {15, 75}, {20, 50}, {25, 25}, {35, 0}};
        for (const auto& s : samples) {
            const double seconds = s.frame / 10.0;
            if (s.percent > 0) {
                EXPECT_NEAR(ValueAt(host.pica(), opacity, seconds), s.percent, 1e-6) << seconds << " s";
            }
        }
        for (const std::string& folder : folders) {
            SCOPED_TRACE(folder);
            for (const auto& s : samples) {
                SCOPED_TRACE("frame " + std::to_string(s.frame));
                const PluginTest::Frame drawn = PluginTest::Draw(folder, s.frame);
                ASSERT_FALSE(drawn.pixels.empty());
                EXPECT_NEAR(drawn.at(160, 120, 0), 255 * s.percent / 100, 2);
            }
        }
    });
}

// A layer (id 21) of a 320 x 240 composition of 4 s at 10 fps showing a precomposition through a time remap: by
// default keyed from 0.5 s at layer time 0 to 1.5 s at layer time 2, else the given remap node, with the layer's
// timing and flags. The precomposition (4 s at 40 fps, so that every source time sampled below is one of its frames)
// shows a red solid whose opacity runs from 0 at 0 s to 100 % at 2 s: a source time s draws 50 s percent of red.
QByteArray RemappedPrecomposition(const QJsonObject& timing, const QJsonObject& remapNode = {})
{
    const QJsonArray fade{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", 2}, {"value", 100}}};
    const QJsonObject inner{{"id", 3}, {"name", "Fade"}, {"type", "comp"}, {"width", 320}, {"height", 240},
        {"comp",
            QJsonObject{{"frame_rate", 40}, {"duration", 4},
                {"layers", QJsonArray{KeyedLayer({{"source_item", 4}, {"duration", 4}}, fade)}}}}};
    const QJsonObject solid{
        {"id", 4}, {"name", "Red"}, {"type", "solid"}, {"width", 320}, {"height", 240}, {"color", QJsonArray{1, 0, 0}}};
    const QJsonArray remapKeys{QJsonObject{{"time", 0}, {"value", 0.5}}, QJsonObject{{"time", 2}, {"value", 1.5}}};
    QJsonObject remap{{"match_name", "ADBE Time Remapping"}, {"type", 5}, {"value", 0}, {"keys", remapKeys}};
    if (!remapNode.isEmpty()) {
        remap = remapNode;
        remap.insert("match_name", "ADBE Time Remapping");
        remap.insert("type", 5);
    }
    QJsonObject layer{{"id", 21}, {"name", "Fade"}, {"source_item", 3}, {"flags", QJsonArray{"video"}},
        {"streams", QJsonArray{remap}}};
    for (auto entry = timing.begin(); entry != timing.end(); ++entry) {
        layer.insert(entry.key(), entry.value());
    }
    const QJsonArray items{
        QJsonObject{{"id", 1}, {"name", "Main"}, {"type", "comp"}, {"width", 320}, {"height", 240},
            {"comp", QJsonObject{{"frame_rate", 10}, {"duration", 4}, {"layers", QJsonArray{layer}}}}},
        inner, solid};
    return QJsonDocument(QJsonObject{{"path", "project.aep"}, {"active_item", 1}, {"items", items}}).toJson();
}

// Forward, stretched (2x) and reversed (offset 3 s, stretch -1) remapped layers draw, in both documents, the source
// time the host's remap gives at each composition time, not the layer time: the reversed layer 62.5, 50 and 37.5 %
// at 1.5, 2 and 2.5 s (its layer times 1.5, 1 and 0.5 s without the remap would give 75, 50 and 25 %). The host's
// switch turns the remap on: keyed, or unkeyed with an expression ("time * 0.5") or a static value (a freeze at
// 1.5 s); a remap node the switch leaves off plays the layer time.
TEST(PluginRemappedLayerExport, BothDocumentsDrawTheSourceTimeTheRemapGives)
{
    const QJsonArray remapped{"video", "time_remap"};
    const QJsonObject halfSpeed{{"value", 0},
        {"expression",
            QJsonObject{{"enabled", true}, {"text", "time * 0.5"},
                {"values",
                    QJsonArray{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", 4}, {"value", 2}}}}}}};
    const struct {
        const char* name;
        QJsonObject timing;
        QJsonObject remap; // empty: keyed from 0.5 s to 1.5 s
        bool on; // the layer's time-remapping flag
        std::vector<std::pair<double, double>> samples; // composition time, percent of red (-1: hidden)
    } cases[] = {
        {"forward", {{"duration", 4}}, {}, true, {{0.5, 37.5}, {1, 50}, {1.5, 62.5}, {3, 75}}},
        {"stretched", {{"duration", 2}, {"stretch", 2}}, {}, true, {{0.5, 31.25}, {1, 37.5}, {2, 50}, {3, 62.5}}},
        {"reversed", {{"in_point", 3}, {"offset", 3}, {"stretch", -1}, {"duration", 2}}, {}, true,
            {{0.5, -1}, {1.5, 62.5}, {2, 50}, {2.5, 37.5}, {3.5, -1}}},
        {"expression alone", {{"duration", 4}, {"flags", remapped}}, halfSpeed, true, {{1, 25}, {2, 50}, {3, 75}}},
        {"static value", {{"duration", 4}, {"flags", remapped}}, {{"value", 1.5}}, true,
            {{0.5, 75}, {2, 75}, {3.5, 75}}},
        {"switched off", {{"duration", 4}}, {{"value", 1.5}}, false, {{0.5, 25}, {1, 50}, {1.5, 75}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray project = RemappedPrecomposition(c.timing, c.remap);
        FakeHost host;
        QString error;
        ASSERT_TRUE(HostStandIn::ParseProjectFixture(project, "/tmp", &host.project(), &error)) << error.toStdString();
        HostSuites suites(host);
        AEGP_LayerFlags flags = 0;
        suites.layers->AEGP_GetLayerFlags(host.layerHandle(1, 21), &flags);
        EXPECT_EQ((flags & AEGP_LayerFlag_TIME_REMAPPING) != 0, c.on);
        AEGP_StreamRefH remap = suites.stream(host.layerHandle(1, 21), AEGP_LayerStream_TIME_REMAP);
        for (const auto& sample : c.samples) {
            if (sample.second >= 0 && c.on) {
                EXPECT_NEAR(ValueAt(host.pica(), remap, sample.first) * 50, sample.second, 1e-4)
                    << sample.first << " s";
            }
        }
        PluginTest::RunInChild([&](const QString& temp) {
            for (const std::string& folder : ExportBothFormats(temp, project)) {
                SCOPED_TRACE(folder);
                for (const auto& sample : c.samples) {
                    SCOPED_TRACE(std::to_string(sample.first) + " s");
                    const PluginTest::Frame drawn = PluginTest::Draw(folder, std::llround(sample.first * 10));
                    ASSERT_FALSE(drawn.pixels.empty());
                    EXPECT_NEAR(drawn.at(160, 120, 0), 255 * std::max(sample.second, 0.0) / 100, 2);
                }
            }
        });
    }
}

TEST(PluginLongTextExport, AStyleKeyedPastAThousandSecondsIsDrawnFromItsKeyOn)
{
    // At 29.97 fps a text turns from red to green at frame 29,971 (1000.0323667 s) and to blue at 10,000.04 s,
    // between frames 299,701 and 299,702.
    const QJsonArray keys{
        QJsonObject{{"time", 0}, {"value", "Text"}, {"document", QJsonObject{{"fillColor", QJsonArray{1, 0, 0}}}}},
        QJsonObject{{"time", 29971 * 1001.0 / 30000}, {"value", "Text"},
            {"document", QJsonObject{{"fillColor", QJsonArray{0, 1, 0}}}}},
        QJsonObject{
            {"time", 10000.04}, {"value", "Text"}, {"document", QJsonObject{{"fillColor", QJsonArray{0, 0, 1}}}}}};
    const QJsonObject document{
        {"fontFamily", "DejaVu Sans"}, {"fontSize", 72}, {"applyFill", true}, {"justification", "CENTER_JUSTIFY"}};
    const QJsonArray layers{QJsonObject{{"id", 11}, {"name", "Title"}, {"object_type", "text"}, {"duration", 10001},
        {"streams",
            QJsonArray{QJsonObject{{"match_name", "ADBE Text Properties"},
                           {"children",
                               QJsonArray{QJsonObject{{"match_name", "ADBE Text Document"}, {"type", 12},
                                   {"keys", keys}, {"document", document}}}}},
                QJsonObject{{"match_name", "ADBE Transform Group"},
                    {"children",
                        QJsonArray{QJsonObject{
                            {"match_name", "ADBE Position"}, {"type", 3}, {"value", QJsonArray{160, 140}}}}}}}}}};
    PluginTest::RunInChild([&](const QString& temp) {
        const QString fixture = temp + "/long.json";
        PluginTest::WriteFile(fixture, OneComposition(29.97, 10001, layers));
        PluginTest::ExportAndPrepareGL(fixture.toStdString(), (temp + "/long").toStdString());
        const struct {
            long long frame;
            int channel; // of the text's colour
        } frames[] = {{29970, 0}, {29971, 1}, {299701, 1}, {299702, 2}};
        for (const auto& f : frames) {
            SCOPED_TRACE("frame " + std::to_string(f.frame));
            const PluginTest::Frame drawn = PluginTest::Draw((temp + "/long").toStdString(), f.frame);
            ASSERT_FALSE(drawn.pixels.empty());
            int counts[3] = {0, 0, 0};
            for (int y = 0; y < drawn.height; ++y) {
                for (int x = 0; x < drawn.width; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        counts[c] += drawn.at(x, y, c) > 150 && drawn.at(x, y, (c + 1) % 3) < 100
                            && drawn.at(x, y, (c + 2) % 3) < 100;
                    }
                }
            }
            EXPECT_GT(counts[f.channel], 500) << "the text is drawn in the key's colour";
            EXPECT_EQ(counts[(f.channel + 1) % 3] + counts[(f.channel + 2) % 3], 0);
        }
    });
}

TEST(PluginHostEases, AnInfluenceOfOnePercentOrLessIsReadAsPercentByTheHostAndBothDocuments)
{
    // Opacity 0 to 100 over 1 s, leaving and reaching its keys at speed 0 for 0.5 % of the segment: all but
    // linear (an influence of 50 % would ease it in and out).
    const QJsonArray keys{
        QJsonObject{{"time", 0}, {"value", 0}, {"interp", "bezier"}, {"out_ease", QJsonArray{QJsonArray{0, 0.5}}}},
        QJsonObject{{"time", 1}, {"value", 100}, {"in_interp", "bezier"}, {"in_ease", QJsonArray{QJsonArray{0, 0.5}}}}};
    const QByteArray project = OneComposition(25, 2, {KeyedLayer(QJsonObject{{"duration", 2}}, keys)});
    FakeHost host;
    QString error;
    ASSERT_TRUE(HostStandIn::ParseProjectFixture(project, "/tmp", &host.project(), &error)) << error.toStdString();
    HostSuites suites(host);
    AEGP_StreamRefH opacity = suites.stream(host.layerHandle(1, 11), AEGP_LayerStream_OPACITY);
    EXPECT_NEAR(ValueAt(host.pica(), opacity, 0.2), 20, 1);

    PluginTest::RunInChild([&](const QString& temp) {
        std::string output;
        ASSERT_EQ(ExportProject(temp, "eased", project, &output), 0) << output;
        // The newer document keeps the eases: "e" is [in x, in y, out x, out y].
        QFile animation(temp + "/eased/datas/animation.json");
        ASSERT_TRUE(animation.open(QIODevice::ReadOnly));
        const QJsonArray keyed = QJsonDocument::fromJson(animation.readAll()).array()[0].toObject()["k"].toArray();
        ASSERT_EQ(keyed.size(), 2);
        EXPECT_NEAR(keyed[0].toObject()["e"].toArray()[2].toDouble(), 0.005, 1e-4);
        EXPECT_NEAR(keyed[1].toObject()["e"].toArray()[0].toDouble(), 0.995, 1e-4);
        // The older one samples the host's values, an opacity of 0 to 1 per frame.
        QFile samples(temp + "/eased/datas/data0.json");
        ASSERT_TRUE(samples.open(QIODevice::ReadOnly));
        const QJsonArray frames = QJsonDocument::fromJson(samples.readAll()).array();
        ASSERT_GT(frames.size(), 12);
        for (int frame : {1, 5, 12, 20}) {
            EXPECT_NEAR(
                frames[frame].toObject()["t"].toDouble() * 100, ValueAt(host.pica(), opacity, frame / 25.0), 0.5)
                << "frame " << frame;
        }
    });
}

TEST(PluginHeadlessExport, ALongCompositionExportsItsFramesAndOneTooLongForItsTimesIsRefused)
{
    PluginTest::RunInChild([](const QString& temp) {
        const QJsonArray layers{KeyedLayer(QJsonObject{{"duration", 2200}},
            QJsonArray{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", 2200}, {"value", 100}}})};
        std::string output;
        ASSERT_EQ(ExportProject(temp, "long", OneComposition(25, 2200, layers), &output), 0) << output;
        for (const char* name : {"/long/jx.json", "/long/config.json"}) {
            QFile written(temp + name);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(QJsonDocument::fromJson(written.readAll()).object().value("duration").toInt(), 55000) << name;
        }

        // At a scale of 1,000,000 the host holds 2,147.45 s, but not the times of the frames sampled up to one
        // past the last.
        const QByteArray tooLong = OneComposition(25, 2147.45,
            {KeyedLayer(QJsonObject{{"duration", 2147.45}},
                QJsonArray{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", 2147}, {"value", 100}}})},
            QJsonObject{{"time_scale", 1000000}});
        EXPECT_EQ(ExportProject(temp, "wrapped", tooLong, &output), 5)
            << "the host tool's status for a failed export\n" << output;
        EXPECT_NE(output.find("is longer than a host time at the scale 1000000 can hold"), std::string::npos) << output;
        EXPECT_FALSE(QFile::exists(temp + "/wrapped/jx.json"));
    });
}
