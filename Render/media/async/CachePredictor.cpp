/*
 * Appends the indices to prepare next to the caller's list, which is not cleared first.
 */
#include "media/async/CachePredictor.h"

namespace NQVideoEngine {
namespace Core {

void CachePredictor::reset()
{
    mPrevious = -1;
    mCurrent = -1;
}

void CachePredictor::predict(long long index, std::list<long long>& out)
{
    // With no earlier index the first one is compared with itself, giving step 0, which counts as
    // forward.
    mPrevious = mCurrent == -1 ? index : mCurrent;
    mCurrent = index;
    mStep = index - mPrevious;
    if (mStep < 0) {
        out.push_back(index - 1);
        out.push_back(index - 2);
        return;
    }
    for (long long ahead = 1; ahead <= 6; ++ahead) {
        out.push_back(index + ahead);
    }
}

} // namespace Core
} // namespace NQVideoEngine
