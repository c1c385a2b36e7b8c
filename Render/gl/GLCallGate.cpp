#include "gl/GLCallGate.h"

namespace NQVideoEngine {
namespace Core {

namespace {

thread_local GLCallLock* tGate = nullptr;
// How deeply the guards of the calling thread nest; the outermost locks.
thread_local int tDepth = 0;

} // namespace

void GLCallGate::SetForThisThread(GLCallLock* lock)
{
    tGate = lock;
}

GLCallLock* GLCallGate::ForThisThread()
{
    return tGate;
}

GLCallGuard::GLCallGuard()
    : mGate(tGate)
{
    if (mGate != nullptr && tDepth++ == 0) {
        mGate->lock();
    }
}

GLCallGuard::~GLCallGuard()
{
    if (mGate != nullptr && --tDepth == 0) {
        mGate->unlock();
    }
}

} // namespace Core
} // namespace NQVideoEngine
