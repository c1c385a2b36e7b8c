// The audio sample rate of a running edit: what the mixer, an export and the saved document use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AudioPullSupport.h"
#include "MediaTestSupport.h"
#include "ResourceTestSupport.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/include/NQJXAudioManager.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

// The left channel of a file's first audio stream at the stream's own rate.
std::vector<float> decodeLeft(const std::string& file)
{
    const std::string raw = mediatest::scratchPath("sample-rate-decoded-" + std::to_string(getpid()) + ".f32");
    std::vector<float> samples;
    if (mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + file
            + "' -map 0:a:0 -af 'pan=mono|c0=c0' -f f32le '" + raw + "'")) {
        const std::vector<uint8_t> bytes = mediatest::readBytes(raw);
        samples.resize(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    }
    unlink(raw.c_str());
    return samples;
}

// The frequency of a tone from its rising zero crossings between from and to seconds, read at rate; 0 without any.
double frequency(const std::vector<float>& samples, double rate, double from, double to)
{
    const size_t a = static_cast<size_t>(from * rate);
    const size_t b = std::min(samples.size(), static_cast<size_t>(to * rate));
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (crossings == 0) {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) / (static_cast<double>(last - first) / rate) : 0.0;
}

} // namespace

// The rate was stored in the options and saved, while the running mixer kept 44,100 Hz: an export at 48 kHz
// came out at 44,100 Hz and the saved document named a rate nothing used.
TEST_F(GLTest, SampleRateSetOnARunningEditIsMixedExportedAndSaved)
{
    for (int rate : {48000, 22050}) {
        SCOPED_TRACE(rate);
        NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
        edit.setDuration(1.0);
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXAudioTrack* track
            = edit.createAudioTrack(NQJXResource(NQJXResourceTypeAudio, edittest::media("tone.wav")), 1.0, &error);
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(edit.internal()->addGroupAtIndex(0)->addTrack(track, 0.0));
        NQJXAudioManager* audio = edit.audioManager();
        ASSERT_NE(audio, nullptr);

        // Running at the first rate, a quarter of a second in.
        ASSERT_EQ(audio->outputSampleRate(), 44100.0);
        audio->seek(0.0);
        audio->start(1024);
        EXPECT_NEAR(frequency(edittest::pullLeft(audio, 0.25, 44100.0), 44100.0, 0.05, 0.25), 440.0, 2.0);
        const double position = audio->currentTime();

        edit.options()->setAudioSampleRate(rate);
        EXPECT_EQ(audio->outputSampleRate(), rate);
        EXPECT_NEAR(audio->currentTime(), position, 1e-3) << "the position is kept in seconds";
        EXPECT_NEAR(audio->duration(), 1.0, 1e-3) << "so is the length";
        audio->seek(0.0);
        EXPECT_NEAR(frequency(edittest::pullLeft(audio, 0.5, rate), rate, 0.05, 0.5), 440.0, 2.0)
            << "mixed at the new rate, the tone keeps its pitch";
        audio->stop();

        const std::string file = edittest::testDir() + "/tone-" + std::to_string(rate) + ".m4a";
        ASSERT_TRUE(edit.exportAudio(file));
        rapidjson::Document info = mediatest::probe(file);
        const rapidjson::Value* stream = mediatest::streamOfType(info, "audio");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(mediatest::number(*stream, "sample_rate"), rate);
        EXPECT_NEAR(frequency(decodeLeft(file), rate, 0.1, 0.9), 440.0, 2.0);

        rapidjson::Document saved;
        saved.Parse(edit.toJson().c_str());
        ASSERT_TRUE(saved.IsObject());
        EXPECT_EQ(saved["options"]["sample_rate"].GetInt(), rate);
        EXPECT_EQ(saved["options"]["sample_rate"].GetInt(), audio->outputSampleRate());
    }
}
