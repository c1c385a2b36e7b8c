// Sampling of effect parameters: the definition-driven sampler's windows and conversions by stream type, and
// the dedicated converters' per-frame records with their inline value or data file.
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "CommonUtils.h"
#include "FakeHost.h"
#include "Helper/StreamHelper.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectSampling.h"
#include "Model/Effects/GeneralEffectParam.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/parameter_sampling.json";

class ParameterSamplingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
        dom.setDataFileWriter([this](const QString& text, const QString& name, bool toCache) {
            files[name.toStdString()] = text.toStdString();
            cached = toCache;
            return true;
        });
    }
    void TearDown() override
    {
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0);
    }

    // Runs body with the effect of a layer, disposing of the reference afterwards.
    template <typename Body> void withEffect(int layerId, Body&& body)
    {
        const void* suite = nullptr;
        ASSERT_EQ(host.pica()->AcquireSuite(kAEGPEffectSuite, 4, &suite), 0);
        const auto* effects = static_cast<const AEGP_EffectSuite4*>(suite);
        AEGP_LayerH layer = host.layerHandle(1, layerId);
        AEGP_EffectRefH effect = nullptr;
        effects->AEGP_GetLayerEffectByIndex(1, layer, 0, &effect);
        EXPECT_NE(effect, nullptr);
        try {
            body(layer, effect);
        } catch (...) {
            effects->AEGP_DisposeEffect(effect);
            host.pica()->ReleaseSuite(kAEGPEffectSuite, 4);
            throw;
        }
        effects->AEGP_DisposeEffect(effect);
        host.pica()->ReleaseSuite(kAEGPEffectSuite, 4);
    }

    // The records of one parameter read as floats at every sample time, written as the converters write them.
    std::string sampleAndWrite(int layerId, std::vector<int> checked, int readIndex, bool toCache = false)
    {
        std::vector<float> records;
        withEffect(layerId, [&](AEGP_LayerH layer, AEGP_EffectRefH effect) {
            EffectSampling::Sample(host.pica(), 1, layer, effect, checked, {readIndex},
                [&](const EffectSampling::Streams& streams, EffectSampling::Time time) {
                    float value = 0;
                    StreamHelper::ReadStreamValue(host.pica(), 1, streams[0], &time.time, time.timeMode, &value);
                    records.push_back(value);
                });
        });
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        EffectSampling::WriteRecords(writer, &dom, toCache, records.size(),
            [&](JsonWriter& w, size_t i) { EffectSampling::WriteNumber(w, records[i]); });
        return buffer.GetString();
    }

    FakeHost host;
    DOM dom{kDOMTypeJX1};
    std::map<std::string, std::string> files;
    bool cached = false;
};

using PluginParameterSampling = ParameterSamplingFixture;
using PluginEffectSampling = ParameterSamplingFixture;

// Static values once; keys sampled over their span with one frame of margin (none before frame 0); an
// expression over the layer's span with the same margins.
TEST_F(PluginParameterSampling, SamplerWindows)
{
    const struct {
        int param;
        bool ranged;
        unsigned int startFrame;
        size_t frames;
        float first, second;
        const char* what;
    } cases[] = {
        {1, false, 0, 1, 50, 0, "a static slider"},
        {2, true, 0, 4, 0, 10, "keys at frames 0 and 2: frames 0 to 3"},
        {3, true, 4, 6, 0, 0, "keys at frames 5 and 8: frames 4 to 9"},
        {4, true, 0, 52, 0, 2, "an expression: frames 0 to 51"},
    };
    withEffect(1, [&](AEGP_LayerH layer, AEGP_EffectRefH effect) {
        A_Time inPoint, duration, compDuration;
        double start, length, comp, frame;
        CommonUtils::GenerationLayerTime(
            host.pica(), 1, layer, inPoint, duration, compDuration, start, length, comp, frame);
        const void* suite = nullptr;
        host.pica()->AcquireSuite(kAEGPStreamSuite, 9, &suite);
        const auto* streams = static_cast<const AEGP_StreamSuite9*>(suite);
        for (const auto& c : cases) {
            AEGP_StreamRefH stream = nullptr;
            streams->AEGP_GetNewEffectStreamByIndex(1, effect, c.param, &stream);
            ASSERT_NE(stream, nullptr) << c.what;
            unsigned int startFrame = 99;
            std::vector<ParameterValue> values(3);
            EXPECT_EQ(CommonUtils::CollectParameterValueFunc(
                          host.pica(), 1, stream, compDuration, start, length, comp, frame, startFrame, values),
                c.ranged)
                << c.what;
            EXPECT_EQ(startFrame, c.startFrame) << c.what;
            ASSERT_EQ(values.size(), c.frames) << c.what;
            EXPECT_FLOAT_EQ(values[0].f[0], c.first) << c.what;
            if (c.frames > 1) {
                EXPECT_NEAR(values[1].f[0], c.second, 1e-4) << c.what;
            }
            streams->AEGP_DisposeStream(stream);
        }
        host.pica()->ReleaseSuite(kAEGPStreamSuite, 9);
    });
}

// Each stream type fills the slots it has: colours reordered to red, green, blue, alpha; ids as integers;
// types without a value leave the record as it was.
TEST_F(PluginParameterSampling, ValuesConvertByStreamType)
{
    AEGP_StreamValue2 in = {};
    const auto convert = [&](int type) {
        ParameterValue out;
        out.f[0] = out.f[1] = out.f[2] = out.f[3] = -1;
        GeneralEffectParam1::ValueFromStreamValue(out, in, type);
        return out;
    };
    in.val.three_d = {1, 2, 3};
    for (int type : {1, 2}) {
        const ParameterValue v = convert(type);
        EXPECT_EQ(std::vector<float>(v.f, v.f + 4), (std::vector<float>{1, 2, 3, -1})) << type;
    }
    in.val.two_d = {4, 5};
    for (int type : {3, 4}) {
        const ParameterValue v = convert(type);
        EXPECT_EQ(std::vector<float>(v.f, v.f + 4), (std::vector<float>{4, 5, -1, -1})) << type;
    }
    in.val.one_d = 0.25;
    EXPECT_EQ(convert(5).f[0], 0.25f);
    EXPECT_EQ(convert(5).f[1], -1.0f);
    in.val.color = {0.8, 0.2, 0.4, 0.6}; // alpha first
    const ParameterValue colour = convert(6);
    EXPECT_EQ(std::vector<float>(colour.f, colour.f + 4), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f}));
    in.val.layer_id = 7;
    EXPECT_EQ(convert(9).id, 7);
    in.val.mask_id = 11;
    EXPECT_EQ(convert(10).id, 11);
    for (int type : {0, 7, 8, 11, 12}) {
        const ParameterValue v = convert(type);
        EXPECT_EQ(std::vector<float>(v.f, v.f + 4), (std::vector<float>{-1, -1, -1, -1})) << type;
    }
    EXPECT_EQ(ParameterValue().f[3], 0.0f);
}

// The sampler asks the stream's type and converts every sample by it.
TEST_F(PluginParameterSampling, SamplesOfEveryTypeComeFromTheHost)
{
    const struct {
        int param;
        std::vector<float> expected;
    } cases[] = {
        {5, {0.2f, 0.4f, 0.6f, 0.8f}},
        {6, {1, 2, 3, 0}},
        {7, {4, 5, 0, 0}},
        {9, {0, 0, 0, 0}},
    };
    withEffect(1, [&](AEGP_LayerH layer, AEGP_EffectRefH effect) {
        A_Time inPoint, duration, compDuration;
        double start, length, comp, frame;
        CommonUtils::GenerationLayerTime(
            host.pica(), 1, layer, inPoint, duration, compDuration, start, length, comp, frame);
        EffectSampling::Streams streams(host.pica(), 1, effect, {5, 6, 7, 8, 9});
        for (size_t i = 0; i < 5; ++i) {
            unsigned int startFrame = 0;
            std::vector<ParameterValue> values;
            CommonUtils::CollectParameterValueFunc(
                host.pica(), 1, streams[i], compDuration, start, length, comp, frame, startFrame, values);
            ASSERT_EQ(values.size(), 1u) << i;
            if (i == 3) {
                EXPECT_EQ(values[0].id, 3); // the layer id
                continue;
            }
            const auto& c = cases[i < 3 ? i : 3];
            EXPECT_EQ(std::vector<float>(values[0].f, values[0].f + 4), c.expected) << c.param;
        }
    });
}

// One key is animated: one record per frame 0 .. N into data0.json; a window ending at 0 gives one record
// inline; one ending before 0 a data file holding [].
TEST_F(PluginEffectSampling, RecordsGoInlineOrIntoADataFile)
{
    // Layer 2 lasts 0.2 s at 25 fps: N = 5.
    EXPECT_EQ(sampleAndWrite(2, {1, 11}, 11, true), "\"data0.json\"");
    EXPECT_EQ(files["data0.json"], "[7.0,7.0,7.0,7.0,7.0,7.0]");
    EXPECT_TRUE(cached);
    EXPECT_EQ(sampleAndWrite(3, {11}, 1), "50.0");
    EXPECT_EQ(sampleAndWrite(4, {11}, 1), "\"data1.json\"");
    EXPECT_EQ(files["data1.json"], "[]");
    EXPECT_FALSE(cached);
    // Not animated: one record at layer time 0.
    EXPECT_EQ(sampleAndWrite(2, {1, 10}, 2), "0.0");
    EXPECT_EQ(files.size(), 2u);
}

// Layer 1 lasts 2 s: frames 0 .. 50, the value of the keyed slider at each frame's composition time.
TEST_F(PluginEffectSampling, AnimatedRecordsFollowCompositionFrames)
{
    EXPECT_EQ(sampleAndWrite(1, {2}, 2), "\"data0.json\"");
    rapidjson::Document records;
    records.Parse(files["data0.json"].c_str());
    ASSERT_TRUE(records.IsArray());
    ASSERT_EQ(records.Size(), 51u);
    EXPECT_DOUBLE_EQ(records[0].GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(records[1].GetDouble(), 10.0);
    EXPECT_DOUBLE_EQ(records[50].GetDouble(), 20.0);
}

TEST_F(PluginEffectSampling, DataFileNumbersAreCutToThreeDecimals)
{
    const std::vector<double> values
        = {2, 0.5, 12.34567, 0.0004, -0.0004, -1.9999, std::numeric_limits<double>::quiet_NaN()};
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    EffectSampling::WriteRecords(writer, &dom, false, values.size(),
        [&](JsonWriter& w, size_t i) { EffectSampling::WriteNumber(w, values[i]); });
    EXPECT_STREQ(buffer.GetString(), "\"data0.json\"");
    EXPECT_EQ(files["data0.json"], "[2.0,0.5,12.345,0.0,-0.0,-1.999,0.0]");
}

TEST_F(PluginEffectSampling, ARefusedSuiteThrowsAndReleasesWhatItAcquired)
{
    for (const char* suite : {kAEGPStreamSuite, kAEGPLayerSuite}) {
        host.clearFailures();
        host.refuseSuite(suite);
        int error = 0;
        try {
            sampleAndWrite(1, {2}, 2);
        } catch (int err) {
            error = err;
        }
        EXPECT_EQ(error, 13) << suite;
        EXPECT_EQ(host.liveStreamRefs(), 0) << suite;
    }
    host.clearFailures();
    // Refused once the streams are open: the streams are disposed of and the suite released.
    host.refuseSuiteAfterCall(kAEGPStreamSuite, "AEGP_GetNewStreamValue");
    EXPECT_THROW(sampleAndWrite(1, {2}, 2), int);
    EXPECT_EQ(host.liveStreamRefs(), 0);
}

} // namespace
