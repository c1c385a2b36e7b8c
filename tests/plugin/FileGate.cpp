#include "FileGate.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <QFile>

#include <gtest/gtest.h>

namespace PluginTest {

FileGate::FileGate(const QString& file, uint64_t events)
    : mFd(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY))
{
    if (mFd < 0 || ::fanotify_mark(mFd, FAN_MARK_ADD, events, AT_FDCWD, QFile::encodeName(file).constData()) != 0) {
        mError = std::strerror(errno);
    }
}

FileGate::~FileGate()
{
    release();
    if (mFd >= 0) {
        ::close(mFd);
    }
}

void FileGate::serve(const std::function<bool()>& ready)
{
    pollfd wait{mFd, POLLIN, 0};
    if (::poll(&wait, 1, 100) <= 0) {
        return;
    }
    alignas(fanotify_event_metadata) char buffer[4096];
    const ssize_t size = ::read(mFd, buffer, sizeof(buffer));
    auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
    for (ssize_t left = size; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (mHeld < 0 && !mReleased && ready()) {
            mHeld = event->fd;
        } else {
            answer(event->fd);
        }
    }
}

void FileGate::release()
{
    if (mHeld >= 0) {
        answer(mHeld);
        mHeld = -1;
        mReleased = true;
    }
}

void FileGate::answer(int fd)
{
    const fanotify_response response{fd, FAN_ALLOW};
    if (::write(mFd, &response, sizeof(response)) < 0) {
        ADD_FAILURE() << "an event was not answered: " << std::strerror(errno);
    }
    ::close(fd);
}

} // namespace PluginTest
