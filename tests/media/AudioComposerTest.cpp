/*
 * Checks the audio composer from the filter text it builds to the samples it delivers and the file
 * written from them. The composer calls a delegate while exportAudio runs; RecordingDelegate keeps
 * the samples and block offsets, and can pass each frame to a writer or stop the export. The tests
 * then measure peaks and the end of the sound, often against the same file decoded by the ffmpeg
 * tool. Tracks and their settings have to be in place before the export, and the delegate must
 * outlive it.
 */
#include "media/FFAudioComposer.h"
#include "media/FFAudioWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"

using namespace NQVideoEngine::Core;

namespace {

// Records what the composer delivers; optionally writes it to a file or stops the export.
class RecordingDelegate : public FFAudioComposerDelegate {
public:
    void onExportBegin() override { ++begins; }
    // Takes two kinds of call. An ordinary one brings a block of mono float samples and its offset
    // in samples. The finishing one brings no frame, and its offset is the total length.
    void onAudioFrame(AVFrame* frame, int64_t offset, bool finished) override
    {
        if (finished) {
            ++finishes;
            finalOffset = offset;
            EXPECT_EQ(frame, nullptr);
            return;
        }
        ASSERT_NE(frame, nullptr);
        offsets.push_back(offset);
        EXPECT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
        EXPECT_EQ(frame->ch_layout.nb_channels, 1);
        // With one channel in planar format, the first buffer holds all nb_samples values.
        const float* data = reinterpret_cast<const float*>(frame->data[0]);
        samples.insert(samples.end(), data, data + frame->nb_samples);
        if (writer != nullptr) {
            EXPECT_EQ(writer->writeAudioFrame(frame, offset, nullptr), 0);
        }
        // The stop is requested from inside the callback, while exportAudio is still running, and
        // compares for equality so that it is asked for once.
        if (stopAfter > 0 && static_cast<int>(offsets.size()) == stopAfter) {
            composer->killExport();
        }
    }

    // Peak level of the samples between two times (seconds at 44.1 kHz).
    float peak(double from, double to) const
    {
        // Loudest absolute sample from the first time up to but not including the second, cut to
        // what was recorded. A range past the end gives 0, so a check for silence means something
        // only if the length is checked too.
        float p = 0;
        for (size_t i = static_cast<size_t>(from * 44100); i < std::min(samples.size(), size_t(to * 44100)); ++i) {
            p = std::max(p, std::fabs(samples[i]));
        }
        return p;
    }

    int begins = 0;
    int finishes = 0;
    // Starts at -1 to differ from the 0 that an export without tracks reports.
    int64_t finalOffset = -1;
    std::vector<int64_t> offsets;
    std::vector<float> samples;
    // Borrowed, and used during the export only; null means that samples are recorded but not
    // written.
    FFAudioWriter* writer = nullptr;
    // Needed only together with stopAfter, as the target of killExport.
    FFAudioComposer* composer = nullptr;
    // Number of blocks after which the export is stopped; 0 lets it run to its end.
    int stopAfter = 0;
};

// End of the filter text for a single track at the default block size: a mix with one input, then
// blocks of 1024 samples.
const char* const kMixTail = "amix=inputs=1:duration=longest:dropout_transition=0[pout];[pout]asetnsamples=1024[out]";

// A file's audio as the ffmpeg tool decodes it: mono float samples at 44.1 kHz.
std::vector<float> referenceSamples(const std::string& path)
{
    const std::string raw = mediatest::scratchPath("reference.f32");
    std::vector<float> samples;
    // The first audio stream is mixed to one channel and resampled to the composer's rate, so
    // indices can be compared directly with delivered samples. If the tool fails, the result stays
    // empty.
    if (mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path
            + "' -map 0:a:0 -ac 1 -ar 44100 -f f32le -c:a pcm_f32le '" + raw + "'")) {
        const std::vector<uint8_t> bytes = mediatest::readBytes(raw);
        // The division drops an incomplete last sample, and the copy then takes exactly the whole
        // ones.
        samples.resize(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    }
    unlink(raw.c_str());
    return samples;
}

// The index after the last sample louder than the threshold.
size_t soundEnd(const std::vector<float>& samples, float threshold = 0.01f)
{
    // Walks back from the end over quiet samples, so pauses inside the sound do not matter; a
    // wholly quiet input gives 0.
    size_t end = samples.size();
    while (end > 0 && std::fabs(samples[end - 1]) <= threshold) {
        --end;
    }
    return end;
}

// The lowest peak of the quarter-second windows between two times.
float lowestWindowPeak(const RecordingDelegate& delegate, double from, double to)
{
    float lowest = 1e9f;
    // Only windows that fit entirely are measured. A gap in the sound pulls one window down,
    // whereas the peak over the whole range would hide it. If no window fits, the result stays at
    // 1e9.
    for (double t = from; t + 0.25 <= to; t += 0.25) {
        lowest = std::min(lowest, delegate.peak(t, t + 0.25));
    }
    return lowest;
}

// Exports one file alone into the delegate, the composer set up by setup first.
void composeAlone(
    RecordingDelegate& delegate, const std::string& path, const std::function<void(FFAudioComposer&)>& setup = nullptr)
{
    FFAudioComposer composer(&delegate);
    // A failed ASSERT leaves only this helper and not the calling test, which goes on with
    // whatever the delegate has recorded.
    ASSERT_NE(composer.addAudioTrack(path), nullptr) << path;
    if (setup) {
        // Runs after the track has been added, so that setup can address it as track 0.
        setup(composer);
    }
    mediatest::captureLog([&] { ASSERT_TRUE(composer.exportAudio()); });
}

} // namespace

TEST(AudioComposer, FilterDescriptionByteForByte)
{
    const std::string tone = mediatest::fixture("tone.aac"); // 10.007 s
    const std::string tone4 = mediatest::fixture("tone4.aac"); // about 4 s
    ASSERT_FALSE(tone.empty());
    ASSERT_FALSE(tone4.empty());

    // No delegate is needed, because only the text is built and nothing is exported.
    FFAudioComposer one(nullptr);
    ASSERT_NE(one.addAudioTrack(tone4), nullptr);
    EXPECT_EQ(
        one.filterDescription(), "[in0]volume=1[in0v];[in0v]apad=whole_len=9e+09[in0p];[in0p]" + std::string(kMixTail));

    FFAudioComposer two(nullptr);
    ASSERT_NE(two.addAudioTrack(tone4), nullptr);
    ASSERT_NE(two.addAudioTrack(tone4), nullptr);
    // The text multiplies each volume by the number of tracks, 0.5 * 2 = 1, which balances amix
    // scaling its inputs down by their number.
    two.setTrackVolume(0, 0.5f);
    two.setTrackVolume(1, 0.5f);
    EXPECT_EQ(two.filterDescription(),
        "[in0]volume=1[in0v];[in0v]apad=whole_len=9e+09[in0p];[in1]volume=1[in1v];[in1v]apad=whole_len=9e+09"
        "[in1p];[in0p][in1p]amix=inputs=2:duration=longest:dropout_transition=0[pout];[pout]asetnsamples="
        "1024[out]");

    FFAudioComposer shaped(nullptr);
    FFAudioComposer::AudioTrack* track = shaped.addAudioTrack(tone);
    ASSERT_NE(track, nullptr);
    // The fade-out ends with the track, so it starts at 10 - 2 = 8 s. Steps that are not set, here
    // the delay and the fade-in, are left out of the chain.
    track->setDuration(10);
    track->setFadeoutDuration(2);
    EXPECT_EQ(shaped.filterDescription(),
        "[in0]volume=1[in0v];[in0v]afade=t=out:st=8.000000:d=2.000000[in0h];"
        "[in0h]apad=whole_len=9e+09[in0p];[in0p]"
            + std::string(kMixTail));
    // The start becomes a delay of 1500 ms, and both fades move with it because they follow the
    // delay in the chain: the fade-in starts at 1.5 s and the fade-out at 1.5 + 10 - 2 = 9.5 s.
    track->setStartTime(1.5f, true);
    track->setFadeinDuration(0.25f);
    track->setVolume(0.3f);
    shaped.setSamplePerFrame(512);
    EXPECT_EQ(shaped.filterDescription(),
        "[in0]volume=0.3[in0v];[in0v]adelay=1500|1500[in0d];[in0d]afade=type=in:st=1.5:d=0.25[in0e];"
        "[in0e]afade=t=out:st=9.500000:d=2.000000[in0h];[in0h]apad=whole_len=9e+09[in0p];[in0p]amix=inputs=1:"
        "duration=longest:dropout_transition=0[pout];[pout]asetnsamples=512[out]");
}

TEST(AudioComposer, TrackTimesAndTable)
{
    const std::string tone7 = mediatest::fixture("tone7.aac");
    ASSERT_FALSE(tone7.empty());
    FFAudioComposer composer(nullptr);
    EXPECT_EQ(composer.addAudioTrack(mediatest::fixture("ramp.mp4")), nullptr); // no audio
    EXPECT_EQ(composer.addAudioTrack(mediatest::fixture("tone.wav")), nullptr); // no frame size
    // Three tracks from one file, with indices 0 to 2, so that each can be changed on its own.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(composer.addAudioTrack(tone7), nullptr);
    }
    // Read back instead of assumed, since the file lasts only roughly 7 s and the checks below
    // need its exact length.
    const float source = composer.getDurationForTrack(0);
    EXPECT_NEAR(source, 7.0, 0.05);
    EXPECT_FALSE(composer.isTrackTrimmed(0));

    // Moving the start without keeping the length trims the track by the shift.
    composer.setTrackStartTime(0, 1.5f, false);
    EXPECT_FLOAT_EQ(composer.getStartTimeForTrack(0), 1.5f);
    EXPECT_FLOAT_EQ(composer.getDurationForTrack(0), source - 1.5f);
    EXPECT_TRUE(composer.isTrackTrimmed(0));
    // With true the length is kept, although the start has moved.
    composer.setTrackStartTime(1, 2.0f, true);
    EXPECT_FLOAT_EQ(composer.getDurationForTrack(1), source);
    composer.setTrackStartTime(2, 100.0f, true); // limited to the source
    EXPECT_FLOAT_EQ(composer.getStartTimeForTrack(2), source);

    composer.setTrackInPoint(1, 0.5f);
    // The out point is the in point plus the track's length.
    EXPECT_FLOAT_EQ(composer.getOutPointForTrack(1), 0.5f + source);
    // Lengths are limited to the range from 0 to the source's length: 100 falls back to the
    // source, -1 becomes 0.
    composer.setTrackDuration(1, 100);
    EXPECT_FLOAT_EQ(composer.getDurationForTrack(1), source);
    composer.setTrackDuration(1, -1);
    EXPECT_FLOAT_EQ(composer.getDurationForTrack(1), 0);
    // Volumes are held between 0 and 1.
    composer.setTrackVolume(1, 3);
    EXPECT_FLOAT_EQ(composer.getVolumeForTrack(1), 1);
    composer.setTrackVolume(1, -3);
    EXPECT_FLOAT_EQ(composer.getVolumeForTrack(1), 0);

    // Out of range: nothing happens, getters give 0.
    composer.setTrackVolume(9, 0.5f);
    EXPECT_EQ(composer.getVolumeForTrack(9), 0);
    EXPECT_EQ(composer.getAudioTrack(9), nullptr);
    EXPECT_FALSE(composer.isTrackTrimmed(9));

    // Removal renumbers the rest.
    FFAudioComposer::AudioTrack* last = composer.getAudioTrack(2);
    // The cast picks the overload that takes an index; a plain 0 could also stand for a null track
    // pointer.
    EXPECT_TRUE(composer.removeAudioTrack(size_t(0)));
    EXPECT_FALSE(composer.removeAudioTrack(size_t(5)));
    EXPECT_EQ(composer.getTrackCount(), 2u);
    EXPECT_EQ(composer.getAudioTrack(1), last);
    EXPECT_EQ(last->getIndex(), 1u);
    const std::string description = composer.filterDescription();
    // What was track 1 is now in0, and its volume of 0 stays 0 when multiplied. The next one has
    // the default volume 1 and, with two tracks left, gives 1 * 2 = 2.
    EXPECT_EQ(description.substr(0, 20), "[in0]volume=0[in0v];") << description;
    EXPECT_NE(description.find("[in1]volume=2[in1v];"), std::string::npos) << description;
    EXPECT_TRUE(composer.removeAudioTrack(last));
    EXPECT_EQ(composer.getNumTracks(), 1u);
    // The argument counts blocks of 1024 samples, so block 10 starts at about 0.232 s.
    EXPECT_EQ(composer.getPresentationTimeForSample(10), 10 * 1024 / 44100.0);
}

TEST(AudioComposer, MixesTwoFilesIntoAnAacFile)
{
    const std::string tone4 = mediatest::fixture("tone4.aac");
    const std::string tone7 = mediatest::fixture("tone7.aac");
    ASSERT_FALSE(tone4.empty());
    ASSERT_FALSE(tone7.empty());
    const std::string path = mediatest::scratchPath("mixed.m4a");

    RecordingDelegate delegate;
    FFAudioComposer composer(&delegate);
    ASSERT_NE(composer.addAudioTrack(tone4), nullptr);
    ASSERT_NE(composer.addAudioTrack(tone7), nullptr);
    {
        FFAudioWriter writer(path.c_str());
        // The writer takes rate, channels and format from the composer, so delivered frames can be
        // passed on without conversion.
        ASSERT_TRUE(writer.addAudioInput(96000, composer.getSampleRate(), composer.getChannelCount(),
            AVRational{1, composer.getSampleRate()}, composer.getSampleFormat()));
        ASSERT_TRUE(writer.start());
        // Must be set before the export, since the delegate writes each frame as it arrives.
        delegate.writer = &writer;
        std::string log;
        bool exported = false;
        log = mediatest::captureLog([&] { exported = composer.exportAudio(); });
        ASSERT_TRUE(exported);
        EXPECT_NE(log.find("Audio final filter_desc : [in0]volume=2"), std::string::npos) << log;
        EXPECT_NE(log.find("avfilter_graph_config result:0"), std::string::npos) << log;
        // Closed inside the block, so the file is complete before it is decoded and probed below.
        EXPECT_TRUE(writer.close());
    }
    EXPECT_EQ(delegate.begins, 1);
    EXPECT_EQ(delegate.finishes, 1);
    ASSERT_FALSE(delegate.offsets.empty());
    for (size_t i = 0; i < delegate.offsets.size(); ++i) {
        // Offsets rise by exactly one block, which proves that none is missing, repeated or out of
        // order.
        ASSERT_EQ(delegate.offsets[i], static_cast<int64_t>(i) * 1024);
    }
    // The finishing offset counts full blocks: n deliveries give n * 1024.
    EXPECT_EQ(delegate.finalOffset, static_cast<int64_t>(delegate.offsets.size()) * 1024);
    // The longest track decides: about 7 s, then the export stops.
    const double delivered = delegate.samples.size() / 44100.0;
    EXPECT_GE(delivered, 7.0);
    EXPECT_LT(delivered, 7.1);
    // Both inputs are heard while both play, the longer one alone afterwards.
    EXPECT_GT(delegate.peak(1, 3), delegate.peak(5, 6.5) * 1.3);
    EXPECT_GT(delegate.peak(5, 6.5), 0.05);

    // The file holds what was delivered: as many samples (less the encoder's priming and padding) and the
    // same levels.
    const std::vector<float> written = referenceSamples(path);
    // The margin is two AAC frames of 1024 samples.
    EXPECT_NEAR(static_cast<double>(written.size()), static_cast<double>(delegate.samples.size()), 2048);
    const float bothPlaying = delegate.peak(1, 3);
    float writtenPeak = 0;
    // Covers the same second to third second as the delivered peak it is compared with.
    for (size_t i = 44100; i < std::min(written.size(), size_t(3 * 44100)); ++i) {
        writtenPeak = std::max(writtenPeak, std::fabs(written[i]));
    }
    EXPECT_NEAR(writtenPeak, bothPlaying, bothPlaying * 0.1f);
    // The longer tone lasts to its own end.
    const std::vector<float> longer = referenceSamples(tone7);
    EXPECT_NEAR(static_cast<double>(soundEnd(delegate.samples)), static_cast<double>(soundEnd(longer)), 2048);

    const rapidjson::Document info = mediatest::probe(path);
    ASSERT_TRUE(info.HasMember("streams"));
    const rapidjson::Value& stream = info["streams"][0];
    EXPECT_EQ(mediatest::text(stream, "codec_name"), "aac");
    EXPECT_EQ(mediatest::number(stream, "channels"), 1);
    EXPECT_EQ(mediatest::number(stream, "sample_rate"), 44100);
    EXPECT_NEAR(mediatest::number(info["format"], "duration"), 7.0, 0.15);
    unlink(path.c_str());
}

TEST(AudioComposer, VolumeAndStartDelayShapeTheMix)
{
    const std::string tone4 = mediatest::fixture("tone4.aac");
    ASSERT_FALSE(tone4.empty());
    RecordingDelegate full;
    // The unchanged export gives the level against which the shaped one is measured.
    composeAlone(full, tone4);
    RecordingDelegate shaped;
    composeAlone(shaped, tone4, [](FFAudioComposer& composer) {
        composer.setTrackVolume(0, 0.5f);
        // Starts the track at 1 s and keeps its length.
        composer.setTrackStartTime(0, 1.0f, true);
    });
    const float level = full.peak(0.5, 3.5);
    ASSERT_GT(level, 0.05f);
    // Stops 50 ms short of the start, so the onset of the tone does not count.
    EXPECT_LT(shaped.peak(0, 0.95), 1e-4f);
    // The sound after the delay shows that the silence before it is not simply an empty recording.
    EXPECT_NEAR(shaped.peak(1.2, 3.5), level * 0.5f, level * 0.05f);
}

// The graph mixes a 5.1 track down to its mono output with normalised weights: a tone at -6 dBFS on every
// channel stays at that level, where summed weights would take it far past full scale.
TEST(AudioComposer, SurroundTrackMixesDownWithoutClipping)
{
    const std::string surround = mediatest::fixture("surround.m4a");
    ASSERT_FALSE(surround.empty());
    RecordingDelegate mix;
    composeAlone(mix, surround);
    // -6 dBFS is 10 to the power of -6/20, about 0.5. The window leaves out the first 0.2 s, where
    // coding effects could disturb the peak.
    EXPECT_NEAR(mix.peak(0.2, 1.8), 0.5f, 0.05f);
}

TEST(AudioComposer, ExportsEndWithoutTracksWhenCancelledAndWhenATrackHasNothingToRead)
{
    RecordingDelegate empty;
    FFAudioComposer none(&empty);
    // Without tracks the export returns false, yet the delegate still gets one begin and one
    // finish, so a caller may rely on the pair.
    EXPECT_FALSE(none.exportAudio());
    EXPECT_EQ(empty.begins, 1);
    EXPECT_EQ(empty.finishes, 1);
    EXPECT_EQ(empty.finalOffset, 0);
    EXPECT_TRUE(empty.offsets.empty());

    const std::string tone7 = mediatest::fixture("tone7.aac");
    ASSERT_FALSE(tone7.empty());
    RecordingDelegate cancelled;
    FFAudioComposer composer(&cancelled);
    cancelled.composer = &composer;
    // Twenty blocks are 20480 samples, under half a second of a 7 s tone, so the export cannot
    // have ended by itself.
    cancelled.stopAfter = 20;
    ASSERT_NE(composer.addAudioTrack(tone7), nullptr);
    mediatest::captureLog([&] { EXPECT_TRUE(composer.exportAudio()); });
    // No further block arrives after the stop. A stopped export still returns true and still
    // reports its finish once.
    EXPECT_EQ(cancelled.offsets.size(), 20u);
    EXPECT_EQ(cancelled.finishes, 1);

    // Started at its own end: the reader has no frame to give, and the mix must not wait for one.
    RecordingDelegate drained;
    FFAudioComposer atEnd(&drained);
    ASSERT_NE(atEnd.addAudioTrack(tone7), nullptr);
    // The start equals the source's length, which is the highest value allowed.
    atEnd.setTrackStartTime(0, atEnd.getDurationForTrack(0), true);
    mediatest::captureLog([&] { EXPECT_TRUE(atEnd.exportAudio()); });
    EXPECT_EQ(drained.finishes, 1);
    // Bounds the length from above only: the point is that the export ends at all.
    EXPECT_LT(drained.samples.size() / 44100.0, 7.2);

    // A negative length other than -1 is derived as well, instead of running on.
    RecordingDelegate bounded;
    FFAudioComposer negative(&bounded);
    ASSERT_NE(negative.addAudioTrack(mediatest::fixture("tone4.aac")), nullptr);
    // Has to give the track's own length of about 4 s.
    negative.setMaxDuration(-5);
    mediatest::captureLog([&] { EXPECT_TRUE(negative.exportAudio()); });
    EXPECT_NEAR(bounded.samples.size() / 44100.0, 4.0, 0.1);
    // The whole tone, at its level to its end.
    const std::vector<float> tone4 = referenceSamples(mediatest::fixture("tone4.aac"));
    EXPECT_NEAR(static_cast<double>(soundEnd(bounded.samples)), static_cast<double>(soundEnd(tone4)), 2048);
    const float level = bounded.peak(0.5, 1.0);
    EXPECT_GT(level, 0.05f);
    // Each quarter second must stay near the level, so a gap in the middle of the tone would fail
    // here.
    EXPECT_GT(lowestWindowPeak(bounded, 0.25, 3.75), level * 0.9f);
}

TEST(AudioComposer, TracksAtOtherSampleRatesPlayToTheirOwnEnd)
{
    struct Case {
        const char* fixture;
        float duration; // negative: the whole file
        float maxDuration; // negative: derived from the track
    };
    // The source rates differ from the 44.1 kHz of the mix, one above and one below. The rows with
    // 5 and 8 play 5 s of a 20 s file in an export of 8 s, leaving 3 s that must be silent.
    const Case cases[] = {
        {"tone20_48k.m4a", -1, -1},
        {"tone20_22k.m4a", -1, -1},
        {"tone20_48k.m4a", 5, 8},
        {"tone20_22k.m4a", 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " for " + std::to_string(c.duration) + " s");
        const std::string path = mediatest::fixture(c.fixture);
        ASSERT_FALSE(path.empty());
        const std::vector<float> reference = referenceSamples(path);
        // Also guards the loop below, which reads the reference up to its second second.
        ASSERT_GT(reference.size(), size_t(19 * 44100));

        RecordingDelegate delegate;
        FFAudioComposer composer(&delegate);
        FFAudioComposer::AudioTrack* track = composer.addAudioTrack(path);
        ASSERT_NE(track, nullptr);
        // A negative value is not passed on, so the track keeps the length it was added with.
        if (c.duration > 0) {
            track->setDuration(c.duration);
        }
        // Here -1 is passed on, and the length is derived from the track; getMaxDuration is read
        // after the export to get it.
        composer.setMaxDuration(c.maxDuration);
        mediatest::captureLog([&] { EXPECT_TRUE(composer.exportAudio()); });

        // As many samples as the export is long, the tone up to the track's end and silence after it.
        const double length = composer.getMaxDuration();
        EXPECT_NEAR(static_cast<double>(delegate.samples.size()), length * 44100, 2048);
        // In samples of the mix and not of the source: 5 s end at 220500, whether the file runs at
        // 48 kHz or 22 kHz.
        const double end = c.duration > 0 ? c.duration * 44100.0 : static_cast<double>(soundEnd(reference));
        EXPECT_NEAR(static_cast<double>(soundEnd(delegate.samples)), end, 2048);
        float level = 0;
        for (size_t i = 44100; i < size_t(2 * 44100); ++i) {
            level = std::max(level, std::fabs(reference[i]));
        }
        EXPECT_NEAR(delegate.peak(1, 2), level, level * 0.1f);
        // Leaves out a quarter second at both ends, where the tone starts and stops.
        EXPECT_GT(lowestWindowPeak(delegate, 0.25, end / 44100.0 - 0.25), level * 0.9f);
        if (c.duration > 0) {
            // Checked from 0.1 s after the track's end, so its last samples do not count as sound
            // in the silent part.
            EXPECT_LT(delegate.peak(c.duration + 0.1, length - 0.05), 1e-4f);
        }
    }
}

// A track started at 3 s plays its source from 3 s, delayed by 3 s: each click of an MP3 lands in the mix at
// its own time, the first one 20 ms after the start, whatever the MP3's rate.
TEST(AudioComposer, StartTimeSeeksSampleExactly)
{
    // In seconds of the source, all after the 3 s start; the first lies only 20 ms behind it, so a
    // seek that lands late would lose it.
    const double clicks[] = {3.02, 3.5, 4.25};
    for (const int rate : {8000, 44100}) {
        SCOPED_TRACE(rate);
        std::string sum;
        for (const double click : clicks) {
            // Builds one term per click that is 1 at a single sample: 3.02 s at 8000 Hz is sample
            // 24160. The comma is escaped because a plain one would separate filters in the graph
            // text.
            sum += (sum.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(std::lround(click * rate)) + ")";
        }
        const std::string path = mediatest::scratchPath("clicks" + std::to_string(rate) + ".mp3");
        ASSERT_TRUE(mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i 'aevalsrc=0.8*(" + sum
            + "):s=" + std::to_string(rate) + ":d=5' -c:a libmp3lame -b:a 64k '" + path + "'"));
        RecordingDelegate delegate;
        {
            FFAudioComposer composer(&delegate);
            ASSERT_NE(composer.addAudioTrack(path), nullptr);
            composer.setTrackStartTime(0, 3.0f, true);
            composer.setMaxDuration(5.0f);
            mediatest::captureLog([&] { ASSERT_TRUE(composer.exportAudio()); });
        }
        unlink(path.c_str());
        // The last search window ends near 4.26 s, so 4.5 s of samples keep the iterators below
        // inside the vector.
        ASSERT_GT(delegate.samples.size(), size_t(4.5 * 44100));
        // The delayed part has to stay quiet, which also shows that nothing from before the seek
        // point is heard.
        EXPECT_LT(delegate.peak(0, 3.0), 0.05f);
        for (const double click : clicks) {
            // The search begins 10 ms before the click and covers 882 samples, 20 ms, so the click
            // is expected in the middle.
            const size_t from = static_cast<size_t>((click - 0.01) * 44100);
            const auto begin = delegate.samples.begin() + static_cast<std::ptrdiff_t>(from);
            const auto loudest = std::max_element(begin, begin + 882, [](float a, float b) {
                return std::fabs(a) < std::fabs(b);
            });
            EXPECT_GT(std::fabs(*loudest), 0.2f) << click;
            // Half a millisecond is about 22 samples of the mix, far less than one MP3 frame, so a
            // seek that is only exact to a frame fails.
            EXPECT_NEAR(static_cast<double>(loudest - delegate.samples.begin()) / 44100.0, click, 0.0005) << click;
        }
    }
}
