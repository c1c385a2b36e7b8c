#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mediatest {

// Scratch folder of the media tests inside the test work folder.
std::string workDir();
// A path in the scratch folder, unique to this process.
std::string scratchPath(const std::string& name);

// Runs a shell command built by the tests; true when it exits with 0.
bool run(const std::string& command);
// Standard output of a command.
std::string output(const std::string& command);

// The path of a generated media fixture, made once (by whichever test process gets there first) and
// reused; empty when it could not be made. Names: see MediaTestSupport.cpp.
std::string fixture(const std::string& name);

// ffprobe's JSON about a file (-show_format -show_streams plus the extra arguments).
rapidjson::Document probe(const std::string& path, const std::string& extra = "");
// The integer or numeric-text member of a JSON object, or fallback.
double number(const rapidjson::Value& object, const char* key, double fallback = -1);
std::string text(const rapidjson::Value& object, const char* key);
// The first stream of a codec type ("video", "audio") in ffprobe's JSON, or null.
const rapidjson::Value* streamOfType(const rapidjson::Document& info, const char* type);

// Decodes the first video stream of a file into raw frames of the given pixel format.
std::vector<uint8_t> decodeRaw(const std::string& path, const std::string& pixelFormat, const std::string& extra = "");

// Decodes the first audio stream of a file into raw 32-bit float samples, interleaved.
std::vector<uint8_t> decodeAudioRaw(const std::string& path);

std::vector<uint8_t> readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Runs fn with standard output captured and returns what it wrote (the engine log goes there).
std::string captureLog(const std::function<void()>& fn);

// Runs fn while no file of the process may grow beyond bytes: writes past that size fail (SIGXFSZ ignored).
void withFileSizeLimit(uint64_t bytes, const std::function<void()>& fn);

// Offsets of the top-level boxes of an MP4/MOV file, by type, in file order.
std::vector<std::pair<std::string, uint64_t>> topLevelBoxes(const std::string& path);
// Whether the index box comes before the media data ("faststart").
testing::AssertionResult indexInFront(const std::string& path);

} // namespace mediatest
