#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Inputs that once made a fuzz target fail, kept in tests/data/fuzz/<target>/ and replayed here.
namespace fuzzreplay {

// Every file of the target's folder, sorted.
inline std::vector<std::string> inputsOf(const std::string& target)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::string(NQ_TEST_DATA_DIR) + "/fuzz/" + target, error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace fuzzreplay
