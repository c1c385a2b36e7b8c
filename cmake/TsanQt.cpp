// ThreadSanitizer build only: tells the sanitizer how Qt orders the project's threads. Qt 5 implements QMutex,
// QSemaphore and QReadWriteLock with futexes inside libQt5Core, which is not instrumented, and hands events
// (queued calls and signals, deleteLater) to another thread through a list guarded by such a mutex, so the
// sanitizer sees none of it and reports every access that these order as a race. Three kinds of annotation:
// - the lock functions: every target of the TSan build is linked with --wrap for them (NQ_TSAN_QT_WRAPPED in
//   CMakeLists.txt), so a call of the project's code to Qt's function X goes to __wrap_X here, which calls Qt's
//   own (__real_X) between the sanitizer's annotations; Qt's libraries call their own functions unchanged;
// - the event hand-off: posting an event to a thread wakes that thread's GLib context, which this library
//   interposes (g_main_context_wakeup) to release on the context, and every event delivery acquires the context
//   of the thread it is delivered on (a Qt event callback);
// - a thread's start and end: QThread::start returns once the thread has its event dispatcher (an event posted
//   before would wake nothing), and connects the thread's finished signal, emitted on the thread as it ends, to
//   a release; QThread::wait acquires once the thread has ended;
// - a blocking queued call of a function object (QMetaObject::invokeMethod): the call releases when it is done,
//   and its caller acquires once it returns;
// - work handed to a thread pool as a function (QImage's conversions and smooth scaling run segments of an image
//   on the global pool): this library comes before libQt5Core in the lookup order, so every other library's call
//   of QThreadPool::start comes here; queuing releases and the work acquires before it runs.
#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <glib.h>
#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

#define NQ_EXPORT extern "C" __attribute__((visibility("default")))

// Qt's own functions, by the names the linker gives them under --wrap.
extern "C" {
void __real__ZN6QMutex4lockEv(QMutex*);
bool __real__ZN6QMutex7tryLockEi(QMutex*, int);
void __real__ZN6QMutex6unlockEv(QMutex*);
void __real__ZN6QMutexD1Ev(QMutex*);
void __real__ZN6QMutexD2Ev(QMutex*);
void __real__ZN14QReadWriteLock11lockForReadEv(QReadWriteLock*);
bool __real__ZN14QReadWriteLock14tryLockForReadEv(QReadWriteLock*);
bool __real__ZN14QReadWriteLock14tryLockForReadEi(QReadWriteLock*, int);
void __real__ZN14QReadWriteLock12lockForWriteEv(QReadWriteLock*);
bool __real__ZN14QReadWriteLock15tryLockForWriteEv(QReadWriteLock*);
bool __real__ZN14QReadWriteLock15tryLockForWriteEi(QReadWriteLock*, int);
void __real__ZN14QReadWriteLock6unlockEv(QReadWriteLock*);
void __real__ZN14QReadWriteLockD1Ev(QReadWriteLock*);
void __real__ZN14QReadWriteLockD2Ev(QReadWriteLock*);
bool __real__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(QWaitCondition*, QMutex*, QDeadlineTimer);
bool __real__ZN14QWaitCondition4waitEP6QMutexm(QWaitCondition*, QMutex*, unsigned long);
bool __real__ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer(
    QWaitCondition*, QReadWriteLock*, QDeadlineTimer);
bool __real__ZN14QWaitCondition4waitEP14QReadWriteLockm(QWaitCondition*, QReadWriteLock*, unsigned long);
void __real__ZN10QSemaphore7acquireEi(QSemaphore*, int);
bool __real__ZN10QSemaphore10tryAcquireEi(QSemaphore*, int);
bool __real__ZN10QSemaphore10tryAcquireEii(QSemaphore*, int, int);
void __real__ZN10QSemaphore7releaseEi(QSemaphore*, int);
void __real__ZN7QThread5startENS_8PriorityE(QThread*, QThread::Priority);
bool __real__ZN7QThread4waitE14QDeadlineTimer(QThread*, QDeadlineTimer);
bool __real__ZN7QThread4waitEm(QThread*, unsigned long);
bool __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
}

namespace {

void preLock(void* lock, unsigned flags) { __tsan_mutex_pre_lock(lock, flags); }
void postLock(void* lock, unsigned flags) { __tsan_mutex_post_lock(lock, flags, 0); }
void preUnlock(void* lock, unsigned flags) { __tsan_mutex_pre_unlock(lock, flags); }
void postUnlock(void* lock, unsigned flags) { __tsan_mutex_post_unlock(lock, flags); }

unsigned tryFlags(bool locked, unsigned flags)
{
    return locked ? flags | __tsan_mutex_try_lock : flags | __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed;
}

// The read-write locks this thread holds, innermost last, each with whether it holds it for reading, so that an
// unlock and a wait annotate the mode the lock was taken in. Plain data, so that the thread-local storage needs no
// initialisation.
struct HeldLock {
    const QReadWriteLock* lock;
    bool read;
};
constexpr int kMaxHeld = 64;
thread_local HeldLock tHeld[kMaxHeld];
thread_local int tHeldCount = 0;

void pushHeld(const QReadWriteLock* lock, bool read)
{
    if (tHeldCount < kMaxHeld) {
        tHeld[tHeldCount++] = {lock, read};
    }
}

bool holdsForWriting(const QReadWriteLock* lock)
{
    for (int i = 0; i < tHeldCount; ++i) {
        if (tHeld[i].lock == lock && !tHeld[i].read) {
            return true;
        }
    }
    return false;
}

// Forgets this thread's innermost hold of lock; whether it was for reading (false when unknown).
bool popHeld(const QReadWriteLock* lock)
{
    for (int i = tHeldCount - 1; i >= 0; --i) {
        if (tHeld[i].lock == lock) {
            const bool read = tHeld[i].read;
            for (int j = i; j + 1 < tHeldCount; ++j) {
                tHeld[j] = tHeld[j + 1];
            }
            --tHeldCount;
            return read;
        }
    }
    return false;
}

// A lock for reading taken by the thread that holds the lock for writing counts as another write hold in Qt's
// recursive locks, and so it does here.
unsigned readFlags(const QReadWriteLock* lock) { return holdsForWriting(lock) ? 0 : __tsan_mutex_read_lock; }

template <typename Wait>
bool waitReleasing(QReadWriteLock* lock, Wait wait)
{
    const bool read = popHeld(lock);
    const unsigned flags = read ? __tsan_mutex_read_lock : 0;
    preUnlock(lock, flags);
    postUnlock(lock, flags);
    const bool woken = wait();
    preLock(lock, flags);
    postLock(lock, flags);
    pushHeld(lock, read);
    return woken;
}

template <typename Wait>
bool waitReleasing(QMutex* mutex, Wait wait)
{
    preUnlock(mutex, 0);
    postUnlock(mutex, 0);
    const bool woken = wait();
    preLock(mutex, 0);
    postLock(mutex, 0);
    return woken;
}

} // namespace

// QMutex
NQ_EXPORT void __wrap__ZN6QMutex4lockEv(QMutex* mutex)
{
    preLock(mutex, 0);
    __real__ZN6QMutex4lockEv(mutex);
    postLock(mutex, 0);
}

NQ_EXPORT bool __wrap__ZN6QMutex7tryLockEi(QMutex* mutex, int timeout)
{
    preLock(mutex, __tsan_mutex_try_lock);
    const bool locked = __real__ZN6QMutex7tryLockEi(mutex, timeout);
    postLock(mutex, tryFlags(locked, 0));
    return locked;
}

NQ_EXPORT void __wrap__ZN6QMutex6unlockEv(QMutex* mutex)
{
    preUnlock(mutex, 0);
    __real__ZN6QMutex6unlockEv(mutex);
    postUnlock(mutex, 0);
}

NQ_EXPORT void __wrap__ZN6QMutexD1Ev(QMutex* mutex)
{
    __tsan_mutex_destroy(mutex, 0);
    __real__ZN6QMutexD1Ev(mutex);
}

NQ_EXPORT void __wrap__ZN6QMutexD2Ev(QMutex* mutex)
{
    __tsan_mutex_destroy(mutex, 0);
    __real__ZN6QMutexD2Ev(mutex);
}

// QReadWriteLock
NQ_EXPORT void __wrap__ZN14QReadWriteLock11lockForReadEv(QReadWriteLock* lock)
{
    const unsigned flags = readFlags(lock);
    preLock(lock, flags);
    __real__ZN14QReadWriteLock11lockForReadEv(lock);
    postLock(lock, flags);
    pushHeld(lock, flags != 0);
}

namespace {

template <typename TryLock>
bool tryLockForRead(QReadWriteLock* lock, TryLock tryLock)
{
    const unsigned flags = readFlags(lock);
    preLock(lock, flags | __tsan_mutex_try_lock);
    const bool locked = tryLock();
    postLock(lock, tryFlags(locked, flags));
    if (locked) {
        pushHeld(lock, flags != 0);
    }
    return locked;
}

template <typename TryLock>
bool tryLockForWrite(QReadWriteLock* lock, TryLock tryLock)
{
    preLock(lock, __tsan_mutex_try_lock);
    const bool locked = tryLock();
    postLock(lock, tryFlags(locked, 0));
    if (locked) {
        pushHeld(lock, false);
    }
    return locked;
}

} // namespace

NQ_EXPORT bool __wrap__ZN14QReadWriteLock14tryLockForReadEv(QReadWriteLock* lock)
{
    return tryLockForRead(lock, [lock] { return __real__ZN14QReadWriteLock14tryLockForReadEv(lock); });
}

NQ_EXPORT bool __wrap__ZN14QReadWriteLock14tryLockForReadEi(QReadWriteLock* lock, int timeout)
{
    return tryLockForRead(lock, [=] { return __real__ZN14QReadWriteLock14tryLockForReadEi(lock, timeout); });
}

NQ_EXPORT void __wrap__ZN14QReadWriteLock12lockForWriteEv(QReadWriteLock* lock)
{
    preLock(lock, 0);
    __real__ZN14QReadWriteLock12lockForWriteEv(lock);
    postLock(lock, 0);
    pushHeld(lock, false);
}

NQ_EXPORT bool __wrap__ZN14QReadWriteLock15tryLockForWriteEv(QReadWriteLock* lock)
{
    return tryLockForWrite(lock, [lock] { return __real__ZN14QReadWriteLock15tryLockForWriteEv(lock); });
}

NQ_EXPORT bool __wrap__ZN14QReadWriteLock15tryLockForWriteEi(QReadWriteLock* lock, int timeout)
{
    return tryLockForWrite(lock, [=] { return __real__ZN14QReadWriteLock15tryLockForWriteEi(lock, timeout); });
}

NQ_EXPORT void __wrap__ZN14QReadWriteLock6unlockEv(QReadWriteLock* lock)
{
    const unsigned flags = popHeld(lock) ? __tsan_mutex_read_lock : 0;
    preUnlock(lock, flags);
    __real__ZN14QReadWriteLock6unlockEv(lock);
    postUnlock(lock, flags);
}

NQ_EXPORT void __wrap__ZN14QReadWriteLockD1Ev(QReadWriteLock* lock)
{
    __tsan_mutex_destroy(lock, 0);
    __real__ZN14QReadWriteLockD1Ev(lock);
}

NQ_EXPORT void __wrap__ZN14QReadWriteLockD2Ev(QReadWriteLock* lock)
{
    __tsan_mutex_destroy(lock, 0);
    __real__ZN14QReadWriteLockD2Ev(lock);
}

// QWaitCondition: a wait releases the lock and takes it again before it returns, both inside libQt5Core.
NQ_EXPORT bool __wrap__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(
    QWaitCondition* condition, QMutex* mutex, QDeadlineTimer deadline)
{
    return waitReleasing(
        mutex, [=] { return __real__ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(condition, mutex, deadline); });
}

NQ_EXPORT bool __wrap__ZN14QWaitCondition4waitEP6QMutexm(QWaitCondition* condition, QMutex* mutex, unsigned long time)
{
    return waitReleasing(mutex, [=] { return __real__ZN14QWaitCondition4waitEP6QMutexm(condition, mutex, time); });
}

NQ_EXPORT bool __wrap__ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer(
    QWaitCondition* condition, QReadWriteLock* lock, QDeadlineTimer deadline)
{
    return waitReleasing(lock,
        [=] { return __real__ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer(condition, lock, deadline); });
}

NQ_EXPORT bool __wrap__ZN14QWaitCondition4waitEP14QReadWriteLockm(
    QWaitCondition* condition, QReadWriteLock* lock, unsigned long time)
{
    return waitReleasing(
        lock, [=] { return __real__ZN14QWaitCondition4waitEP14QReadWriteLockm(condition, lock, time); });
}

// QSemaphore: a release happens before every acquire it lets through.
NQ_EXPORT void __wrap__ZN10QSemaphore7acquireEi(QSemaphore* semaphore, int n)
{
    __real__ZN10QSemaphore7acquireEi(semaphore, n);
    __tsan_acquire(semaphore);
}

NQ_EXPORT bool __wrap__ZN10QSemaphore10tryAcquireEi(QSemaphore* semaphore, int n)
{
    const bool acquired = __real__ZN10QSemaphore10tryAcquireEi(semaphore, n);
    if (acquired) {
        __tsan_acquire(semaphore);
    }
    return acquired;
}

NQ_EXPORT bool __wrap__ZN10QSemaphore10tryAcquireEii(QSemaphore* semaphore, int n, int timeout)
{
    const bool acquired = __real__ZN10QSemaphore10tryAcquireEii(semaphore, n, timeout);
    if (acquired) {
        __tsan_acquire(semaphore);
    }
    return acquired;
}

NQ_EXPORT void __wrap__ZN10QSemaphore7releaseEi(QSemaphore* semaphore, int n)
{
    __tsan_release(semaphore);
    __real__ZN10QSemaphore7releaseEi(semaphore, n);
}

// The event hand-off. The context a thread's events are delivered from: its thread-default GLib context, or the
// global default one (the main thread's).
namespace {

void* deliveryContext()
{
    GMainContext* context = g_main_context_get_thread_default();
    return context != nullptr ? context : g_main_context_default();
}

bool acquireBeforeDelivery(void**)
{
    __tsan_acquire(deliveryContext());
    return false;
}

__attribute__((constructor)) void registerDeliveryCallback()
{
    QInternal::registerCallback(QInternal::EventNotifyCallback, acquireBeforeDelivery);
}

} // namespace

// Called by Qt's event dispatcher whenever an event is posted to the thread that owns context.
NQ_EXPORT void g_main_context_wakeup(GMainContext* context)
{
    using Wakeup = void (*)(GMainContext*);
    static const Wakeup glibOwn = [] {
        auto own = reinterpret_cast<Wakeup>(dlsym(RTLD_NEXT, "g_main_context_wakeup"));
        if (own == nullptr) {
            std::fprintf(stderr, "TsanQt: no g_main_context_wakeup after this library\n");
            std::abort();
        }
        return own;
    }();
    __tsan_release(context != nullptr ? static_cast<void*>(context) : static_cast<void*>(g_main_context_default()));
    glibOwn(context);
}

// Work handed to a thread pool. Every pool's queue is guarded by one mutex inside libQt5Core: queuing releases
// one token for all of them and the work acquires it before it touches anything (its own captures included).
namespace {

char poolQueue;

} // namespace

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    using Start = void (*)(QThreadPool*, std::function<void()>, int);
    static const Start qtOwn = [] {
        auto own = reinterpret_cast<Start>(dlvsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi", "Qt_5"));
        if (own == nullptr) {
            std::fprintf(stderr, "TsanQt: no QThreadPool::start after this library\n");
            std::abort();
        }
        return own;
    }();
    std::function<void()> work = [run = std::move(functionToRun)] {
        __tsan_acquire(&poolQueue);
        run();
    };
    __tsan_release(&poolQueue);
    qtOwn(this, std::move(work), priority);
}

// A thread's end.
namespace {

const char kEndHookName[] = "nq-tsan-thread-end";

} // namespace

NQ_EXPORT void __wrap__ZN7QThread5startENS_8PriorityE(QThread* thread, QThread::Priority priority)
{
    if (thread->isRunning()) {
        __real__ZN7QThread5startENS_8PriorityE(thread, priority);
        return;
    }
    if (thread->findChild<QObject*>(kEndHookName, Qt::FindDirectChildrenOnly) == nullptr) {
        auto* hook = new QObject(thread);
        hook->setObjectName(kEndHookName);
        QObject::connect(
            thread, &QThread::finished, hook, [thread] { __tsan_release(thread); }, Qt::DirectConnection);
    }
    // An event posted to the thread before its event dispatcher exists wakes nothing: start returns once the
    // thread has made its dispatcher (it then emits started), or has failed to start.
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    const QMetaObject::Connection connection = QObject::connect(
        thread, &QThread::started, thread,
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            started = true;
            changed.notify_all();
        },
        Qt::DirectConnection);
    __real__ZN7QThread5startENS_8PriorityE(thread, priority);
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!started && thread->isRunning()) {
            changed.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
    QObject::disconnect(connection);
}

NQ_EXPORT bool __wrap__ZN7QThread4waitE14QDeadlineTimer(QThread* thread, QDeadlineTimer deadline)
{
    const bool ended = __real__ZN7QThread4waitE14QDeadlineTimer(thread, deadline);
    if (ended) {
        __tsan_acquire(thread);
    }
    return ended;
}

NQ_EXPORT bool __wrap__ZN7QThread4waitEm(QThread* thread, unsigned long time)
{
    const bool ended = __real__ZN7QThread4waitEm(thread, time);
    if (ended) {
        __tsan_acquire(thread);
    }
    return ended;
}

// A blocking queued call.
namespace {

// Calls another slot object, then releases key. Lives on the caller's stack: Qt drops its last reference to it in
// the caller's thread before the blocking call returns, and what it refers to is freed after the acquire.
class ReleasingSlot : public QtPrivate::QSlotObjectBase {
public:
    ReleasingSlot(QtPrivate::QSlotObjectBase* inner, void* key)
        : QSlotObjectBase(&impl)
        , mInner(inner)
        , mKey(key)
    {
    }

private:
    static void impl(int which, QSlotObjectBase* self, QObject* receiver, void** arguments, bool* result)
    {
        auto* slot = static_cast<ReleasingSlot*>(self);
        switch (which) {
        case Call:
            slot->mInner->call(receiver, arguments);
            __tsan_release(slot->mKey);
            break;
        case Compare:
            *result = slot->mInner->compare(arguments);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase* mInner;
    void* mKey;
};

} // namespace

NQ_EXPORT bool __wrap__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type, void* result)
{
    if (type != Qt::BlockingQueuedConnection) {
        return __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
            object, slot, type, result);
    }
    char done = 0;
    ReleasingSlot releasing(slot, &done);
    const bool invoked =
        __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
            object, &releasing, type, result);
    __tsan_acquire(&done);
    // The reference the call was given.
    slot->destroyIfLastRef();
    return invoked;
}
