#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gltest {

// Runs fn with standard output captured and returns what it wrote (the engine log goes there).
template <class Fn> std::string captureStdout(Fn fn)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Runs a command-line tool with an argument list (no shell); true when it exits with status 0.
inline bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline std::string workPath(const std::string& name)
{
    return std::string(NQ_TEST_WORK_DIR) + "/" + name;
}

inline std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace gltest
