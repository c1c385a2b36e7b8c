#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Tindra {

// Reads a SubRip subtitle file into timed text items; the whole parse happens in the constructor.
class SRTParser {
public:
    struct SubtitleItem {
        int64_t start = 0; // milliseconds
        int64_t end = 0; // milliseconds
        std::string text; // the cue's lines joined by a line feed
    };

    // Largest file read.
    static constexpr long long kMaxFileBytes = 1 << 20;

    // Never fails outright: a missing or unreadable file, one that is no regular file (a FIFO, a device) or is
    // larger than kMaxFileBytes, text without any cue, or a last cue without text gives no items and a logged
    // error; an empty file gives no items.
    explicit SRTParser(const std::string& path);
    ~SRTParser();

    std::vector<SubtitleItem> items;
};

} // namespace Tindra
} // namespace NQVideoEngine
