// Which source frame a remapped layer shows, frame by frame, in both exported documents: that of the source time
// the host's remap gives, never the one before it, for a clip, an image sequence and a precomposition.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "RenderTestSupport.h"
#include "core/TimeUnit.h"
#include "runtime/RenderContext.h"
#include "support/LogCapture.h"
#include "template/Config.h"

using NQVideoEngine::Core::Config;
using NQVideoEngine::Core::RenderContext;
using NQVideoEngine::Core::TimeUnit;

namespace {

const int kFrames = 100; // 4 s at 25 fps

// A 64 x 36 clip of 4 s at 25 fps whose frame n is grey with luma 16 + 2n (every frame distinct once decoded),
// and its frames as PNG files seq/f000.png ..., decoded by ffmpeg; the grey of each decoded frame.
std::vector<int> MakeClip(const QString& folder)
{
    QDir().mkpath(folder + "/seq");
    const std::string clip = (folder + "/clip.mp4").toStdString();
    std::string output;
    EXPECT_EQ(PluginTest::RunCommand("ffmpeg -v error -y -f lavfi -i \"color=c=black:s=64x36:r=25:d=4,"
                                     "geq=lum='16+2*N':cb=128:cr=128\" -c:v libx264 -qp 0 -pix_fmt yuv420p '"
                      + clip + "' 2>&1 && ffmpeg -v error -y -i '" + clip + "' -start_number 0 '"
                      + (folder + "/seq/f%03d.png").toStdString() + "' 2>&1",
                  &output),
        0)
        << output;
    std::vector<int> greys;
    for (int n = 0; n < kFrames; ++n) {
        const QImage image(folder + QString("/seq/f%1.png").arg(n, 3, 10, QChar('0')));
        EXPECT_FALSE(image.isNull()) << n;
        greys.push_back(image.isNull() ? -1 : qRed(image.pixel(32, 18)));
    }
    return greys;
}

// The decoded frame whose grey is nearest to the value.
int NearestFrame(const std::vector<int>& greys, int value)
{
    int best = -1;
    for (int n = 0; n < static_cast<int>(greys.size()); ++n) {
        if (best < 0 || std::abs(greys[n] - value) < std::abs(greys[best] - value)) {
            best = n;
        }
    }
    return best;
}

// The source frame each composition frame of the template draws in the middle of the picture.
std::vector<int> ShownFrames(const std::string& folder, const std::vector<int>& greys)
{
    std::vector<int> shown;
    Config config(folder, false);
    std::unique_ptr<RenderContext> context;
    nqtest::captureLog([&] { context = std::make_unique<RenderContext>(&config, false, 0, -1); });
    EXPECT_TRUE(context->isValid()) << folder;
    if (!context->isValid()) {
        return shown;
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        context->setCurrentCompTime(TimeUnit(static_cast<long long>(frame), config.frameRate()));
        int width = 0, height = 0;
        unsigned char* pixels = nullptr;
        nqtest::captureLog([&] { pixels = context->drawToMemory(width, height, true); });
        EXPECT_NE(pixels, nullptr) << frame;
        shown.push_back(
            pixels ? NearestFrame(greys, pixels[(static_cast<size_t>(height / 2) * width + width / 2) * 4]) : -1);
        std::free(pixels);
    }
    return shown;
}

QJsonObject Footage(int id, const QJsonObject& source)
{
    QJsonObject item{{"id", id}, {"name", QString("Source %1").arg(id)}, {"type", "footage"}, {"width", 64},
        {"height", 36}, {"fps", 25}};
    for (auto entry = source.begin(); entry != source.end(); ++entry) {
        item.insert(entry.key(), entry.value());
    }
    return item;
}

// A 64 x 36 main composition of 4 s at 25 fps whose layer 11 shows the source item through a remap keyed from 0 s
// at layer time 0 to `to` s at layer time `keyEnd`, with that stretch; the clip (item 3), its frames as an image
// sequence (item 5) and a precomposition of 4 s at 25 fps showing the clip plainly (item 4).
QByteArray Project(const QString& folder, int source, double stretch, double keyEnd, double to)
{
    QJsonArray files;
    for (int n = 0; n < kFrames; ++n) {
        files.append(folder + QString("/seq/f%1.png").arg(n, 3, 10, QChar('0')));
    }
    const QJsonArray keys{QJsonObject{{"time", 0}, {"value", 0}}, QJsonObject{{"time", keyEnd}, {"value", to}}};
    const QJsonObject layer{{"id", 11}, {"name", "Remapped"}, {"source_item", source}, {"stretch", stretch},
        {"duration", 4 / stretch}, {"flags", QJsonArray{"video", "time_remap"}},
        {"streams", QJsonArray{QJsonObject{{"match_name", "ADBE Time Remapping"}, {"type", 5}, {"keys", keys}}}}};
    const auto comp = [](int id, const char* name, const QJsonArray& layers) {
        return QJsonObject{{"id", id}, {"name", name}, {"type", "comp"}, {"width", 64}, {"height", 36},
            {"comp", QJsonObject{{"frame_rate", 25}, {"duration", 4}, {"layers", layers}}}};
    };
    const QJsonArray items{comp(1, "Main", {layer}), Footage(3, {{"file", folder + "/clip.mp4"}}),
        comp(4, "Inner", {QJsonObject{{"id", 11}, {"name", "Clip"}, {"source_item", 3}, {"duration", 4}}}),
        Footage(5, {{"files", files}})};
    return QJsonDocument(QJsonObject{{"path", "remap.aep"}, {"active_item", 1}, {"items", items}}).toJson();
}

} // namespace

// A remap stretched 2x that runs its source at the source's own speed shows frame n at frame n; one that runs it
// at 0.6x shows frame floor(0.6 n) (frames 5, 10, ... land exactly on a source frame). Every frame of both
// documents, for a clip, an image sequence of its frames and a precomposition showing it.
TEST(PluginRemappedSourceFrame, EveryFrameOfBothDocumentsShowsTheSourceFrameTheRemapLandsOn)
{
    const struct {
        const char* name;
        double stretch, keyEnd, to;
        double speed; // source frames per composition frame
    } speeds[] = {{"stretched 2x at the source's speed", 2, 2, 4, 1}, {"slowed to 0.6x", 1, 4, 2.4, 0.6}};
    const struct {
        const char* name;
        int item;
    } sources[] = {{"clip", 3}, {"image sequence", 5}, {"precomposition", 4}};
    PluginTest::RunInChild([&](const QString& temp) {
        const std::vector<int> greys = MakeClip(temp);
        ASSERT_EQ(greys.size(), static_cast<size_t>(kFrames));
        for (const auto& speed : speeds) {
            for (const auto& source : sources) {
                SCOPED_TRACE(std::string(speed.name) + ", " + source.name);
                const QString name = QString("%1-%2").arg(source.item).arg(speed.stretch * 10 + speed.to);
                const QString fixture = temp + "/" + name + ".json";
                PluginTest::WriteFile(fixture, Project(temp, source.item, speed.stretch, speed.keyEnd, speed.to));
                const std::string out = (temp + "/" + name).toStdString();
                PluginTest::ExportAndPrepareGL(fixture.toStdString(), out);
                const QString older = PluginTest::OlderFormatOnly(QString::fromStdString(out), temp + "/older-" + name);
                for (const std::string& folder : {out, older.toStdString()}) {
                    SCOPED_TRACE(folder);
                    const std::vector<int> shown = ShownFrames(folder, greys);
                    ASSERT_EQ(shown.size(), static_cast<size_t>(kFrames));
                    std::string wrong;
                    for (int frame = 0; frame < kFrames; ++frame) {
                        const int expected = static_cast<int>(std::floor(frame * speed.speed + 1e-9));
                        if (shown[frame] != expected) {
                            wrong += " " + std::to_string(frame) + ":" + std::to_string(shown[frame]) + "/"
                                + std::to_string(expected);
                        }
                    }
                    EXPECT_EQ(wrong, "") << "frame:shown/expected";
                }
            }
        }
    });
}
