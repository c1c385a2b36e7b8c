// Exporting fixtures with the stand-alone host and drawing the exported templates with the engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "template/Config.h"

namespace PluginTest {

// Runs the stand-alone host's export of the fixture as a template of the kind into out (extra arguments after the
// kind and the folder): its exit status, with its standard output and error in output.
int HeadlessExport(const std::string& fixture, const std::string& out, std::string* output,
    const std::string& kind = "normal", const std::string& extra = "");

// Exports the fixture as a template of the kind into out with the stand-alone host (extra arguments after the
// kind and the folder, e.g. "--module filter"), then makes a GL context current; test failures when either fails.
void ExportAndPrepareGL(
    const std::string& fixture, const std::string& out, const std::string& kind = "normal", const std::string& extra = "");

// The older-format part of an exported folder on its own: "config.json" with the data files and the assets, copied
// into target, without "jx.json"; target.
QString OlderFormatOnly(const QString& exported, const QString& target);

struct Frame {
    std::unique_ptr<NQVideoEngine::Core::Config> config;
    std::vector<unsigned char> pixels; // RGBA; empty when the template did not draw
    int width = 0;
    int height = 0;
    // The channel c of pixel (x, y).
    int at(int x, int y, int c) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};

// Frame number frame of the template folder at its frame rate, with the user's files of a dynamic template; a
// test failure when the template does not load.
Frame Draw(const std::string& folder, long long frame, const std::vector<std::string>& files = {});

// The peak signal-to-noise ratio of two frames of one size over red, green and blue, in dB (1000 for identical
// frames, 0 when the sizes differ).
double Psnr(const Frame& a, const Frame& b);

} // namespace PluginTest
