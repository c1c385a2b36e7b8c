// Helpers of the plug-in tests.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QString>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace PluginTest {

// Runs body in a forked child process and expects it to end without a test failure. The plug-in's
// singleton, its Qt application and its settings store are process-wide, so every test that starts them
// runs in a child of its own; the child sees QT_QPA_PLATFORM=offscreen and its own XDG_CONFIG_HOME,
// XDG_DATA_HOME, HOME and TMPDIR under a fresh temporary folder (also passed to body), no system font
// folders and no session bus.
void RunInChild(const std::function<void(const QString& tempFolder)>& body);

// Thrown in the body of RunInChild when a program it ran had no leak verdict (LeakSanitizer's tracer crashed in the
// program's leak check): the child has none either and runs again, as one whose own check crashed, unless it had
// failed before.
struct NoLeakVerdict : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs a command line through the shell; its standard output, and the exit status. A command whose status is that
// of a program whose leak check had no verdict (LeakSanitizer's tracer crashed in it) runs again, at most three
// times; the last run counts.
int RunCommand(const std::string& command, std::string* output);

// The bytes as lower-case hex, and back.
std::string ToHex(const unsigned char* data, size_t size);
std::string FromHex(const std::string& hex);

// Writes bytes to path, creating its folder; a test failure when it cannot.
void WriteFile(const QString& path, const QByteArray& bytes);
// A 4 x 3 green image at path in the format of its suffix, creating its folder.
void WriteImage(const QString& path);
// A 64 x 64 red picture made by the ffmpeg command line at path; false (with a failure) when it cannot be made.
bool WriteRedPicture(const QString& path);

// The text of a file in the plug-in tests' data folder, without surrounding white space.
std::string ReadFixture(const QString& name);

// JSON text rewritten compactly with at most maxDecimals decimal places, so that layout does not count; a
// test failure when it does not parse.
std::string CanonicalJson(const std::string& text, int maxDecimals);

// What write puts through a compact JSON writer of at most maxDecimals decimal places.
template <typename Write> std::string JsonText(Write&& write, int maxDecimals)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.SetMaxDecimalPlaces(maxDecimals);
    write(writer);
    return buffer.GetString();
}

} // namespace PluginTest
