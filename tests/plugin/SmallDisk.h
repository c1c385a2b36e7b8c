// A small file system of its own for a test: a tmpfs mounted on a folder, which the test fills to leave a given
// number of bytes free. Mounting needs root (the tests and CI run as root); a test that cannot mount fails.
#pragma once

#include <QString>

namespace PluginTest {

// Gives this process (a test's child) mounts of its own, so that a mount it makes is seen by it and the
// programs it starts only, and goes when it ends. False, with the reason, when the system does not allow it.
bool PrivateMounts(QString* why);

class SmallDisk {
public:
    // Mounts a tmpfs of the size on folder (created when missing).
    SmallDisk(const QString& folder, long long bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mMounted; }
    // Why the mount or the last fill failed.
    const QString& error() const { return mError; }
    const QString& path() const { return mPath; }
    // The bytes an unprivileged writer can still write.
    long long freeBytes() const;
    // Writes (or shortens) the file at path, on this disk, until freeBytes() is free (to a page); false
    // with the reason in error() when it cannot.
    bool leaveFree(const QString& path, long long bytes);

private:
    QString mPath;
    QString mError;
    bool mMounted = false;
};

} // namespace PluginTest
