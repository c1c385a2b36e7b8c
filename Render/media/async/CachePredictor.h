#pragma once

#include <list>

namespace NQVideoEngine {
namespace Core {

// Which frame indices to prepare next, from the direction of the last move.
class CachePredictor {
public:
    CachePredictor() = default;
    // Forgets the indices seen; the step stays.
    void reset();
    // Moving back: index - 1 and index - 2; otherwise the next six indices.
    void predict(long long index, std::list<long long>& out);

    long long previousIndex() const { return mPrevious; }
    long long currentIndex() const { return mCurrent; }
    long long step() const { return mStep; }

private:
    long long mPrevious = -1;
    long long mCurrent = -1;
    long long mStep = 1;
};

} // namespace Core
} // namespace NQVideoEngine
