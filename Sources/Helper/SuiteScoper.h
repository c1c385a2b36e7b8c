// Scoped access to host suites, and the effect-API acquire and release helpers.
#pragma once

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

// Acquires one host suite for the lifetime of the object and releases it at the end of the scope. Throws
// the integer A_Err_MISSING_SUITE when the host cannot supply the suite (nothing is then released).
template <typename SuiteType> class SuiteScoper {
public:
    SuiteScoper(SPBasicSuite* basic, const char* name, int version)
        : mBasic(basic)
        , mName(name)
        , mVersion(version)
    {
        const void* suite = nullptr;
        if (!mBasic || !mBasic->AcquireSuite || mBasic->AcquireSuite(mName, mVersion, &suite) != 0 || !suite) {
            throw static_cast<int>(A_Err_MISSING_SUITE);
        }
        mSuite = static_cast<const SuiteType*>(suite);
    }
    ~SuiteScoper()
    {
        if (mSuite && mBasic->ReleaseSuite) {
            mBasic->ReleaseSuite(mName, mVersion);
        }
    }
    SuiteScoper(const SuiteScoper&) = delete;
    SuiteScoper& operator=(const SuiteScoper&) = delete;

    const SuiteType* operator->() const { return mSuite; }
    const SuiteType* get() const { return mSuite; }

private:
    const SuiteType* mSuite = nullptr;
    SPBasicSuite* mBasic;
    const char* mName;
    int mVersion;
};

// Throws a non-zero host result as an integer error code.
inline void ThrowIfErr(A_Err err)
{
    if (err != A_Err_NONE) {
        throw static_cast<int>(err);
    }
}

// Effect-API form: 0 on success, else PF_Err_BAD_CALLBACK_PARAM with the message put into the output record.
int AcquireSuite(
    PF_InData* in_data, PF_OutData* out_data, const char* name, int version, const char* error, void** suite);
int ReleaseSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, int version, const char* error);

} // namespace Fennick
} // namespace NQVideoEngine
