/*
 * Turns a fixture into pixels a test can compare: the host program exports it through a shell
 * command, then the engine loads the exported folder and draws one frame into memory.
 * ExportAndPrepareGL comes before Draw, which needs the GL context it makes current. In between,
 * OlderFormatOnly can copy the export without its jx.json, so that the older document is drawn
 * instead.
 */
#include "RenderTestSupport.h"

#include <cmath>
#include <cstdlib>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "core/TimeUnit.h"
#include "runtime/RenderContext.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using NQVideoEngine::Core::Config;
using NQVideoEngine::Core::RenderContext;
using NQVideoEngine::Core::TimeUnit;

namespace PluginTest {

int HeadlessExport(const std::string& fixture, const std::string& out, std::string* output, const std::string& kind,
    const std::string& extra)
{
    // The paths are quoted for the shell and must hold no single quote themselves. extra stays
    // bare, so "--module filter" arrives as two arguments.
    return RunCommand("QT_QPA_PLATFORM=offscreen XDG_DATA_DIRS=/nonexistent '" + std::string(NQ_ZUDEZODA_HOST_TOOL)
            + "' '" + fixture + "' --export " + kind + " '" + out + "' " + extra + " 2>&1",
        output);
}

void ExportAndPrepareGL(const std::string& fixture, const std::string& out, const std::string& kind, const std::string& extra)
{
    std::string output;
    // A failed assertion leaves this function alone; the caller runs on.
    ASSERT_EQ(HeadlessExport(fixture, out, &output, kind, extra), 0) << output;
    std::string reason;
    ASSERT_TRUE(nqtest::GLEnvironment::ensure(&reason)) << reason;
    ASSERT_TRUE(nqtest::GLEnvironment::makeCurrent());
}

QString OlderFormatOnly(const QString& exported, const QString& target)
{
    QDir().mkpath(target);
    // QFile::copy does not overwrite, so target has to be fresh.
    EXPECT_TRUE(QFile::copy(exported + "/config.json", target + "/config.json")) << exported.toStdString();
    for (const char* folder : {"datas", "assets"}) {
        QDir().mkpath(target + "/" + folder);
        const QDir from(exported + "/" + folder);
        for (const QString& name : from.entryList(QDir::Files)) {
            EXPECT_TRUE(QFile::copy(from.filePath(name), target + "/" + folder + "/" + name)) << name.toStdString();
        }
    }
    for (const QString& music : QDir(exported).entryList({"music.*"}, QDir::Files)) {
        QFile::copy(exported + "/" + music, target + "/" + music);
    }
    return target;
}

Frame Draw(const std::string& folder, long long frame, const std::vector<std::string>& files)
{
    Frame out;
    std::unique_ptr<RenderContext> context;
    const std::string log = nqtest::captureLog([&] {
        // The context works on a raw pointer to this config, so the frame owns it and the context,
        // declared later, is destroyed first.
        out.config = std::make_unique<Config>(folder, false);
        if (!files.empty()) {
            out.config->setReplaceableFilePaths(files, false);
        }
        context = std::make_unique<RenderContext>(out.config.get(), false, 0, -1);
    });
    EXPECT_TRUE(context->isValid()) << folder << ": " << log;
    if (!context->isValid()) {
        return out;
    }
    context->setCurrentCompTime(TimeUnit(frame, out.config->frameRate()));
    unsigned char* pixels = nullptr;
    nqtest::captureLog([&] { pixels = context->drawToMemory(out.width, out.height, true); });
    if (pixels) {
        // Copied because the engine's buffer is freed below.
        out.pixels.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height * 4);
    }
    std::free(pixels);
    return out;
}

double Psnr(const Frame& a, const Frame& b)
{
    // Equal sizes and widths imply equal heights.
    if (a.pixels.empty() || a.pixels.size() != b.pixels.size() || a.width != b.width) {
        return 0;
    }
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            const double d = static_cast<double>(a.pixels[i + c]) - static_cast<double>(b.pixels[i + c]);
            sum += d * d;
            ++count;
        }
    }
    const double mse = sum / static_cast<double>(count);
    // A difference of 1 in every channel gives a mean of 1, or 48.1 dB; identical frames would
    // divide by zero.
    return mse == 0 ? 1000 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace PluginTest
