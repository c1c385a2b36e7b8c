#pragma once

#include <memory>
#include <string>
#include <vector>

#include "properties/StreamTable.h"
#include "shapes/PLEffector.h"
#include "shapes/PLPathCache.h"

namespace NQVideoEngine {
namespace Core {

// The arc-length table of one outline; the closing edge of a ring is not measured.
struct PLPathCacheMeasure {
    explicit PLPathCacheMeasure(PLPathCache* cache);

    PLPathCache* cache;
    double totalLength = 0;
    std::vector<double> segmentLengths;
    std::vector<double> segmentStarts;
};

// A working copy of one outline with its measure, cut by length fractions.
class PLPathCacheTrim : public PLPathCache {
public:
    std::shared_ptr<PLPathCacheMeasure> measure;

    void init(PLPathCache* cache);
    void init(std::shared_ptr<PLPathCacheMeasure>& m);
    // The segment at the length fraction t (clamped to 0..1) and the fraction within it.
    void getPosition(double t, size_t& segment, double& segmentT) const;
    Vec2T<double> getPointAt(size_t segment, double segmentT) const;
    // Appends the part between the fractions start and end to out; closed only when the whole ring is kept.
    void trimPath(double start, double end, std::vector<Vec2T<double>>& out, bool& closed) const;
};

// Trim paths: keeps the part of each outline, or of all outlines taken one after another, between a start and an
// end fraction of the length, shifted by an offset angle (360 = one whole length).
class PLTrimEffector : public PLEffector {
public:
    static const char* const kMatchName;

    PLTrimEffector();
    PLTrimEffector(const PLTrimEffector& other);
    ~PLTrimEffector() override;

    std::shared_ptr<PLEffector> copy() const override;
    void prepareForTime(const TimeUnit& time) override;
    void runEffector() override;
    size_t workPoints() const override;

    // Simultaneous mode: every outline of one path cut by itself, over one range or two.
    void trimPath(
        const std::shared_ptr<PLPath>& path, double start, double end, PLPathCacheTrim& trim, PLPathCache& scratch);
    void trimPath(const std::shared_ptr<PLPath>& path, double start1, double end1, double start2, double end2,
        PLPathCacheTrim& trim, PLPathCache& scratch);
    // Individual mode: the outlines cut as one sequence; the results with the paths they name.
    void trimPaths(const std::vector<std::shared_ptr<PLPathCache>>& outlines, double start, double end,
        std::vector<std::shared_ptr<PLPathCacheMeasure>>& measures, std::vector<PLPath*>& outPaths,
        std::vector<std::shared_ptr<PLPathCache>>& outOutlines);
    // The same, handing the results to the paths.
    void trimPaths(const std::vector<std::shared_ptr<PLPathCache>>& outlines, double start, double end,
        std::vector<std::shared_ptr<PLPathCacheMeasure>>& measures);
    void trimPaths(const std::vector<std::shared_ptr<PLPathCache>>& outlines, double start1, double end1, double start2,
        double end2, std::vector<std::shared_ptr<PLPathCacheMeasure>>& measures);
    // The first outline whose end is at or beyond the fraction of the total length, and the fraction within it.
    void getPosition(double fraction, size_t& piece, double& pieceT) const;

    double start() const { return mStart; }
    double end() const { return mEnd; }
    double offset() const { return mOffset; }
    int trimType() const { return mTrimType; }
    const std::shared_ptr<KeyframeStream>& startStream() const { return mStartStream; }
    const std::shared_ptr<KeyframeStream>& endStream() const { return mEndStream; }
    const std::shared_ptr<KeyframeStream>& offsetStream() const { return mOffsetStream; }
    const std::shared_ptr<KeyframeStream>& typeStream() const { return mTypeStream; }

private:
    enum class Cut { kNothing, kWhole, kOneRange, kTwoRanges };
    // What the values ask for: nothing kept, the whole kept, or the outlines cut to one range or two (from
    // shiftedStart to 1 and from 0 to shiftedEnd - 1) of the length fractions from shiftedStart to shiftedEnd.
    Cut cut(double& shiftedStart, double& shiftedEnd) const;
    static const StreamTable<PLTrimEffector>& streamTable();
    // Hands the results to their paths after emptying every path that had an input outline.
    void distribute(const std::vector<std::shared_ptr<PLPathCache>>& outlines, const std::vector<PLPath*>& outPaths,
        const std::vector<std::shared_ptr<PLPathCache>>& outOutlines);

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mStartStream;
    std::shared_ptr<KeyframeStream> mEndStream;
    std::shared_ptr<KeyframeStream> mOffsetStream;
    std::shared_ptr<KeyframeStream> mTypeStream;
    double mStart = 0;
    double mEnd = 1;
    double mOffset = 0;
    int mTrimType = 0;
    double mTotalLength = 0;
    std::vector<double> mPieceLengths;
    std::vector<double> mPieceEnds;
};

} // namespace Core
} // namespace NQVideoEngine
