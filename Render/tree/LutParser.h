#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// A colour look-up table. RGB triples, red varying fastest; size entries (1-D) or size^3 (3-D).
struct LutData {
    int size = 0;
    int dimension = 0; // 1, 3, or 0 for no table
    std::vector<float> data;
    std::array<float, 3> domainMin{{0.0f, 0.0f, 0.0f}};
    std::array<float, 3> domainMax{{1.0f, 1.0f, 1.0f}};
};

// Readers of ".cube" (1-D and 3-D), ".3dl" and text ".dat" LUT files. Every failure is logged and gives a
// table of dimension 0.
class LutParser {
public:
    // By extension, case-insensitive: ".cube", ".3dl", or ".dat" unless the file looks binary.
    static LutData ParseLutFile(const std::string& path);
    // ParseLutFile parsed once per file and shared by every caller while the file keeps its size and
    // modification time (a few recent tables stay cached); null, with the failure logged, for no table.
    static std::shared_ptr<const LutData> SharedLutFile(const std::string& path);
    static LutData ParseLutCube(const std::string& path);
    static LutData ParseLut3DL(const std::string& path);
    static LutData ParseLutDatText(const std::string& path);
    // Binary ".dat" files are not supported: always the empty table.
    static LutData ParseLutDatBinary(const std::string& path);
    // More than a tenth of the first 512 bytes outside printable ASCII, tab, line feed and carriage return.
    static bool IsFileBinary(const std::string& path);

    // Without leading and trailing spaces, tabs, carriage returns and line feeds.
    static std::string Trim(const std::string& text);
    // ASCII letters lowered.
    static std::string ToLower(const std::string& text);
    static bool StartsWith(const std::string& text, const std::string& prefix);
    // Whitespace-separated tokens.
    static std::vector<std::string> Split(const std::string& text);
    // Every token as a float (a number prefix counts); false at the first token that is none or out of range.
    static bool StringToNumber(const std::vector<std::string>& tokens, std::vector<float>& values);
};

} // namespace Core
} // namespace NQVideoEngine
