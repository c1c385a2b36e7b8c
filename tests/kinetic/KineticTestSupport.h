#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "edit/RandomTool.h"

namespace kinetictest {

// A folder of its own under the test work folder, named with the test and the process id.
inline std::string workFolder(const std::string& name)
{
    const std::string folder = std::string(NQ_TEST_WORK_DIR) + "/kinetic-" + name + "-" + std::to_string(getpid());
    std::system(("mkdir -p '" + folder + "'").c_str());
    return folder;
}

inline std::string writeFile(const std::string& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}

// Makes every unseeded random draw of the test come from an engine with this seed.
class ScopedSeed {
public:
    explicit ScopedSeed(unsigned seed)
    {
        mSeed.engine.seed(seed);
        NQVideoEngine::Tindra::RandomTool::SetSharedSeed(&mSeed);
    }
    ~ScopedSeed() { NQVideoEngine::Tindra::RandomTool::SetSharedSeed(nullptr); }
    ScopedSeed(const ScopedSeed&) = delete;
    ScopedSeed& operator=(const ScopedSeed&) = delete;

private:
    NQVideoEngine::Tindra::RandomSeed mSeed;
};

} // namespace kinetictest
