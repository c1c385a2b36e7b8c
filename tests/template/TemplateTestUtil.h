#pragma once

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace nqtest {

inline rapidjson::Document parseJson(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text;
    return doc;
}

// JSON with single quotes, for readable literals in tests.
inline std::string q(std::string text)
{
    for (char& c : text) {
        if (c == '\'') {
            c = '"';
        }
    }
    return text;
}

// A path in the work folder, unique to the running test (tests run in parallel processes).
inline std::string workPath(const std::string& name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(NQ_TEST_WORK_DIR) + "/" + info->test_suite_name() + "_" + info->name() + "_" + name;
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace nqtest
