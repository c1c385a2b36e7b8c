#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "media/FrameFaceData.h"

namespace NQVideoEngine {
namespace Core {

// One data file of a recorded face track and the time window it covers.
struct FaceDataSequenceItem {
    std::string path;
    uint64_t start = 0; // ms
    uint32_t duration = 0; // ms
};

using FaceDataSequence = std::vector<FaceDataSequenceItem>;

// Answers the recorded faces of a media file by time. The track is a list of data files (bins), each covering
// one window of the media; one bin at a time is decoded, on demand, and kept until a query leaves its window.
// Used by one thread at a time.
class FaceDataSequenceProvider {
public:
    // Bin start (ms) -> (window length in ms, bin path).
    using BinMap = std::map<uint64_t, std::pair<uint32_t, std::string>>;

    // Reads the sequence JSON: {"prefix": folder, "data": [{"start": ms, "dur": ms, "name": file}, ...]}. Bin
    // names must stay inside the prefix folder; other items are skipped with a logged error.
    explicit FaceDataSequenceProvider(const std::string& json);
    // Paths are used as given; a later item with the same start replaces an earlier one.
    explicit FaceDataSequenceProvider(const FaceDataSequence& sequence);

    // At least one bin.
    bool isValid() const { return !mBins.empty(); }
    // Drops the decoded bin; the next query decodes again.
    void clear();
    // Decodes one bin file into the frame table; false, with the table unchanged, when it cannot be read or
    // parsed.
    bool decodeFaceDataBin(const std::string& path);
    // The faces of the latest instant at or before ms in the bin whose window holds ms; otherwise an empty list.
    // Valid until a call decodes another bin, clear() or destruction.
    const FrameFaceData& getFrameLandmark(uint64_t ms);

    const BinMap& bins() const { return mBins; }

private:
    void readJson(const std::string& json);

    const FrameFaceData mEmptyFrame;
    BinMap mBins;
    // Recorded instant (ms) -> faces, of the bin decoded last.
    std::map<uint64_t, FrameFaceData> mFrames;
    uint64_t mWindowStart = 0;
    // End of the decoded window; 0 while none is decoded.
    uint64_t mWindowEnd = 0;
};

} // namespace Core
} // namespace NQVideoEngine
