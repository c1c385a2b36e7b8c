#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Shared set-up of the fuzz targets: quiet logs, one GL context per process, and scratch folders.
namespace nqfuzz {

// Turns the engine's, Qt's and FFmpeg's logging off.
void quietLogs();

// Creates the application, a 3.2 core context and an offscreen surface once and makes the context current;
// aborts when no context can be had (run under Xvfb).
void ensureGL();

// An empty folder of this process for one input, ending in "/"; the folder of the previous call is removed.
// Every call gives a new path, so that no cache keyed by path sees an older input.
std::string freshFolder();

// Writes the bytes to path (creating missing parent folders); false on failure.
bool writeFile(const std::string& path, const void* data, size_t size);
bool writeFile(const std::string& path, const std::string& text);

// The folder of media the targets' inputs may name (a clip, an image and a sticker package; made by
// fuzz/make-media.sh), from the environment variable NQ_FUZZ_MEDIA; empty when it is not set.
std::string mediaFolder();
// Copies everything of mediaFolder() into folder (below sub, when given); nothing without a media folder.
void addMedia(const std::string& folder, const std::string& sub = std::string());

// The input split at every occurrence of kPartSeparator: part 0 is the first file, and so on.
constexpr const char* kPartSeparator = "\n#--\n";
std::vector<std::string> splitParts(const uint8_t* data, size_t size);

} // namespace nqfuzz

namespace nqfuzz {

// Opens the template folder and, when it is valid, loads it into a render context at a quarter of its size
// (GL current) and draws its first and middle frames; with a replacement document the context applies it.
void loadTemplate(const std::string& folder, const std::string* replaceJson = nullptr);

} // namespace nqfuzz
