#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// A dotted version text major.minor.patch.suffix: parsing, comparison and creation.
class VersionManager {
public:
    explicit VersionManager(std::string const& text);

    bool isValid() const { return valid; }
    static bool isValid(std::string const& text);

    // 1 when this version is newer than other, -1 when older, 0 when equal; major, then minor, then (with
    // withPatch) patch; the suffix never counts.
    int compare(VersionManager const& other, bool withPatch) const;
    // Compares the parts each text had read, valid or not.
    static int compareVersion(std::string const& a, std::string const& b, bool withPatch);
    // "major.minor.patch." followed by the suffix.
    static std::string createVersion(unsigned major, unsigned minor, unsigned patch, std::string const& suffix);
    // Not empty and ASCII digits only.
    static bool isDigitString(std::string const& text);
    // Against 3.6: 1 when newer, -1 when older (or 3.6 itself when strict), 0 for 3.6.
    int compareWithCurrentVersion(bool strict) const;

    bool valid = false;
    int major = 0;
    int minor = 0;
    int patch = 0;
    std::string suffix;
    std::string text;

private:
    void parse();
};

} // namespace Core
} // namespace NQVideoEngine
