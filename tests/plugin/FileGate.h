// Holds a program's openings or reads of one file for the kernel's answer (a permission mark of the file access
// notification, which needs root), so that a test can act while the program waits at a known point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

namespace PluginTest {

class FileGate {
public:
    // events: FAN_OPEN_PERM (openings) or FAN_ACCESS_PERM (reads).
    FileGate(const QString& file, uint64_t events);
    ~FileGate();
    FileGate(const FileGate&) = delete;
    FileGate& operator=(const FileGate&) = delete;

    // Empty when the mark is set.
    const std::string& error() const { return mError; }
    bool holding() const { return mHeld >= 0; }
    // Waits up to a tenth of a second for events and answers them, but for the first one that comes while ready()
    // is true, which is held until release() or the gate goes.
    void serve(const std::function<bool()>& ready);
    // Lets the held event through; the events after it are answered by serve() again, none held.
    void release();

private:
    void answer(int fd);

    int mFd;
    int mHeld = -1;
    bool mReleased = false;
    std::string mError;
};

} // namespace PluginTest
